// Rank 0's choice between keeping a kernel call and sharing it: kept until its speed is known,
// tried shared once a call would take long enough here, and then shared only while what sharing
// cost last time is less than it saves, tried again now and then when it did not.

#include <gtest/gtest.h>

#include "cluster/ShareChoice.h"

namespace quorvane {

namespace {

TEST(ShareChoice, SharesOnlyWhatPaysForItsMessages) {
  // Rank 0 at 1e-9 s a unit; a shared call that cost 0.175 s beyond rank 0's quarter.
  CShareChoice measured(false);
  EXPECT_FALSE(measured.Share(1e12, 0.25e12)) << "rank 0's speed is not known yet";
  measured.Kept(1e6, 1e-3);
  EXPECT_FALSE(measured.Share(1e7, 0.25e7)) << "10 ms here is not worth a try";
  EXPECT_TRUE(measured.Share(1e8, 0.25e8)) << "100 ms here: tried once";
  measured.Shared(0.25e8, 0.025, 0.2);
  const struct {
    double work;
    bool shared;
  } cases[] = {
      {1e8, false},  // 0.025 + 0.175 s shared against 0.1 s kept
      {3e8, true},   // 0.25 s against 0.3 s
      {1e9, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    EXPECT_EQ(measured.Share(c.work, c.work / 4), c.shared);
  }
  // A slower network measured next keeps the same call here.
  measured.Shared(0.75e8, 0.075, 1.0);
  EXPECT_FALSE(measured.Share(3e8, 0.75e8));

  CShareChoice always(true);
  EXPECT_TRUE(always.Share(1.0, 0.5));
}

// How many calls `choice` keeps before it shares one, of `work` units, rank 0's part a quarter.
int KeptBeforeATry(CShareChoice& choice, double work) {
  int kept = 0;
  while (!choice.Share(work, work / 4)) {
    choice.Kept(work, work * 1e-9);
    if (++kept > 100000) break;
  }
  return kept;
}

TEST(ShareChoice, AKernelKeptForWhatSharingCostIsTriedAgainLessOftenEachTimeItDoesNotPay) {
  // Rank 0 at 1e-9 s a unit; a first shared call whose messages and cold servers cost 1 s.
  CShareChoice choice(false);
  choice.Kept(1e6, 1e-3);
  ASSERT_TRUE(choice.Share(1e8, 0.25e8));
  choice.Shared(0.25e8, 0.025, 1.025);
  // 0.1 s kept against 1.025 s shared: kept, and tried again after 16, then 32, 64 calls.
  for (const int wait : {16, 32, 64}) {
    EXPECT_EQ(KeptBeforeATry(choice, 1e8), wait - 1);
    choice.Shared(0.25e8, 0.025, 1.025);
  }
  // A try that pays (the servers are warm now) shares from then on.
  EXPECT_EQ(KeptBeforeATry(choice, 1e8), 127);
  choice.Shared(0.25e8, 0.025, 0.05);
  for (int call = 0; call < 50; ++call) {
    ASSERT_TRUE(choice.Share(1e8, 0.25e8));
    choice.Shared(0.25e8, 0.025, 0.05);
  }
  // Calls too small to be worth a try are never tried again.
  CShareChoice small(false);
  small.Kept(1e6, 1e-3);
  ASSERT_TRUE(small.Share(1e8, 0.25e8));
  small.Shared(0.25e8, 0.025, 1.025);
  EXPECT_GT(KeptBeforeATry(small, 1e7), 100000) << "10 ms here";
}

}  // namespace

}  // namespace quorvane
