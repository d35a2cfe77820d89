#include "results/OutputLine.h"

#include "platform/NumberConversion.h"

namespace quorvane {

namespace {

void AppendField(std::string& line, double value) {
  line += FormatFixed(value, COutputLineLayout::kDecimals);
  line += COutputLineLayout::kFieldEnd;
}

}  // namespace

std::string OutputLine(const double* inputs, std::uint32_t n, double target, double output) {
  std::string line;
  for (std::uint32_t i = 0; i < n; ++i) AppendField(line, inputs[i]);
  AppendField(line, target);
  AppendField(line, output);
  AppendField(line, target - output);
  return line += COutputLineLayout::kLineEnd;
}

std::uint64_t ShortestOutputLineBytes(std::uint32_t inputs) {
  // No finite value is written shorter than zero: one digit, the point and the decimals.
  const std::uint64_t shortestField = FormatFixed(0.0, COutputLineLayout::kDecimals).size() + 1;
  return COutputLineLayout::Fields(inputs) * shortestField + COutputLineLayout::kLineEnd.size();
}

}  // namespace quorvane
