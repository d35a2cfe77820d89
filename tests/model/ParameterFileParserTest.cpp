// The parameter file's two parse steps on texts as ReadTextFile gives them (CR LF appended):
// which of the four lines refuses a text, what counts as a line, and where the values go.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/ParameterFileParser.h"
#include "support/GuardedArray.h"

namespace quorvane {

namespace {

std::string AsRead(const std::string& bytes) { return bytes + "\r\n"; }

// The units are the first line's values divided by the inputs. The lines after it must then hold
// units + 1, units x inputs and units values, checked in that order, so the refusal names the
// first line that disagrees.
TEST(ParameterFileParser, TheFirstLineFixesTheUnitsAndTheFirstLineThatDisagreesRefuses) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t inputs;
    // Empty when the text is accepted.
    std::optional<ParameterFileRefusal> refusal;
    std::uint64_t units;
  };
  using R = ParameterFileRefusal;
  // A first line of 2 values over 3 inputs is accepted as 0 units, but 3 values over 2 inputs are
  // refused, because a remainder counts against the file only after a whole unit. With 0 units the
  // bias is still required, so an empty text fails on the output weights. Skipping "Unit A:" makes
  // "0 1" the first line: 2 units over 1 input, which need 3 output weights where "5" gives one.
  const Case cases[] = {
      {"6, 4, 6 and 3 values over 2 inputs", "1 2 3 4 5 6\r\n0 1 2 3\r\n1 2 3 4 5 6\r\n1 2 3", 2,
       std::nullopt, 3},
      {"a first line shorter than one unit", "1 2\r\n5", 3, std::nullopt, 0},
      {"lines after the fourth, whatever they hold", "1\r\n0 1\r\n1\r\n1\r\n1 2 3\r\nx", 1,
       std::nullopt, 1},
      {"no inputs", "1 2\r\n0 1 1\r\n1 2\r\n1", 0, R::NoInputs, 0},
      {"part of a unit after a whole one", "1 2 3\r\n0 1\r\n1 2\r\n1", 2, R::PartialUnit, 0},
      {"the bias missing", "1 2 3 4\r\n0.1 0.2\r\n1 2 3 4\r\n1 1", 2, R::OutWeightsCount, 0},
      {"nothing: no units and no bias", "", 2, R::OutWeightsCount, 0},
      {"CR alone joins the lines into one", "1\r0 2\r3\r4\r", 1, R::OutWeightsCount, 0},
      {"centers one short", "1 2 3 4\r\n0 1 2\r\n1 2 3\r\n1 1", 2, R::CentersCount, 0},
      {"three lines", "1 2 3 4\r\n0 1 2\r\n1 2 3 4", 2, R::WidthsCount, 0},
      {"a label with an e is a line of one value", "Input weights:\r\n0 1\r\n5\r\n1", 1,
       std::nullopt, 1},
      {"a label without one is skipped", "Unit A:\r\n0 1\r\n5\r\n1", 1, R::OutWeightsCount, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t units = 0;
    EXPECT_EQ(ParseParameterFileUnits(AsRead(c.bytes), c.inputs, units), c.refusal);
    EXPECT_EQ(units, c.units);
  }
}

// printf writes "nan", "-nan", "inf" and "-inf" for values that are not finite; the number
// characters see none of them, so "-nan" reads as 0 and "nan" not at all.
TEST(ParameterFileParser, ValuesThatAreNotFiniteRefuseTheFile) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<ParameterFileRefusal> refusal;
  };
  // This refusal wins over the count checks: "1 inf" shows only one number where two centers are
  // needed, yet the reason given is the value that is not finite.
  const auto refused = std::optional<ParameterFileRefusal>(ParameterFileRefusal::NotFinite);
  // The counts alone would let some of these through. "1 -nan" still counts as two values, and a
  // line of "nan nan" is skipped as text, leaving four lines that match.
  const Case cases[] = {
      {"-nan among the input weights", "1 -nan\r\n0 1\r\n1 2\r\n1", refused},
      {"nan as the bias", "1 2\r\nnan 1\r\n1 2\r\n1", refused},
      {"a line of nan alone, skipped as text", "1 2\r\n0 1\r\nnan nan\r\n1 2\r\n1", refused},
      {"inf among the centers", "1 2\r\n0 1\r\n1 inf\r\n1", refused},
      {"-inf as a width", "1 2\r\n0 1\r\n1 2\r\n-inf", refused},
      {"in capitals", "1 2\r\n0 1\r\n1 2\r\nNaN", refused},
      {"infinity", "1 2\r\n0 1\r\nInfinity 2\r\n1", refused},
      {"a value that overflows", "1 2\r\n0 1\r\n1 2\r\n1e999", refused},
      {"one that overflows downwards", "1 -2e400\r\n0 1\r\n1 2\r\n1", refused},
      {"after the fourth line, ignored", "1 2\r\n0 1\r\n1 2\r\n1\r\nnan inf 1e999", std::nullopt},
      {"words that only hold the letters", "information: banana\r\n1 2\r\n0 1\r\n1 2\r\n1",
       std::nullopt},
      {"a value that underflows to zero", "1 2\r\n0 1\r\n1 2\r\n1e-999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A start value that no case can produce, so a refusal that stored a unit count would show.
    // Each accepted text has 2 values over 2 inputs, which is 1 unit.
    std::uint64_t units = 7;
    EXPECT_EQ(ParseParameterFileUnits(AsRead(c.bytes), 2, units), c.refusal);
    EXPECT_EQ(units, c.refusal ? 7u : 1u);
  }
}

TEST(ParameterFileParser, ValuesGoToTheirArraysInLineOrderWithTheBiasFirst) {
  // Sizes for 2 units of 2 inputs: 2 x 2 input weights, 2 + 1 output weights, 2 x 2 centers and 2
  // widths. The parser is given no counts, only these spans, so they have to be sized beforehand.
  CGuardedArray inWeights(4), outWeights(3), centers(4), widths(2);
  ParseParameterFileValues(AsRead("XOR run\r\n1 2 3 4\r\n\r\n-9 5 6\r\n7 8 9 10\r\n0.5 0.25"),
                           inWeights.Span(), outWeights.Span(), centers.Span(), widths.Span());
  EXPECT_EQ(inWeights.Values(), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(outWeights.Values(), (std::vector<double>{-9, 5, 6}));
  EXPECT_EQ(centers.Values(), (std::vector<double>{7, 8, 9, 10}));
  EXPECT_EQ(widths.Values(), (std::vector<double>{0.5, 0.25}));

  // No units: the first line's values have no place, and only the bias is stored.
  CGuardedArray none(0), bias(1), noCenters(0), noWidths(0);
  ParseParameterFileValues(AsRead("1 2\r\n-2.5"), none.Span(), bias.Span(), noCenters.Span(),
                           noWidths.Span());
  EXPECT_EQ(bias.Values(), (std::vector<double>{-2.5}));
  // Three of these arrays have no elements to compare, so the guards are what reveals a value of
  // the first line stored anyway.
  for (const CGuardedArray* a : {&none, &bias, &noCenters, &noWidths})
    EXPECT_TRUE(a->GuardsIntact()) << "stored past an array";
}

}  // namespace

}  // namespace quorvane
