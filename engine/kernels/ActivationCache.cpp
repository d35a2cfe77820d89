/*
 * Keeps one set of activations per thread beside a copy of the values they were computed from.
 * Begin stores that key and hands out the room to fill, Complete makes the set valid, and Find
 * returns it only while the dimensions and the whole key match. Output weights and targets are not
 * in the key, since the activations do not depend on them.
 */
#include "engine/kernels/ActivationCache.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorvane {

namespace {

std::size_t KeySize(const CDataView& data, const CNetworkView& network) {
  return data.x.size() + network.inWeights.size() + network.centers.size() + network.widths.size();
}

// Unlike ==, memcmp tells 0.0 from -0.0 and accepts a NaN with the same bits.
bool SameBits(std::span<const double> a, const double* b) {
  return a.empty() || std::memcmp(a.data(), b, a.size() * sizeof(double)) == 0;
}

}  // namespace

double* CActivationCache::Begin(const CDataView& data, const CNetworkView& network) {
  // Cleared before any return, so a failed Begin or an unfinished fill leaves Find nothing to
  // give.
  m_bComplete = false;
  const std::size_t count = std::size_t{data.patterns} * network.units;
  if (count == 0 || count > kMaxValues) return nullptr;
  try {
    m_key.resize(KeySize(data, network));
    m_values.resize(count);
  } catch (const std::bad_alloc&) {
    m_key = std::vector<double>();
    m_values = std::vector<double>();
    return nullptr;
  }
  double* key = m_key.data();
  for (std::span<const double> part :
       {data.x, network.inWeights, network.centers, network.widths}) {
    key = std::copy(part.begin(), part.end(), key);
  }
  m_patterns = data.patterns;
  m_inputs = data.inputs;
  m_units = network.units;
  return m_values.data();
}

const double* CActivationCache::Find(const CDataView& data, const CNetworkView& network) const {
  if (!m_bComplete || m_patterns != data.patterns || m_inputs != data.inputs ||
      m_units != network.units || m_key.size() != KeySize(data, network)) {
    return nullptr;
  }
  const double* key = m_key.data();
  for (std::span<const double> part :
       {data.x, network.inWeights, network.centers, network.widths}) {
    if (!SameBits(part, key)) return nullptr;
    key += part.size();
  }
  return m_values.data();
}

CActivationCache& ThreadActivations() {
  thread_local CActivationCache cache;
  return cache;
}

}  // namespace quorvane
