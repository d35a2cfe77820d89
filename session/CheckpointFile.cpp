/*
 * Turns a list of checkpoints into one string of bytes and back. The Visit templates list the
 * fields once and run with either CWriter or CReader, so both directions share one order, and
 * moving or adding a field changes the layout for both. Encoding frames the payload with a magic,
 * a format number, a length and a checksum, which decoding tests before it reads any field.
 * CReader keeps a failure in a flag that is not cleared, so the visitors go on without checking
 * and Whole judges the result at the end.
 */
#include "session/CheckpointFile.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace quorvane {

namespace {

constexpr char kMagic[8] = {'Q', 'R', 'V', 'N', 'C', 'K', 'P', 'T'};
// More values than a list may claim: a damaged count must not ask for all memory at once.
constexpr std::uint64_t kMostValues = std::uint64_t{1} << 40;

class CWriter {
 public:
  // Stores the low count bytes, least significant first, whatever the machine's own byte order:
  // 0x0102 in 4 bytes becomes 02 01 00 00.
  void Bytes(std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) m_out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  void Field(const bool& value) { Bytes(value ? 1 : 0, 1); }
  void Field(const std::uint32_t& value) { Bytes(value, 4); }
  void Field(const std::uint64_t& value) { Bytes(value, 8); }
  // The bit pattern is stored instead of a decimal text, so the value comes back exactly, a NaN or
  // a negative zero included.
  void Field(const double& value) { Bytes(std::bit_cast<std::uint64_t>(value), 8); }
  void Field(const std::string& text) {
    Bytes(text.size(), 8);
    m_out += text;
  }
  void Field(const std::vector<double>& values) {
    Bytes(values.size(), 8);
    for (double value : values) Field(value);
  }
  // An enum takes four bytes whatever its underlying type, which the reader's overload relies on.
  template <typename Enum>
  requires std::is_enum_v<Enum>
  void Field(const Enum& value) { Bytes(static_cast<std::uint32_t>(value), 4); }
  template <typename T, typename Visit>
  void Optional(const std::optional<T>& value, Visit visit) {
    Field(value.has_value());
    if (value) visit(*value);
  }
  bool Fits(std::uint64_t, std::uint64_t) const { return true; }
  std::string& Out() { return m_out; }

 private:
  std::string m_out;
};

class CReader {
 public:
  explicit CReader(std::string_view in) : m_in(in) {}
  std::uint64_t Bytes(int count) {
    // The bytes left are found by subtraction, which cannot wrap because m_at stays within m_in. A
    // read that comes up short consumes nothing and yields 0.
    if (m_in.size() - m_at < static_cast<std::size_t>(count)) {
      m_bFailed = true;
      return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
      value |= std::uint64_t{static_cast<unsigned char>(m_in[m_at + i])} << (8 * i);
    m_at += count;
    return value;
  }
  void Field(bool& value) {
    // A flag is stored as 0 or 1, so another byte, such as 2, marks the data as damaged.
    const std::uint64_t byte = Bytes(1);
    m_bFailed = m_bFailed || byte > 1;
    value = byte == 1;
  }
  void Field(std::uint32_t& value) { value = static_cast<std::uint32_t>(Bytes(4)); }
  void Field(std::uint64_t& value) { value = Bytes(8); }
  void Field(double& value) { value = std::bit_cast<double>(Bytes(8)); }
  void Field(std::string& text) {
    const std::uint64_t size = Bytes(8);
    if (m_bFailed || size > m_in.size() - m_at) {
      m_bFailed = true;
      return;
    }
    text.assign(m_in.substr(m_at, size));
    m_at += size;
  }
  void Field(std::vector<double>& values) {
    const std::uint64_t size = Bytes(8);
    // The claim is tested before any memory is taken. The bytes left are divided by 8, the size of
    // a stored double, because multiplying the claim could overflow: with 80 bytes left, at most
    // 10 values are accepted.
    if (m_bFailed || size > kMostValues || size > (m_in.size() - m_at) / 8) {
      m_bFailed = true;
      return;
    }
    values.resize(size);
    for (double& value : values) Field(value);
  }
  template <typename Enum>
  requires std::is_enum_v<Enum>
  void Field(Enum& value) { value = static_cast<Enum>(Bytes(4)); }
  // The old value is dropped first, so an absent item ends up empty even when the target held one.
  // A present item is default-constructed and then filled by visit.
  template <typename T, typename Visit>
  void Optional(std::optional<T>& value, Visit visit) {
    bool held = false;
    Field(held);
    value.reset();
    if (!held || m_bFailed) return;
    visit(value.emplace());
  }
  // Whether count items of at least `least` bytes each can follow: a damaged count must not
  // ask for all memory at once. A count that cannot marks the reading failed.
  bool Fits(std::uint64_t count, std::uint64_t least) {
    // With 100 bytes left and items of at least 16 bytes, a count of 6 passes and 7 fails.
    if (!m_bFailed && count <= (m_in.size() - m_at) / least) return true;
    m_bFailed = true;
    return false;
  }
  // Bytes left over count as a failure as well, since they mean that the data and the field list
  // disagree.
  bool Whole() const { return !m_bFailed && m_at == m_in.size(); }

 private:
  std::string_view m_in;
  std::size_t m_at = 0;
  bool m_bFailed = false;
};

// One list of fields for both ways: the writer takes each value, the reader fills it. S is the
// type or its const form.
template <typename A, typename S>
void VisitKept(A& a, S& k) {
  a.Field(k.kind);
  a.Field(k.index);
  a.Field(k.units);
  a.Field(k.iteration);
  a.Field(k.error);
  a.Optional(k.validationError, [&](auto& v) { a.Field(v); });
}

template <typename A, typename S>
void VisitCopy(A& a, S& c) {
  a.Field(c.units);
  a.Field(c.inWeights);
  a.Field(c.outWeights);
  a.Field(c.widths);
  a.Field(c.centers);
}

template <typename A, typename S>
void VisitWatch(A& a, S& w) {
  VisitKept(a, w.step);
  a.Field(w.history);
  a.Field(w.errors);
  a.Field(w.lowest);
  a.Field(w.sinceLowest);
  a.Field(w.counting);
  a.Field(w.improved);
  a.Field(w.best);
  a.Optional(w.kept, [&](auto& k) { VisitKept(a, k); });
  VisitCopy(a, w.copy);
  a.Field(w.followDrops);
  a.Field(w.stepKept);
  a.Field(w.stepDropped);
  a.Field(w.anyDropped);
  a.Optional(w.before.kept, [&](auto& k) { VisitKept(a, k); });
  a.Field(w.before.best);
  VisitCopy(a, w.before.copy);
}

template <typename A, typename S>
void VisitStepEnd(A& a, S& e) {
  a.Field(e.kind);
  a.Field(e.index);
  a.Field(e.units);
  a.Field(e.iterations);
  a.Field(e.error);
  a.Optional(e.validationError, [&](auto& v) { a.Field(v); });
  a.Field(e.partialTime);
  a.Field(e.runTime);
  a.Field(e.runError);
  a.Field(e.curve);
  a.Field(e.summaryScale);
  a.Field(e.dropped);
  a.Field(e.stalled);
}

template <typename A, typename S>
void VisitRun(A& a, S& r) {
  a.Field(r.kind);
  a.Field(r.step);
  a.Field(r.inStep);
  a.Field(r.iteration);
  a.Field(r.ended);
  a.Field(r.stepElapsedMs);
  a.Field(r.networksDrawn);
  a.Field(r.history);
  a.Field(r.errors);
  a.Field(r.totalTime);
  a.Field(r.totalError);
  a.Field(r.dropped);
  VisitWatch(a, r.watch);
  a.Field(r.stepState);
  a.Field(r.units);
  // These nine optionals share one type, so one loop serves them. Each is stored as a presence
  // flag and then its values, and the order in the braces is the order in the file.
  for (auto* array : {&r.inWeights, &r.outWeights, &r.widths, &r.centers, &r.inWeightsInit,
                      &r.outWeightsInit, &r.widthsInit, &r.centersInit, &r.outputs})
    a.Optional(*array, [&](auto& values) { a.Field(values); });
}

template <typename A, typename S>
void VisitCheckpoint(A& a, S& c) {
  a.Field(c.version);
  // The count is a local for both directions: the writer sends the container's size, while the
  // reader replaces it with the stored number.
  std::uint32_t count = static_cast<std::uint32_t>(c.settings.size());
  a.Field(count);
  // Only the reader gets a non-const S and resizes. A count that cannot fit gives an empty list,
  // so the loop below does nothing while the failure stays recorded.
  if constexpr (!std::is_const_v<S>) c.settings.resize(a.Fits(count, 16) ? count : 0);
  for (auto& [name, value] : c.settings) {
    a.Field(name);
    a.Field(value);
  }
  a.Field(c.seed);
  a.Field(c.snapshot.resultsPath);
  a.Field(c.snapshot.resultsBytes);
  a.Optional(c.snapshot.firstNotFinite, [&](auto& e) { VisitStepEnd(a, e); });
  a.Field(c.snapshot.endsFinite);
  a.Optional(c.snapshot.lastError, [&](auto& v) { a.Field(v); });
  a.Optional(c.snapshot.lastEnd, [&](auto& e) { VisitStepEnd(a, e); });
  std::uint32_t ends = static_cast<std::uint32_t>(c.snapshot.singularEnds.size());
  a.Field(ends);
  // 8 is a lower bound for one entry, as VisitStepEnd visits 13 fields of at least one byte each.
  if constexpr (!std::is_const_v<S>) c.snapshot.singularEnds.resize(a.Fits(ends, 8) ? ends : 0);
  for (auto& end : c.snapshot.singularEnds) VisitStepEnd(a, end);
  VisitRun(a, c.snapshot.run);
}

template <typename A, typename S>
void VisitCheckpoints(A& a, S& runs) {
  std::uint32_t count = static_cast<std::uint32_t>(runs.size());
  a.Field(count);
  if constexpr (!std::is_const_v<S>) runs.resize(a.Fits(count, 16) ? count : 0);
  for (auto& run : runs) VisitCheckpoint(a, run);
}

}  // namespace

std::uint64_t CheckpointHash(std::string_view bytes, std::uint64_t hash) {
  // The unsigned char keeps bytes above 127 from being sign-extended into the upper bits. The
  // product wraps modulo 2^64, and passing one call's result as the next call's hash equals
  // hashing both pieces joined.
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

std::string EncodeCheckpoints(const std::vector<CCheckpoint>& runs) {
  // The payload is built first because its length goes in front of it and its checksum behind it.
  // The frame adds 28 bytes: 8 of magic, 4 of format, 8 of length and 8 of checksum.
  CWriter payload;
  VisitCheckpoints(payload, runs);
  CWriter file;
  file.Out().assign(kMagic, sizeof kMagic);
  file.Field(kCheckpointFormat);
  file.Field(std::uint64_t{payload.Out().size()});
  file.Out() += payload.Out();
  file.Field(CheckpointHash(payload.Out()));
  // Out returns a reference, so without the move the whole string would be copied.
  return std::move(file.Out());
}

std::optional<CheckpointRefusal> DecodeCheckpoints(std::string_view bytes,
                                                   std::vector<CCheckpoint>& runs) {
  if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return CheckpointRefusal::NotACheckpoint;
  CReader head(bytes.substr(sizeof kMagic));
  std::uint32_t format = 0;
  head.Field(format);
  // The format is judged before the length, because only this format's layout is known here.
  if (format != kCheckpointFormat) return CheckpointRefusal::OtherFormat;
  std::uint64_t length = 0;
  head.Field(length);
  const std::size_t start = sizeof kMagic + 4 + 8;
  // The size tests come first so that no subtraction wraps, and the stored length is compared, not
  // added to: a file of 100 bytes must state a payload of exactly 72.
  if (bytes.size() < start || bytes.size() - start < 8 || bytes.size() - start - 8 != length)
    return CheckpointRefusal::Damaged;
  const std::string_view payload = bytes.substr(start, length);
  CReader tail(bytes.substr(start + length));
  std::uint64_t checksum = 0;
  tail.Field(checksum);
  if (checksum != CheckpointHash(payload)) return CheckpointRefusal::Damaged;
  CReader reader(payload);
  // Fills runs in place, so after a refusal below it may hold partly read checkpoints; its
  // contents count only when nullopt is returned.
  VisitCheckpoints(reader, runs);
  if (!reader.Whole()) return CheckpointRefusal::Damaged;
  return std::nullopt;
}

}  // namespace quorvane
