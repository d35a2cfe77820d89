#include "cluster/MpiRun.h"

#include <mpi.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>

#include "cluster/KernelServer.h"
#include "cluster/MpiChannel.h"
#include "cluster/MpiPeers.h"

namespace quorvane {

namespace {
// Exit statuses from here on are 128 plus a stop signal's number.
constexpr int kFirstSignalStatus = 128;
// The batch program's status of a run that failed.
constexpr int kFailedRunStatus = 1;
// How long the other ranks may take to end their work after a stop signal: mpirun ends a job
// about a second after it sends one.
constexpr std::chrono::milliseconds kStoppedPatience{500};
// How long rank 0 leaves the launcher to pass on what it wrote before MPI_Abort ends the job:
// the abort kills the processes that forward a rank's output.
constexpr std::chrono::milliseconds kOutputGrace{300};
// Rank 0's heartbeats, four a second, as the servers send theirs.
constexpr std::chrono::milliseconds kHeartbeat{250};

// Rank 0's heartbeats to the servers from a thread of their own, so that a server can tell a
// rank 0 that is busy (reading files, factoring, writing) from one that is gone.
class CHeartbeats {
 public:
  explicit CHeartbeats(CMpiChannel& channel) : m_channel(channel) {
    try {
      m_thread = std::thread([this] { Beat(); });
    } catch (const std::system_error&) {
      // Without the thread the servers hear rank 0 only through its commands.
    }
  }
  CHeartbeats(const CHeartbeats&) = delete;
  CHeartbeats& operator=(const CHeartbeats&) = delete;
  ~CHeartbeats() { Stop(); }

  void Stop() {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  void Beat() {
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_bStop) {
      try {
        for (int rank = 1; rank < m_channel.Size(); ++rank)
          m_channel.Post(rank, MpiTag::Heartbeat, {});
        m_channel.Sent();
      } catch (const CPeerError&) {
        return;  // the training thread finds the lost server at its next call
      }
      m_wake.wait_for(hold, kHeartbeat, [this] { return m_bStop; });
    }
  }

  CMpiChannel& m_channel;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_bStop = false;
  std::thread m_thread;
};
}  // namespace

bool StartedByMpiLauncher() {
  return std::getenv("OMPI_COMM_WORLD_SIZE") || std::getenv("PMIX_RANK") || std::getenv("PMI_RANK");
}

int RunMpiProcess(int& argc, char**& argv, const std::function<int()>& session) {
  int provided = MPI_THREAD_SINGLE;
  if (MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided) != MPI_SUCCESS) {
    std::cerr << "quorvane-batch: MPI could not be started\n";
    return 1;
  }
  // Rank 0 calls MPI from the training thread, one call at a time.
  if (provided < MPI_THREAD_SERIALIZED) {
    std::cerr << "quorvane-batch: this MPI cannot be called from the training thread\n";
    MPI_Abort(MPI_COMM_WORLD, 1);
    return 1;
  }
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  CMpiChannel channel;
  int status = 0;
  if (channel.Rank() != 0) {
    status = ServeKernels(channel);
    // Without rank 0 MPI cannot end in order; the job ends here rather than wait for it, as a
    // failed run: 2 would tell a script that its arguments were unusable.
    if (status == kRankZeroLost) {
      std::this_thread::sleep_for(kOutputGrace);
      MPI_Abort(MPI_COMM_WORLD, kFailedRunStatus);
      return kFailedRunStatus;
    }
  } else if (channel.Size() == 1) {
    status = session();
  } else {
    CMpiPeers peers(channel);
    CHeartbeats heartbeats(channel);
    SetKernelPeers(&peers);
    status = session();
    SetKernelPeers(nullptr);
    heartbeats.Stop();
    // What the session wrote is out before anything below can end the process.
    std::cout.flush();
    std::cerr.flush();
    // After a stop signal (under mpirun often the sign that another rank died) the user wants
    // the run over soon; a lost rank never reaches MPI_Finalize, which would wait for it.
    const bool stopped = status >= kFirstSignalStatus;
    if (!peers.Close(stopped ? kStoppedPatience : PeerTimeout())) {
      std::this_thread::sleep_for(kOutputGrace);
      MPI_Abort(MPI_COMM_WORLD, status ? status : 1);
      return status;
    }
  }
  // mpirun reports the job, not rank 0: with orte_abort_on_non_zero_status 0 it says 0 for a
  // run that failed. Ending the job by MPI_Abort, once every file is closed, passes the status on.
  if (channel.Rank() == 0 && status != 0) {
    std::cout.flush();
    std::cerr.flush();
    std::this_thread::sleep_for(kOutputGrace);
    MPI_Abort(MPI_COMM_WORLD, status);
    return status;
  }
  MPI_Finalize();
  return status;
}

}  // namespace quorvane
