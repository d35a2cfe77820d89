/*
 * Checks the reading and writing of numbers against tables of fixed results, the C library's own
 * printf and a locale with a decimal comma. ScanDecimal takes the longest prefix that is a number
 * and returns its length, while the two field parsers take the whole text or refuse it. The last
 * test changes the locale and LOCPATH for the whole process, so it puts both back at its end; the
 * printf comparison needs a locale with a decimal point.
 */
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/NumberConversion.h"
#include "support/TempFolder.h"

namespace quorvane {

namespace {

struct ScanCase {
  const char* text;
  double value;
  // Characters taken from the start of the text; 0 means that no number was found, and the value
  // is then 0.0.
  std::size_t length;
};

TEST(NumberConversion, ScanDecimalTakesTheLongestDecimalPrefixLikeAtof) {
  const double inf = std::numeric_limits<double>::infinity();
  const ScanCase cases[] = {
      {"1-2", 1.0, 1},
      {"e", 0.0, 0},
      {"2.5e2", 250.0, 5},
      {"+5", 5.0, 2},
      {"-.5", -0.5, 3},
      {"1.", 1.0, 2},
      {"1e", 1.0, 1},
      {"1e+", 1.0, 1},
      {"1E-2", 0.01, 4},
      {"--5", 0.0, 0},
      {".", 0.0, 0},
      {"1.2.3", 1.2, 3},
      {"-", 0.0, 0},
      {"1e999", inf, 5},
      {"-1e999", -inf, 6},
      {"1e-999", 0.0, 6},
      {"12345678901234567890123", 1.2345678901234568e22, 23},
      {"0.1000000000000000055511151231257827", 0.1, 36},
  };
  for (const ScanCase& c : cases) {
    // No case expects -7.0, so a scan that finds no number, as in "--5", must still store 0.0 to
    // pass.
    double value = -7.0;
    EXPECT_EQ(ScanDecimal(c.text, value), c.length) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(NumberConversion, FieldsMustBeWholeNumbersOfTheirType) {
  std::uint32_t u = 9;
  EXPECT_TRUE(ParseUnsignedField(" 200 ", u));
  EXPECT_EQ(u, 200u);
  EXPECT_TRUE(ParseUnsignedField("4294967295", u));
  EXPECT_EQ(u, 4294967295u);
  for (const char* bad :
       {"", "  ", "-1", "4294967296", "99999999999999999999", "1.5", "12a", "+", "0x10"}) {
    u = 9;
    EXPECT_FALSE(ParseUnsignedField(bad, u)) << bad;
    EXPECT_EQ(u, 9u) << "a refused field keeps the value: " << bad;
  }
  double d = 3.0;
  EXPECT_TRUE(ParseDoubleField("\t-2.5e-3 ", d));
  EXPECT_EQ(d, -2.5e-3);
  // "1e999" is refused here, although ScanDecimal takes all five characters and gives infinity.
  for (const char* bad : {"", "abc", "1,5", "1e999", "nan", "inf", "1.5x", "- 1"}) {
    d = 3.0;
    EXPECT_FALSE(ParseDoubleField(bad, d)) << bad;
    EXPECT_EQ(d, 3.0) << bad;
  }
}

TEST(NumberConversion, FormatsMatchPrintf) {
  // With %.15g the sum 0.1 + 0.2 prints as 0.3, and 1e-5 takes the exponent form while 0.0001 does
  // not.
  for (double v : {0.0, 0.0001, 200.0, 0.1 + 0.2, 1e-5, 123456789012345678.0, -2.5, 1.0 / 3.0}) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.15g", v);
    EXPECT_EQ(FormatGeneral(v), expected);
    std::snprintf(expected, sizeof expected, "%.6f", v);
    EXPECT_EQ(FormatFixed(v, 6), expected);
  }
  EXPECT_EQ(FormatFixed(0.00000004, 6), "0.000000");
  EXPECT_EQ(FormatFixed(1.5, 10), "1.5000000000");
  EXPECT_EQ(FormatUnsigned(4294967295u), "4294967295");
}

// A user whose locale writes "1,5" still reads and writes "1.5".
TEST(NumberConversion, DecimalCommaLocaleChangesNothing) {
  CTempFolder folder;
  const std::string command =
      "localedef -i de_DE -f UTF-8 " + folder.Path() + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef could not build de_DE";
  // LOCPATH has to be set before setlocale, which looks there for the locale just built.
  setenv("LOCPATH", folder.Path().c_str(), 1);
  if (!setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE locale not available";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5") << "the locale really uses a decimal comma";
  double d = 0;
  EXPECT_TRUE(ParseDoubleField("1.5", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(ScanDecimal("2.25", d), 4u);
  EXPECT_EQ(d, 2.25);
  EXPECT_EQ(FormatGeneral(1.5), "1.5");
  EXPECT_EQ(FormatFixed(1.5, 6), "1.500000");
  EXPECT_EQ(ScanDecimal("1e999", d), 5u);
  EXPECT_TRUE(std::isinf(d));
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}

}  // namespace

}  // namespace quorvane
