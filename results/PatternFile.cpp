#include "results/PatternFile.h"

#include <string_view>
#include <vector>

#include "model/NumberText.h"
#include "model/TextFile.h"

PatternFileOutcome ReadPatternFile(const std::string& path, std::uint32_t inputs,
                                   std::uint32_t outputs, CPatternSet& set) {
  std::string text;
  if (!ReadTextFile(path, text)) return PatternFileOutcome::CannotOpen;
  const std::size_t lines = CountNumberLines(text);
  const std::size_t columns = std::size_t{inputs} + outputs;
  if (lines == 0) return PatternFileOutcome::Mismatch;

  CPatternSet read;
  std::size_t inputCount = 0;
  std::size_t targetCount = 0;
  if (!COwnedArray::Product(lines, inputs, inputCount) ||
      !COwnedArray::Product(lines, outputs, targetCount) || !read.m_pInputs.Allocate(inputCount) ||
      !read.m_pTargets.Allocate(targetCount))
    return PatternFileOutcome::TooLarge;
  read.m_nCount = lines;

  std::string_view rest = text;
  std::vector<double> values;
  for (std::size_t p = 0; p < lines; ++p) {
    // Counted before splitting, so a huge line is refused without a list of its values.
    const std::string_view line = NextNumberLine(rest);
    if (CountColumns(line) != columns) return PatternFileOutcome::Mismatch;
    SplitNumbers(line, values);
    for (std::uint32_t n = 0; n < inputs; ++n) read.m_pInputs[p * inputs + n] = values[n];
    for (std::uint32_t o = 0; o < outputs; ++o)
      read.m_pTargets[p * outputs + o] = values[inputs + o];
  }
  set = std::move(read);
  return PatternFileOutcome::Read;
}
