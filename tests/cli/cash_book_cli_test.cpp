/*
 * Checks the cash-book command on a small year built by hand: its CSV of book rows, its balance
 * line, and the refusals it shares with the screen. SetUp runs init, then writes the header date,
 * three accounts, division 1's copies of them and four vouchers straight into data.sqlite3. book()
 * fixes the division, cash account 11100 and the May period, so each test adds only its extra
 * options.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

using Result = y5::testing::CliResult;

// withStderr defaults to true so that error messages land in out, where the refusal cases search
// for them.
Result run(const std::string& args, bool withStderr = true) {
  return y5::testing::RunCli(args, withStderr);
}

// Division 1 of a year from 2025-04-01: cash (a fund account, 1,000 brought in), an income and an
// expense account; a receipt before the period, one in it, a payment and a compound line.
class CashBookCli : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir / "home";
    ASSERT_EQ(run("init --home '" + home.string() + "' --data data").code, 0);
    y5::store::Database db(home / "data" / "data.sqlite3");
    // Voucher 10001 (April 10) falls before the May period, so it moves the carried balance rather
    // than printing a row. 10004 has 70 on the left and 60 on the right.
    db.exec(R"(UPDATE "Head" SET "会計期首" = '2025-04-01';
      INSERT INTO "kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG") VALUES
        ('11100', '現　金', 0, 1, 0, 1), ('41100', '会費収益', 0, 2, 1, NULL), ('51100', '消耗品費', 0, 2, 0, NULL);
      INSERT INTO "Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG", "期首繰越") VALUES
        (1, '11100', '現　金', 0, 1, 0, 1, 1000), (1, '41100', '会費収益', 0, 2, 1, NULL, NULL),
        (1, '51100', '消耗品費', 0, 2, 0, NULL, NULL);
      INSERT INTO "denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "tekiyou1", "FlgT")
      VALUES (10001, 1, '2025-04-10', '11100', '41100', 100, 100, NULL, 1),
             (10002, 1, '2025-05-10', '11100', '41100', 5000, 5000, '会費', 1),
             (10003, 1, '2025-05-12', '51100', '11100', 300, 300, '文具', 1),
             (10004, 1, '2025-05-13', '11100', '41100', 70, 60, NULL, 1))");
  }
  std::string book(const std::string& more) {
    return "cash-book --home '" + home.string() +
           "' --division 1 --account 11100 --from 2025-05-01 --to 2025-05-31 " + more;
  }

  y5::testing::TempDir dir;
  std::filesystem::path home;
};

TEST_F(CashBookCli, PrintsTheBookRowsAndTheBalances) {
  // Only 10002 and 10003 print. Income shows in Ikingaku and payments in Okingaku, with the
  // counter account's name appended.
  Result r = run(book(""), false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(
      r.out,
      R"("SNo","Sub_No","hizuke","ACode","AHCode","BCode","BHcode","Okingaku","Ikingaku","tekiyou1","tekiyou2",)"
      R"("LflgS","RflgS","FlgT","FlgU","FlgV","FlgW","科目名","補助科目名")"
      "\n"
      R"(10002,1,2025-05-10,"11100","","41100","",,5000,"会費","",,,1,,,,"会費収益","")"
      "\n"
      R"(10003,1,2025-05-12,"11100","","51100","",300,,"文具","",,,1,,,,"消耗品費","")"
      "\n");
  r = run(book("--balances"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // Worked figures: carried 1000 + 100 (April) = 1100. Income 5000 + 70 (10004's left amount) =
  // 5070. Payments 300. Balance 1100 + 5070 − 300 = 5870. The count is 2, matching the printed
  // rows rather than the three May vouchers.
  EXPECT_EQ(r.out, "\"繰越金\",\"収入\",\"支出\",\"残高\",\"件数\"\n1100,5070,300,5870,2\n");
}

// Refusals the screen makes (an account that is not a fund account, a missing sub account) exit
// with 1 and print its message. Argument errors (reversed dates, no --account) exit with 2.
TEST_F(CashBookCli, RefusesWhatTheScreenRefuses) {
  struct Case {
    std::string args;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"cash-book --home '" + home.string() +
           "' --division 1 --account 41100 --from 2025-05-01 --to 2025-05-31",
       1, "現預金科目【41100】がありません。"},
      {"cash-book --home '" + home.string() +
           "' --division 1 --account 11100 --sub 001 --from 2025-05-01 --to 2025-05-31",
       1, "補助科目【11100-001】がありません。"},
      {"cash-book --home '" + home.string() +
           "' --division 1 --account 11100 --from 2025-05-31 --to 2025-05-01",
       2, "--to must not be before --from"},
      {"cash-book --home '" + home.string() + "' --division 1 --from 2025-05-01 --to 2025-05-31", 2,
       "missing --account"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

}  // namespace
