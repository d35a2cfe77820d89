#pragma once
// Bit-for-bit comparison of double sequences, naming the first element that differs.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace quorvane {

inline ::testing::AssertionResult SameBits(const double* actual, const double* expected,
                                           std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (std::memcmp(&actual[i], &expected[i], sizeof(double)) != 0) {
      return ::testing::AssertionFailure()
             << "element " << i << " is " << actual[i] << ", expected " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quorvane
