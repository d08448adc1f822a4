/*
 * Checks the renumber, replace-tax, delete and set-tax subcommands of voucher-tool against a home
 * seeded with four voucher lines. Without --yes a command prints how many vouchers and lines it
 * would touch and leaves the data file's bytes unchanged; with --yes it changes the rows.
 * numbers() reads every line back as SNo-Sub_No:LflgS in number order, so each change can be
 * checked as one string. Refusals exit 1 with a single message and usage errors exit 2, and
 * neither touches the file.
 */
#include <gtest/gtest.h>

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

// A year with three vouchers of division 1 and one of division 2, numbered out of date order.
class VoucherToolCli : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir / "home";
    ASSERT_EQ(run("init --home '" + home.string() + "' --data data").code, 0);
    y5::store::Database db(home / "data" / "data.sqlite3");
    // Voucher 10003 has two lines dated April 10 and voucher 10001 one line dated May 10, so in
    // date order 10003 comes first. Voucher 20001 belongs to division 2 (FlgT 2).
    db.exec(R"(INSERT INTO "kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgF") VALUES
                 ('11100', '現　金', 0, 1, 0, NULL), ('51100', '消耗品費', 0, 2, 0, 1);
               INSERT INTO "denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "LflgS", "FlgT")
               VALUES (10003, 1, '2025-04-10', '51100', '11100', 100, 100, 1, 1),
                      (10003, 2, '2025-04-10', '51100', '11100', 100, 100, 1, 1),
                      (10001, 1, '2025-05-10', '51100', '11100', 300, 300, 2, 1),
                      (20001, 1, '2025-04-20', '51100', '11100', 70, 70, 1, 2))");
    // Every opening seals the history rows written since the last one (these lines' rows among
    // them): one opening first, so that the runs below start from a sealed folder.
    ASSERT_EQ(run("vouchers --home '" + home.string() + "' --to 0").code, 0);
  }
  std::string tool(const std::string& more) { return "voucher-tool --home '" + home.string() + "' " + more; }
  std::string dataBytes() { return y5::testing::FileBytes(home / "data" / "data.sqlite3"); }
  // The ordered subquery gives group_concat a fixed order, for example '10001-1:1 10001-2:1'. A
  // NULL LflgS prints as nothing after the colon.
  std::string numbers() {
    y5::store::Database db(home / "data" / "data.sqlite3");
    auto st = db.prepare(R"(SELECT group_concat("SNo" || '-' || "Sub_No" || ':' || ifnull("LflgS", ''), ' ')
                            FROM (SELECT * FROM "denpyou1" ORDER BY "SNo", "Sub_No"))");
    st.step();
    return st.getText(0);
  }

  y5::testing::TempDir dir;
  std::filesystem::path home;
};

TEST_F(VoucherToolCli, WithoutYesPrintsTheCountsAndChangesNothing) {
  const std::string before = dataBytes();
  Result r = run(tool("renumber --mode 1"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // Renumber reports 3 vouchers (10003, 10001 and 20001) and all 4 lines.
  EXPECT_EQ(r.out, "vouchers,lines\n3,4\n");
  r = run(tool("replace-tax --old 1 --new 11"), false);
  // Only lines with LflgS 1 match --old 1: three lines in two vouchers, 10003 and 20001.
  EXPECT_EQ(r.out, "vouchers,lines\n2,3\n");
  EXPECT_EQ(dataBytes(), before);
}

TEST_F(VoucherToolCli, WithYesRuns) {
  Result r = run(tool("renumber --mode 1 --yes"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // The April voucher 10003 becomes 10001 and the May voucher becomes 10002; 20001 keeps its
  // number in division 2.
  EXPECT_EQ(numbers(), "10001-1:1 10001-2:1 10002-1:2 20001-1:1");
  // --yes is also accepted before the subcommand.
  r = run(tool("--yes replace-tax --old 1 --new 11"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(numbers(), "10001-1:11 10001-2:11 10002-1:2 20001-1:11");
  r = run(tool("delete --from 10002 --to 10002 --yes"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  // Delete reports what it removed: one voucher with one line.
  EXPECT_EQ(r.out, "vouchers,lines\n1,1\n");
  EXPECT_EQ(numbers(), "10001-1:11 10001-2:11 20001-1:11");
}

TEST_F(VoucherToolCli, RefusalsAndBadArguments) {
  const std::string before = dataBytes();
  Result r = run(tool("delete --from x --to 3 --yes"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "伝票番号の範囲には半角数字の整数を入力してください。\n");
  r = run(tool("delete --from 30000 --to 30001 --yes"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "対象となる伝票がありません。処理を中止します。\n");
  // An unknown mode, an unknown subcommand and set-tax without a voucher range are all usage
  // errors (exit 2).
  EXPECT_EQ(run(tool("renumber --mode 2")).code, 2);
  r = run(tool("shuffle --yes"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("set-tax --action set|clear|clear-all"), std::string::npos);
  EXPECT_EQ(run(tool("set-tax --action set --from 2025-04-01 --to 2025-04-30 --yes")).code, 2);  // no range
  // None of the refused runs wrote to the file.
  EXPECT_EQ(dataBytes(), before);
}

}  // namespace
