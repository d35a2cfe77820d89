// Runs taken up again from their snapshots: every snapshot a run keeps (inside its steps, at
// their ends and at a stop) continues in a fresh window to the very bits of the run never
// stopped (its later blocks, step ends, kept network and final network), for every algorithm,
// with several trials, growth, validation and the kept network; and keeping snapshots changes
// nothing in the run itself.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BitCompare.h"
#include "FakeRunWindow.h"
#include "engine/training/RunSnapshot.h"
#include "model/NetworkArrays.h"

namespace quorvane {

namespace {

// Trains a small network on 21 noisy sine points in a window that collects the snapshots its run
// hands over, then starts fresh windows from those snapshots and compares what they write with the
// run that went through. A window takes part in a run as its checkpoint store: the run gives
// snapshots to Keep and fetches the one to continue from Resume. A continued window needs both the
// snapshot and the matching draw count set before Run, since the networks it draws depend on that
// count. Comparisons are by bits, so a rounding difference is a failure too.
void Fill(COwnedArray& a, const std::vector<double>& v) {
  ASSERT_TRUE(a.Allocate(v.size()));
  std::copy(v.begin(), v.end(), a.Data());
}

// One run to test. An interval of 0 in every is used by the stop test, which relies on the
// snapshot kept at the stop itself.
struct CSnapshotCase {
  const char* name;
  int algorithm;
  std::uint32_t trials;
  std::uint32_t iterations;
  std::uint32_t every;
  bool validates;
  KeptNetwork keep;
  std::uint32_t patience;
};

// A window over a noisy sin(3x) that keeps the run's snapshots and may continue one; its draws
// are numbered, so a run taken up again draws as the first one would have.
class CSnapshotWindow : public CFakeRunWindow, public CRunCheckpoints {
 public:
  explicit CSnapshotWindow(const CSnapshotCase& c) {
    std::vector<double> x, t, vx, vt;
    // Training inputs go from -1 to 1 in steps of 0.1, with targets pushed up by 0.1 at even
    // points and down at odd ones. Validation inputs lie halfway between, from -0.95, and their
    // targets carry no noise.
    for (int p = 0; p < 21; ++p) {
      x.push_back(-1.0 + 0.1 * p);
      t.push_back(std::sin(3.0 * x.back()) + (p % 2 == 0 ? 0.1 : -0.1));
      vx.push_back(-0.95 + 0.1 * p);
      vt.push_back(std::sin(3.0 * vx.back()));
    }
    s.m_nInputs = 1;
    s.m_nOutputs = 1;
    s.m_nPatterns = 21;
    Fill(s.m_pInputs, x);
    Fill(s.m_pTargets, t);
    m_vx = vx;
    m_vt = vt;
    // Taken from the members, which live as long as the window, not from the constructor's local
    // vectors.
    if (c.validates) settings.generalisation.validation = {21, 1, m_vx, m_vt};
    settings.generalisation.keep = c.keep;
    settings.generalisation.patience = c.patience;
    s.m_nAlgorithm = c.algorithm;
    s.m_nTrials = c.trials;
    s.m_nIterations = c.iterations;
    s.m_nMaxUnits = 6;
    s.m_dDesiredError = 0.0;
    s.m_dLearningConst = 0.05;
    s.m_dMomentum = 0.3;
    m_nEvery = c.every;
    // The values depend on nothing but draws and h, so an equal count gives an equal network. With
    // draws 0 the widths are 0.2, 0.25, 0.3, 0.2, 0.25; with draws 1 they start at 0.25 and the
    // centers move by 0.03. The lambda holds this window's address, so a copied window would still
    // count draws here.
    randomize = [this](CSharedState& state) {
      ASSERT_TRUE(ReplaceNetworkArrays(state, 5));
      for (std::uint32_t h = 0; h < 5; ++h) {
        state.m_pInWeights[h] = 1.0 + 0.05 * draws;
        state.m_pCenters[h] = -0.8 + 0.4 * h + 0.03 * draws;
        state.m_pWidths[h] = 0.2 + 0.05 * ((draws + h) % 3);
        state.m_pOutWeights[h + 1] = 0.5;
      }
      state.m_pOutWeights[0] = 0.1;
      for (auto [live, initial] : {std::pair{&state.m_pInWeights, &state.m_pInWeightsInit},
                                   std::pair{&state.m_pOutWeights, &state.m_pOutWeightsInit},
                                   std::pair{&state.m_pWidths, &state.m_pWidthsInit},
                                   std::pair{&state.m_pCenters, &state.m_pCentersInit}})
        std::copy(live->Data(), live->Data() + live->Size(), initial->Data());
      ++draws;
    };
    // The network Initialization made, before the first trial's draw.
    randomize(s);
    // The call above counted as a draw; back at 0, the first draw of the run repeats that network
    // and the count covers the run's own draws.
    draws = 0;
  }

  CRunCheckpoints* Checkpoints() override { return keeps ? this : nullptr; }
  std::uint32_t Every() const override { return m_nEvery; }
  void Keep(CRunSnapshot&& snapshot) override { snapshots.push_back(std::move(snapshot)); }
  // Hands the snapshot over once; a later call, or a window given none, gets an empty optional.
  std::optional<CRunSnapshot> Resume() override { return std::exchange(resume, std::nullopt); }

  std::vector<double> Whole() const {
    std::vector<double> values = Network();
    values.insert(values.end(), s.m_pInWeights.Data(),
                  s.m_pInWeights.Data() + s.m_pInWeights.Size());
    return values;
  }

  bool keeps = true;
  std::uint32_t draws = 0;
  std::vector<CRunSnapshot> snapshots;
  std::optional<CRunSnapshot> resume;

 private:
  std::vector<double> m_vx, m_vt;
  std::uint32_t m_nEvery = 0;
};

::testing::AssertionResult SameValues(const std::vector<double>& a, const std::vector<double>& b) {
  // Checked first because the bit comparison reads a.size() values from both vectors.
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " values, expected " << b.size();
  return SameBits(a.data(), b.data(), a.size());
}

// How many of the run's blocks the snapshot's run had written.
std::size_t BlocksBefore(const CRunSnapshot& snapshot) { return snapshot.errors.size(); }

class Snapshots : public ::testing::TestWithParam<CSnapshotCase> {};

TEST_P(Snapshots, EveryOneContinuesToTheBitsOfTheUnbrokenRun) {
  const CSnapshotCase& c = GetParam();
  CSnapshotWindow plain(c);
  plain.keeps = false;
  CSnapshotWindow whole(c);
  ASSERT_EQ(plain.Run(), 0u);
  ASSERT_EQ(whole.Run(), 0u);
  // Keeping snapshots changes nothing.
  EXPECT_TRUE(SameValues(whole.Whole(), plain.Whole()));
  ASSERT_EQ(whole.blocks.size(), plain.blocks.size());
  // Keeps the loop below from passing with hardly anything to check.
  ASSERT_GE(whole.snapshots.size(), 3u);

  for (std::size_t i = 0; i < whole.snapshots.size(); ++i) {
    const CRunSnapshot& snapshot = whole.snapshots[i];
    SCOPED_TRACE("snapshot " + std::to_string(i) + ": step " + std::to_string(snapshot.step) +
                 (snapshot.inStep ? ", iteration " + std::to_string(snapshot.iteration) : ""));
    CSnapshotWindow taken(c);
    // A copy, since Resume moves the window's snapshot out while the original is still read below.
    taken.resume = snapshot;
    // With two networks drawn before the snapshot, the next draw must use count 2, as in the
    // unbroken run; a fresh window would start again at 0.
    taken.draws = snapshot.networksDrawn;
    ASSERT_EQ(taken.Run(), 0u);
    EXPECT_TRUE(SameValues(taken.Whole(), whole.Whole())) << "the network the run ends with";
    const std::size_t before = BlocksBefore(snapshot);
    // The continued run writes only the blocks still to come. If the whole run wrote 3 and the
    // snapshot holds 1 error, 2 must follow, and block 0 here is compared with block 1 there. The
    // assertion also keeps those indices in range.
    ASSERT_EQ(taken.blocks.size() + before, whole.blocks.size());
    for (std::size_t b = 0; b < taken.blocks.size(); ++b) {
      EXPECT_EQ(taken.blocks[b].units, whole.blocks[before + b].units);
      EXPECT_EQ(taken.blocks[b].iterations, whole.blocks[before + b].iterations);
      EXPECT_TRUE(SameBits(&taken.blocks[b].error, &whole.blocks[before + b].error, 1));
      EXPECT_TRUE(SameValues(taken.networks[b], whole.networks[before + b]));
    }
    // The summary is compared only if the continued run ended a step of its own.
    if (!taken.stepEnds.empty()) {
      EXPECT_TRUE(SameValues(taken.summary, whole.summary)) << "the errors of every step";
    }
    ASSERT_EQ(taken.kept.size(), whole.kept.size());
    // The sizes are equal by now, so this check covers the first element of both.
    if (!whole.kept.empty()) {
      EXPECT_EQ(taken.kept[0].index, whole.kept[0].index);
      EXPECT_EQ(taken.kept[0].iteration, whole.kept[0].iteration);
      EXPECT_TRUE(SameBits(&taken.kept[0].error, &whole.kept[0].error, 1));
    }
  }
}

// The names become part of the test names, so they must be unique and hold only letters and digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Snapshots,
    ::testing::Values(CSnapshotCase{"SecondOrderThreeTrials", kSecondOrder, 3, 12, 4, false,
                                    KeptNetwork::Last, 0},
                      CSnapshotCase{"ImprovedSecondOrderBestOfTwo", kImprovedSecondOrder, 2, 10, 3,
                                    false, KeptNetwork::Best, 0},
                      CSnapshotCase{"ErrorCorrectionGrowth", kErrorCorrection, 1, 8, 3, false,
                                    KeptNetwork::Last, 0},
                      CSnapshotCase{"ErrorCorrectionValidatedWithPatience", kErrorCorrection, 1, 8,
                                    5, true, KeptNetwork::Best, 2},
                      CSnapshotCase{"FirstOrderMomentum", kFirstOrder, 2, 40, 7, false,
                                    KeptNetwork::Last, 0},
                      CSnapshotCase{"ImprovedFirstOrderValidated", kImprovedFirstOrder, 2, 40, 9,
                                    true, KeptNetwork::Best, 25}),
    [](const auto& info) { return std::string(info.param.name); });

// A stop request between two iterations keeps the exact iteration; the run taken up from it
// ends as if never stopped.
TEST(Snapshots, AStopKeepsItsIterationAndTheRunGoesOnFromThere) {
  const CSnapshotCase c{"", kSecondOrder, 3, 12, 0, true, KeptNetwork::Best, 0};
  CSnapshotWindow whole(c);
  ASSERT_EQ(whole.Run(), 0u);
  CSnapshotWindow stopped(c);
  stopped.onProgress = [&stopped](CSharedState& s, std::uint32_t iteration) {
    // Two starts mean the second trial is under way, so the stop falls inside step 1, counted from
    // 0.
    if (stopped.starts.size() == 2 && iteration == 7) s.m_bRunning = 0;
  };
  // A stopped run returns 1, where a finished one returns 0.
  ASSERT_EQ(stopped.Run(), 1u);
  ASSERT_FALSE(stopped.snapshots.empty());
  const CRunSnapshot& last = stopped.snapshots.back();
  EXPECT_TRUE(last.inStep);
  EXPECT_EQ(last.step, 1u);
  EXPECT_EQ(last.iteration, 7u);
  // The history holds one entry more than the iteration's number: 8 at iteration 7.
  EXPECT_EQ(last.history.size(), 8u);
  CSnapshotWindow taken(c);
  taken.resume = last;
  taken.draws = last.networksDrawn;
  ASSERT_EQ(taken.Run(), 0u);
  EXPECT_TRUE(SameValues(taken.Whole(), whole.Whole()));
  // Of three trials the first had written its block before the stop, so two remain, and the last
  // of them is block 2 of the whole run.
  ASSERT_EQ(taken.blocks.size(), 2u);
  EXPECT_TRUE(SameBits(&taken.blocks[1].error, &whole.blocks[2].error, 1));
}

}  // namespace

}  // namespace quorvane
