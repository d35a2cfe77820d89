#pragma once
// A server's commands in the order rank 0 sent them. A large command comes along the tree from
// the rank CommandSource names and a small one straight from rank 0, so a server whose source
// is not rank 0 puts the two ways' messages back in order by their numbers. A cancel (small)
// is taken whenever it comes: one that overtook its command on the tree is for nothing, and
// the command is answered in full.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "cluster/MpiChannel.h"

namespace quorvane {

struct CInboxCommand {
  CBytes message;
  bool alongTree = false;  // to be passed on to the relays
};

class CCommandInbox {
 public:
  CCommandInbox(CMpiChannel& channel, int rank);
  // The next command, or nothing yet; a message too short for its kind and number comes at once,
  // for the caller to refuse.
  std::optional<CInboxCommand> TryNext();

 private:
  CMpiChannel& m_channel;
  std::array<int, 2> m_sources;                 // the tree's way, then rank 0's
  std::array<std::optional<CBytes>, 2> m_held;  // a message of each way not due yet
  std::uint64_t m_next = 1;                     // the number of the command due
};

}  // namespace quorvane
