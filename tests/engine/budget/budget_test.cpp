#include "budget/budget.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/session_fixture.h"
#include "store/sqlite.h"

namespace y5::testing {
namespace {

using budget::RevisionSwitches;

// One fund row as the tests write it: level, side, minor mark and the entered amounts (blank when
// not given).
struct FundRow {
  int sno;
  std::optional<int> flgA;
  int flgC;
  std::optional<int> flgE;
  std::optional<std::int64_t> initial, rev1, rev2, prior, next;
};

Money yen(const std::optional<std::int64_t>& v) {
  return v ? Money::yen(*v) : Money::blank();
}

class Budget : public ::testing::Test {
 protected:
  session::Session& s() { return fx.session(); }

  void add(int division, const FundRow& r, int flgB = 2) {
    fx.db()
        .prepare(R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "科目名", "FlgA", "FlgB", "FlgC", "FlgE",
                    "当初予算", "補正額１", "補正額２", "前年度予算", "次年度予算", "注記")
                    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13))")
        .bind(1, division)
        .bind(2, r.sno)
        .bind(3, fmt::format("科目{}", r.sno))
        .bind(4, store::flagValue(r.flgA))
        .bind(5, flgB)
        .bind(6, r.flgC)
        .bind(7, store::flagValue(r.flgE))
        .bind(8, yen(r.initial))
        .bind(9, yen(r.rev1))
        .bind(10, yen(r.rev2))
        .bind(11, yen(r.prior))
        .bind(12, yen(r.next))
        .bind(13, fmt::format("注{}", r.sno))
        .run();
  }

  // The eleven budget columns of each row of a division, in SNo order, blank as "".
  std::vector<std::string> budgetRows(int division) {
    std::string cols;
    for (const char* n : budget::kBudgetColumnNames) cols += fmt::format(", \"{}\"", n);
    auto read = fx.db().prepare(
        fmt::format(R"(SELECT "SNo"{} FROM "data"."Mkamoku2" WHERE "B_ID" = ?1 ORDER BY "SNo")", cols));
    read.bind(1, division);
    std::vector<std::string> out;
    while (read.step()) {
      std::string line = std::to_string(read.getInt(0)) + ":";
      for (int c = 0; c < budget::kBudgetColumns; ++c)
        line += (c ? "," : "") + read.getMoney(1 + c).plainText();
      out.push_back(line);
    }
    return out;
  }

  // A chart with subtotals of every level, mixed sides, a level-10 row, two level-6 differences
  // and a row without a level.
  void chart(int division) {
    const std::vector<FundRow> rows = {
        {1, 9, 1, {}, {}, {}, {}, {}, {}},
        {2, 3, 1, {}, {}, {}, {}, {}, {}},
        {3, 2, 1, {}, {}, {}, {}, {}, {}},
        {4, 1, 1, {}, 999, {}, {}, {}, {}},  // a stale subtotal is overwritten
        {5, 0, 1, 1, 100, 10, 5, 90, 120},
        {6, 0, 1, 1, 200, {}, 7, 210, {}},
        {7, 0, 1, {}, 50, {}, {}, 40, 60},
        {8, 0, 0, {}, 30, {}, {}, 30, 40},
        {9, 4, 1, {}, {}, {}, {}, {}, {}},
        {10, 9, 0, {}, {}, {}, {}, {}, {}},
        {11, 3, 0, {}, {}, {}, {}, {}, {}},
        {12, 1, 0, {}, {}, {}, {}, {}, {}},
        {13, 0, 0, 1, 80, 20, 3, 70, 90},
        {14, 0, 0, {}, 40, {}, {}, 50, 30},
        {15, 4, 0, {}, {}, {}, {}, {}, {}},
        {16, 10, 1, {}, 5, {}, {}, {}, {}},
        {17, 6, 1, {}, {}, {}, {}, {}, {}},
        {18, 0, 1, {}, 1000, {}, {}, 900, {}},
        {19, 6, 1, {}, {}, {}, {}, {}, {}},
        {20, 7, 1, {}, {}, {}, {}, {}, {}},
        {21, 8, 1, {}, {}, {}, {}, {}, {}},
        {22, {}, 1, {}, 9, {}, {}, {}, {}},
    };
    for (const FundRow& r : rows) add(division, r);
  }

  static constexpr RevisionSwitches kSecondOff{true, false, true, true};
  SessionFixture fx;
};

// Columns: 当初予算, 補正額１..５, 予算, 前年度予算, 予算増減額, 次年度予算, 予算増減額２.
const std::vector<std::string> kGolden = {
    "1:,,,,,,,,,,",
    "2:320,10,12,0,0,0,330,310,20,140,-190",
    "3:320,10,12,0,0,0,330,310,20,140,-190",
    "4:300,10,12,0,0,0,310,300,10,120,-190",
    "5:100,10,5,0,0,0,110,90,20,120,10",
    "6:200,0,7,0,0,0,200,210,-10,,-200",
    "7:50,0,0,0,0,0,50,40,10,60,10",
    "8:30,0,0,0,0,0,30,30,0,40,10",
    "9:320,10,12,0,0,0,330,310,20,140,-190",
    "10:,,,,,,,,,,",
    "11:120,20,3,0,0,0,140,120,20,120,-20",
    "12:80,20,3,0,0,0,100,70,30,90,-10",
    "13:80,20,3,0,0,0,100,70,30,90,-10",
    "14:40,0,0,0,0,0,40,50,-10,30,-10",
    "15:120,20,3,0,0,0,140,120,20,120,-20",
    "16:5,0,0,0,0,0,5,0,5,,-5",
    "17:205,-10,9,0,0,0,195,190,5,20,-175",
    "18:1000,0,0,0,0,0,1000,900,100,,-1000",
    "19:1000,0,0,0,0,0,1000,900,100,,-1000",
    "20:1205,-10,9,0,0,0,1195,1090,105,20,-1175",
    "21:1205,-10,9,0,0,0,1195,1090,105,20,-1175",
    "22:,,,,,,,,,,-9",
};

// Every cell of the roll-up with the second revision switched off: level 1 takes only the minor
// rows, a debit-side block shows expense minus income, level 10 counts only in the differences,
// level 9 and level-less rows lose their amounts, and only 次年度予算 / 予算増減額２ keep blanks.
TEST_F(Budget, RollUpFillsEveryComputedCell) {
  chart(1);
  budget::RollUpBudget(s(), 1, kSecondOff);
  EXPECT_EQ(budgetRows(1), kGolden);
  // The other columns of the zero fill: 期首繰越 .. 残高 become 0, 残高合計 stays blank.
  EXPECT_EQ(
      fx.rows(
          R"(SELECT "期首繰越", "残高", "残高合計" FROM "data"."Mkamoku2" WHERE "B_ID" = 1 AND "SNo" = 5)"),
      std::vector<std::string>{"0|0|"});
  // A second run changes nothing but the level-less row, whose emptied budget now leaves no
  // difference to next year.
  budget::RollUpBudget(s(), 1, kSecondOff);
  std::vector<std::string> again = kGolden;
  again.back() = "22:,,,,,,,,,,";
  EXPECT_EQ(budgetRows(1), again);
}

// Switching the second revision on raises 予算 of every row that has one by exactly that amount.
TEST_F(Budget, SwitchedOnRevisionCountsInTheBudget) {
  chart(1);
  budget::RollUpBudget(s(), 1, {true, true, true, true});
  const std::vector<std::string> rows = budgetRows(1);
  EXPECT_EQ(rows[4], "5:100,10,5,0,0,0,115,90,25,120,5");
  EXPECT_EQ(rows[3], "4:300,10,12,0,0,0,322,300,22,120,-202");
  EXPECT_EQ(rows[12], "13:80,20,3,0,0,0,103,70,33,90,-13");
}

// Rows of other divisions and rows outside the fund statement (FlgB other than 2) are left alone.
TEST_F(Budget, RollUpTouchesOnlyTheDivisionsStatementRows) {
  chart(1);
  add(2, {5, 0, 1, 1, 100, {}, {}, {}, {}});
  add(1, {99, 1, 1, {}, 77, {}, {}, {}, {}}, 1);
  budget::RollUpBudget(s(), 1, kSecondOff);
  EXPECT_EQ(budgetRows(2), std::vector<std::string>{"5:100,,,,,,,,,,"});
  EXPECT_EQ(budgetRows(1).back(), "99:77,,,,,,,,,,");
}

TEST_F(Budget, ViewOnlySessionChangesNothing) {
  chart(1);
  const std::vector<std::string> before = budgetRows(1);
  s().restricted = true;
  budget::RollUpBudget(s(), 1, kSecondOff);
  budget::ConsolidateBudgets(s(), kSecondOff);
  EXPECT_EQ(budgetRows(1), before);
}

TEST_F(Budget, BlankSwitchesDefaultOnAndAreSaved) {
  fx.db().exec(R"(UPDATE "data"."Head" SET "chk1" = NULL, "chk2" = 0, "chk3" = NULL, "chk4" = 1)");
  EXPECT_EQ(budget::LoadRevisionSwitches(s()), (RevisionSwitches{true, false, true, true}));
  EXPECT_EQ(fx.rows(R"(SELECT "chk1", "chk2", "chk3", "chk4" FROM "data"."Head")"),
            std::vector<std::string>{"1|0|1|1"});
}

// Kinds 1, 1, 0 and 2: division 0 holds the sum of divisions 1 and 2 by SNo, whatever it held
// before, then its own roll-up.
TEST_F(Budget, ConsolidationSumsPlainDivisionsBySno) {
  fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = NULL)");
  fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = 1 WHERE "code" IN (1, 2))");
  fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = 0 WHERE "code" = 3)");
  fx.db().exec(R"(UPDATE "data"."BUMON" SET "F1" = 2 WHERE "code" = 4)");
  const std::vector<FundRow> rows = {
      {1, 1, 1, 1, {}, {}, {}, {}, {}},
      {2, 0, 1, 1, {}, {}, {}, {}, {}},
      {3, 0, 0, {}, {}, {}, {}, {}, {}},
  };
  for (int d = 0; d <= 4; ++d) {
    for (const FundRow& r : rows) add(d, r);
  }
  auto set = [&](int division, int sno, std::int64_t initial, std::optional<std::int64_t> rev1) {
    fx.db()
        .prepare(
            R"(UPDATE "data"."Mkamoku2" SET "当初予算" = ?3, "補正額１" = ?4 WHERE "B_ID" = ?1 AND "SNo" = ?2)")
        .bind(1, division)
        .bind(2, sno)
        .bind(3, Money::yen(initial))
        .bind(4, yen(rev1))
        .run();
  };
  set(0, 2, 5000, 5000);  // stale
  set(1, 2, 100, 10);
  set(2, 2, 20, {});
  set(3, 2, 3000, 300);
  set(4, 2, 400000, 40000);
  set(1, 3, 7, {});
  set(2, 3, 8, 1);
  budget::ConsolidateBudgets(s(), kSecondOff);
  EXPECT_EQ(budgetRows(0),
            (std::vector<std::string>{"1:120,10,0,0,0,0,130,0,130,,-130", "2:120,10,0,0,0,0,130,0,130,,-130",
                                      "3:15,1,0,0,0,0,16,0,16,,-16"}));
  EXPECT_EQ(budget::PlainDivisions(s()), (std::vector<int>{1, 2}));
}

// The revision table ignores the switches: before revision 3 counts revisions 1 and 2.
TEST_F(Budget, RevisionTableCountsEarlierRevisions) {
  chart(1);
  budget::RollUpBudget(s(), 1, kSecondOff);
  auto kin = [&](int sno) {
    return fx.rows(fmt::format(R"(SELECT "kamokumei", "FlgA", "kin1", "kin2", "kin3", "kin4", "Memo"
                                  FROM "work"."WKTBL" WHERE "SNo" = {})",
                               sno));
  };
  budget::BuildRevisionTable(s(), 1, 1);
  EXPECT_EQ(kin(5), std::vector<std::string>{"科目5|0|100|10|110||注5"});
  budget::BuildRevisionTable(s(), 1, 3);
  EXPECT_EQ(kin(5), std::vector<std::string>{"科目5|0|115|0|115||注5"});
  EXPECT_EQ(kin(4), std::vector<std::string>{"科目4|1|322|0|322||注4"});
  EXPECT_EQ(kin(1), std::vector<std::string>{"科目1|9|||||注1"});
  EXPECT_EQ(kin(22), std::vector<std::string>{"科目22||||||注22"});
}

}  // namespace
}  // namespace y5::testing
