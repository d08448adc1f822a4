/*
 * Unit tests for the engine's core value types. Money is a signed count of ten-thousandths of a
 * yen with a separate blank state; the tests cover its parsing, its truncating arithmetic and its
 * overflow checks. Date is tested for parsing with two separator styles, for calendar arithmetic
 * and for range errors. Flags are compared as decimal text.
 */
#include "core/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/date.h"
#include "core/flags.h"

namespace y5 {
namespace {

TEST(Money, BlankDiffersFromZeroButAddsAsZero) {
  EXPECT_TRUE(Money().isBlank());
  // Blank is its own state: it is unequal to zero and prints as empty text, yet adds as nothing,
  // and blank minus blank is not blank.
  EXPECT_NE(Money(), Money::zero());
  EXPECT_EQ(Money() + Money::yen(5), Money::yen(5));
  EXPECT_EQ((Money() - Money()).isBlank(), false);
  EXPECT_EQ(Money().plainText(), "");
}

TEST(Money, ParsesAndPrintsPlainDecimal) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"0", "0"}, {"1234", "1234"}, {"-12.5", "-12.5"}, {"0.0001", "0.0001"},
               {"+7.10", "7.1"}, {"3.99999", "3.9999"}, {"-0.5", "-0.5"}};
  // Fractions keep four places and drop the rest without rounding, so 3.99999 prints 3.9999; a
  // leading plus and trailing zeros vanish, so +7.10 prints 7.1.
  for (auto& c : cases) {
    auto m = Money::parse(c.in);
    ASSERT_TRUE(m) << c.in;
    EXPECT_EQ(m->plainText(), c.out) << c.in;
  }
  // Grouping commas, exponents, a lone sign or point, two points and leading space are refused
  // rather than partly read.
  for (const char* bad : {"1,000", "1e3", "abc", "-", ".", "12.3.4", " 1"}) {
    EXPECT_FALSE(Money::parse(bad)) << bad;
  }
  EXPECT_TRUE(Money::parse("")->isBlank());
}

TEST(Money, MulDivTruncatesTowardZero) {
  EXPECT_EQ(Money::yen(1000).mulDiv(33, 100), Money::yen(330));
  // 101 yen times 50/100 is 50.5 yen; truncation drops the half in both signs, giving 50 and -50.
  EXPECT_EQ(Money::yen(101).mulDiv(50, 100).truncatedToYen(), Money::yen(50));
  EXPECT_EQ(Money::yen(-101).mulDiv(50, 100).truncatedToYen(), Money::yen(-50));
  EXPECT_EQ(Money::yen(-7).wholeYen(), -7);
  // -15000 units is -1.5 yen, and wholeYen truncates toward zero to -1.
  EXPECT_EQ(Money::fromUnits(-15000).wholeYen(), -1);
}

TEST(Money, ArithmeticBeyondTheCountThrowsInsteadOfWrapping) {
  const Money top = Money::fromUnits(INT64_MAX);
  const Money bottom = Money::fromUnits(INT64_MIN);
  EXPECT_THROW(top + Money::fromUnits(1), MoneyOverflow);
  EXPECT_THROW(bottom - Money::fromUnits(1), MoneyOverflow);
  EXPECT_THROW(-bottom, MoneyOverflow);
  Money sum = top;
  EXPECT_THROW(sum += Money::fromUnits(1), MoneyOverflow);
  EXPECT_EQ(sum, top);  // unchanged
  // Factories check the scaled count: 10^18 yen needs 10^22 units and 1e15 yen from a double needs
  // 10^19, both past INT64_MAX.
  EXPECT_THROW(Money::yen(1'000'000'000'000'000), MoneyOverflow);
  EXPECT_THROW(Money::yen(INT64_MIN), MoneyOverflow);
  EXPECT_THROW(Money::fromDouble(1e15), MoneyOverflow);
  EXPECT_THROW(Money::fromDouble(std::nan("")), MoneyOverflow);
  // INT64_MAX times 3/2 has no representable result, while times 1/2 gives INT64_MAX/2 truncated.
  EXPECT_THROW(top.mulDiv(3, 2), MoneyOverflow);
  // The largest whole-yen amounts still work.
  EXPECT_EQ(Money::yen(922'337'203'685'477).plainText(), "922337203685477");
  EXPECT_EQ(top.mulDiv(1, 2), Money::fromUnits(INT64_MAX / 2));
}

TEST(Money, ParseRefusesTextBeyondTheCount) {
  // INT64_MAX units is 922337203685477.5807 yen, so one yen or one unit past that, in either sign,
  // is refused instead of wrapping.
  for (const char* bad : {"922337203685478", "922337203685477.5808", "-922337203685478",
                          "9223372036854775808", "99999999999999999999999"}) {
    EXPECT_FALSE(Money::parse(bad)) << bad;
  }
  EXPECT_EQ(Money::parse("922337203685477.5807")->units(), INT64_MAX);
  EXPECT_EQ(Money::parse("-922337203685477.5807")->units(), -INT64_MAX);
}

TEST(Money, EnteredAmountsStopAtTwelveDigits) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> yen;  // nullopt: refused
    bool tooLarge;
  } cases[] = {
      {"999999999999", 999'999'999'999, false},
      {"-999999999999", -999'999'999'999, false},
      {"1000000000000", std::nullopt, true},
      {"-1000000000000", std::nullopt, true},
      {"999999999999.5", std::nullopt, true},
      {"1000000000000000", std::nullopt, true},
      {"123456789012345678901234", std::nullopt, true},
      {"12a", std::nullopt, false},
      {"1,000", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting the flag true lets a case expecting false prove that the parser clears it.
    bool tooLarge = true;
    auto m = ParseEnteredAmount(c.text, tooLarge);
    EXPECT_EQ(tooLarge, c.tooLarge);
    // Empty text yields the blank amount rather than the refusal the table's nullopt would
    // suggest, so it is checked apart.
    if (std::string_view(c.text).empty()) {
      ASSERT_TRUE(m);
      EXPECT_TRUE(m->isBlank());
      continue;
    }
    ASSERT_EQ(m.has_value(), c.yen.has_value());
    if (m) {
      EXPECT_EQ(*m, Money::yen(*c.yen));
    }
  }
}

TEST(Date, ParsesBothSeparatorsAndRefusesImpossibleDays) {
  EXPECT_EQ(Date::parse("2025-04-01")->iso(), "2025-04-01");
  EXPECT_EQ(Date::parse("2025/4/1")->slash(), "2025/04/01");
  for (const char* bad : {"2025-02-29", "2025-13-01", "2025-04", "25-04-01", "2025-04-01x", "2025/04-01", ""}) {
    EXPECT_FALSE(Date::parse(bad)) << bad;
  }
  // A year after 29 February of a leap year lands on 28 February when the next year has no such
  // day.
  EXPECT_EQ(Date::parse("2024-02-29")->addYears(1).iso(), "2025-02-28");
  EXPECT_EQ(Date::parse("2025-04-01")->addYears(1).addDays(-1).iso(), "2026-03-31");
}

TEST(Date, ArithmeticLeavingTheRangeIsAnErrorNamingTheDate) {
  const Date start = *Date::fromYmd(9999, 4, 1);
  try {
    (void)start.addYears(1);
    FAIL() << "9999/04/01 + 1 year gave a date";
  } catch (const DateRangeError& e) {
    EXPECT_NE(std::string(e.what()).find("9999/04/01"), std::string::npos) << e.what();
  }
  EXPECT_THROW((void)Date::fromYmd(9999, 12, 31)->addDays(1), DateRangeError);
  EXPECT_THROW((void)Date::fromYmd(1, 1, 1)->addDays(-1), DateRangeError);
  // Two years before 0002-03-01 is year 0, outside a range that starts at 0001-01-01.
  EXPECT_THROW((void)Date::fromYmd(2, 3, 1)->addYears(-2), DateRangeError);
  EXPECT_THROW((void)Date::fromSerial(3000000), DateRangeError);
  // A day count near the int limit is still reported as a range error.
  EXPECT_THROW((void)Date::fromYmd(2025, 4, 1)->addDays(2147483000), DateRangeError);
  // The edges themselves are dates.
  EXPECT_EQ(Date::fromYmd(9998, 4, 1)->addYears(1).addDays(-1).iso(), "9999-03-31");
  EXPECT_EQ(Date::fromYmd(9999, 12, 30)->addDays(1).iso(), "9999-12-31");
  EXPECT_EQ(Date::fromYmd(1, 1, 2)->addDays(-1).iso(), "0001-01-01");
  EXPECT_EQ(Date::fromSerial(Date::fromYmd(1, 1, 1)->serial()).iso(), "0001-01-01");
}

TEST(Flags, CompareAsDecimalText) {
  EXPECT_TRUE(flagIs(Flag{}, ""));
  EXPECT_FALSE(flagIs(Flag{0}, ""));
  EXPECT_TRUE(flagIs(Flag{10}, "10"));
  // Comparison is by text, so 10 sorts before 3 and also falls inside 0 to 8, while 9 falls
  // outside.
  EXPECT_LT(flagCompare(Flag{10}, "3"), 0);  // "10" sorts before "3"
  EXPECT_TRUE(flagBetween(Flag{10}, "0", "8"));
  EXPECT_FALSE(flagBetween(Flag{9}, "0", "8"));
  EXPECT_FALSE(flagBetween(Flag{}, "0", "8"));
}

}  // namespace
}  // namespace y5
