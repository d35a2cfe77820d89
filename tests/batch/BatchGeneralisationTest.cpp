// quorvane-batch's validation set, patience, kept network, weight decay and saved network:
// values that cannot serve are refused with their reason and status 2 before anything is
// trained; a weight decay of 0 and keeping the last network change no byte of a run; the
// kept network is the one verified, saved and whose error is printed; a held-out share is
// trained without.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/OutputLines.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

// The progress lines with their times cut off.
std::vector<std::string> WithoutTimes(const std::string& err) {
  // Times differ from run to run, so lines can be compared between runs only without them.
  std::vector<std::string> lines = Lines(err);
  // For a line without ", time " rfind gives npos, the largest value, and min then picks the
  // line's own size, leaving it whole.
  for (std::string& line : lines) line.resize(std::min(line.size(), line.rfind(", time ")));
  return lines;
}

// Takes the list by value and returns the extended copy, so one base list can serve several runs
// without changing.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The mean of the squared differences of a verification output file, and its line count.
double VerifiedError(const std::string& path, std::size_t& lines) {
  const auto parsed = ReadOutputLines(path);
  // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
  // that returns a double.
  EXPECT_TRUE(parsed) << path << " is not verification output";
  lines = parsed ? parsed->size() : 0;
  // A mean of squares is never negative, so -1 cannot pass for a measured error when the file
  // could not be read.
  return parsed ? MeanSquaredDifference(*parsed) : -1.0;
}

// One refusal: the options added to a valid command line, and the reason expected for them.
struct CRefusalCase {
  // Becomes part of the test's name in GoogleTest, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;  // after the data file; "VALIDATION" names the file given
  // Must be set wherever the arguments contain "VALIDATION", since these bytes are then written to
  // the file.
  const char* validation;         // the validation file's bytes, or null for none
  const char* said;               // the start of the refusal's line
};

class BatchGeneralisationRefusal : public ::testing::TestWithParam<CRefusalCase> {};

// Each case adds its options to a command line that could otherwise train, so the refusal can come
// only from them. The results file is the trace training would leave, and its absence is what
// shows that none took place.
TEST_P(BatchGeneralisationRefusal, EndsWithStatusTwoAndItsReasonTrainingNothing) {
  const CRefusalCase& c = GetParam();
  CTempFolder folder;
  const std::string data = folder.Write("curve.txt", CurvePatterns(12, 0.0));
  // --save-results is given so that a run which did train would leave a file ending in
  // "_result.txt" for the loop below to find.
  std::vector<std::string> args = {
      data, "--type", "approximation", "--output-folder", folder.Path(), "--save-results"};
  // The validation file is written only when its placeholder is met, and its path takes the
  // placeholder's place; other arguments pass unchanged.
  for (const std::string& arg : c.args)
    args.push_back(arg == "VALIDATION" ? folder.Write("validation.txt", c.validation) : arg);
  const CBatchOutcome run = RunBatchInProcess(args);
  EXPECT_EQ(run.exit, 2) << run.err;
  // Only the start is compared, so a case may stop before details such as the path of the
  // validation file.
  EXPECT_EQ(run.err.rfind(std::string("quorvane-batch: ") + c.said, 0), 0u) << run.err;
  EXPECT_EQ(run.out, "");
  // The input files lie in the same folder, so the check goes by suffix instead of expecting the
  // folder to be empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_FALSE(entry.path().string().ends_with("_result.txt")) << "nothing was trained";
}

// The fraction must lie strictly between 0 and 1, so both ends are tried. A fraction of 0.01 is in
// range but comes to 0.12 of a pattern out of 12, which leaves none to hold out. The weight decay
// may be 0 but not negative, "nan" or 1e999, which is beyond the largest double. The function at
// the end turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchGeneralisationRefusal,
    ::testing::Values(
        CRefusalCase{"FractionZero",
                     {"--validation-fraction", "0"},
                     nullptr,
                     "--validation-fraction: \"0\" is not a number between 0 and 1"},
        CRefusalCase{"FractionOne",
                     {"--validation-fraction", "1"},
                     nullptr,
                     "--validation-fraction: \"1\" is not a number between 0 and 1"},
        CRefusalCase{"FractionNegative",
                     {"--validation-fraction", "-0.2"},
                     nullptr,
                     "--validation-fraction: \"-0.2\" is not"},
        CRefusalCase{"FractionNoNumber",
                     {"--validation-fraction", "half"},
                     nullptr,
                     "--validation-fraction: \"half\" is not"},
        CRefusalCase{"FractionTooSmallForTheData",
                     {"--validation-fraction", "0.01"},
                     nullptr,
                     "--validation-fraction: 0.010000 of DATA's 12 patterns leaves no pattern"},
        CRefusalCase{
            "EmptyValidationFile", {"--validation", "VALIDATION"}, "\r\n  \r\n", "--validation: "},
        CRefusalCase{"ValidationWithOtherInputs",
                     {"--validation", "VALIDATION"},
                     "1 2 3\r\n4 5 6\r\n",
                     "--validation: "},
        CRefusalCase{"IncompleteValidationFile",
                     {"--validation", "VALIDATION"},
                     "1 2\r\n3\r\n",
                     "--validation: "},
        CRefusalCase{"TwoValidationSets",
                     {"--validation", "VALIDATION", "--validation-fraction", "0.5"},
                     "1 2\r\n",
                     "--validation-fraction: gives a second validation set"},
        CRefusalCase{"PatienceZero",
                     {"--validation-fraction", "0.5", "--patience", "0"},
                     nullptr,
                     "--patience: \"0\" is not a whole number from 1"},
        CRefusalCase{"PatienceWithoutValidation",
                     {"--patience", "3"},
                     nullptr,
                     "--patience: needs --validation or --validation-fraction"},
        CRefusalCase{"KeepNeither",
                     {"--keep", "first"},
                     nullptr,
                     "--keep: \"first\" is not one of best|last"},
        CRefusalCase{"DecayNegative",
                     {"--weight-decay", "-1e-3"},
                     nullptr,
                     "--weight-decay: \"-1e-3\" is not a finite number of 0 or more"},
        CRefusalCase{"DecayNotANumber",
                     {"--weight-decay", "nan"},
                     nullptr,
                     "--weight-decay: \"nan\" is not"},
        CRefusalCase{"DecayInfinite",
                     {"--weight-decay", "1e999"},
                     nullptr,
                     "--weight-decay: \"1e999\" is not"}),
    [](const auto& info) { return std::string(info.param.name); });

// The table above checks these refusals only up to "--validation: "; here the whole first line is
// compared, with the file's path and the reason.
TEST(BatchGeneralisation, TheValidationFileRefusalsSayWhatIsWrong) {
  CTempFolder folder;
  const std::string data = folder.Write("curve.txt", CurvePatterns(12, 0.0));
  // The last number on a line is the target, so "1 2 3" has two inputs where the data has one, and
  // the lone "3" lacks either its input or its target.
  const std::pair<const char*, const char*> cases[] = {
      {"\r\n", " holds no patterns"},
      {"1 2 3\r\n", " has 2 inputs per pattern where DATA has 1"},
      {"1 2\r\n3\r\n", " does not hold 1 inputs and a target on every pattern line"}};
  for (const auto& [bytes, reason] : cases) {
    const std::string file = folder.Write("v.txt", bytes);
    const CBatchOutcome run = RunBatchInProcess(
        {data, "--type", "approximation", "--validation", file, "--output-folder", folder.Path()});
    // at(0) throws if nothing was printed, which fails the test instead of reading past the end.
    EXPECT_EQ(Lines(run.err).at(0), "quorvane-batch: --validation: " + file + reason);
  }
}

// The arguments that choose an algorithm and its size, shared by the two runs that are compared.
struct CSameRunCase {
  const char* name;
  std::vector<std::string> args;
};

class BatchGeneralisationDefaults : public ::testing::TestWithParam<CSameRunCase> {};

// A decay of 0 and keeping the last network are today's run: the same lines, figures and
// results file, byte for byte.
TEST_P(BatchGeneralisationDefaults, ChangeNoByteOfTheRun) {
  // Separate output folders keep the files of the two runs apart, while both read the same data
  // file.
  CTempFolder plainFolder, optionsFolder;
  const std::string data = plainFolder.Write("curve.txt", CurvePatterns(24, -3.0));
  // The fixed seed gives both runs the same random draws; without it they could differ for reasons
  // that have nothing to do with the options tested.
  const std::vector<std::string> base =
      With({data, "--type", "approximation", "--save-results", "--seed", "77"}, GetParam().args);
  const CBatchOutcome plain =
      RunBatchInProcess(With(base, {"--output-folder", plainFolder.Path()}));
  const CBatchOutcome options = RunBatchInProcess(With(
      base, {"--output-folder", optionsFolder.Path(), "--weight-decay", "0", "--keep", "last"}));
  ASSERT_EQ(plain.exit, 0) << plain.err;
  ASSERT_EQ(options.exit, 0) << options.err;
  EXPECT_EQ(WithoutTimes(plain.err), WithoutTimes(options.err));
  const std::vector<std::string> plainOut = Lines(plain.out), optionsOut = Lines(options.out);
  // The final error and the results file; the count is asserted before either is indexed.
  ASSERT_EQ(plainOut.size(), 2u);
  ASSERT_EQ(optionsOut.size(), 2u);
  // Compared as text, so a difference in the last printed digit fails too.
  EXPECT_EQ(plainOut[0], optionsOut[0]);
  // The results files, but for the lines that name the time of the run.
  auto blocks = [](const std::string& path) {
    std::vector<std::string> lines = Lines(ReadWhole(path));
    // Drops a line with "Time" or "time" anywhere in it, since the two runs start at different
    // moments; the remaining lines must agree in content and order.
    std::erase_if(lines, [](const std::string& l) {
      return l.find("Time") != std::string::npos || l.find("time") != std::string::npos;
    });
    return lines;
  };
  EXPECT_EQ(blocks(plainOut[1]), blocks(optionsOut[1]));
}

// Covers a run with several trials, a network that grows unit by unit and a first order method.
// The error correction case sets --max-units and no --trials, because --trials is refused for that
// algorithm.
INSTANTIATE_TEST_SUITE_P(
    Algorithms, BatchGeneralisationDefaults,
    ::testing::Values(
        CSameRunCase{"SecondOrder", {"--units", "4", "--trials", "2", "--iterations", "30"}},
        CSameRunCase{"ErrorCorrection",
                     {"--algorithm", "errcor", "--max-units", "6", "--iterations", "30"}},
        CSameRunCase{"ImprovedFirstOrder",
                     {"--algorithm", "ifom", "--units", "3", "--iterations", "500"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The kept network is verified, saved and reported: the verification's differences give the
// printed error (to the six decimals they are printed with), the saved file trains from it
// again with that error, and the held-out share is not among the verified patterns.
TEST(BatchGeneralisation, TheKeptNetworkIsTheOneVerifiedSavedAndReported) {
  CTempFolder folder;
  // A quarter of the 40 patterns is held out, which leaves 30 for training and for the
  // verification below.
  const std::string data = folder.Write("curve.txt", CurvePatterns(40, -5.0));
  const std::string saved = folder.Path() + "/kept.txt";
  const CBatchOutcome run = RunBatchInProcess({data,
                                               "--type",
                                               "approximation",
                                               "--algorithm",
                                               "sogm",
                                               "--units",
                                               "5",
                                               "--trials",
                                               "3",
                                               "--iterations",
                                               "80",
                                               "--validation-fraction",
                                               "0.25",
                                               "--patience",
                                               "5",
                                               "--seed",
                                               "3",
                                               "--save-network",
                                               saved,
                                               "--verify",
                                               "training",
                                               "--output-folder",
                                               folder.Path()});
  ASSERT_EQ(run.exit, 0) << run.err;
  const std::vector<std::string> out = Lines(run.out);
  // The final error comes first, then the saved network; the fourth line is the verification
  // output read below.
  ASSERT_EQ(out.size(), 4u) << run.out;
  const std::vector<std::string> err = Lines(run.err);
  // One line for each of the three trials, then the line naming the kept one.
  ASSERT_EQ(err.size(), 4u) << run.err;
  EXPECT_EQ(err.back().rfind("kept trial ", 0), 0u) << err.back();
  // The kept line must carry the very digits printed on standard output, which ties the reported
  // error to the kept network and not to whichever trial ran last.
  EXPECT_NE(err.back().find(": error " + out[0] + ", validation "), std::string::npos);
  for (std::size_t t = 0; t < 3; ++t)
    EXPECT_NE(err[t].find(", validation "), std::string::npos) << err[t];
  EXPECT_EQ(out[1], saved);

  std::size_t lines = 0;
  const double reported = std::stod(out[0]);
  // Rounding to six decimals moves a difference by at most 5e-7, which shifts the mean of the
  // squares by at most about 1e-6 times the root of the error; 1e-12 covers the square of the
  // rounding itself. For an error of 0.01 the tolerance is about 1e-7.
  EXPECT_NEAR(VerifiedError(out[3], lines), reported, 1e-6 * std::sqrt(reported) + 1e-12);
  EXPECT_EQ(lines, 30u) << "10 of the 40 patterns are held out";

  // The saved network, trained for no iteration, is the network whose error was printed.
  const CBatchOutcome again =
      RunBatchInProcess({data, "--type", "approximation", "--params", saved, "--iterations", "0",
                         "--validation-fraction", "0.25", "--seed", "3", "--keep", "last",
                         "--output-folder", folder.Path()});
  ASSERT_EQ(again.exit, 0) << again.err;
  // The second run repeats the fraction and the seed so that both errors are taken over the same
  // patterns. The tolerance is relative, about 1e-7 for an error of 0.01, with a small constant
  // for errors near zero.
  EXPECT_NEAR(std::stod(Lines(again.out).at(0)), reported, 1e-5 * reported + 1e-9);
}

TEST(BatchGeneralisation, ASavedNetworkThatCannotBeWrittenEndsTheRunWithTheReason) {
  CTempFolder folder;
  const std::string data = folder.Write("curve.txt", CurvePatterns(12, 0.0));
  const std::string fifo = folder.Path() + "/fifo.txt";
  // Nothing reads from this pipe. An ordinary blocking open for writing would wait for a reader
  // and hang the test, whereas a non-blocking one fails at once with the reason expected below.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The second target is the output folder itself, which exists but cannot be opened as a file for
  // writing.
  const std::pair<std::string, const char*> targets[] = {{fifo, "No such device or address"},
                                                         {folder.Path(), "Is a directory"}};
  for (const auto& [path, reason] : targets) {
    const CBatchOutcome run =
        RunBatchInProcess({data, "--type", "approximation", "--algorithm", "errcor",
                           "--save-network", path, "--output-folder", folder.Path()});
    EXPECT_EQ(run.exit, 1);
    // The failed write must be the last thing reported, after any progress lines from training,
    // with the path and the system's reason.
    EXPECT_EQ(Lines(run.err).back(),
              "Error: Writing the parameter file failed: " + path + ": " + reason);
  }
}

// Without a validation set the training error decides. The test finds the lowest one from the
// trials' own lines and expects the kept line and standard output to agree with it.
TEST(BatchGeneralisation, KeepingTheBestWithoutValidationEndsWithTheTrialOfTheLowestError) {
  CTempFolder folder;
  const std::string data = folder.Write("curve.txt", CurvePatterns(24, -3.0));
  const CBatchOutcome run = RunBatchInProcess(
      {data, "--type", "approximation", "--units", "3", "--trials", "4", "--iterations", "5",
       "--widths", "0.2:3", "--seed", "19", "--keep", "best", "--output-folder", folder.Path()});
  ASSERT_EQ(run.exit, 0) << run.err;
  const std::vector<std::string> err = WithoutTimes(run.err);
  // Four trials and the line for the kept one; the loop and err[4] below depend on this count.
  ASSERT_EQ(err.size(), 5u) << run.err;
  std::size_t best = 0;
  double lowest = INFINITY;
  for (std::size_t t = 0; t < 4; ++t) {
    // With the time cut off, the error is the last word on the line, so the text after the last
    // space is the number.
    const double error = std::stod(err[t].substr(err[t].rfind(' ') + 1));
    // The strict comparison keeps the earlier trial when two errors are equal, and starting from
    // infinity lets the first finite error be taken.
    if (error < lowest) lowest = error, best = t;
  }
  // Trials are numbered from 1 in the output and from 0 here, so best == 2 must read "kept trial
  // 3". The iteration expected is the last of the five.
  EXPECT_EQ(err[4], "kept trial " + std::to_string(best + 1) + ", iteration 5: error " +
                        Lines(run.out).at(0));
  // Compared without a tolerance, so the error must be printed with the same precision on both
  // streams.
  EXPECT_EQ(std::stod(Lines(run.out).at(0)), lowest);
}

}  // namespace

}  // namespace quorvane
