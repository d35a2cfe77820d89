#pragma once
// The byte strings the processes of an MPI run exchange: values appended in order by a writer
// and taken back in the same order by a reader. Both ends are the same program on the same
// kind of machine, so values travel as their bytes; a reader that runs short says so instead
// of reading past the end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace quorvane {

using CBytes = std::vector<unsigned char>;

class CWireWriter {
 public:
  template <class T>
  void Put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Append(&value, sizeof value);
  }
  // The count, then the values.
  template <class T>
  void PutArray(std::span<const T> values) {
    Put<std::uint64_t>(values.size());
    Append(values.data(), values.size_bytes());
  }
  CBytes& Bytes() { return m_bytes; }

 private:
  void Append(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
  }
  CBytes m_bytes;
};

class CWireReader {
 public:
  explicit CWireReader(std::span<const unsigned char> bytes) : m_bytes(bytes) {}

  // False, leaving value as it is, once the bytes run short.
  template <class T>
  bool Get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (m_bytes.size() - m_at < sizeof value) return m_ok = false;
    std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
    m_at += sizeof value;
    return m_ok;
  }
  // An array PutArray wrote; false when it is not whole or cannot be held.
  template <class T>
  bool GetArray(std::vector<T>& values) {
    std::uint64_t count = 0;
    if (!Get(count) || count > (m_bytes.size() - m_at) / sizeof(T)) return m_ok = false;
    values.resize(count);
    std::memcpy(values.data(), m_bytes.data() + m_at, count * sizeof(T));
    m_at += count * sizeof(T);
    return m_ok;
  }
  // The bytes not read yet.
  std::span<const unsigned char> Rest() const { return m_bytes.subspan(m_at); }
  bool Ok() const { return m_ok; }

 private:
  std::span<const unsigned char> m_bytes;
  std::size_t m_at = 0;
  bool m_ok = true;
};

}  // namespace quorvane
