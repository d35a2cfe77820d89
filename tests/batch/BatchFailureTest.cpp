// quorvane-batch's refusals: unusable arguments end with status 2 and a usage line naming the
// option before any command runs; a command that reports an error ends with status 1 and the
// window's own message. Neither prints a final error; standard output lists only the files
// written whole, none in these cases.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

// Drives quorvane-batch inside the test process through RunBatchInProcess and judges a run by its
// exit status, its standard output and its lines on standard error. The first two tests walk
// tables of argument lists: input files are written once into a folder shared by the cases, while
// each case gets an output folder of its own, so no case sees another's files. The exit status a
// case expects decides how its message is compared. The last two tests give --help and --version
// next to arguments that could not run, and expect success all the same.
TEST(BatchFailure, UnusableArgumentsAndRefusedCommandsEndTheRunWithTheirMessage) {
  CTempFolder folder;
  // Twelve patterns, so the case asking for 13 units is one over the limit; they have two inputs,
  // which the 1-D grid case relies on.
  const std::string data = folder.Write("two-class.txt", TwoClassPatterns(12));
  const std::string curve = folder.Write("curve.txt", CurvePatterns(8, 0.0));
  const std::string params = folder.Write("network.ini", "1 1\r\n0 1\r\n0 0\r\n1\r\n");
  // Serves two cases: as a parameter file it is refused for its number of units, and as a testing
  // file it has one input where the training data has two.
  const std::string narrow = folder.Write("narrow.txt", "1 2\r\n3 4\r\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    // Also selects the comparison: with kBatchUnusable the message must start the first line,
    // otherwise it must equal some whole line.
    int exit;
    // May be null only with kBatchUnusable, where the check is then skipped; the other branch
    // hands it to std::find, which compares it with strings. For the unusable cases a prefix is
    // enough, as in the case of two data files.
    const char* message;  // a line of standard error
  } cases[] = {
      {"no data file",
       {"--units", "2"},
       kBatchUnusable,
       "quorvane-batch: DATA: the data file is missing"},
      {"two data files", {data, curve}, kBatchUnusable, "quorvane-batch: "},
      {"an unknown option",
       {data, "--unit", "3"},
       kBatchUnusable,
       "quorvane-batch: --unit: is not an option of quorvane-batch"},
      {"a value missing",
       {data, "--units"},
       kBatchUnusable,
       "quorvane-batch: --units: needs a value"},
      {"a fraction of a unit",
       {data, "--units", "2.5"},
       kBatchUnusable,
       "quorvane-batch: --units: \"2.5\" is not a whole number from 0 to 4294967295"},
      {"an unknown algorithm",
       {data, "--algorithm", "newton"},
       kBatchUnusable,
       "quorvane-batch: --algorithm: \"newton\" is not one of sogm|isom|errcor|fogm|ifom"},
      {"a text for a number",
       {data, "--momentum", "half"},
       kBatchUnusable,
       "quorvane-batch: --momentum: \"half\" is not a number"},
      {"three bounds",
       {data, "--widths", "1:2:3"},
       kBatchUnusable,
       "quorvane-batch: --widths: \"1:2:3\" is neither V nor LO:HI"},
      {"a grid axis short",
       {data, "--verify", "2d=0:1:3"},
       kBatchUnusable,
       "quorvane-batch: --verify: \"2d=0:1:3\" is not 2d=XMIN:XMAX:NX:YMIN:YMAX:NY"},
      {"a grid count not whole",
       {curve, "--verify", "1d=0:1:2.5"},
       kBatchUnusable,
       "quorvane-batch: --verify: \"2.5\" is not a whole number from 0 to 4294967295"},
      {"no trials",
       {data, "--trials", "0"},
       kBatchUnusable,
       "quorvane-batch: --trials: \"0\" is not a whole number from 1 to 4294967295"},
      {"trials for error correction",
       {data, "--algorithm", "errcor", "--trials", "2"},
       kBatchUnusable,
       "quorvane-batch: --trials: does not apply to --algorithm errcor"},
      {"a budget for second order",
       {data, "--max-units", "3"},
       kBatchUnusable,
       "quorvane-batch: --max-units: applies to --algorithm errcor only"},
      {"online after second order",
       {data, "--online-extra", "2"},
       kBatchUnusable,
       "quorvane-batch: --online-extra: applies to --algorithm errcor only"},
      {"new data without extra units",
       {data, "--algorithm", "errcor", "--online-data", data},
       kBatchUnusable,
       "quorvane-batch: --online-data: needs --online-extra"},
      {"a parameter file and a unit count",
       {data, "--params", params, "--units", "2"},
       kBatchUnusable,
       "quorvane-batch: --params: takes the whole network from the file; drop the drawing "
       "options"},
      {"no such output folder",
       {data, "--output-folder", folder.Path() + "/none"},
       kBatchUnusable,
       nullptr},
      {"a missing data file",
       {folder.Path() + "/missing.txt"},
       kBatchFailed,
       "Error: Sorry, Cannot Open File!"},
      {"bounds the wrong way round",
       {data, "--in-weights", "2:1"},
       kBatchFailed,
       "Error: Input Weights: Lower boundary should be less than upper boundary!"},
      {"more units than patterns",
       {data, "--units", "13"},
       kBatchFailed,
       "Error: Number of RBF units cannot larger than Number of patterns"},
      {"a missing parameter file",
       {data, "--params", folder.Path() + "/none.ini"},
       kBatchFailed,
       "Error: Sorry, Cannot Open File!"},
      {"a parameter file for another network",
       {data, "--params", narrow},
       kBatchFailed,
       "Error: Number of RBF units does not match!"},
      {"a testing file of another width",
       {data, "--iterations", "2", "--verify", "testing=" + narrow},
       kBatchFailed,
       "Error: Training Data does not match the testing data!"},
      {"a 1-D grid on two inputs",
       {data, "--iterations", "2", "--verify", "1d=0:1:3"},
       kBatchFailed,
       "Error: This Testing is only for 1-D inputs"},
      {"no extra units",
       {curve, "--algorithm", "errcor", "--iterations", "2", "--online-extra", "0"},
       kBatchFailed,
       "Error: Number of Extea RBF Units Should Be Larger Than Zero!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFolder output;
    // The case's own arguments follow the default output folder, so the case with a missing folder
    // gives --output-folder a second time and expects that later value to be refused.
    std::vector<std::string> args = {"--output-folder", output.Path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CBatchOutcome run = RunBatchInProcess(args);
    EXPECT_EQ(run.exit, c.exit) << run.err;
    // No case asks for --save-results, so even those that train before their verification fails
    // have no file to list.
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    // Stops here when nothing was printed, because front() and back() below need at least one
    // line.
    ASSERT_FALSE(lines.empty());
    if (c.exit == kBatchUnusable) {
      // A refusal opens with its reason and closes with the usage line, so the two checks look at
      // opposite ends of the output.
      EXPECT_EQ(lines.back(), kBatchUsageLine);
      if (c.message) {
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(lines.front().rfind(c.message, 0), 0u) << lines.front();
      }
    } else {
      // The whole line must match, but it may stand anywhere, since a case that trains first can
      // print progress lines too.
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.message), lines.end()) << run.err;
    }
  }
}

// A run whose error overflows or stops being a number ends the session with status 3 and the
// window's message naming the first trial or unit where it did; the run's results file and
// its final error are still listed, and nothing after the run is done.
TEST(BatchFailure, ARunWhoseErrorIsNoLongerAFiniteNumberEndsWithStatus3) {
  CTempFolder folder;
  const std::string xor4 = folder.Write("xor.txt", "0 0 0\r\n0 1 1\r\n1 0 1\r\n1 1 0\r\n");
  // The target 3e154 is itself a valid double, but its square, 9e308, is beyond the largest one,
  // about 1.8e308, so the squared error becomes infinite.
  const std::string huge = folder.Write("huge.txt", "1 3e154\r\n2 3e154\r\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    // Compared in full with the last line of standard error; it names the first failing trial or
    // unit, not the last.
    const char* message;
    // Counts past the failure: in the first case trial 2 fails, yet all three trials are expected
    // to finish.
    std::size_t finished;  // trials or units trained
  } cases[] = {
      {"widths that a first order step drives negative in the second trial only",
       {xor4, "--algorithm", "fogm", "--units", "2", "--out-weights", "-2:2", "--widths", "0.1:1",
        "--learning-constant", "0.001", "--iterations", "200", "--trials", "3", "--seed", "11"},
       "Error: The training error stopped being a finite number in trial 2.",
       3},
      {"output weights whose outputs overflow",
       {xor4, "--algorithm", "ifom", "--units", "2", "--out-weights", "1e200", "--iterations", "5",
        "--trials", "2"},
       "Error: The training error stopped being a finite number in trial 1.",
       2},
      {"targets whose squares overflow in a growing network",
       {huge, "--type", "approximation", "--algorithm", "errcor", "--max-units", "2",
        "--iterations", "3"},
       "Error: The training error stopped being a finite number at RBF unit 1.",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFolder output;
    // Verification is requested in each case so that its absence from the listed files shows that
    // the run stopped after training.
    std::vector<std::string> args = {"--output-folder", output.Path(), "--save-results", "--verify",
                                     "training"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CBatchOutcome run = RunBatchInProcess(args);
    EXPECT_EQ(run.exit, kBatchErrorNotFinite) << run.err;
    const std::vector<std::string> err = Lines(run.err);
    // One line per trial or unit plus the closing message, so three trials give four lines. The
    // assertion also guards the index finished - 1 used below.
    ASSERT_EQ(err.size(), c.finished + 1) << run.err;
    EXPECT_EQ(err.back(), c.message);
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), 2u) << "the final error and the results file, no verification";
    // Takes the figure behind "error ", six characters long, from the last trial's or unit's line
    // and cuts it to the length of the printed final error, as the line may go on after it. With
    // three trials finished this reads err[2], so the final error belongs to the last trial even
    // when an earlier one failed first.
    EXPECT_EQ(out[0],
              err[c.finished - 1].substr(err[c.finished - 1].find("error ") + 6, out[0].size()));
    EXPECT_TRUE(out[1].ends_with("_result.txt")) << out[1];
    const std::string results = ReadWhole(out[1]);
    std::size_t blocks = 0;
    // Each block holds the phrase once; searching on from at + 1 keeps the same match from being
    // counted again.
    for (std::size_t at = results.find("total iterations: "); at != std::string::npos;
         at = results.find("total iterations: ", at + 1))
      ++blocks;
    EXPECT_EQ(blocks, c.finished) << "every finished trial or unit keeps its block";
  }
}

// The data file named here does not exist and would end a run with kBatchFailed, so success shows
// that --help is answered before the file is opened.
TEST(BatchFailure, HelpListsTheInterfaceAndRunsNothing) {
  const CBatchOutcome run = RunBatchInProcess({"missing.txt", "--help"});
  EXPECT_EQ(run.exit, kBatchSucceeded);
  EXPECT_EQ(run.out, BatchHelp());
  EXPECT_EQ(run.err, "");
  // Comparing with BatchHelp() alone would accept whatever text that function returns; these
  // pieces pin options that must be in it.
  for (const char* option : {"--algorithm sogm|isom|errcor|fogm|ifom", "--params FILE",
                             "--verify training | testing=FILE", "--online-extra K",
                             "--output-folder DIR", "--plots DIR", "--quiet"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(BatchFailure, VersionPrintsOneLineAndRunsNothing) {
  // "--units x" would be refused as not a whole number and the data file is missing, so --version
  // has to win over an invalid option that comes after it.
  const CBatchOutcome run = RunBatchInProcess({"missing.txt", "--version", "--units", "x"});
  EXPECT_EQ(run.exit, kBatchSucceeded);
  EXPECT_EQ(run.out, BatchVersion());
  EXPECT_EQ(run.out.rfind("quorvane-batch 1.", 0), 0u) << run.out;
  // The first line break must be the last character. For empty output both sides would be npos, a
  // case the prefix check above already fails.
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
  EXPECT_EQ(run.err, "");
}

}  // namespace

}  // namespace quorvane
