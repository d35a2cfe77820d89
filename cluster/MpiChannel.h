#pragma once
// Messages between the processes of an MPI run over MPI_COMM_WORLD, every call non-blocking so
// that the caller can watch for a process that died or stopped answering while it waits. A
// message is one byte string of any length (sent in pieces MPI's int counts can hold). Every
// MPI error is returned to the caller (MPI_ERRORS_RETURN) and thrown as CPeerError naming the
// process. A channel's calls are serialized, so rank 0's heartbeats may be posted beside the
// training thread's calls; the process was started with MPI_THREAD_SERIALIZED or more.

#include <mpi.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "cluster/WireFormat.h"

namespace quorvane {

// What a message is for.
enum class MpiTag : int {
  Command = 1,    // rank 0 to a server
  Reply = 2,      // a server's answer to a command
  Heartbeat = 3,  // a server saying it is alive while it works, or rank 0 that it is
};

class CPeerError : public std::runtime_error {
 public:
  explicit CPeerError(int rank)
      : std::runtime_error("a process of the MPI run failed"), m_rank(rank) {}
  int Rank() const { return m_rank; }

 private:
  int m_rank;
};

class CMpiChannel {
 public:
  CMpiChannel();
  int Rank() const { return m_rank; }
  int Size() const { return m_size; }

  // Starts sending; the message is kept until its pieces are sent.
  void Post(int destination, MpiTag tag, CBytes message);
  // True when every message posted to `destination` (any when negative) is sent.
  bool Sent(int destination = -1);
  // The whole message from `source` with `tag` once it has come, or nothing yet. Never waits:
  // a message whose sender dies on the way stays incomplete.
  std::optional<CBytes> TryReceive(int source, MpiTag tag);
  // Takes every heartbeat waiting from `source`; true when there was one.
  bool TakeHeartbeats(int source);

 private:
  struct CPending {
    int destination;
    CBytes message;
    std::vector<MPI_Request> requests;
  };
  // A message being received: its first piece, then all of it once the first told its length.
  struct CIncoming {
    CBytes message;
    std::vector<MPI_Request> requests;
    bool whole = false;  // the buffer has the whole message's length
  };
  void Check(int result, int rank) const;

  std::recursive_mutex m_lock;  // one MPI call at a time
  int m_rank = 0;
  int m_size = 1;
  std::deque<CPending> m_pending;
  std::map<std::pair<int, int>, CIncoming> m_incoming;  // by source and tag
};

// Seconds without a sign of life after which a process counts as lost: QUORVANE_MPI_TIMEOUT
// when it is a positive number, else 30.
std::chrono::milliseconds PeerTimeout();

}  // namespace quorvane
