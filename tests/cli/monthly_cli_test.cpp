/*
 * Checks the monthly command's tukibetu and tukibetu2 tables, in change mode (0) and cumulative
 * mode (1), on a small division 1. It also covers the adjustment switch, a PDF of one statement
 * and argument refusals. Each test gets a fresh home from SetUp, and monthly() fixes the period
 * end at 2025-06-30.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

using Result = y5::testing::CliResult;

// With the flag left true, the refusal tests find the command's messages in r.out.
Result run(const std::string& args, bool withStderr = true) {
  return y5::testing::RunCli(args, withStderr);
}

// Division 1 of a fiscal year from 2025-04-01: cash and an income account, the income's fund line
// and the opening-funds line; receipts in April and June, and one in July after the period end.
class MonthlyCli : public ::testing::Test {
 protected:
  // Cash opens at 1000. Row 40000 is a FlgA 9 heading. 41100 has a budget of 500. The June receipt
  // carries FlgU 1, and the July receipt of 50 falls after --to.
  void SetUp() override {
    home = dir / "home";
    ASSERT_EQ(run("init --home '" + home.string() + "' --data data").code, 0);
    y5::store::Database db(home / "data" / "data.sqlite3");
    db.exec(R"(UPDATE "Head" SET "会計期首" = '2025-04-01';
      INSERT INTO "Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG", "期首繰越", "予算") VALUES
        (1, '11100', '現金', 0, 1, 0, 1, 1000, NULL), (1, '40000', '【収益】', 9, 2, 1, NULL, NULL, NULL),
        (1, '41100', '会費収益', 0, 2, 1, NULL, NULL, 500);
      INSERT INTO "Mkamoku2" ("B_ID", "SNo", "code", "科目名", "FlgA", "FlgB", "FlgC") VALUES
        (1, 100, '41100', '会費収入', 0, 2, 1), (1, 200, '#1020', '前期末支払資金残高', 10, 2, 1);
      INSERT INTO "denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgT", "FlgU")
        VALUES (10001, 1, '2025-04-10', '11100', '41100', 300, 300, 1, NULL),
               (10002, 1, '2025-06-10', '11100', '41100', 200, 200, 1, 1),
               (10003, 1, '2025-07-10', '11100', '41100', 50, 50, 1, NULL))");
  }
  std::string monthly(const std::string& more) {
    // A fixed --to of 2025-06-30 keeps the July voucher out of every figure.
    return "monthly --home '" + home.string() + "' --division 1 --to 2025-06-30 " + more;
  }

  y5::testing::TempDir dir;
  std::filesystem::path home;
};

// Fifteen month columns, M1 to M15, follow the budget and balance columns.
constexpr const char* kHeader =
    R"("code","科目名","FlgA","FlgB","FlgC","FlgD","FlgE","FlgF","FlgG","FlgH","FlgI","FlgJ","FlgK","FlgL","FlgAN",)"
    R"("予算","前残高","月合計","予算差異","M1","M2","M3","M4","M5","M6","M7","M8","M9","M10","M11","M12","M13",)"
    R"("M14","M15")"
    "\n";

TEST_F(MonthlyCli, PrintsEitherModeOneColumnPerMonth) {
  // In mode 0, cash shows 前残高 1000 and a 月合計 of 500 (300 + 200), with 300 in M1 (April) and 200 in
  // M3 (June). The July 50 is absent. The heading row is all blank.
  Result r = run(monthly("--table tukibetu"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, std::string(kHeader) +
                       R"("11100","現金",0,1,0,,,,1,,,,,,,,1000,500,,300,,200,,,,,,,,,,,,500)"
                       "\n"
                       R"("40000","【収益】",9,2,1,,,,,,,,,,,,,,,,,,,,,,,,,,,,,)"
                       "\n"
                       R"("41100","会費収益",0,2,1,,,,,,,,,,,500,,500,,300,,200,,,,,,,,,,,,500)"
                       "\n");

  // "累　計" without the adjustment voucher of June.
  r = run(monthly("--mode 1 --adjust 1 --table tukibetu"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find(R"("11100","現金",0,1,0,,,,1,,,,,,,,1000,,,1300,1300,1300,,,,,,,,,,,,3900)"),
            std::string::npos)
      << r.out;

  r = run(monthly("--mode 1 --table tukibetu2"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find(R"(100,"会費収入",0,2,1,,,,,,,,,,,,,,,300,300,500,)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"(200,"前期末支払資金残高",10,2,1,,,,,,,,,,,,1000,,,1000,1000,1000,)"),
            std::string::npos)
      << r.out;
}

// "印　刷　Ａ" of the chosen statement into a PDF file, besides the table.
TEST_F(MonthlyCli, PrintsTheStatementAsPdf) {
  const auto pdf = dir / "pl.pdf";
  // The fonts library keeps caches the leak checker of the test build reports.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  Result r = run(monthly("--mode 1 --table tukibetu --statement pl --pdf '" + pdf.string() + "'"), false);
  // The variable is removed again so that later tests start without it.
  unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find(R"("41100","会費収益")"), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // More than 1000 bytes shows that pages were actually drawn, not just an empty file made.
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

TEST_F(MonthlyCli, RefusesBadArguments) {
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"--table kamoku", "--table must be tukibetu or tukibetu2"},
      {"--mode 2 --table tukibetu", "--mode must be a whole number from 0 to 1"},
      {"--adjust 2 --table tukibetu", "--adjust must be a whole number from 0 to 1"},
      {"--table tukibetu --pdf x.pdf --statement all", "--statement must be bs, pl or cf"},
  };
  // Each bad argument must exit 2 and print its own message.
  for (const Case& c : cases) {
    Result r = run(monthly(c.args));
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

}  // namespace
