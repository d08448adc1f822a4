#include <gtest/gtest.h>

#include "core/date.h"
#include "core/flags.h"
#include "core/money.h"

namespace y5 {
namespace {

TEST(Money, BlankDiffersFromZeroButAddsAsZero) {
  EXPECT_TRUE(Money().isBlank());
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
  for (auto& c : cases) {
    auto m = Money::parse(c.in);
    ASSERT_TRUE(m) << c.in;
    EXPECT_EQ(m->plainText(), c.out) << c.in;
  }
  for (const char* bad : {"1,000", "1e3", "abc", "-", ".", "12.3.4", " 1"}) {
    EXPECT_FALSE(Money::parse(bad)) << bad;
  }
  EXPECT_TRUE(Money::parse("")->isBlank());
}

TEST(Money, MulDivTruncatesTowardZero) {
  EXPECT_EQ(Money::yen(1000).mulDiv(33, 100), Money::yen(330));
  EXPECT_EQ(Money::yen(101).mulDiv(50, 100).truncatedToYen(), Money::yen(50));
  EXPECT_EQ(Money::yen(-101).mulDiv(50, 100).truncatedToYen(), Money::yen(-50));
  EXPECT_EQ(Money::yen(-7).wholeYen(), -7);
  EXPECT_EQ(Money::fromUnits(-15000).wholeYen(), -1);
}

TEST(Date, ParsesBothSeparatorsAndRefusesImpossibleDays) {
  EXPECT_EQ(Date::parse("2025-04-01")->iso(), "2025-04-01");
  EXPECT_EQ(Date::parse("2025/4/1")->slash(), "2025/04/01");
  for (const char* bad : {"2025-02-29", "2025-13-01", "2025-04", "25-04-01", "2025-04-01x", "2025/04-01", ""}) {
    EXPECT_FALSE(Date::parse(bad)) << bad;
  }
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
  EXPECT_THROW((void)Date::fromYmd(2, 3, 1)->addYears(-2), DateRangeError);
  EXPECT_THROW((void)Date::fromSerial(3000000), DateRangeError);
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
  EXPECT_LT(flagCompare(Flag{10}, "3"), 0);  // "10" sorts before "3"
  EXPECT_TRUE(flagBetween(Flag{10}, "0", "8"));
  EXPECT_FALSE(flagBetween(Flag{9}, "0", "8"));
  EXPECT_FALSE(flagBetween(Flag{}, "0", "8"));
}

}  // namespace
}  // namespace y5
