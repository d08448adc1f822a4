/*
 * Tests the year-end steps of the totals calculators: CalcB1 turns the work folder's closing
 * figures and next-year budgets into the new year's opening ones, and CalcB2 deletes data-folder
 * vouchers dated up to a cut-off and renumbers those left. The purge tests set "PM1" on
 * "data"."Head" to choose either one voucher sequence for the corporation (0) or one number band
 * per division (1). They also check that every refusal or failure leaves the voucher lines exactly
 * as they were.
 */
#include "totals/year_end.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/access.h"
#include "totals/totals_run.h"
#include "totals_fixture.h"

namespace y5::testing {
namespace {

class CarryForwardTest : public TotalsFixture {
 protected:
  // The sample chart and vouchers are built in the constructor, so each test starts from a fresh
  // copy.
  CarryForwardTest() {
    BuildSampleChart(*this);
    BuildSampleVouchers(*this);
  }
};

TEST_F(CarryForwardTest, ClosingsBecomeOpeningsAndBudgetsMoveOn) {
  totals::TCalc1 t1(session());
  totals::TCalc2 t2(session());
  // Both calculators total the same April–June span first, so the work tables are filled before
  // CalcB1 runs; only t1 does the carry-forward.
  t1.CalcA(D("2025-04-01"), D("2025-04-01"), D("2025-06-30"));
  t2.CalcA(D("2025-04-01"), D("2025-04-01"), D("2025-06-30"));
  // These edits set notes, corrections and next-year values, so the checks below can show which of
  // them are moved, cleared or kept.
  db().exec(R"(UPDATE "work"."kamoku" SET "注記" = '旧', "注記２" = '新', "補正額１" = 5, "次年度予算" = 9,
               "前年実績" = 77 WHERE "code" = '41100')");
  db().exec(
      R"(UPDATE "work"."kamoku2" SET "次年度予算" = 950000, "補正額２" = 3, "注記２" = '来期' WHERE "SNo" = 300)");
  db().exec(R"(UPDATE "work"."hojokamoku" SET "予算" = 1 WHERE "hojo_CD" = '001')");
  t1.CalcB1();

  const std::vector<std::string> cash = rows(
      R"(SELECT "期首繰越", "前残高", "借方", "貸方", "残高", "残高合計", "差異", "比" FROM "work"."kamoku" WHERE "code" = '11100')");
  // Rows come back as their columns joined by "|", blank for NULL. The cash account keeps only its
  // opening 482000, and every movement and balance column is cleared.
  EXPECT_EQ(cash, (std::vector<std::string>{"482000|||||||"}));
  EXPECT_EQ(acct("35000", "期首繰越"), "334000");
  EXPECT_EQ(sub("11200/001", "期首繰越"), "100000");
  EXPECT_EQ(sub("11200/001", "予算"), "");
  EXPECT_EQ(sub("11200/001", "残高合計"), "");

  const std::vector<std::string> income = rows(
      R"(SELECT "当初予算", "予算", "注記", "注記２", "補正額１", "次年度予算", "期首繰越", "残高合計", "前年実績"
         FROM "work"."kamoku" WHERE "code" = '41100')");
  // The edited 次年度予算 of 9 does not reach 当初予算, which reads 100000 like 予算. 注記２ moves into 注記, the
  // other next-year columns are cleared, and 前年実績 keeps 77.
  EXPECT_EQ(income, (std::vector<std::string>{"100000|100000|新||||||77"}));

  const std::vector<std::string> fund = rows(
      R"(SELECT "前年度予算", "当初予算", "予算", "注記", "注記２", "補正額２", "次年度予算", "前残高", "残高合計"
         FROM "work"."kamoku2" WHERE "SNo" = 300)");
  // In "kamoku2" the next-year budget of 950000 becomes both 当初予算 and 予算, and 900000 stands in
  // 前年度予算.
  EXPECT_EQ(fund, (std::vector<std::string>{"900000|950000|950000|来期|||||"}));
}

// Voucher lines in the data folder: (SNo, Sub_No, date, division), each with its own description
// so that the renumbered lines can be told apart.
class PurgeTest : public TotalsFixture {
 protected:
  // Each line posts 1 between 11100 and 41100. The division lands in "FlgT".
  void add(int sno, int sub, const std::string& date, int division) {
    line({sno, sub, date, "11100", "41100", 1, 1, {}, {}, fmt::format("{}-{}", sno, sub), {}, {}, division});
  }
  // Four of the nine lines are dated on or before 2025-12-31. The five left span divisions 0, 1
  // and 2, and they include voucher 4, whose Sub_No values 1 and 3 leave a gap.
  void sample() {
    add(1, 1, "2025-04-10", 1);
    add(1, 2, "2025-04-10", 1);
    add(2, 1, "2025-05-01", 2);
    add(5, 1, "2025-12-31", 1);  // on the cut-off: goes
    add(7, 1, "2026-01-10", 2);
    add(3, 1, "2026-01-10", 0);
    add(4, 3, "2026-02-01", 1);
    add(4, 1, "2026-02-01", 1);
    add(8, 1, "2026-01-05", 1);
  }
  void mode(int pm1) {
    auto st = db().prepare(R"(UPDATE "data"."Head" SET "PM1" = ?1)");
    st.bind(1, pm1).run();
  }
  std::vector<std::string> lines() {
    return rows(
        R"(SELECT "SNo", "Sub_No", "hizuke", "tekiyou1", "FlgT" FROM "data"."denpyou1" ORDER BY "SNo", "Sub_No")");
  }
};

TEST_F(PurgeTest, OneSequenceForTheCorporation) {
  sample();
  mode(0);
  ASSERT_TRUE(totals::TCalc1(session()).CalcB2(D("2025-12-31"), ask()));
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"1|1|2026-01-05|8-1|1", "2|1|2026-01-10|3-1|0", "3|1|2026-01-10|7-1|2",
                                      "4|1|2026-02-01|4-1|1", "4|2|2026-02-01|4-3|1"}));
  // The table's indexes and triggers survive the purge, and no "W$$$" work table is left.
  EXPECT_EQ(
      rows(R"(SELECT name FROM "data".sqlite_master WHERE tbl_name IN ('denpyou1', 'W$$$') ORDER BY name)"),
      (std::vector<std::string>{"denpyou1", "denpyou1.FlgTSNo", "denpyou1.changes.DELETE",
                                "denpyou1.changes.INSERT", "denpyou1.changes.UPDATE", "denpyou1.history.DELETE",
                                "denpyou1.history.INSERT", "denpyou1.history.UPDATE", "denpyou1.hizuke",
                                "sqlite_autoindex_denpyou1_1"}));
  EXPECT_TRUE(ask().shown.empty());
}

TEST_F(PurgeTest, OneSequencePerDivision) {
  sample();
  mode(1);
  ASSERT_TRUE(totals::TCalc1(session()).CalcB2(D("2025-12-31"), ask()));
  // Divisions 1 and 2 start at 10001 and 20001, and division 0 at 990001. Within division 1,
  // voucher 8 (01-05) comes before voucher 4 (02-01).
  EXPECT_EQ(lines(), (std::vector<std::string>{"10001|1|2026-01-05|8-1|1", "10002|1|2026-02-01|4-1|1",
                                               "10002|2|2026-02-01|4-3|1", "20001|1|2026-01-10|7-1|2",
                                               "990001|1|2026-01-10|3-1|0"}));
}

TEST_F(PurgeTest, RefusesLinesOfNoDivisionAndChangesNothing) {
  sample();
  // Division 21 has no band. With PM1 = 1 the whole purge is refused before anything is deleted.
  add(9, 1, "2026-03-01", 21);
  mode(1);
  const auto before = lines();
  EXPECT_FALSE(totals::TCalc1(session()).CalcB2(D("2025-12-31"), ask()));
  EXPECT_EQ(ask().last(), totals::MsgPurgeBadDivision(1));
  EXPECT_EQ(lines(), before);
  // With one sequence for the corporation nothing is lost: the line is numbered like the others.
  mode(0);
  EXPECT_TRUE(totals::TCalc1(session()).CalcB2(D("2025-12-31"), ask()));
  // Dated last, it takes number 5 after 1–4 and keeps its division 21.
  EXPECT_EQ(lines().back(), "5|1|2026-03-01|9-1|21");
}

TEST_F(PurgeTest, RefusesADivisionWhoseVouchersLeaveItsBand) {
  add(1, 1, "2026-01-10", 1);
  // Ten thousand division-3 vouchers, SNo 30001 to 40000, all dated after the cut-off so that none
  // is purged.
  db().exec(R"(WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10000)
               INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "FlgT") SELECT 30000 + n, 1, '2026-01-11', 3 FROM c)");
  mode(1);
  EXPECT_FALSE(totals::TCalc1(session()).CalcB2(D("2025-12-31"), ask()));
  EXPECT_EQ(ask().last(), totals::MsgPurgeBandFull(3, 10000));
  // Division 3's band runs from 30001 to 39999, which holds 9,999 numbers, one fewer than the
  // vouchers.
  EXPECT_NE(ask().last().find("30001～39999"), std::string::npos);
  // 10,001 lines with a lowest SNo of 1 show that nothing was renumbered.
  EXPECT_EQ(rows(R"(SELECT count(*), min("SNo") FROM "data"."denpyou1")"),
            (std::vector<std::string>{"10001|1"}));
  // 9,999 vouchers still fit.
  db().exec(R"(DELETE FROM "data"."denpyou1" WHERE "SNo" = 40000)");
  // With nothing to purge, CalcB2 still renumbers. The 9,999 division-3 vouchers fill 30001 to
  // 39999 exactly.
  EXPECT_TRUE(totals::TCalc1(session()).CalcB2(D("2025-12-31"), ask()));
  EXPECT_EQ(rows(R"(SELECT max("SNo") FROM "data"."denpyou1")"), (std::vector<std::string>{"39999"}));
}

TEST_F(PurgeTest, AFailureHalfwayLeavesTheVouchersAsTheyWere) {
  sample();
  mode(1);
  const auto before = lines();
  // A view in the way of the work table makes the purge fail after its first delete.
  db().exec(R"(CREATE VIEW "data"."W$$$" AS SELECT 1)");
  // The store error leaves CalcB2 as an exception, not a false return, and the delete already done
  // is undone.
  EXPECT_THROW(totals::TCalc1(session()).CalcB2(D("2025-12-31"), ask()), store::StoreError);
  EXPECT_EQ(lines(), before);
}

TEST_F(PurgeTest, AViewOnlySessionIsRefused) {
  sample();
  // The restricted session is refused before any line is touched.
  session().restricted = true;
  const auto before = lines();
  EXPECT_FALSE(totals::TCalc1(session()).CalcB2(D("2025-12-31"), ask()));
  EXPECT_EQ(ask().last(), session::kMsgRestrictedSession);
  EXPECT_EQ(lines(), before);
}

}  // namespace
}  // namespace y5::testing
