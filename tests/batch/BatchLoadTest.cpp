// Scripted sweeps as people run them: fifty quorvane-batch processes started at once into one
// folder. Every run succeeds, lists exactly its own files, and every file is whole and its
// run's; "output.txt" holds one run's whole output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/OutputLines.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchProcess.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

constexpr int kRuns = 50;
constexpr int kPatterns = 16;

// The error of the network that wrote the output lines of the two-input patterns, to the six
// decimals they hold, or -1 when the text is not such output.
double ErrorOfOutput(const std::string& output) {
  const auto lines = ParseOutputLines(output, 2);
  return lines ? MeanSquaredDifference(*lines) : -1.0;
}

// The error a results block of one trial states, or -1 when the file is not one whole block.
double ErrorOfResults(const std::string& results) {
  const std::string rule(49, '/');
  const bool whole = results.starts_with(rule + "\r\n") &&
                     results.ends_with(rule + "\r\n\r\n\r\n") &&
                     results.find("Training Results") == results.rfind("Training Results");
  double error = -1.0;
  const std::size_t at = results.find("average sum square error: ");
  if (!whole || at == std::string::npos ||
      std::sscanf(results.c_str() + at, "average sum square error: %lf", &error) != 1)
    return -1.0;
  return error;
}

TEST(BatchLoad, FiftyRunsAtOnceIntoOneFolderEachWriteTheirOwnWholeFiles) {
  CTempFolder logs;
  CTempFolder output;
  const std::string data = logs.Write("two-class.txt", TwoClassPatterns(kPatterns));
  std::vector<std::unique_ptr<CBatchProcess>> runs;
  for (int i = 0; i < kRuns; ++i) {
    // Each run its own seed, so that each network and its output files differ.
    runs.push_back(std::make_unique<CBatchProcess>(
        std::vector<std::string>{data, "--units", "2", "--iterations", "3", "--desired-error", "0",
                                 "--seed", std::to_string(1000 + 37 * i), "--save-results",
                                 "--verify", "training", "--output-folder", output.Path()},
        logs.Path() + "/run" + std::to_string(i)));
    ASSERT_TRUE(runs.back()->Started());
  }

  const std::regex stamped(R"([0-9]{7,8}_[0-9]{3,6}(_[0-9]+)?_(result|output)\.txt)");
  std::set<std::string> listed;
  std::vector<std::string> outputs;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const CProcessOutcome run = runs[i]->Wait();
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), 4u) << run.out;
    double error = -1.0;
    ASSERT_EQ(std::sscanf(out[0].c_str(), "%lf", &error), 1);
    ASSERT_TRUE(out[1].ends_with("_result.txt") && out[2].ends_with("_output.txt")) << run.out;
    EXPECT_EQ(out[3], output.Path() + "/output.txt");
    for (int f = 1; f <= 2; ++f) {
      EXPECT_EQ(std::filesystem::path(out[f]).parent_path(), output.Path());
      EXPECT_TRUE(std::regex_match(std::filesystem::path(out[f]).filename().string(), stamped))
          << out[f];
      EXPECT_TRUE(listed.insert(out[f]).second) << out[f] << " is listed by two runs";
    }
    // The files this run lists hold this run's network: the error it printed.
    EXPECT_NEAR(ErrorOfResults(ReadWhole(out[1])), error, 1e-10) << out[1];
    const std::string lines = ReadWhole(out[2]);
    EXPECT_EQ(Lines(lines).size(), static_cast<std::size_t>(kPatterns));
    EXPECT_NEAR(ErrorOfOutput(lines), error, 1e-5) << out[2];
    outputs.push_back(lines);
  }
  EXPECT_NE(std::find(outputs.begin(), outputs.end(), ReadWhole(output.Path() + "/output.txt")),
            outputs.end())
      << "output.txt is one run's whole output";

  std::set<std::string> present;
  for (const auto& entry : std::filesystem::directory_iterator(output.Path()))
    present.insert(entry.path().string());
  listed.insert(output.Path() + "/output.txt");
  EXPECT_EQ(present, listed) << "every file is some run's, and no draft stays";
}

}  // namespace

}  // namespace quorvane
