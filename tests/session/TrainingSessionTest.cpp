// The run's steps from its settings, as the batch program and the Python fit take them: the
// network made or refused as Initialization's OK makes or refuses it, a growing network
// continued only with units and extra ones, the validation share held out of the data set, the
// run's fields, the generalisation settings' own checks and the sample weights taken or refused
// with the data set.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/FakeRunWindow.h"
#include "platform/headless/HeadlessHost.h"
#include "resources/MessageTexts.h"
#include "resources/SetupTexts.h"
#include "session/TrainingSession.h"

namespace quorvane {
namespace {

// Ten patterns of two inputs.
struct CTenPatterns {
  // Row by row: pattern p has the inputs p and 10 - p and the target p % 2, so pattern 3 is x[6] =
  // 3, x[7] = 7 with target 1. The first input is the pattern's own number, which lets a test
  // recognise a pattern after a split has moved it.
  std::vector<double> x;
  std::vector<double> y;
  CTenPatterns() {
    for (int p = 0; p < 10; ++p) {
      x.push_back(p);
      x.push_back(10 - p);
      y.push_back(p % 2);
    }
  }
  // Ten patterns of two inputs each, without weights; a test that needs weights sets them on the
  // view it gets back.
  CDataView View() const { return {10, 2, x, y}; }
};

// Everything one session needs, built anew for each case so that messages, draws and shared state
// start from nothing. The session works on run.s and reports through the host, and the tests read
// both afterwards.
struct CSessionFixture {
  CHeadlessHost host;
  CFakeRunWindow run;
  int draws = 0;
  CTenPatterns data;

  CSessionFixture() {
    // The hook only counts, so a test can tell whether a network was drawn without depending on
    // random values. It captures this, so a copied or moved fixture would go on counting in the
    // old object.
    run.randomize = [this](CSharedState&) { ++draws; };
  }
  // The messages shown so far, in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const CMessageRecord& message : host.Messages()) texts.push_back(message.text);
    return texts;
  }
};

// Each case changes one setting of an otherwise acceptable setup. A refusal must show exactly one
// message and stop before the draw; an accepted setup must show none and draw once.
TEST(TrainingSession, InitializationRefusesWhatTheDialogRefusesAndDrawsTheRest) {
  const struct {
    const char* name;
    void (*change)(CTrainingSetup&);
    const char* message;  // null: the network is made
  } cases[] = {
      {"the defaults", [](CTrainingSetup&) {}, nullptr},
      {"input weight bounds the wrong way round",
       [](CTrainingSetup& s) {
         // The lower bound 2.0 lies above the upper bound 1.0.
         s.network.rows[0] = {0, 2.0, 1.0, 1.0};
       },
       kMsgInWeightBounds},
      {"a fixed width of zero", [](CTrainingSetup& s) { s.network.rows[2].fixed = 0.0; },
       kMsgWidthFixedNotPositive},
      {"more unique centers than patterns", [](CTrainingSetup& s) { s.network.units = 11; },
       kMsgUnitsAbovePatterns},
      {"more centers than patterns, repeated",
       [](CTrainingSetup& s) {
         s.network.units = 11;
         // With this center mode a pattern may serve as a center more than once, so 11 units on
         // ten patterns are accepted; the case before has the same 11 units and is refused.
         s.network.centerMode = 1;
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSessionFixture f;
    CTrainingSetup setup;
    setup.network.units = 3;
    setup.learningConst = 0.25;
    setup.momentum = 0.75;
    c.change(setup);
    CTrainingSession session(f.run.s, f.run, setup);
    session.SelectAlgorithm();
    // The data set has to be there before Initialize, because the number of units is checked
    // against its pattern count.
    ASSERT_EQ(session.TakeDataSet(f.data.View()), DataSetOutcome::Taken);
    // False asks for a new network, true continues the one already in the shared state.
    const bool made = session.Initialize(false);
    EXPECT_EQ(made, c.message == nullptr);
    EXPECT_EQ(f.run.s.m_bInitialized, made ? 1 : 0);
    if (c.message) {
      EXPECT_EQ(f.Messages(), std::vector<std::string>{c.message});
      EXPECT_EQ(f.draws, 0);
      continue;
    }
    EXPECT_TRUE(f.Messages().empty());
    EXPECT_EQ(f.draws, 1) << "the run window draws the network";
    EXPECT_EQ(f.run.s.m_nUnits, setup.network.units);
    // The widths hold one entry per unit. The fixture's hook only counts, so this size does not
    // come from it.
    EXPECT_EQ(f.run.s.m_pWidths.Size(), setup.network.units);
    EXPECT_EQ(f.run.s.m_dLearningConst, 0.25);
    EXPECT_EQ(f.run.s.m_dMomentum, 0.75);
    EXPECT_FALSE(session.RunSettings().fromFile);
  }
}

TEST(TrainingSession, AGrowingNetworkContinuesOnlyWithUnitsAndExtraOnes) {
  const struct {
    const char* name;
    std::uint32_t units;  // of the network handed over
    std::uint32_t extra;
    const char* message;
  } cases[] = {
      {"no trained network", 0, 3, kMsgPreTrainedNetworkRequired},
      {"no extra units", 2, 0, kMsgNoExtraUnits},
      {"two units and three more", 2, 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSessionFixture f;
    CTrainingSetup setup;
    setup.algorithm = kErrorCorrection;
    // For the growing network this setting is the number of units to add, not the total.
    setup.maxUnits = c.extra;
    CTrainingSession session(f.run.s, f.run, setup);
    session.SelectAlgorithm();
    ASSERT_EQ(session.TakeDataSet(f.data.View()), DataSetOutcome::Taken);
    // The unit count alone stands for the network handed over; 0 means that there is none.
    f.run.s.m_nUnits = c.units;
    const bool continued = session.Initialize(true);
    EXPECT_EQ(continued, c.message == nullptr);
    EXPECT_EQ(f.Messages(),
              c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(session.RunSettings().online, continued);
    // The field holds the extra units as given, 3 and not 2 + 3 = 5, and it holds them after a
    // refusal too.
    EXPECT_EQ(f.run.s.m_nMaxUnits, c.extra);
    EXPECT_EQ(f.draws, 0) << "a network handed over is never drawn";
  }
}

TEST(TrainingSession, TheValidationShareLeavesTheRestAsTheDataSet) {
  CSessionFixture f;
  CTrainingSetup setup;
  setup.seed = 5;
  setup.generalisation.validationFraction = 0.3;
  setup.generalisation.patience = 2;
  CTrainingSession session(f.run.s, f.run, setup);
  ASSERT_EQ(session.TakeDataSet(f.data.View()), DataSetOutcome::Taken);
  ASSERT_EQ(session.HoldOutValidation(), HoldOutOutcome::Held);
  // Read after the hold-out, since the result carries the validation patterns that were split off.
  // A share of 0.3 of ten patterns gives 3 held out and 7 left to train on.
  const CGeneralisation g = session.Generalisation();
  EXPECT_EQ(f.run.s.m_nPatterns, 7u);
  ASSERT_EQ(g.validation.patterns, 3u);
  EXPECT_EQ(g.validation.inputs, 2u);
  EXPECT_EQ(g.patience, 2u);
  EXPECT_EQ(g.keep, KeptNetwork::Best) << "with a validation set the best network is kept";
  // Every pattern is in exactly one of the two sets: the second inputs sum to 55 over all ten.
  double sum = 0.0;
  // Index 2 * p + 1 is the second input of row p. These inputs are the whole numbers 1 to 10, so
  // the sum is exact in a double, and a pattern lost or one put in both sets would change it.
  for (std::uint32_t p = 0; p < 7; ++p) sum += f.run.s.m_pInputs[2 * p + 1];
  for (std::uint32_t p = 0; p < 3; ++p) sum += g.validation.x[2 * p + 1];
  EXPECT_EQ(sum, 55.0);

  CTrainingSetup last = setup;
  // Patience stays at 2 and the split is the same, so this setting alone turns the kept network
  // from the best to the last.
  last.generalisation.keepBest = false;
  CSessionFixture g2;
  CTrainingSession keepsLast(g2.run.s, g2.run, last);
  ASSERT_EQ(keepsLast.TakeDataSet(g2.data.View()), DataSetOutcome::Taken);
  ASSERT_EQ(keepsLast.HoldOutValidation(), HoldOutOutcome::Held);
  EXPECT_EQ(keepsLast.Generalisation().keep, KeptNetwork::Last);

  // A share of ten patterns that rounds to none leaves the data set whole.
  CTrainingSetup tiny = setup;
  // 0.01 of ten patterns is 0.1 of a pattern.
  tiny.generalisation.validationFraction = 0.01;
  CSessionFixture g3;
  CTrainingSession refused(g3.run.s, g3.run, tiny);
  ASSERT_EQ(refused.TakeDataSet(g3.data.View()), DataSetOutcome::Taken);
  EXPECT_EQ(refused.HoldOutValidation(), HoldOutOutcome::CannotSplit);
  EXPECT_EQ(g3.run.s.m_nPatterns, 10u);
  EXPECT_FALSE(refused.Generalisation().Validates());
}

// The weights must match the pattern count, each be finite and not negative, and have a finite sum
// above 0. A weight of -0 counts as 0 and not as negative, and 1e-300 is enough to make the sum
// positive.
TEST(TrainingSession, SampleWeightsAreTakenOrRefusedWithTheDataSetUntouched) {
  const double inf = std::numeric_limits<double>::infinity();
  const double big = std::numeric_limits<double>::max();
  const struct {
    const char* name;
    std::vector<double> weights;
    DataSetOutcome outcome;
  } cases[] = {
      {"none", {}, DataSetOutcome::Taken},
      {"zeros beside one positive weight",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1e-300},
       DataSetOutcome::Taken},
      {"one too few", std::vector<double>(9, 1.0), DataSetOutcome::WeightCount},
      {"one too many", std::vector<double>(11, 1.0), DataSetOutcome::WeightCount},
      {"a negative weight", {1, 1, 1, 1, -0.5, 1, 1, 1, 1, 1}, DataSetOutcome::WeightValue},
      {"an infinite weight", {1, 1, 1, 1, 1, 1, 1, 1, 1, inf}, DataSetOutcome::WeightValue},
      {"a weight that is no number",
       {std::nan(""), 1, 1, 1, 1, 1, 1, 1, 1, 1},
       DataSetOutcome::WeightValue},
      {"every weight 0, one of them -0",
       {0, 0, 0, -0.0, 0, 0, 0, 0, 0, 0},
       DataSetOutcome::WeightSum},
      {"a sum past the largest double",
       {big, big, 0, 0, 0, 0, 0, 0, 0, 0},
       DataSetOutcome::WeightSum},
  };
  // Each case follows a data set of five patterns that weigh 2 each.
  const std::vector<double> twos(5, 2.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSessionFixture f;
    CTrainingSession session(f.run.s, f.run, CTrainingSetup{});
    CDataView before = f.data.View();
    before.patterns = 5;
    // Five patterns of two inputs are ten values, so x is cut to 10 and the targets to 5.
    before.x = before.x.first(10);
    before.targets = before.targets.first(5);
    before.weights = twos;
    ASSERT_EQ(session.TakeDataSet(before), DataSetOutcome::Taken);
    CDataView view = f.data.View();
    view.weights = c.weights;
    EXPECT_EQ(session.TakeDataSet(view), c.outcome);
    // TakeDataSet reports a refusal by its return value only; showing a message is left to the
    // caller.
    EXPECT_TRUE(f.Messages().empty());
    const CSharedState& s = f.run.s;
    EXPECT_TRUE(s.m_bDataLoaded);
    // After a refusal the earlier data set must still be whole, its count and its weights alike.
    // Had the new patterns been stored before the weights were checked, the count would be 10
    // here.
    if (c.outcome != DataSetOutcome::Taken) {
      EXPECT_EQ(s.m_nPatterns, 5u);
      ASSERT_EQ(s.m_pWeights.Size(), 5u);
      EXPECT_EQ(s.m_pWeights[4], 2.0);
      continue;
    }
    EXPECT_EQ(s.m_nPatterns, 10u);
    if (c.weights.empty()) {
      // The earlier data set had weights, so this also shows that a data set without weights
      // clears the old ones.
      EXPECT_TRUE(s.m_pWeights.IsNull()) << "no weights, not weights of 1";
      continue;
    }
    ASSERT_EQ(s.m_pWeights.Size(), 10u);
    EXPECT_EQ(s.m_pWeights[9], 1e-300);
  }
}

// Patterns of weight 0 train nothing: a share that holds out every pattern that weighs
// something leaves no training pattern, and is refused as one that holds out every pattern.
TEST(TrainingSession, AValidationShareMustLeaveATrainingPatternThatWeighsSomething) {
  CTrainingSetup setup;
  setup.seed = 5;
  setup.generalisation.validationFraction = 0.3;
  // The share this seed holds out, drawn as the session draws it.
  CSessionFixture probe;
  // The probe carries no weights. The test relies on the same seed, share and pattern count
  // holding out the same patterns once weights are added.
  CTrainingSession drawn(probe.run.s, probe.run, setup);
  ASSERT_EQ(drawn.TakeDataSet(probe.data.View()), DataSetOutcome::Taken);
  ASSERT_EQ(drawn.HoldOutValidation(), HoldOutOutcome::Held);
  const CGeneralisation held = drawn.Generalisation();
  // Weight 1 for the held-out patterns and 0 for the seven others, so the training side weighs
  // nothing.
  std::vector<double> heldOnly(10, 0.0);
  for (std::uint32_t v = 0; v < held.validation.patterns; ++v)
    heldOnly[static_cast<std::size_t>(held.validation.x[2 * v])] = 1.0;  // input 0 is p

  for (const bool oneTrainingWeight : {false, true}) {
    SCOPED_TRACE(oneTrainingWeight ? "one training pattern weighs 1" : "none does");
    std::vector<double> weights = heldOnly;
    // Finds the first pattern that is not held out. The loop ends because only three of the ten
    // weights are set.
    std::uint32_t training = 0;
    while (weights[training] != 0.0) ++training;
    if (oneTrainingWeight) weights[training] = 1.0;
    CSessionFixture f;
    CTrainingSession session(f.run.s, f.run, setup);
    CDataView view = f.data.View();
    view.weights = weights;
    ASSERT_EQ(session.TakeDataSet(view), DataSetOutcome::Taken);
    if (!oneTrainingWeight) {
      EXPECT_EQ(session.HoldOutValidation(), HoldOutOutcome::CannotSplit);
      EXPECT_EQ(f.run.s.m_nPatterns, 10u);
      continue;
    }
    ASSERT_EQ(session.HoldOutValidation(), HoldOutOutcome::Held);
    ASSERT_EQ(f.run.s.m_nPatterns, 7u);
    ASSERT_EQ(f.run.s.m_pWeights.Size(), 7u);
    double sum = 0.0;
    for (std::uint32_t p = 0; p < 7; ++p) {
      // The split may change a pattern's position, so it is recognised by its first input, which
      // is its number. Weights that did not move along with their patterns would show up here.
      EXPECT_EQ(f.run.s.m_pWeights[p], f.run.s.m_pInputs[2 * p] == training ? 1.0 : 0.0);
      sum += f.run.s.m_pWeights[p];
    }
    // The loop alone would also pass if the weighted pattern were missing from the training set;
    // the sum shows that it is there once.
    EXPECT_EQ(sum, 1.0);
  }
}

TEST(TrainingSession, TheRunsFieldsKeepTheAlgorithmsDefaultsWhereTheyAreNotGiven) {
  const struct {
    int algorithm;
    std::optional<std::uint32_t> iterations;
    std::uint32_t expectedIterations;
    std::uint32_t expectedTrials;  // the growing network has no trials
  } cases[] = {
      {kSecondOrder, std::nullopt, AlgorithmAt(kSecondOrder).defaultIterations, 4},
      {kFirstOrder, 17, 17, 4},
      {kErrorCorrection, std::nullopt, AlgorithmAt(kErrorCorrection).defaultIterations, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(AlgorithmAt(c.algorithm).scriptName);
    CSessionFixture f;
    CTrainingSetup setup;
    setup.algorithm = c.algorithm;
    setup.iterations = c.iterations;
    setup.trials = 4;
    setup.desiredError = 0.5;
    CTrainingSession session(f.run.s, f.run, setup);
    session.SelectAlgorithm();
    // The run's fields need neither a data set nor a network, so neither is set up here.
    session.SetRunFields();
    EXPECT_EQ(f.run.s.m_nIterations.load(), c.expectedIterations);
    // All cases ask for 4 trials; the growing network still gets 1.
    EXPECT_EQ(f.run.s.m_nTrials.load(), c.expectedTrials);
    EXPECT_EQ(f.run.s.m_dDesiredError.load(), 0.5);
  }
}

// Patience needs something to validate on, either a fraction above 0 or a validation file, so a
// patience of 3 passes with either and is refused with neither. A fraction of 0 means no share and
// is accepted, while 1.0 would leave nothing to train on.
TEST(GeneralisationSetup, TheFirstRefusedSettingIsNamed) {
  const struct {
    double decay;
    double fraction;
    std::uint32_t patience;
    bool validationFile;
    const char* message;
  } cases[] = {
      {0.0, 0.0, 0, false, nullptr},
      {0.001, 0.25, 3, false, nullptr},
      {0.0, 0.0, 3, true, nullptr},
      {-0.001, 0.0, 0, false, kMsgWeightDecayNotFinite},
      {std::numeric_limits<double>::infinity(), 0.5, 0, false, kMsgWeightDecayNotFinite},
      {std::nan(""), 0.0, 0, false, kMsgWeightDecayNotFinite},
      {0.0, 1.0, 0, false, kMsgValidationFractionRange},
      {0.0, -0.5, 0, false, kMsgValidationFractionRange},
      {0.0, 0.0, 3, false, kMsgPatienceWithoutValidation},
  };
  // Not-a-number is among the values because every ordered comparison with it is false: a check
  // that only looks for values below 0 or from 1 upwards would let it through.
  for (const double tolerance : {-0.1, 1.0, std::nan("")}) {
    CGeneralisationSetup setup;
    setup.improvementTolerance = tolerance;
    EXPECT_EQ(FirstGeneralisationRefusal(setup, false), kMsgImprovementToleranceRange) << tolerance;
  }
  for (const auto& c : cases) {
    // The improvement tolerance keeps its default here, which has to be acceptable for the first
    // three rows to come back without a message.
    CGeneralisationSetup setup;
    setup.weightDecay = c.decay;
    setup.validationFraction = c.fraction;
    setup.patience = c.patience;
    EXPECT_EQ(FirstGeneralisationRefusal(setup, c.validationFile), c.message)
        << c.decay << " " << c.fraction << " " << c.patience;
  }
}

}  // namespace
}  // namespace quorvane
