#include "totals/rollup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace y5::totals {
namespace {

// A row with a level, a side and amounts in 残高合計 (and optionally 借方, 貸方).
ChartRow R(const char* code, Flag a, Flag c, std::optional<std::int64_t> closing = {}, Flag e = {}) {
  ChartRow r;
  r.code = code;
  r.flgA = a;
  r.flgB = 2;
  r.flgC = c;
  r.flgE = e;
  if (closing) r[Col::Closing] = Money::yen(*closing);
  return r;
}

RowWalk walk(std::vector<ChartRow>& rows, bool backwards = false) {
  RowWalk w;
  for (ChartRow& r : rows) w.push_back(&r);
  if (backwards) std::reverse(w.begin(), w.end());
  return w;
}

std::map<std::string, std::string> closings(const std::vector<ChartRow>& rows) {
  std::map<std::string, std::string> out;
  for (const ChartRow& r : rows) out[r.code] = r[Col::Closing].plainText();
  return out;
}

TEST(RollUpHeaders, LevelsMinorRowsDebitHeadersAndTwoDigitLevels) {
  std::vector<ChartRow> rows = {
      R("h3", 3, 1),        R("h2", 2, 1),        R("h1", 1, 1),       R("p1", 0, 1, 100, 1),
      R("p2", 0, 1, 20, 1), R("x10", 10, 1, 999), R("p3", 0, 1, 7, 0), R("d3", 3, 0),
      R("e1", 0, 0, 30),    R("e2", 0, 1, 5),     R("t4", 4, 0),       R("z1", 1, 1),
      R("p4", 0, 1, 0),     R("c9", 9, 1),
  };
  RollUpHeaders(walk(rows, true), Sign::DebitNegative);
  auto c = closings(rows);
  EXPECT_EQ(c["h1"], "120");  // the 中科目計 counts the minor rows only
  EXPECT_EQ(c["h2"], "127");
  EXPECT_EQ(c["h3"], "127");
  EXPECT_EQ(c["d3"], "25");    // a debit-normal header turns its (expense − income) sum back
  EXPECT_EQ(c["z1"], "");      // a sum of exactly 0 is written blank
  EXPECT_EQ(c["x10"], "999");  // level "10" neither restarts nor is written
  EXPECT_EQ(c["c9"], "");

  // The balance sheet sums without any sign change.
  std::vector<ChartRow> bs = {R("h", 3, 0), R("a", 0, 0, 30), R("b", 0, 1, 5)};
  RollUpHeaders(walk(bs, true), Sign::None);
  EXPECT_EQ(bs[0][Col::Closing].plainText(), "35");
}

TEST(RollUpTotals, ActivityBalanceSheetAndFundRules) {
  std::vector<ChartRow> act = {R("i", 0, 1, 100), R("e", 0, 0, 30), R("t4", 4, 1),   R("f", 0, 0, 10),
                               R("t4b", 4, 0),    R("t5", 5, 1),    R("g", 0, 1, 5), R("t5b", 5, 1)};
  RollUpTotals(walk(act), kActivityTotals);
  auto a = closings(act);
  EXPECT_EQ(a["t4"], "70");
  EXPECT_EQ(a["t4b"], "10");
  EXPECT_EQ(a["t5"], "60");
  EXPECT_EQ(a["t5b"], "5");  // level 5 restarted both sums

  std::vector<ChartRow> bs = {R("a1", 0, 0, 100), R("a2", 0, 0, 50), R("ta", 4, 0), R("l1", 0, 1, 60),
                              R("tl", 4, 1),      R("n1", 0, 1, 90), R("tn", 4, 1), R("tt", 5, 1),
                              R("n2", 0, 1, 1),   R("tt2", 5, 1)};
  RollUpTotals(walk(bs), kBalanceSheetTotals);
  auto b = closings(bs);
  EXPECT_EQ(b["ta"], "150");
  EXPECT_EQ(b["tl"], "60");
  EXPECT_EQ(b["tn"], "90");
  EXPECT_EQ(b["tt"], "150");   // the debit-side total restarted T5
  EXPECT_EQ(b["tt2"], "151");  // level 5 keeps T5 running

  std::vector<ChartRow> funds = {R("i", 0, 1, 100), R("e", 0, 0, 30), R("t4", 4, 0), R("t5", 5, 1)};
  RollUpTotals(walk(funds), kFundTotals);
  EXPECT_EQ(funds[2][Col::Closing].plainText(), "-70");
  EXPECT_EQ(funds[3][Col::Closing].plainText(), "");  // no rule fills a fund line of level 5
}

TEST(RollUpNetDifferences, SectionsRunningFiguresAndLevel10) {
  auto rows = [] {
    std::vector<ChartRow> r = {R("r1", 0, 1, 100), R("r2", 0, 0, 30), R("n6", 6, 1),         R("r3", 0, 1, 5),
                               R("n7", 7, 1),      R("n6b", 6, 1),    R("x10", 10, 1, 1000), R("n7b", 7, 1),
                               R("n8", 8, 0),      R("n6c", 6, 1)};
    r[0][Col::Debit] = Money::yen(1);
    r[0][Col::Credit] = Money::yen(101);
    r[1][Col::Debit] = Money::yen(30);
    return r;
  };
  std::vector<ChartRow> act = rows();
  RollUpNetDifferences(walk(act), kActivityNet);
  auto a = closings(act);
  EXPECT_EQ(a["n6"], "70");
  EXPECT_EQ(act[2][Col::Debit].plainText(), "31");  // movements as plain sums
  EXPECT_EQ(act[2][Col::Credit].plainText(), "101");
  EXPECT_EQ(a["n7"], "75");
  EXPECT_EQ(a["n6b"], "5");
  EXPECT_EQ(a["n7b"], "75");
  EXPECT_EQ(a["n8"], "");   // accounts have no level-8 rule
  EXPECT_EQ(a["n6c"], "");  // nothing since the last level 6: blank

  std::vector<ChartRow> fund = rows();
  RollUpNetDifferences(walk(fund), kFundNet);
  auto f = closings(fund);
  EXPECT_EQ(f["n7b"], "1075");  // fund lines of level 10 count here
  EXPECT_EQ(f["n8"], "1075");
  EXPECT_EQ(f["n6c"], "1000");
}

TEST(BudgetRatio, Cases) {
  struct Case {
    std::int64_t closing, budget;
    Flag b, a;
    bool skipLevel5;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {2000, 200, 2, 0, false, 1000.0},  // exactly 1000 % stays
      {2001, 200, 2, 0, false, {}},      // 1000.5 % is blanked
      {-50, 100, 2, 0, false, -50.0},    // negative stays
      {50, 0, 2, 0, false, {}},          // no budget
      {50, 100, 1, 0, false, {}},        // balance sheet
      {50, 100, 2, 5, true, {}},         // fund level 5
      {50, 100, 2, 5, false, 50.0},
  };
  for (const Case& c : cases) {
    ChartRow r = R("x", c.a, 1, c.closing);
    r.flgB = c.b;
    r[Col::Budget] = Money::yen(c.budget);
    BudgetRatio(r, c.skipLevel5);
    EXPECT_EQ(r.ratio, c.expected) << c.closing << "/" << c.budget;
  }
  ChartRow r = R("x", 0, 1, 20010);
  r[Col::Budget] = Money::yen(2000);
  BudgetRatio(r, false);
  EXPECT_EQ(r.ratio, std::nullopt);  // 1000.5 % computed exactly, not 1000.4999…
}

TEST(BalanceOnNormalSide, BySide) {
  ChartRow r = R("x", 0, 0);
  r[Col::Debit] = Money::yen(10);
  r[Col::Credit] = Money::yen(3);
  r[Col::Before] = Money::yen(100);
  EXPECT_TRUE(BalanceOnNormalSide(r));
  EXPECT_EQ(r[Col::Closing].plainText(), "107");
  r.flgC = 1;
  EXPECT_TRUE(BalanceOnNormalSide(r));
  EXPECT_EQ(r[Col::Closing].plainText(), "93");
  ChartRow other = R("y", 0, {});
  EXPECT_FALSE(BalanceOnNormalSide(other));
  EXPECT_TRUE(other[Col::Balance].isBlank());
}

}  // namespace
}  // namespace y5::totals
