#pragma once
// Verification output read back by its layout (results/OutputLine.h), for every test that looks
// into an output file: a line is its fields, each exactly the "%.6f" text of its value and a
// tab, then CR LF; the inputs are the fields before the desired output, the network's output and
// their difference. Text that is not laid out so (a field that is not its value's "%.6f" text, a
// tab or line end missing, fewer fields than follow the inputs) does not parse.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NumberConversion.h"
#include "results/OutputLine.h"

namespace quorvane {

struct COutputLine {
  std::vector<double> inputs;
  double desired = 0.0;
  double network = 0.0;
  double difference = 0.0;
};

// One line, its line end included; nullopt when it is not laid out as an output line.
inline std::optional<COutputLine> ParseOutputLine(std::string_view line) {
  using Layout = COutputLineLayout;
  if (!line.ends_with(Layout::kLineEnd)) return std::nullopt;
  line.remove_suffix(Layout::kLineEnd.size());
  std::vector<double> fields;
  while (!line.empty()) {
    const std::size_t end = line.find(Layout::kFieldEnd);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view text = line.substr(0, end);
    double value = 0.0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    // A value that is not a number is written "nan" or "-nan" by its sign, which reading drops.
    const bool same = std::isnan(value) ? text == "nan" || text == "-nan"
                                        : FormatFixed(value, Layout::kDecimals) == text;
    if (!same) return std::nullopt;
    fields.push_back(value);
    line.remove_prefix(end + 1);
  }
  if (fields.size() < Layout::kFieldsAfterInputs) return std::nullopt;
  const double* after = fields.data() + fields.size() - Layout::kFieldsAfterInputs;
  COutputLine parsed;
  parsed.inputs.assign(fields.cbegin(), fields.cend() - Layout::kFieldsAfterInputs);
  parsed.desired = after[Layout::kDesired];
  parsed.network = after[Layout::kNetwork];
  parsed.difference = after[Layout::kDifference];
  return parsed;
}

// Every line of an output text, in order (none for the empty text); nullopt when any line is
// not an output line, the text does not end with a line end, or, when inputs is given, a line
// has another number of inputs.
inline std::optional<std::vector<COutputLine>> ParseOutputLines(
    std::string_view text, std::optional<std::uint32_t> inputs = std::nullopt) {
  std::vector<COutputLine> lines;
  const std::string_view lineEnd = COutputLineLayout::kLineEnd;
  while (!text.empty()) {
    const std::size_t end = text.find(lineEnd);
    if (end == std::string_view::npos) return std::nullopt;
    std::optional<COutputLine> line = ParseOutputLine(text.substr(0, end + lineEnd.size()));
    if (!line || (inputs && line->inputs.size() != *inputs)) return std::nullopt;
    lines.push_back(std::move(*line));
    text.remove_prefix(end + lineEnd.size());
  }
  return lines;
}

// The lines of the output file at path, as ParseOutputLines reads its bytes.
inline std::optional<std::vector<COutputLine>> ReadOutputLines(
    const std::string& path, std::optional<std::uint32_t> inputs = std::nullopt) {
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseOutputLines(text, inputs);
}

// Whether a value read back from a field is the value as a line writes it.
inline bool AsWritten(double read, double value) {
  if (std::isnan(value)) return std::isnan(read);
  return FormatFixed(read, COutputLineLayout::kDecimals) ==
         FormatFixed(value, COutputLineLayout::kDecimals);
}

// The mean of the lines' squared differences: the error of the network that wrote them, to the
// decimals they hold. Not a number for no lines.
inline double MeanSquaredDifference(const std::vector<COutputLine>& lines) {
  double sum = 0.0;
  for (const COutputLine& line : lines) sum += line.difference * line.difference;
  return sum / static_cast<double>(lines.size());
}

}  // namespace quorvane
