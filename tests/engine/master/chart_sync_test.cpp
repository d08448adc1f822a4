/*
 * Checks what closing the chart screen does to the division masters Mkamoku, Mkamoku2 and
 * Mhojokamoku. Each named division gets one row per chart line, keeps figures such as budgets and
 * opening balances by key, takes names and flags from the chart, and loses rows whose line has
 * left the chart. SetUp names divisions 1 and 2, adds two accounts and two fund lines, and seeds
 * division 1 and the unnamed division 3 with old rows. Further tests cover the choice of
 * per-division sub-account names, a failure that leaves every master as it was, and filling empty
 * division sub-account names.
 */
#include "master/chart_sync.h"

#include <gtest/gtest.h>

#include "engine/master/chart_fixture.h"
#include "master/chart_screen.h"
#include "master/messages.h"

namespace y5::master {
namespace {

using Rows = std::vector<std::string>;

class ChartSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.nameDivision(1, "本部");
    f.nameDivision(2, "保育所");
    // Division 3 has no name: it gets no master rows.
    f.addAccount("11100", "現金預金", 0, 1, 0);
    f.addAccount("61000", "給料手当", 0, 2, 0);
    f.set(R"(UPDATE "data"."kamoku" SET "FlgD" = 1, "FlgI" = 7 WHERE "code" = '11100')");
    f.addFund(100, "61000", "　　給料手当支出", 0, 0);
    f.addFund(200, "*****", "支出計", 4, 0);
    // Division 1 knew the chart before: 11100 under an old name with a budget, and 99000, which
    // has left the chart since; division 3 still has a row of it too.
    f.set(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "予算") VALUES
               (1, '11100', '旧名', 3, 1000), (1, '99000', '廃止', 0, 5), (3, '99000', '廃止', 0, 5))");
    f.set(R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "code", "科目名", "予算") VALUES
               (1, 100, '61000', '旧名', 700), (1, 900, '99000', '廃止', 1))");
  }
  // Builds a fresh screen on each call so it loads the current tables, and returns the result of
  // close, which runs the sync.
  bool closeChart(bool perDivisionNames = true) {
    Tkamoku chart(f.session(), f.ask());
    chart.perDivisionNames = perDivisionNames;
    return chart.close();
  }
  testing::ChartFixture f;
};

TEST_F(ChartSyncTest, NamedDivisionsGetTheChartAndLoseRowsThatLeftIt) {
  ASSERT_TRUE(closeChart());
  // Division 1's 11100 keeps its budget of 1000 but takes the chart's name and FlgA 0 in place of
  // its old name and 3, and gains FlgD 1 and FlgI 7; 99000 is gone from divisions 1 and 3, and
  // division 3 gets no rows.
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "code", "科目名", "FlgA", "FlgD", "FlgI", "予算" FROM "data"."Mkamoku"
                      ORDER BY "B_ID", "code")"),
            (Rows{"1|11100|現金預金|0|1|7|1000", "1|61000|給料手当|0|||", "2|11100|現金預金|0|1|7|",
                  "2|61000|給料手当|0|||"}));
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "SNo", "code", "科目名", "FlgA", "予算" FROM "data"."Mkamoku2"
                      ORDER BY "B_ID", "SNo")"),
            (Rows{"1|100|61000|　　給料手当支出|0|700", "1|200|*****|支出計|4|",
                  "2|100|61000|　　給料手当支出|0|", "2|200|*****|支出計|4|"}));
  // The work copy follows division 1; the current division is left as it was.
  EXPECT_EQ(f.rows(R"(SELECT "code", "予算" FROM "work"."kamoku" ORDER BY "code")"),
            (Rows{"11100|1000", "61000|"}));
  EXPECT_EQ(f.session().currentDivision, session::kNoDivision);
  // The first prompt shown is the sync progress message.
  EXPECT_EQ(f.ask().shown.front(), std::string("progress: ") + kProgressSync);
}

TEST_F(ChartSyncTest, DivisionSubAccountNamesByTheChoiceAndSubAccountsOfAccountsWithoutFlgD) {
  struct Case {
    bool perDivisionNames;
    Rows expected;
  } cases[] = {
      {true,
       {"1|11100|010|本部口座|300", "1|11100|950|定期預金|400", "1|21100|001|福祉銀行|",
        "2|11100|010|普通預金|5", "2|11100|950|定期預金|", "2|21100|001|福祉銀行|"}},
      {false,
       {"1|11100|010|普通預金|300", "1|11100|950|定期預金|400", "1|21100|001|福祉銀行|",
        "2|11100|010|普通預金|5", "2|11100|950|定期預金|", "2|21100|001|福祉銀行|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perDivisionNames ? "する" : "しない");
    testing::ChartFixture g;
    g.nameDivision(1, "本部");
    g.nameDivision(2, "保育所");
    g.addAccount("11100", "現金預金", 0, 1, 0);
    g.addAccount("21100", "借入金", 0, 1, 1);  // FlgD blank: its sub-accounts are removed
    g.set(R"(UPDATE "data"."kamoku" SET "FlgD" = 1 WHERE "code" = '11100')");
    g.addSub("11100", "010", "普通預金");
    g.addSub("11100", "950", "定期預金");
    g.addSub("21100", "001", "福祉銀行");
    // Division 1 has its own names for 010 and 950, and division 2 has a NULL name for 010 with an
    // opening balance of 5.
    g.set(
        R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越") VALUES
               (1, '11100', '010', '本部口座', 300), (1, '11100', '950', '本部定期', 400), (2, '11100', '010', NULL, 5))");
    Tkamoku chart(g.session(), g.ask());
    chart.perDivisionNames = c.perDivisionNames;
    ASSERT_TRUE(chart.close());
    const char* subs =
        R"(SELECT "B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越" FROM "data"."Mhojokamoku"
                          ORDER BY "B_ID", "kamoku_CD", "hojo_CD")";
    // With per-division names, division 1 keeps its own name for 010 but 950 shows the chart's
    // name; with shared names every name comes from the chart. In both cases the balances 300, 400
    // and 5 stay, the NULL name is filled, and 21100 still gets division rows on this close.
    EXPECT_EQ(g.rows(subs), c.expected);
    // The sub-account of the account without FlgD = 1 is gone from the chart; its division rows go
    // at the next close.
    EXPECT_EQ(g.rows(R"(SELECT "kamoku_CD", "hojo_CD" FROM "data"."hojokamoku" ORDER BY 1, 2)"),
              (Rows{"11100|010", "11100|950"}));
    // Now that 21100 is gone from data.hojokamoku, a second close removes its division rows.
    Tkamoku again(g.session(), g.ask());
    ASSERT_TRUE(again.close());
    EXPECT_TRUE(g.rows(R"(SELECT 1 FROM "data"."Mhojokamoku" WHERE "kamoku_CD" = '21100')").empty());
  }
}

TEST_F(ChartSyncTest, AFailureInTheMiddleLeavesEveryMasterAsItWas) {
  const char* all = R"(SELECT "B_ID", "code", "科目名", "予算" FROM "data"."Mkamoku" ORDER BY 1, 2)";
  const Rows before = f.rows(all);
  // The fund masters refuse new rows: the accounts were already brought in line by then.
  f.set(
      R"(CREATE TRIGGER "data"."refuse" BEFORE INSERT ON "Mkamoku2" BEGIN SELECT RAISE(ABORT, 'disk full'); END)");
  // close returns false, ask shows the trigger's own message, and Mkamoku matches the rows read
  // before, so the account-master changes made earlier in the same close are undone.
  EXPECT_FALSE(closeChart());
  EXPECT_EQ(f.ask().last(), "disk full");
  EXPECT_EQ(f.rows(all), before);
}

TEST_F(ChartSyncTest, FillingDivisionNamesAddsMissingRowsAndFillsEmptyNamesOnly) {
  f.addSub("11100", "010", "普通預金");
  f.addSub("11100", "020", "当座預金");
  // Division 1 has its own name for 010 and division 2 a NULL one; 020 has no division rows at
  // all.
  f.set(R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名") VALUES
             (1, '11100', '010', '本部口座'), (2, '11100', '010', NULL))");
  Tkamoku chart(f.session(), f.ask());
  ASSERT_TRUE(chart.fillDivisionSubAccountNames());
  // Only the NULL name and the missing 020 rows take the chart's names, while division 1's own
  // name for 010 stays.
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "hojo_CD", "補助科目名" FROM "data"."Mhojokamoku" ORDER BY 1, 2)"),
            (Rows{"1|010|本部口座", "1|020|当座預金", "2|010|普通預金", "2|020|当座預金"}));
}

}  // namespace
}  // namespace y5::master
