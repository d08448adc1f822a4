/*
 * Drives the totals and trial-balance commands through the command-line runner against a small
 * seeded data folder and checks their CSV output cell for cell. SetUp initialises a home and then
 * writes one division's chart, a sub-account and two receipts straight into SQLite. Each test
 * builds its command with totals(), which fixes the June 2025 period, so May's receipt lands in
 * 前残高 and June's in 借方/貸方. Division 0, the total, is checked twice: first it must be refused,
 * then, once BUMON marks division 1 and the master rows are copied under B_ID 0, it must print
 * exactly what division 1 prints.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"
#include "totals/totals_run.h"

namespace {

using Result = y5::testing::CliResult;

// With withStderr false only standard output is kept, so the CSV comparisons see no messages; the
// refusal checks pass true to read the message that is merged into out.
Result run(const std::string& args, bool withStderr = true) {
  return y5::testing::RunCli(args, withStderr);
}

// Division 1 of a fiscal year from 2025-04-01: cash with a sub-account, one income account under a
// caption, its fund line and the opening-funds line; a receipt in May and one of 200.5 yen in June.
class TotalsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir / "home";
    // A fatal failure here ends SetUp, so no test body runs against a home that was not
    // initialised.
    ASSERT_EQ(run("init --home '" + home.string() + "' --data data").code, 0);
    y5::store::Database db(home / "data" / "data.sqlite3");
    // Cash 11100 opens at 1000, and its sub-account 001 also opens at 1000. The caption 40000
    // (FlgA 9) has no figures, and 41100 has a budget of 500. Voucher 10001 (May, 300) falls
    // before the June period and 10002 (June, 200.5) inside it; both carry FlgT 1.
    db.exec(R"(UPDATE "Head" SET "会計期首" = '2025-04-01';
      INSERT INTO "Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG", "期首繰越", "予算") VALUES
        (1, '11100', '現金', 0, 1, 0, 1, 1000, NULL), (1, '40000', '【収益】', 9, 2, 1, NULL, NULL, NULL),
        (1, '41100', '会費収益', 0, 2, 1, NULL, NULL, 500);
      INSERT INTO "Mkamoku2" ("B_ID", "SNo", "code", "科目名", "FlgA", "FlgB", "FlgC") VALUES
        (1, 100, '41100', '会費収入', 0, 2, 1), (1, 200, '#1020', '前期末支払資金残高', 10, 2, 1);
      INSERT INTO "Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越") VALUES
        (1, '11100', '001', '手元現金', 1000);
      INSERT INTO "denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "LHcode", "Rcode", "Lkingaku", "Rkingaku",
                              "tekiyou1", "FlgT") VALUES
        (10001, 1, '2025-05-10', '11100', '001', '41100', 300, 300, '会費／5月', 1),
        (10002, 1, '2025-06-10', '11100', '001', '41100', 200.5, 200.5, NULL, 1))");
  }
  // Callers append the division, the table and any option flags; the home and the June 2025 period
  // are shared by every totals command here.
  std::string totals(const std::string& more) {
    return "totals --home '" + home.string() + "' --from 2025-06-01 --to 2025-06-30 " + more;
  }

  y5::testing::TempDir dir;
  std::filesystem::path home;
};

TEST_F(TotalsCli, PrintsTheFourWorkTables) {
  Result r = run(totals("--division 1 --table kamoku"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // Cash shows 前残高 1300, its 1000 opening plus May's 300, then June's 200.5 as 借方 and 残高, with
  // 残高合計 1300 + 200.5 = 1500.5. For 41100, 差異 0.5 is 500.5 − 500 and 比 100.1 is 500.5 / 500 as a
  // percent. The caption row carries only its flags.
  EXPECT_EQ(
      r.out,
      R"("code","科目名","FlgA","FlgB","FlgC","FlgD","FlgE","FlgF","FlgG","FlgH","FlgI","FlgJ","FlgK","FlgL","FlgAN",)"
      R"("当初予算","補正額１","補正額２","補正額３","補正額４","補正額５","予算","前年度予算","予算増減額","期首繰越",)"
      R"("前残高","借方","貸方","残高","残高合計","差異","比","次年度予算","予算増減額２","注記","注記２","前年実績",)"
      R"("差異２","実績比")"
      "\n"
      R"("11100","現金",0,1,0,,,,1,,,,,,,0,0,0,0,0,0,0,0,0,1000,1300,200.5,0,200.5,1500.5,200.5,,,,,,,,)"
      "\n"
      R"("40000","【収益】",9,2,1,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,)"
      "\n"
      R"("41100","会費収益",0,2,1,,,,,,,,,,,0,0,0,0,0,0,500,0,0,0,300,0,200.5,200.5,500.5,0.5,100.1,,,,,,,)"
      "\n");

  r = run(totals("--division 1 --table kamoku2"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(
      r.out,
      R"("SNo","科目名","FlgA","FlgB","FlgC","FlgD","FlgE","FlgF","FlgG","FlgH","FlgI","FlgJ","FlgK","FlgL","FlgAN",)"
      R"("当初予算","補正額１","補正額２","補正額３","補正額４","補正額５","予算","前年度予算","予算増減額","期首繰越",)"
      R"("前残高","借方","貸方","残高","残高合計","差異","比","次年度予算","予算増減額２","注記","注記２","code")"
      "\n"
      R"(100,"会費収入",0,2,1,,,,,,,,,,,0,0,0,0,0,0,0,0,0,0,300,0,200.5,200.5,500.5,-500.5,,,,,,"41100")"
      "\n"
      R"(200,"前期末支払資金残高",10,2,1,,,,,,,,,,,0,0,0,0,0,0,0,0,0,0,1000,0,0,0,1000,-1000,,,,,,"#1020")"
      "\n");

  r = run(totals("--division 1 --table hojokamoku"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // The sub-account repeats cash's movement, but its blank 予算, 貸方, 差異 and 比 print as empty cells
  // rather than 0.
  EXPECT_EQ(
      r.out,
      R"("kamoku_CD","hojo_CD","補助科目名","予算","期首繰越","前残高","借方","貸方","残高","残高合計","差異","比")"
      "\n"
      R"("11100","001","手元現金",,1000,1300,200.5,,200.5,1500.5,,)"
      "\n");

  r = run(totals("--division 1 --table WTBL7"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // Rows are grouped by code and 摘要. May's line '会費／5月' falls under 会費 with 300 in kin0, before
  // the period. June's line has no 摘要, so it falls under その他 with 200.5: kinL for cash, the debit,
  // and kinR for 41100, the credit.
  EXPECT_EQ(r.out, R"("code","FlgC","FlgH","tekiyoumei","kin0","kinL","kinR","kin1","kin2","Cnt")"
                   "\n"
                   R"("11100",0,,"その他",0,200.5,0,200.5,200.5,1)"
                   "\n"
                   R"("11100",0,,"会費",300,0,0,300,0,1)"
                   "\n"
                   R"("41100",1,,"その他",0,0,200.5,200.5,200.5,1)"
                   "\n"
                   R"("41100",1,,"会費",300,0,0,300,0,1)"
                   "\n");
}

TEST_F(TotalsCli, OptionsStatementsAndDivisionZero) {
  // Only adjustment vouchers: the June receipt is not one, so it moves before the period.
  Result r = run(totals("--division 1 --adjust 2 --unsettled 1 --table hojokamoku"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // With June's line counted before the period, 前残高 becomes 1000 + 300 + 200.5 = 1500.5, and 残高 is
  // 0.
  EXPECT_NE(r.out.find(R"("11100","001","手元現金",,1000,1500.5,,,0,1500.5,,)"), std::string::npos) << r.out;

  r = run(totals("--division 1 --statements --table kamoku"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // Cash's 差異 is 1500.5 − 1000 = 500.5 here, against 200.5 without --statements.
  EXPECT_NE(r.out.find(",1000,1300,200.5,0,200.5,1500.5,500.5,"), std::string::npos)
      << r.out;  // 差異 from 期首繰越
}

TEST_F(TotalsCli, DivisionZeroNeedsAChoiceThenReadsTheTotal) {
  // No division is chosen for the total: no figures, whatever the work folder holds.
  ASSERT_EQ(run(totals("--division 1 --table kamoku"), false).code, 0);
  const std::string trial = "trial-balance --home '" + home.string() + "' --division 0";
  // Each command (totals in both modes and trial-balance) exits 1 and prints nothing on standard
  // output; the consolidation message shows only once stderr is merged.
  for (const std::string& args :
       {totals("--division 0 --table kamoku"), totals("--division 0 --statements --table kamoku2"), trial}) {
    SCOPED_TRACE(args);
    Result out = run(args, false);
    EXPECT_EQ(out.code, 1);
    EXPECT_EQ(out.out, "");
    Result all = run(args);
    EXPECT_EQ(all.out, std::string(y5::totals::kMsgNoConsolidation) + "\n");
  }
  // trial-balance still succeeds for a real division, so the refusal applies only to division 0.
  EXPECT_EQ(run("trial-balance --home '" + home.string() + "' --division 1", false).code, 0);

  // Division 1 chosen alone: the total's tables hold division 1's figures.
  {
    y5::store::Database db(home / "data" / "data.sqlite3");
    // F1 = 1 on BUMON code 1 picks division 1 for the total. The B_ID 0 master rows copy division
    // 1's chart without 期首繰越 or 予算.
    db.exec(R"(UPDATE "BUMON" SET "F1" = 1 WHERE "code" = 1;
      INSERT INTO "Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG")
        SELECT 0, "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG" FROM "Mkamoku" WHERE "B_ID" = 1;
      INSERT INTO "Mkamoku2" ("B_ID", "SNo", "code", "科目名", "FlgA", "FlgB", "FlgC")
        SELECT 0, "SNo", "code", "科目名", "FlgA", "FlgB", "FlgC" FROM "Mkamoku2" WHERE "B_ID" = 1;
      INSERT INTO "Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名")
        SELECT 0, "kamoku_CD", "hojo_CD", "補助科目名" FROM "Mhojokamoku" WHERE "B_ID" = 1)");
  }
  // Each table is compared whole against the division-1 run for the same period.
  for (const char* table : {"kamoku", "kamoku2", "hojokamoku"}) {
    SCOPED_TRACE(table);
    const Result one = run(totals("--division 1 --table " + std::string(table)), false);
    const Result total = run(totals("--division 0 --table " + std::string(table)), false);
    ASSERT_EQ(total.code, 0) << total.out;
    EXPECT_EQ(total.out, one.out);
  }
}

TEST_F(TotalsCli, BadArguments) {
  // Each of these is a usage error (exit 2) with the totals usage text: an unknown table, division
  // 21, --adjust 3, --adjust together with --statements, and --unsettled 2.
  for (const char* args :
       {"--division 1 --table bogus", "--division 21 --table kamoku",
        "--division 1 --table kamoku --adjust 3", "--division 1 --statements --adjust 2 --table kamoku",
        "--division 1 --table kamoku --unsettled 2"}) {
    Result r = run(totals(args));
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("usage: y5cli totals"), std::string::npos) << r.out;
  }
  // An impossible date such as February 30 is also a usage error.
  Result r = run("totals --home '" + home.string() +
                 "' --division 1 --from 2025-02-30 --to 2025-06-30 --table kamoku");
  EXPECT_EQ(r.code, 2) << r.out;
  // A from-date as early as 1989 is refused with exit 2 as well.
  r = run("totals --home '" + home.string() +
          "' --division 1 --from 1989-04-01 --to 2025-06-30 --table kamoku");
  EXPECT_EQ(r.code, 2) << r.out;
  // A home that does not exist is a run failure (exit 1), not a usage error.
  r = run("totals --home '" + (dir / "missing").string() +
          "' --division 1 --from 2025-06-01 --to 2025-06-30 --table kamoku");
  EXPECT_EQ(r.code, 1) << r.out;
}

}  // namespace
