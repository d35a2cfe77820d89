#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/kernels/ParallelCopy.h"
#include "engine/kernels/ThreadPool.h"

namespace quorvane {

namespace {

// Lengths around the stretch of one task (32768) and below the sharing threshold, on one thread
// and on several: every element is written, none past the end.
TEST(ParallelCopy, CopiesAndFillsEveryElementAndNoneBeyond) {
  for (unsigned threads : {1u, 5u}) {
    SetEngineThreads(threads);
    for (std::size_t count : {0u, 1u, 1000u, 32768u, 32769u, 200001u}) {
      std::vector<double> from(count), to(count + 1, -1.0);
      for (std::size_t i = 0; i < count; ++i) from[i] = 0.5 * double(i);
      ParallelCopy(from.data(), count, to.data());
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(to[i], from[i]) << count << ": " << i;
      EXPECT_EQ(to[count], -1.0) << count;
      ParallelFill(to.data(), count, 2.0);
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(to[i], 2.0) << count << ": " << i;
      EXPECT_EQ(to[count], -1.0) << count;
    }
  }
  SetEngineThreads(0);
}

}  // namespace

}  // namespace quorvane
