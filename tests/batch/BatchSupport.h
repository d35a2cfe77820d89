#pragma once
// Helpers of the quorvane-batch tests: a session run in-process with its streams captured,
// files read whole, and small data sets written as the window's files.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchRun.h"

namespace quorvane {

struct CBatchOutcome {
  int exit = -1;
  std::string out;
  std::string err;
};

inline CBatchOutcome RunBatchInProcess(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  CBatchOutcome outcome;
  outcome.exit = RunBatch(args, CBatchConsole{out, err, false});
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a run leaves: the final error it prints and the network and results files it names.
struct CRunEnd {
  std::string finalError;
  std::string network;
  std::string results;
};

inline CRunEnd RunEndOf(const std::string& out) {
  CRunEnd end;
  const std::vector<std::string> lines = Lines(out);
  if (!lines.empty()) end.finalError = lines[0];
  for (const std::string& line : lines) {
    if (line.ends_with("net.ini")) end.network = ReadWhole(line);
    if (line.ends_with("_result.txt")) end.results = ReadWhole(line);
  }
  return end;
}

// Two inputs and a class: a noisy exclusive-or over the unit square.
inline std::string TwoClassPatterns(int count) {
  std::string text;
  for (int p = 0; p < count; ++p) {
    const int a = p % 2, b = (p / 2) % 2;
    const double x = a + 0.01 * (p % 7), y = b - 0.01 * (p % 5);
    text += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(a ^ b) + "\r\n";
  }
  return text;
}

// One input and a smooth target: x and x * x / (1 + x * x) over [from, from + count / 4).
inline std::string CurvePatterns(int count, double from) {
  std::string text;
  for (int p = 0; p < count; ++p) {
    const double x = from + 0.25 * p;
    text += std::to_string(x) + "\t" + std::to_string(x * x / (1.0 + x * x)) + "\r\n";
  }
  return text;
}

}  // namespace quorvane
