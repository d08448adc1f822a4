/*
 * Checks ComputeWorksheet against a table of hand-worked cases, then the method B parts, the
 * per-group listing from RateBreakdown, the sales limit for the 0.95 full-deduction rule, and the
 * rounding and ratio-text helpers in tax_arithmetic. Every case builds its WorksheetInput through
 * input(), which turns Figures rows into groups looked up by rate-group name. The default period
 * is 2025-04-01 to 2026-03-31, and only the limit test changes it. Each worksheet result field is
 * compared one by one, so a failure names the exact field that differs.
 */
#include "tax/worksheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tax/tax_arithmetic.h"

namespace y5::tax {
namespace {

// Wraps a whole-yen amount as Money, so expected values compare directly with the Money fields of
// the worksheet.
Money Y(std::int64_t yen) {
  return Money::yen(yen);
}
// The parse result is dereferenced without a check, so every date literal passed here must be a
// valid ISO date.
Date D(const char* iso) {
  return *Date::parse(iso);
}

// Unset figures default to zero, so a short initialiser such as {"8%", 0, 1'080'000} leaves every
// later figure at zero.
struct Figures {
  const char* group;
  std::int64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, p5 = 0, p6 = 0;
};

// Builds one group per Figures row, in the order given, each holding its group's exact rates and
// its seven figures converted to Money in yen.
WorksheetInput input(const std::vector<Figures>& figures, const char* from = "2025-04-01",
                     const char* to = "2026-03-31") {
  WorksheetInput in{{}, D(from), D(to)};
  for (const Figures& f : figures) {
    // The lookup result is dereferenced without a check, so each group name used in these tests
    // must resolve.
    in.groups.push_back({*session::ExactRatesOfGroup(f.group), Y(f.s0), Y(f.s1), Y(f.s2), Y(f.s3), Y(f.s4),
                         Y(f.p5), Y(f.p6)});
  }
  return in;
}

// Expected figures, each worked out by hand from the base figures.
struct Expected {
  // The five fields after s1b are compared as plain integers, and every other field is compared as
  // whole yen through Y, in this field order.
  std::int64_t s1b, x, xUsed, y, z, zUsed, base, c1, c2, c3, c4, c5, c6, c7, c8;
};

// what is passed to SCOPED_TRACE, so a failing field points back to its row in the table.
struct Case {
  const char* what;
  std::vector<Figures> figures;
  Allocation allocation;
  Expected e;
};

TEST(Worksheet, TableOfHandWorkedFigures) {
  // Short aliases keep the case table narrow: A stands for Proportional and B for Individual.
  const Allocation A = Allocation::Proportional, B = Allocation::Individual;
  // Read each row in Expected's field order. In "X 0.95", 74,100 − 7,800 = 66,300; its share
  // 66,300 × 22/78 = 18,700; the last field is 66,300 + 18,700 = 85,000. Positive results in these
  // rows drop to hundreds (140,322 → 140,300), while refund rows keep every yen.
  const Case cases[] = {
      // 1,080,000 / 1.08 = 1,000,000; × 6.3 % = 63,000; local 63,000 × 17/63.
      {"8 % sales",
       {{"8%", 0, 1'080'000}},
       A,
       {1'000'000, 10000, 10000, 0, 0, 0, 1'000'000, 63'000, 0, 0, 0, 0, 63'000, 17'000, 80'000}},
      {"5 % sales",
       {{"5%", 0, 1'050'000}},
       A,
       {1'000'000, 10000, 10000, 0, 0, 0, 1'000'000, 40'000, 0, 0, 0, 0, 40'000, 10'000, 50'000}},
      {"10 % sales",
       {{"10%", 0, 1'100'000}},
       A,
       {1'000'000, 10000, 10000, 0, 0, 0, 1'000'000, 78'000, 0, 0, 0, 0, 78'000, 22'000, 100'000}},
      // X = 950,000 / 1,000,000 exactly: deducts in full. ② = 110,000 × 78/1100 = 7,800.
      {"X 0.95",
       {{"10%", 50'000, 1'045'000, 0, 0, 0, 110'000}},
       A,
       {950'000, 9500, 10000, 0, 0, 0, 950'000, 74'100, 7'800, 0, 0, 7'800, 66'300, 18'700, 85'000}},
      // X = 1,899,900 / 2,000,000 = 0.94995 rounds to 0.9500: still in full. ⑥ 140,322 → 140,300.
      {"X 0.94995",
       {{"10%", 100'100, 2'089'890, 0, 0, 0, 110'000}},
       A,
       {1'899'900, 9500, 10000, 0, 0, 0, 1'899'000, 148'122, 7'800, 0, 0, 7'800, 140'300, 39'500, 179'800}},
      // X = 0.94994 → 0.9499: ② = trunc(7,800 × 0.9499) = 7,409.
      {"X 0.94994",
       {{"10%", 100'120, 2'089'868, 0, 0, 0, 110'000}},
       A,
       {1'899'880, 9499, 9499, 0, 0, 0, 1'899'000, 148'122, 7'409, 0, 0, 7'409, 140'700, 39'600, 180'300}},
      // Y = 50,000 / 1,000,000 = 0.05: Z shown, not used.
      {"Y 0.05",
       {{"10%", 0, 1'045'000, 0, 0, 50'000, 110'000}},
       A,
       {950'000, 10000, 10000, 500, 500, 0, 950'000, 74'100, 7'800, 0, 0, 7'800, 66'300, 18'700, 85'000}},
      // Y = Z = 60,000 / 1,010,000 = 0.0594: ④ = trunc(7,800 × 0.0594) = 463.
      {"Y above 0.05",
       {{"10%", 0, 1'045'000, 0, 0, 60'000, 110'000}},
       A,
       {950'000, 10000, 10000, 594, 594, 594, 950'000, 74'100, 7'800, 0, 463, 7'337, 66'700, 18'800, 85'500}},
      {"nothing at all", {}, A, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // X = 10/11 → 0.9091. ② = trunc(234,000 × 0.9091), ③ = trunc(62,400 × 0.9091).
      {"method A",
       {{"10%", 1'000'000, 11'000'000, 330'000, 550'000, 0, 2'200'000, 1'100'000}},
       A,
       {10'000'000, 9091, 9091, 741, 0, 0, 10'000'000, 780'000, 212'729, 56'727, 0, 156'002, 623'900, 175'900,
        799'800}},
      // ②a = trunc(156,000 × 0.9091) + ②b 78,000; ③a = trunc(39,000 × 0.9091) + ③b 23,400.
      {"method B",
       {{"10%", 1'000'000, 11'000'000, 330'000, 550'000, 0, 2'200'000, 1'100'000}},
       B,
       {10'000'000, 9091, 9091, 741, 0, 0, 10'000'000, 780'000, 219'819, 58'854, 0, 160'965, 619'000, 174'500,
        793'500}},
      // A refund stays exact: ② = trunc(3,300,123 × 78/1100) = 234,008; ⑦ = −156,008 × 22/78.
      {"refund A",
       {{"10%", 0, 1'100'000, 0, 0, 0, 3'300'123}},
       A,
       {1'000'000, 10000, 10000, 0, 0, 0, 1'000'000, 78'000, 234'008, 0, 0, 234'008, -156'008, -44'002,
        -200'010}},
      // ②b = trunc(17,403 × 78/1100) = 1,234 without sales: ⑥ −1,234, ⑦ trunc(−348.05).
      {"refund B",
       {{"10%", 0, 0, 0, 0, 0, 0, 17'403}},
       B,
       {0, 0, 0, 0, 0, 0, 0, 0, 1'234, 0, 0, 1'234, -1'234, -348, -1'582}},
      // FY2019: each group at its own rate, the local tax per era: 31,500 × 17/63 + 62,400 × 22/78.
      {"two eras",
       {{"8%", 0, 1'080'000, 0, 0, 0, 540'000}, {"10%", 0, 1'100'000, 0, 0, 0, 220'000}},
       A,
       {2'000'000, 10000, 10000, 0, 0, 0, 2'000'000, 141'000, 47'100, 0, 0, 47'100, 93'900, 26'100, 120'000}},
      // 1,080,000 on the reduced rate: / 1.08 = 1,000,000; × 6.24 % = 62,400; local × 22/78 = 17,600.
      {"reduced 8 % sales",
       {{"軽減8%", 0, 1'080'000}},
       A,
       {1'000'000, 10000, 10000, 0, 0, 0, 1'000'000, 62'400, 0, 0, 0, 0, 62'400, 17'600, 80'000}},
      // Both groups of one era: ① 78,000 + 62,400; ② 220,000 × 78/1100 + 108,000 × 624/10800 =
      // 15,600 + 6,240; ⑥ 118,560 → 118,500; ⑦ trunc(118,500 × 22/78 = 33,423.07) → 33,400.
      {"standard and reduced",
       {{"10%", 0, 1'100'000, 0, 0, 0, 220'000}, {"軽減8%", 0, 1'080'000, 0, 0, 0, 108'000}},
       A,
       {2'000'000, 10000, 10000, 0, 0, 0, 2'000'000, 140'400, 21'840, 0, 0, 21'840, 118'500, 33'400,
        151'900}},
  };
  // EXPECT_EQ keeps going after a mismatch, so one bad row may fail several fields, and all of
  // them carry the case name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row runs over the default one-year period; only the allocation method varies between
    // rows.
    const Worksheet w = ComputeWorksheet(input(c.figures), c.allocation);
    const Expected& e = c.e;
    EXPECT_EQ(w.s1b, Y(e.s1b));
    EXPECT_EQ(w.x, e.x);
    EXPECT_EQ(w.xUsed, e.xUsed);
    EXPECT_EQ(w.y, e.y);
    EXPECT_EQ(w.z, e.z);
    EXPECT_EQ(w.zUsed, e.zUsed);
    EXPECT_EQ(w.base, Y(e.base));
    EXPECT_EQ(w.c1, Y(e.c1));
    EXPECT_EQ(w.c2, Y(e.c2));
    EXPECT_EQ(w.c3, Y(e.c3));
    EXPECT_EQ(w.c4, Y(e.c4));
    EXPECT_EQ(w.c5, Y(e.c5));
    EXPECT_EQ(w.c6, Y(e.c6));
    EXPECT_EQ(w.c7, Y(e.c7));
    EXPECT_EQ(w.c8, Y(e.c8));
  }
}

// Uses the same figures as the "method B" row. The parts add up to that row's totals: 141,819 +
// 78,000 = 219,819, and 35,454 + 23,400 = 58,854. Under Proportional the parts are left blank.
TEST(Worksheet, MethodBShowsItsParts) {
  const Worksheet w =
      ComputeWorksheet(input({{"10%", 1'000'000, 11'000'000, 330'000, 550'000, 0, 2'200'000, 1'100'000}}),
                       Allocation::Individual);
  EXPECT_EQ(w.c2a, Y(141'819));
  EXPECT_EQ(w.c2b, Y(78'000));
  EXPECT_EQ(w.c3a, Y(35'454));
  EXPECT_EQ(w.c3b, Y(23'400));
  const Worksheet a =
      ComputeWorksheet(input({{"10%", 1'000'000, 11'000'000, 330'000, 550'000, 0, 2'200'000, 1'100'000}}),
                       Allocation::Proportional);
  EXPECT_TRUE(a.c2a.isBlank() && a.c3b.isBlank());
}

// Each group yields nine lines in a fixed order, and a group whose figure is zero still lists that
// line with 0.
TEST(Worksheet, BreakdownListsEachGroupsFiguresAndThePurchaseTax) {
  // Purchases not split by share are listed once per group, without a share.
  const Worksheet w = ComputeWorksheet(input({{"10%", 0, 1'100'000, 110'000, 0, 0, 550'000, 220'000},
                                              {"軽減8%", 0, 1'080'000, 0, 0, 0, 216'000}}),
                                       Allocation::Proportional);
  // Joining the group, the line label and the plain value lets one vector comparison check both
  // order and content.
  std::vector<std::string> lines;
  for (const BreakdownLine& l : RateBreakdown(w)) {
    EXPECT_FALSE(l.share.has_value()) << l.line;
    lines.push_back(l.group + " " + l.line + " " + l.value.plainText());
  }
  // 550,000 × 78/1100 = 39,000; 220,000 × 78/1100 = 15,600; 216,000 × 624/10800 = 12,480.
  EXPECT_EQ(lines, (std::vector<std::string>{"10% (1) 1100000", "10% (1b) 1000000", "10% T 1000000",
                                             "10% ① 78000", "10% (5) 550000", "10% (5)税額 39000",
                                             "10% (6) 220000", "10% (6)税額 15600", "10% (2)+(3) 110000",
                                             "軽減8% (1) 1080000", "軽減8% (1b) 1000000", "軽減8% T 1000000",
                                             "軽減8% ① 62400", "軽減8% (5) 216000", "軽減8% (5)税額 12480",
                                             "軽減8% (6) 0", "軽減8% (6)税額 0", "軽減8% (2)+(3) 0"}));
}

// A six-month period is scaled to a year before the limit check. Rows at 480,000,000 or
// 500,000,000 a year get 10000 for xUsed, and those at 520,000,000 or 600,000,000 keep x. For
// example, 600,000,000 / 620,000,000 = 0.96774, which gives 9677.
TEST(Worksheet, NinetyFivePercentRuleNeedsSalesWithinTheLimit) {
  struct LimitCase {
    const char* what;
    std::int64_t s0, s1;  // s1 at 10 %
    const char* to;
    std::int64_t x, xUsed;
  } cases[] = {
      {"600,000,000 over a year", 20'000'000, 660'000'000, "2026-03-31", 9677, 9677},
      {"500,000,000 over a year", 10'000'000, 550'000'000, "2026-03-31", 9804, 10000},
      {"260,000,000 in six months is 520,000,000 a year", 10'000'000, 286'000'000, "2025-09-30", 9630, 9630},
      {"240,000,000 in six months is 480,000,000 a year", 10'000'000, 264'000'000, "2025-09-30", 9600, 10000},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Worksheet w =
        ComputeWorksheet(input({{"10%", c.s0, c.s1}}, "2025-04-01", c.to), Allocation::Proportional);
    EXPECT_EQ(w.x, c.x);
    EXPECT_EQ(w.xUsed, c.xUsed);
  }
}

TEST(TaxArithmetic, TruncationAddsOneTenThousandthAwayFromZero) {
  EXPECT_EQ(TruncQuotient(99989, 100000), 0);    // 0.99989 + 0.0001 < 1
  EXPECT_EQ(TruncQuotient(99990, 100000), 1);    // 0.9999 + 0.0001 = 1
  EXPECT_EQ(TruncQuotient(-99990, 100000), -1);  // away from zero for negatives too
  EXPECT_EQ(TruncQuotient(-99989, 100000), 0);
  // The tax contained in 1,080,000 at 108/100 is 80,000. At 110/100, 1,000 contains 90.909…, which
  // truncates to 90.
  EXPECT_EQ(ContainedTax(Y(1'080'000), {108, 100}), Y(80'000));
  EXPECT_EQ(ContainedTax(Y(1'000), {110, 100}), Y(90));  // 90.909…
  // Results are in ten-thousandths, rounded to the nearest: 1/3 gives 3333 and 2/3 gives 6667. A
  // zero or negative denominator gives 0.
  EXPECT_EQ(RoundedRatio(Y(1), Y(3)), 3333);
  EXPECT_EQ(RoundedRatio(Y(2), Y(3)), 6667);
  EXPECT_EQ(RoundedRatio(Y(1), Y(0)), 0);
  EXPECT_EQ(RoundedRatio(Y(1), Y(-5)), 0);
}

// The second argument sets the decimal places. The true flag prints the ratio as a percentage, so
// 9091 with five places reads 90.91000.
TEST(TaxArithmetic, RatioTexts) {
  EXPECT_EQ(RatioText(9500, 4), "0.9500");
  EXPECT_EQ(RatioText(9091, 5, true), "90.91000");
  EXPECT_EQ(RatioText(10000, 2, true), "100.00");
  EXPECT_EQ(RatioText(0, 4), "0.0000");
}

}  // namespace
}  // namespace y5::tax
