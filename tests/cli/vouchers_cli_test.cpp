/*
 * Exercises the vouchers, export-vouchers, import-vouchers and import-external commands against a
 * year in per-division numbering (PM1 1), holding voucher 10001 of division 1 and voucher 20001 of
 * division 2. Listings are CSV with the kHeader columns: codes and text are quoted with inner
 * quotes doubled, numbers and dates are bare, and NULLs are empty. An import prints the target
 * division's lines afterwards, so the tests read the numbers given to appended vouchers from that
 * output. A refusal exits 1 with one message and leaves the listing unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cli/cli_run.h"
#include "fixtures/files.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

using Result = y5::testing::CliResult;

Result run(const std::string& args, bool withStderr = true) {
  return y5::testing::RunCli(args, withStderr);
}

// A year in per-division numbering with a voucher of division 1 and one of division 2.
class VouchersCli : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir / "home";
    ASSERT_EQ(run("init --home '" + home.string() + "' --data data").code, 0);
    y5::store::Database db(home / "data" / "data.sqlite3");
    // PM1 1 selects per-division numbering. The first tekiyou1 holds quotes and a comma, to test
    // CSV escaping.
    db.exec(R"(UPDATE "Head" SET "会計期首" = '2025-04-01', "PM1" = 1;
      INSERT INTO "denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "tekiyou1", "FlgT")
      VALUES (10001, 1, '2025-04-10', '11100', '41100', 100, 100, '会費 "春", 前納', 1),
             (10001, 2, '2025-04-10', '11100', '41100', 5, 5, NULL, 1),
             (20001, 1, '2025-05-10', '51100', '11100', 300, 300, '文具', 2))");
  }
  std::string h() const { return "--home '" + home.string() + "' "; }

  y5::testing::TempDir dir;
  std::filesystem::path home;
};

const char* const kHeader =
    R"("SNo","Sub_No","hizuke","Lcode","Rcode","LHcode","RHcode","Lkingaku","Rkingaku","tekiyou1","tekiyou2",)"
    R"("LflgS","RflgS","FlgT","FlgU","FlgV","FlgW")";

TEST_F(VouchersCli, ExportThenAppendIntoAnotherDivision) {
  Result r = run("vouchers " + h() + "--division 1", false);
  ASSERT_EQ(r.code, 0) << r.out;
  // The division-1 listing leaves out 20001. The quotes in tekiyou1 come back doubled inside a
  // quoted field, while hizuke stays unquoted.
  EXPECT_EQ(r.out, std::string(kHeader) + "\n" +
                       R"(10001,1,2025-04-10,"11100","41100",,,100,100,"会費 ""春"", 前納",,,,1,,,)" + "\n" +
                       R"(10001,2,2025-04-10,"11100","41100",,,5,5,,,,,1,,,)" + "\n");

  const auto file = dir / "out.csv";
  r = run("export-vouchers " + h() + "--from 10001 --to 10001 --out '" + file.string() + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  // Only the start of the file is checked: it begins with the quoted header.
  EXPECT_EQ(y5::testing::FileBytes(file).substr(0, 8), "\"SNo\",\"S");

  // The file's lines carry division 1: division 3 takes none of them.
  r = run("import-vouchers " + h() + "--file '" + file.string() + "' --mode 1 --division 3", false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, std::string(kHeader) + "\n");
  // Appended to division 1, the voucher takes the next number, 10002, and keeps its Sub_No,
  // amounts and text.
  r = run("import-vouchers " + h() + "--file '" + file.string() + "' --mode 1 --division 1", false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("\n10002,1,2025-04-10,\"11100\",\"41100\",,,100,100,\"会費 \"\"春\"\", 前納\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n10002,2,"), std::string::npos) << r.out;
}

// In the corporation's numbering every line with a division is taken, numbered after the highest.
TEST_F(VouchersCli, AppendInCorporationNumbering) {
  {
    y5::store::Database db(home / "data" / "data.sqlite3");
    db.exec(R"(UPDATE "Head" SET "PM1" = 0)");
  }
  const auto file = dir / "out.csv";
  ASSERT_EQ(run("export-vouchers " + h() + "--from 1 --to 999999 --out '" + file.string() + "'").code, 0);
  // Division 3 takes all three exported lines. 10001 becomes 20002 and 20001 becomes 20003,
  // numbered after the highest existing 20001, and the 20003 line keeps its FlgT 2.
  Result r = run("import-vouchers " + h() + "--file '" + file.string() + "' --mode 1 --division 3", false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("\n20002,1,2025-04-10,\"11100\",\"41100\",,,100,100,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n20002,2,2025-04-10,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n20003,1,2025-05-10,\"51100\",\"11100\",,,300,300,\"文具\",,,,2,,,"),
            std::string::npos)
      << r.out;
}

TEST_F(VouchersCli, RefusalsPrintTheMessageAndChangeNothing) {
  const std::string before = run("vouchers " + h()).out;
  const auto file = dir / "bad.csv";
  {
    std::ofstream out(file, std::ios::binary);
    out << kHeader << "\r\n10001,1,\"2025/04/10\",\"11100\",\"41100\",,,1,1,,,,,1,,,\r\n"
        << "10001,2,\"2025/04/31\",\"11100\",\"41100\",,,1,1,,,,,1,,,\r\n";
  }
  Result r = run("import-vouchers " + h() + "--file '" + file.string() + "' --mode 0 --division 1");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "3行目の「hizuke」: 日付ではありません（2025/04/31）\n");
  // A start number that is not numeric is refused with exit 1.
  r = run("export-vouchers " + h() + "--from x --to 9 --out '" + (dir / "x.csv").string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "「始点伝票番号」を6桁以内の整数で入力してください。\n");
  // An unknown import mode is a usage error (exit 2), raised before the file name is used.
  EXPECT_EQ(run("import-vouchers " + h() + "--file x --mode 2 --division 1").code, 2);
  // Comparing with the listing taken at the start shows that no refused run wrote any lines.
  EXPECT_EQ(run("vouchers " + h()).out, before);
}

TEST_F(VouchersCli, ImportsTheExternalLayout) {
  const auto file = dir / "ext.csv";
  {
    std::ofstream out(file, std::ios::binary);
    // The file starts with a header line. The line with text 'b' ends in 1 and does not appear in
    // the result below.
    out << "h\r\n2,,2025/4/1,51100,,700,11100,,700,a,\r\n2,,2025/4/1,51100,,80,11100,,80,b,1\r\n"
        << "2,,2025/4/2,51100,,9,11100,,9,c,\r\n";
  }
  Result r = run("import-external " + h() + "--file '" + file.string() + "' --division 2", false);
  ASSERT_EQ(r.code, 0) << r.out;
  // The two imported lines follow the existing 20001 as 20002 and 20003, one voucher each. Their
  // dates are rewritten from 2025/4/1 to ISO form, and FlgT is 2.
  EXPECT_EQ(r.out, std::string(kHeader) + "\n" +
                       R"(20001,1,2025-05-10,"51100","11100",,,300,300,"文具",,,,2,,,)" + "\n" +
                       R"(20002,1,2025-04-01,"51100","11100",,,700,700,"a",,,,2,,,)" + "\n" +
                       R"(20003,1,2025-04-02,"51100","11100",,,9,9,"c",,,,2,,,)" + "\n");
}

}  // namespace
