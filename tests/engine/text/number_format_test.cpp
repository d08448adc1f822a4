/*
 * Tests FormatFloat's number patterns and FormatN's grouped, right-aligned output. Each case is
 * fed both a Money and its double, so both overloads must produce the same text. The tests also
 * cover blank Money, the most negative amount, and the patterns and arguments that are refused.
 */
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace y5::text {
namespace {

// The parse result is dereferenced without a check, so every literal must parse.
Money M(const char* text) {
  return *Money::parse(text);
}

// Sections split by semicolons are positive, negative and zero. Values are rounded before a
// section is chosen, so −0.4 becomes 0 and takes the zero section. # shows nothing for zero where
// 0 shows a digit, and an empty negative section prints a plain minus sign.
TEST(FormatFloat, PatternsOfScreensAndReports) {
  struct Case {
    const char* pattern;
    const char* value;
    const char* out;
  } cases[] = {
      {"#,#", "0", ""},
      {"#,#", "1", "1"},
      {"#,#", "999", "999"},
      {"#,#", "1000", "1,000"},
      {"#,#", "-1234567", "-1,234,567"},
      {"#,#", "1234.5", "1,235"},
      {"#,#", "-1234.5", "-1,235"},
      {"#,#", "0.4", ""},
      {"#,0", "0", "0"},
      {"#,0", "999", "999"},
      {"#,0", "1000", "1,000"},
      {"#,0", "123456789012", "123,456,789,012"},
      {"#,0", "-0.4", "0"},
      {"#,0", "1234.4999", "1,234"},
      {"#,0;△#,0;#,0", "-1234567", "△1,234,567"},
      {"#,0;△#,0;#,0", "1234567", "1,234,567"},
      {"#,0;△#,0;#,0", "0", "0"},
      {"#,0;△#,0;#,0", "-0.4", "0"},
      {"#,0;△#,0;-", "0", "-"},
      {"#,0;△#,0;-", "-0.4", "-"},
      {"#,0;△#,0", "-0.4", "0"},
      {"#,0;;-", "-5", "-5"},
      {"0.0", "1234.45", "1234.5"},
      {"0.0", "-1234.45", "-1234.5"},
      {"0.0", "0.04", "0.0"},
      {"0.0", "9.96", "10.0"},
      {"#,0.00", "1234567.125", "1,234,567.13"},
      {"#,0.00", "0.5", "0.50"},
      {"0.##", "2.5", "2.5"},
      {"0.##", "2", "2"},
      {"000", "7", "007"},
      {"\"¥\"#,0\"円\"", "1500", "¥1,500円"},
      {"'#'0", "3", "#3"},
      {"#,0円", "-20", "-20円"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFloat(c.pattern, M(c.value)), c.out) << c.pattern << " / " << c.value;
    EXPECT_EQ(FormatFloat(c.pattern, M(c.value).toDouble()), c.out) << c.pattern << " / double " << c.value;
  }
}

TEST(FormatFloat, BlankMoneyIsEmptyWhateverThePattern) {
  for (const char* pattern : {"#,#", "#,0", "#,0;△#,0;#,0", "0.0", "'x'"}) {
    EXPECT_EQ(FormatFloat(pattern, Money()), "") << pattern;
  }
}

// Doubles are rounded as their decimal text reads, and halves go away from zero: 0.5 gives 1 and
// −2.5 gives −3.
TEST(FormatFloat, DoublesRoundAsTheyRead) {
  // 0.15 and 2.675 are stored a little below their decimal value.
  EXPECT_EQ(FormatFloat("0.0", 0.15), "0.2");
  EXPECT_EQ(FormatFloat("0.00", 2.675), "2.68");
  EXPECT_EQ(FormatFloat("#,0", 0.5), "1");
  EXPECT_EQ(FormatFloat("#,0", -2.5), "-3");
  EXPECT_EQ(FormatFloat("#,0", 1e15), "1,000,000,000,000,000");
  EXPECT_EQ(FormatFloat("0.000", 1e-7), "0.000");
}

TEST(FormatFloat, TheMostNegativeAmountFormats) {
  // INT64_MIN units read as −922,337,203,685,477.5808, so one unit is a ten-thousandth of a yen.
  EXPECT_EQ(FormatFloat("#,0.0000", Money::fromUnits(INT64_MIN)), "-922,337,203,685,477.5808");
}

// An empty pattern, four sections, an unclosed quote, an exponent form and a NaN value are all
// refused.
TEST(FormatFloat, RefusesPatternsItCannotHonour) {
  EXPECT_THROW(FormatFloat("", 1.0), std::invalid_argument);
  EXPECT_THROW(FormatFloat("#;#;#;#", 1.0), std::invalid_argument);
  EXPECT_THROW(FormatFloat("'#,0", 1.0), std::invalid_argument);
  EXPECT_THROW(FormatFloat("0.00E+00", 1.0), std::invalid_argument);
  EXPECT_THROW(FormatFloat("#,0", std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
}

// Width pads with blanks on the left and never cuts, so 999 in width 2 stays 999, and width 0 adds
// no padding. Blank Money gives an empty string whatever the width, and a negative width throws.
TEST(FormatN, GroupsRoundsAndRightAligns) {
  struct Case {
    const char* value;
    int width;
    const char* out;
  } cases[] = {
      {"0", 0, "0"},
      {"1", 2, " 1"},
      {"999", 2, "999"},
      {"1000", 10, "     1,000"},
      {"-1234567", 10, "-1,234,567"},
      {"-1234567", 17, "       -1,234,567"},
      {"-1234567", 0, "-1,234,567"},
      {"1234.5", 0, "1,235"},
      {"-1234.5", 10, "    -1,235"},
      {"-0.4", 2, " 0"},
      {"123456789012345", 17, "123,456,789,012,345"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatN(M(c.value), c.width), c.out) << c.value << " width " << c.width;
    EXPECT_EQ(FormatN(M(c.value).toDouble(), c.width), c.out) << "double " << c.value << " width " << c.width;
  }
  EXPECT_EQ(FormatN(Money(), 10), "");
  EXPECT_THROW(FormatN(1.0, -1), std::invalid_argument);
}

// "%10.2n" of a ratio × 100 and "%15.n" of an amount.
TEST(FormatN, KeepsTheAskedDecimals) {
  struct Case {
    const char* value;
    int width, decimals;
    const char* out;
  } cases[] = {
      {"95", 10, 2, "     95.00"},
      {"0.125", 0, 2, "0.13"},  // half away from zero
      {"94.9949", 10, 2, "     94.99"},
      {"-1234.5", 10, 2, " -1,234.50"},
      {"1234567.25", 15, 0, "      1,234,567"},
      {"-0.0001", 0, 4, "-0.0001"},
  };
  // Rounding happens at the asked number of decimals: 0.125 gives 0.13 and 94.9949 gives 94.99. A
  // negative decimals count throws.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatN(M(c.value), c.width, c.decimals), c.out) << c.value;
    EXPECT_EQ(FormatN(M(c.value).toDouble(), c.width, c.decimals), c.out) << "double " << c.value;
  }
  EXPECT_THROW(FormatN(M("1"), 0, -1), std::invalid_argument);
}

}  // namespace
}  // namespace y5::text
