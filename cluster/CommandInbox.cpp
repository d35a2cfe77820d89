/*
 * Merges a server's two command ways into one numbered sequence, holding at most one early message
 * per way.
 */
#include "cluster/CommandInbox.h"

#include "cluster/KernelCommands.h"

namespace quorvane {

CCommandInbox::CCommandInbox(CMpiChannel& channel, int rank)
    : m_channel(channel), m_sources{CommandSource(rank), 0} {}

std::optional<CInboxCommand> CCommandInbox::TryNext() {
  // With rank 0 as the source both ways are one, in order by themselves.
  const std::size_t ways = m_sources[0] == 0 ? 1 : 2;
  for (std::size_t way = 0; way < ways; ++way) {
    if (!m_held[way]) m_held[way] = m_channel.TryReceive(m_sources[way], MpiTag::Command);
    if (!m_held[way]) continue;
    CWireReader reader(*m_held[way]);
    KernelCommand kind{};
    std::uint64_t number = 0;
    const bool whole = reader.Get(kind) && reader.Get(number);
    // With 5 due, number 6 from rank 0 stays held until the tree delivers 5. Cancels skip this
    // check and leave m_next alone.
    if (whole && kind != KernelCommand::Cancel && number != m_next && ways == 2) continue;
    if (whole && kind != KernelCommand::Cancel) m_next = number + 1;
    CInboxCommand command;
    command.message = std::move(*m_held[way]);
    command.alongTree = command.message.size() > kTreeCommandBytes;
    // A moved-from optional still counts as full, so without the reset this way would never
    // receive again.
    m_held[way].reset();
    return command;
  }
  return std::nullopt;
}

}  // namespace quorvane
