/*
 * Checks that an owned array tells null from empty, zeroes new blocks, and fails cleanly on
 * impossible sizes.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/OwnedArray.h"

namespace quorvane {

TEST(OwnedArray, NullUntilAllocatedThenZeroedAndReplacedWhole) {
  COwnedArray a;
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(a.Size(), 0u);
  ASSERT_TRUE(a.Allocate(3));
  EXPECT_FALSE(a.IsNull());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(a[i], 0.0);
  a[2] = 7.5;
  ASSERT_TRUE(a.Allocate(0));  // an empty block is still an allocated array
  EXPECT_FALSE(a.IsNull());
  EXPECT_EQ(a.Size(), 0u);
  a.Release();
  EXPECT_TRUE(a.IsNull());
}

TEST(OwnedArray, ImpossibleSizesFailAndLeaveTheArrayNull) {
  COwnedArray a;
  ASSERT_TRUE(a.Allocate(4));
  // A quarter of the size_t range in doubles of 8 bytes is twice the address space. The old block
  // is given up as well.
  EXPECT_FALSE(a.Allocate(std::numeric_limits<std::size_t>::max() / 4));
  EXPECT_TRUE(a.IsNull());
  std::size_t count = 0;
  EXPECT_FALSE(COwnedArray::Product(std::numeric_limits<std::uint64_t>::max(), 2, count));
  // The product exceeds 32 bits, so it must be formed in 64.
  EXPECT_TRUE(COwnedArray::Product(4000000000u, 2, count));
  EXPECT_EQ(count, 8000000000u);
}

TEST(OwnedArrayDeathTest, IndexPastTheEndStopsTheProgram) {
  COwnedArray a;
  ASSERT_TRUE(a.Allocate(2));
  // The statement runs in a child process, so the test program itself survives.
  EXPECT_DEATH(a[2] = 1.0, "outside an array");
}

}  // namespace quorvane
