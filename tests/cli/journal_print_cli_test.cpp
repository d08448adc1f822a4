#include <gtest/gtest.h>

#include <string>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

using Result = y5::testing::CliResult;

// Division 1 of a year from 2025-04-01: cash and an expense account; a voucher of two lines.
class JournalPrintCli : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir / "home";
    ASSERT_EQ(y5::testing::RunCli("init --home '" + home.string() + "' --data data").code, 0);
    y5::store::Database db(home / "data" / "data.sqlite3");
    db.exec(R"(UPDATE "Head" SET "会計期首" = '2025-04-01';
      INSERT INTO "kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG") VALUES
        ('11100', '現　金', 0, 1, 0, 1), ('51100', '消耗品費', 0, 2, 0, 0);
      INSERT INTO "Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG") VALUES
        (1, '11100', '現　金', 0, 1, 0, 1), (1, '51100', '消耗品費', 0, 2, 0, 0);
      INSERT INTO "denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "tekiyou1", "FlgT")
      VALUES (10001, 1, '2025-05-10', '51100', '11100', 300, 300, '文具', 1),
             (10001, 3, '2025-05-10', '51100', '11100', 50, 50, NULL, 1))");
  }
  // Every call prints division 1; `more` supplies the layout and the period or voucher.
  std::string print(const std::string& more) {
    return "journal-print --home '" + home.string() + "' --division 1 " + more;
  }

  y5::testing::TempDir dir;
  std::filesystem::path home;
};

TEST_F(JournalPrintCli, PrintsThePrintTable) {
  Result r = y5::testing::RunCli(print("--layout 3 --from 2025-05-01 --to 2025-05-31"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string head =
      R"("SNo1","SNo2","SNo","Sub_No","hizuke","Lcode","Rcode","LHcode","RHcode","Lkamoku","Rkamoku","LHkamoku",)"
      R"("RHkamoku","Lkingaku","Rkingaku","tekiyou1","tekiyou2","Bumonmei","LflgS","RflgS","FlgT","FlgU","FlgV",)"
      R"("FlgW","FlgC")"
      "\n";
  // The output must begin with this exact header.
  ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out;
  const std::string body = r.out.substr(head.size());
  EXPECT_EQ(
      body.substr(0, body.find('\n')),
      R"(1,1,10001,1,2025-05-10,"51100","11100","","","消耗品費","現金","","",300,300,"文具","","",,,1,,,,0)");
  // The padding row for Sub_No 2 keeps only SNo1 1, SNo2 2 and the voucher number 10001.
  EXPECT_NE(body.find(R"(1,2,10001,,,"","","","","","","","",,,"","","",,,,,,,)"), std::string::npos);
  // Seven rows: lines 1 and 3 with padding between and after.
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 7);
  // The single voucher whatever the period.
  r = y5::testing::RunCli(print("--layout 5 --single 10001"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // Three lines in all, counting the header.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
}

TEST_F(JournalPrintCli, Refusals) {
  struct Case {
    std::string more;
    int code;
  };
  // Layout 7, a non-numeric layout and an unknown --kinds are argument errors (2). Font size 0
  // gets past parsing and is refused by the command (1).
  for (const Case& c : std::vector<Case>{{"--layout 7 --from 2025-05-01 --to 2025-05-31", 2},
                                         {"--layout 1 --from 2025-05-01 --to 2025-05-31 --font-size 0", 1},
                                         {"--layout journal --from 2025-05-01 --to 2025-05-31", 2},
                                         {"--layout 1 --from 2025-05-01 --to 2025-05-31 --kinds maybe", 2}}) {
    EXPECT_EQ(y5::testing::RunCli(print(c.more)).code, c.code) << c.more;
  }
}

// Division 0 prints the vouchers of the divisions marked for the total from the data folder: no
// consolidated work tables are needed, so nothing asks for 合計処理 first.
TEST_F(JournalPrintCli, DivisionZeroPrintsTheMarkedDivisions) {
  {
    y5::store::Database db(home / "data" / "data.sqlite3");
    // The block closes this handle before the command opens the same file.
    db.exec(R"(UPDATE "BUMON" SET "F1" = 1 WHERE "code" = 1)");
  }
  const Result r = y5::testing::RunCli("journal-print --home '" + home.string() +
                                           "' --division 0 --layout 3 --from 2025-05-01 --to 2025-05-31",
                                       false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find(R"("51100","11100")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("文具")"), std::string::npos) << r.out;
}

}  // namespace
