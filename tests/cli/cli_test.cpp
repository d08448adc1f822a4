/*
 * Checks y5cli's general commands against real SQLite files in a fresh TempDir. It covers init
 * creating the program, data and work folders and repeating without change, and usage errors
 * versus unusable folders. It also covers settings storing a hash instead of the master code,
 * build-division filling the work voucher table, and two concurrent demo runs on one data folder.
 * Results are read back through y5::store::Database, so the tests see what the command actually
 * wrote.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

using Result = y5::testing::CliResult;

Result run(const std::string& args, bool withStderr = true) {
  return y5::testing::RunCli(args, withStderr);
}

// A reference to Quoted, which wraps a path in single quotes for the shell line popen runs.
constexpr auto& quoted = y5::testing::Quoted;

TEST(Cli, InitMakesTheFoldersAndASecondRunChangesNothing) {
  y5::testing::TempDir dir;
  auto home = dir / "home";
  Result first = run("init --home " + quoted(home) + " --data data");
  ASSERT_EQ(first.code, 0) << first.out;
  EXPECT_EQ(first.out, "program folder: " + home.string() + "\ndata folder: " + (home / "data").string() +
                           "\nwork folder: " + (home / "WKData").string() + "\n");
  // Concatenates every object's name and SQL from sqlite_master plus one table's row count for
  // each of the three databases. Any added table, changed schema or extra row makes a later
  // snapshot differ.
  auto snapshot = [&] {
    std::string all;
    for (auto [file, table] : {std::pair{home / "program.sqlite3", "HeadM"},
                               {home / "data" / "data.sqlite3", "BUMON"},
                               {home / "WKData" / "work.sqlite3", "kamoku"}}) {
      y5::store::Database db(file);
      auto st = db.prepare("SELECT name, sql FROM sqlite_master ORDER BY name");
      while (st.step()) all += st.getText(0) + st.getText(1);
      all += y5::store::valueText(db.scalar(std::string("SELECT count(*) FROM \"") + table + "\""));
    }
    return all;
  };
  std::string before = snapshot();
  // The second run leaves out --data, so it must find the data folder recorded by the first run
  // and print exactly the same three lines.
  Result second = run("init --home " + quoted(home));  // the data folder comes from the program folder now
  ASSERT_EQ(second.code, 0) << second.out;
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(snapshot(), before);
}

TEST(Cli, BadArgumentsAndUnusableFolders) {
  y5::testing::TempDir dir;
  // No command and an unknown command are usage errors with exit 2, as are the rejected --division
  // values 21 and x below.
  EXPECT_EQ(run("").code, 2);
  EXPECT_EQ(run("frobnicate").code, 2);
  Result r = run("init --home " + quoted(dir / "h") + " --bogus 1");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("usage: y5cli init"), std::string::npos);
  EXPECT_EQ(run("build-division --home " + quoted(dir / "h") + " --division 21").code, 2);
  EXPECT_EQ(run("build-division --home " + quoted(dir / "h") + " --division x").code, 2);

  // A regular file given as --data is a folder problem, not a usage error: exit 1, the message,
  // then the path on its own line.
  std::ofstream(dir / "file") << "not a folder";
  r = run("init --home " + quoted(dir / "h") + " --data " + quoted(dir / "file"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "データパス名が不正ですので、データパス名の設定で確認してください。　\n" +
                       (dir / "file").string() + "\n");

  std::filesystem::create_directories(dir / "bad");
  // A program.sqlite3 that is not a database gives exit 1, with SQLite's "file is not a database"
  // only as the detail line.
  std::ofstream(dir / "bad" / "program.sqlite3") << "garbage garbage garbage garbage garbage garbage garbage";
  r = run("init --home " + quoted(dir / "bad"));
  EXPECT_EQ(r.code, 1);
  // Our message names the file; SQLite's own text is only the detail line below it.
  EXPECT_EQ(
      r.out,
      "ファイル【" + (dir / "bad" / "program.sqlite3").string() +
          "】はこのプログラムのデータベースではありません（別の種類のファイルです）。\n詳細: file is not a "
          "database\n");

  // Well-formed arguments on a home that does not exist give 1, not 2.
  r = run("build-division --home " + quoted(dir / "missing") + " --division 1");
  EXPECT_EQ(r.code, 1);
}

TEST(Cli, SettingsReplaceTheBuiltInSecrets) {
  y5::testing::TempDir dir;
  auto home = dir / "home";
  ASSERT_EQ(run("init --home " + quoted(home) + " --data data --corporation '社会福祉法人　あおば会'").code,
            0);
  // settings with no option, or a web link with the ftp scheme, is refused as a usage error.
  EXPECT_EQ(run("settings --home " + quoted(home)).code, 2);
  EXPECT_EQ(run("settings --home " + quoted(home) + " --web-links ftp://x").code, 2);
  Result r = run("settings --home " + quoted(home) +
                 " --master-code 4711 --default-password 2468 --web-links https://a.example/");
  ASSERT_EQ(r.code, 0) << r.out;
  y5::store::Database db(home / "program.sqlite3");
  auto st = db.prepare(R"(SELECT "法人名", "DefaultPassword", "MasterHash", "PM4", "PM5" FROM "HeadM")");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.getText(0), "社会福祉法人　あおば会");
  EXPECT_EQ(st.getText(1), "2468");
  // The stored MasterHash must not contain the code 4711 and must begin with $argon2. PM4 and PM5
  // are left NULL.
  EXPECT_EQ(st.getText(2).find("4711"), std::string::npos);
  EXPECT_EQ(st.getText(2).rfind("$argon2", 0), 0u);
  EXPECT_TRUE(st.isNull(3) && st.isNull(4));
  EXPECT_EQ(y5::store::valueText(db.scalar(R"(SELECT "S1" FROM "Regist" WHERE "ID" = 410)")),
            "https://a.example/");
}

TEST(Cli, BuildDivisionWritesTheDivisionsVoucherView) {
  y5::testing::TempDir dir;
  auto home = dir / "home";
  ASSERT_EQ(run("init --home " + quoted(home) + " --data data").code, 0);
  {
    y5::store::Database db(home / "data" / "data.sqlite3");
    // Account 41000 carries A01 = 33 and A02 = 67. The three vouchers have FlgT 0, 1 and 2.
    db.exec(R"(INSERT INTO "kamoku" ("code", "FlgB", "A01", "A02") VALUES ('41000', 2, 33, 67))");
    db.exec(
        R"(INSERT INTO "denpyou1" ("SNo", "Sub_No", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgT") VALUES
               (1, 1, '41000', '11100', 1000, 1000, 0), (10001, 1, '41000', '11100', 5, 5, 1),
               (20001, 1, '41000', '11100', 7, 7, 2))");
  }
  Result r = run("build-division --home " + quoted(home) + " --division 2");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "division 2: 2 voucher lines\n");
  y5::store::Database work(home / "WKData" / "work.sqlite3");
  auto st = work.prepare(R"(SELECT "SNo", "Lkingaku", "FlgT" FROM "denpyou1" ORDER BY "SNo")");
  std::string rows;
  while (st.step()) rows += st.getText(0) + ":" + st.getText(1) + ":" + st.getText(2) + " ";
  // For division 2, the FlgT 0 line comes out as 670, which is 1000 × 67 / 100 from A02, and gets
  // FlgT 2. The FlgT 1 voucher 10001 is left out, and 20001 keeps its 7. That makes the 2 lines
  // reported.
  EXPECT_EQ(rows, "1:670:2 20001:7:2 ");
}

// Two demos racing for one new data folder: one builds it, the other is refused with a message of
// ours (never a raw store error), and the folder holds the one whole year.
TEST(Cli, TwoDemosOnOneFolderBuildItOnce) {
  y5::testing::TempDir dir;
  const auto data = dir / "demo";
  FILE* pipes[2];
  // Both processes are started before either pipe is read, so the two demos really run at the same
  // time.
  for (int k = 0; k < 2; ++k) {
    const std::string cmd = std::string(Y5_CLI_PATH) + " demo --home " +
                            quoted(dir / ("home" + std::to_string(k))) + " --data " + quoted(data) + " 2>&1";
    pipes[k] = popen(cmd.c_str(), "r");
    ASSERT_NE(pipes[k], nullptr);
  }
  Result r[2];
  for (int k = 0; k < 2; ++k) {
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipes[k])) r[k].out += buf.data();
    const int status = pclose(pipes[k]);
    r[k].code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Whichever exited with 0 won. The other must exit with 1, name the data folder and show no raw
  // "constraint" text from the store.
  const int won = r[0].code == 0 ? 0 : 1;
  ASSERT_EQ(r[won].code, 0) << r[won].out;
  EXPECT_EQ(r[1 - won].code, 1) << r[1 - won].out;
  EXPECT_EQ(r[1 - won].out.find("constraint"), std::string::npos) << r[1 - won].out;
  EXPECT_NE(r[1 - won].out.find(data.string()), std::string::npos) << r[1 - won].out;
  // The winner's output ends with "lines: N\n". The text after "lines: ", newline included, must
  // equal the denpyou1 count in the folder.
  const std::string printed = r[won].out.substr(r[won].out.rfind("lines: ") + 7);
  y5::store::Database db(data / "data.sqlite3");
  EXPECT_EQ(y5::store::valueText(db.scalar(R"(SELECT count(*) FROM "denpyou1")")) + "\n", printed);
}

}  // namespace
