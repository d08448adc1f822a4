/*
 * Runs the tax command on a fresh home for each test. SetUp initialises the home, sets the year
 * start and PM3 to 0, and inserts three accounts and two vouchers for division 1. Tests may then
 * add vouchers or set PM3 to 1 before running. CSV lines are matched verbatim, so the expected
 * strings fix both the quoting and the figures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

using Result = y5::testing::CliResult;

// Includes stderr by default. Tests pass false when parsing stdout, and pass the default when
// rerunning for a failure message.
Result run(const std::string& args, bool withStderr = true) {
  return y5::testing::RunCli(args, withStderr);
}

// Division 1 from 2025-04-01: taxable sales of 1,100,000 and a taxable purchase of 330,000 in May.
class TaxCli : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir / "home";
    ASSERT_EQ(run("init --home '" + home.string() + "' --data data").code, 0);
    y5::store::Database db(home / "data" / "data.sqlite3");
    // Both vouchers fall in May of the year starting 2025-04-01. The sale credits 41100 and the
    // purchase debits 51100, each against 現金 11100.
    db.exec(R"(UPDATE "Head" SET "会計期首" = '2025-04-01', "PM3" = 0;
      INSERT INTO "Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgF") VALUES
        (1, '11100', '現金', 0, 1, 0, NULL), (1, '41100', '事業収益', 0, 2, 1, 1),
        (1, '51100', '給食費', 0, 2, 0, 1);
      INSERT INTO "denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "RflgS", "LflgS",
                              "tekiyou1", "FlgT")
        VALUES (10001, 1, '2025-05-10', '11100', '41100', 1100000, 1100000, 1, NULL, '売上', 1),
               (10002, 1, '2025-05-11', '51100', '11100', 330000, 330000, NULL, 1, '食材', 1))");
  }
  std::string tax(const std::string& more) {
    return "tax --home '" + home.string() + "' --division 1 --from 2025-04-01 --to 2026-03-31 " + more;
  }

  y5::testing::TempDir dir;
  std::filesystem::path home;
};

TEST_F(TaxCli, PrintsTheWorksheet) {
  const Result r = run(tax(""), false);
  // On failure, the run is repeated with stderr so the message shows why it failed.
  ASSERT_EQ(r.code, 0) << run(tax("")).out;
  // ① 78,000; ② = 330,000 × 78/1100 = 23,400; ⑥ 54,600; ⑦ 54,600 × 22/78 = 15,400.
  for (const char* line :
       {"\"(1)\",\"\",\"\",1100000\n", "\"(1b)\",\"\",\"\",1000000\n", "\"X\",\"\",\"\",1.0000\n",
        "\"①\",\"\",\"\",78000\n", "\"②\",\"\",\"\",23400\n", "\"⑥\",\"\",\"\",54600\n",
        "\"⑦\",\"\",\"\",15400\n", "\"⑧\",\"\",\"\",70000\n", "\"T\",\"10%\",\"\",1000000\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  EXPECT_EQ(r.out.rfind("\"line\",\"rate\",\"share\",\"value\"\n", 0), 0u);
  // Line ②a appears only under --allocation B, where it carries the same 23,400.
  EXPECT_EQ(r.out.find("②a"), std::string::npos);
  EXPECT_NE(run(tax("--allocation B"), false).out.find("\"②a\",\"\",\"\",23400\n"), std::string::npos);
}

TEST_F(TaxCli, PrintsTheWorkTables) {
  const Result r = run(tax("--table WTBL9"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // Each voucher is listed at 10%. The sale's 1,100,000 gives 100,000 in kin4 and the purchase's
  // 330,000 gives 30,000 in kin3, each as amount × 10/110.
  EXPECT_EQ(
      r.out,
      "\"SNo\",\"code\",\"zeiritu\",\"koujo\",\"kamoku\",\"tekiyo\",\"kin1\",\"kin2\",\"kin3\",\"kin4\","
      "\"kin5\",\"hizuke\",\"kubun\"\n"
      "1,\"41100\",\"10%\",100,\"事業収益\",\"売上\",,1100000,,100000,,2025-05-10,\n"
      "2,\"51100\",\"10%\",100,\"給食費\",\"食材\",,330000,30000,,,2025-05-11,\n");
}

// A purchase without a qualified invoice in May 2025 deducts 80 % of its tax.
TEST_F(TaxCli, WorksheetSplitsPurchasesByDeductibleShare) {
  {
    y5::store::Database db(home / "data" / "data.sqlite3");
    db.exec(
        R"(INSERT INTO "denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "LflgS",
                                       "tekiyou1", "FlgT")
               VALUES (10003, 1, '2025-05-12', '51100', '11100', 110000, 110000, 15, '食材', 1))");
  }
  const Result r = run(tax(""), false);
  ASSERT_EQ(r.code, 0) << run(tax("")).out;
  // ② = 330,000 × 78/1100 + trunc(110,000 × 78/1100 × 80/100) = 23,400 + 6,240.
  for (const char* line : {"\"(5)\",\"\",\"\",440000\n", "\"(5)\",\"10%\",\"100\",330000\n",
                           "\"(5)\",\"10%\",\"80\",110000\n", "\"②\",\"\",\"\",29640\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  const Result table = run(tax("--table WTBL9a"), false);
  // WTBL9a shows the 80 share on the 51100 line.
  EXPECT_NE(table.out.find("\"51100\",\"10%\",80,"), std::string::npos) << table.out;
}

// A year on the simplified method: the summary by default.
TEST_F(TaxCli, SimplifiedMethodPrintsTheSummary) {
  {
    y5::store::Database db(home / "data" / "data.sqlite3");
    // Setting PM3 to 1 turns this year into the simplified method.
    db.exec(R"(UPDATE "Head" SET "PM3" = 1)");
  }
  const Result r = run(tax(""), false);
  ASSERT_EQ(r.code, 0) << run(tax("")).out;
  EXPECT_EQ(r.out.rfind("\"row\",\"class\",\"rate\",\"value\"\n", 0), 0u);
  // 1,100,000 / 1.1 × 0.1 × 1/10; the purchase of 330,000 counts in class 1 too: 3,000.
  EXPECT_NE(r.out.find("\"合計（税込）\",1,\"10%\",1430000\n"), std::string::npos) << r.out;
  // Class 1 tax is 10,000 on the sale plus 3,000 on the purchase, which gives 13,000.
  EXPECT_NE(r.out.find("\"消費税\",1,\"10%\",13000\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"消費税合計\",,\"\",13000\n"), std::string::npos) << r.out;
  // --method principle must still run on this simplified year.
  EXPECT_EQ(run(tax("--method principle"), false).code, 0);
}

TEST_F(TaxCli, RefusesWhatItCannotRun) {
  // Allocation C, a table outside the tax tables, and a work table under the simplified method are
  // all usage errors, with exit code 2.
  EXPECT_EQ(run(tax("--allocation C")).code, 2);
  EXPECT_EQ(run(tax("--table kamoku")).code, 2);
  EXPECT_EQ(run(tax("--method simplified --table WTBL9a")).code, 2);
  // The consolidated total needs a choice of divisions.
  EXPECT_EQ(run("tax --home '" + home.string() + "' --division 0 --from 2025-04-01 --to 2026-03-31").code, 1);
}

}  // namespace
