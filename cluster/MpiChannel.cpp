#include "cluster/MpiChannel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quorvane {

namespace {

// Bytes of one piece: far below INT_MAX, so a count never overflows.
constexpr std::size_t kPiece = std::size_t{1} << 30;

// Pieces of a message of `size` bytes whose first piece starts with the 8-byte total.
std::size_t Pieces(std::size_t size) {
  return (size + sizeof(std::uint64_t) + kPiece - 1) / kPiece;
}

}  // namespace

CMpiChannel::CMpiChannel() {
  MPI_Comm_rank(MPI_COMM_WORLD, &m_rank);
  MPI_Comm_size(MPI_COMM_WORLD, &m_size);
}

void CMpiChannel::Check(int result, int rank) const {
  if (result != MPI_SUCCESS) throw CPeerError(rank);
}

void CMpiChannel::Post(int destination, MpiTag tag, CBytes message) {
  // The total length goes first, so that the receiver knows how many pieces follow.
  const std::uint64_t total = message.size();
  const auto* length = reinterpret_cast<const unsigned char*>(&total);
  message.insert(message.begin(), length, length + sizeof total);
  m_pending.push_back({destination, std::move(message), {}});
  CPending& pending = m_pending.back();
  const std::size_t size = pending.message.size();
  for (std::size_t at = 0; at < size; at += kPiece) {
    MPI_Request request;
    const int count = static_cast<int>(std::min(kPiece, size - at));
    Check(MPI_Isend(pending.message.data() + at, count, MPI_BYTE, destination,
                    static_cast<int>(tag), MPI_COMM_WORLD, &request),
          destination);
    pending.requests.push_back(request);
  }
}

bool CMpiChannel::Sent(int destination) {
  bool all = true;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    int done = 0;
    Check(MPI_Testall(static_cast<int>(it->requests.size()), it->requests.data(), &done,
                      MPI_STATUSES_IGNORE),
          it->destination);
    if (done) {
      it = m_pending.erase(it);
      continue;
    }
    if (destination < 0 || it->destination == destination) all = false;
    ++it;
  }
  return all;
}

std::optional<CBytes> CMpiChannel::TryReceive(int source, MpiTag tag) {
  int arrived = 0;
  MPI_Status status;
  Check(MPI_Iprobe(source, static_cast<int>(tag), MPI_COMM_WORLD, &arrived, &status), source);
  if (!arrived) return std::nullopt;
  int count = 0;
  Check(MPI_Get_count(&status, MPI_BYTE, &count), source);
  CBytes first(static_cast<std::size_t>(count));
  Check(MPI_Recv(first.data(), count, MPI_BYTE, source, static_cast<int>(tag), MPI_COMM_WORLD,
                 MPI_STATUS_IGNORE),
        source);
  std::uint64_t total = 0;
  if (first.size() < sizeof total) throw CPeerError(source);
  std::memcpy(&total, first.data(), sizeof total);
  const std::size_t size = static_cast<std::size_t>(total) + sizeof total;
  if (Pieces(total) == 1) {
    if (first.size() != size) throw CPeerError(source);
    first.erase(first.begin(), first.begin() + sizeof total);
    return first;
  }
  // The rest was sent at once behind the first piece; it follows in order.
  CBytes message(size);
  std::copy(first.begin(), first.end(), message.begin());
  for (std::size_t at = first.size(); at < size; at += kPiece) {
    const int piece = static_cast<int>(std::min(kPiece, size - at));
    Check(MPI_Recv(message.data() + at, piece, MPI_BYTE, source, static_cast<int>(tag),
                   MPI_COMM_WORLD, MPI_STATUS_IGNORE),
          source);
  }
  message.erase(message.begin(), message.begin() + sizeof total);
  return message;
}

bool CMpiChannel::TakeHeartbeats(int source) {
  bool any = false;
  while (TryReceive(source, MpiTag::Heartbeat)) any = true;
  return any;
}

std::chrono::milliseconds PeerTimeout() {
  if (const char* text = std::getenv("QUORVANE_MPI_TIMEOUT")) {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end != text && *end == '\0' && seconds > 0 && seconds < 1e6)
      return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  }
  return std::chrono::seconds(30);
}

}  // namespace quorvane
