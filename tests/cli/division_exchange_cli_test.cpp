/*
 * Runs export-division and import-division against a demo home and checks the CSV summary each
 * prints, with one `division,"table",rows` line per table. The summary starts with a header, and
 * the Head table appears under an empty division. A division's rows survive a round trip
 * unchanged. Refusals exit 1 with the screen's message, and malformed division lists exit 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

// The rows figure of a `division,table,rows` line, or "" when there is none.
std::string rowsOf(const std::string& out, const std::string& division, const std::string& table) {
  // The key is, for example, `2,"denpyou1",` for division 2, or `,"Head",` when the division is
  // empty.
  const std::string key = division + ",\"" + table + "\",";
  // The leading newline anchors the key at the start of a line, so the header never matches and
  // key `2,"x",` cannot match inside `12,"x",`.
  const auto at = out.find("\n" + key);
  if (at == std::string::npos) return {};
  const auto from = at + 1 + key.size();
  // On a last line without a newline, find gives npos and substr simply takes the rest of the
  // output.
  return out.substr(from, out.find('\n', from) - from);
}

TEST(DivisionExchangeCli, ExportIntoAnEmptyFolderAndImportBack) {
  y5::testing::TempDir dir;
  const std::string home = " --home " + Quoted(dir / "home");
  ASSERT_EQ(RunCli("demo" + home + " --data data --vouchers 60").code, 0);
  std::filesystem::create_directories(dir / "x");

  auto r = RunCli("export-division" + home + " --folder " + Quoted(dir / "x") + " --divisions 3,2", false);
  ASSERT_EQ(r.code, 0) << r.out;
  // rfind from position 0 returns 0 only when the output begins with the header.
  EXPECT_EQ(r.out.rfind("\"division\",\"table\",\"rows\"\n", 0), 0u) << r.out;
  EXPECT_EQ(rowsOf(r.out, "", "Head"), "1") << r.out;
  const std::string lines = rowsOf(r.out, "2", "denpyou1");
  ASSERT_FALSE(lines.empty()) << r.out;
  EXPECT_NE(lines, "0");
  // Division 2's lines come before division 3's even though the list names 3 first.
  EXPECT_LT(r.out.find("\n2,\"denpyou1\","), r.out.find("\n3,\"Mkamoku\","));

  r = RunCli("import-division" + home + " --folder " + Quoted(dir / "x") + " --divisions 2", false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(rowsOf(r.out, "2", "denpyou1"), lines);
  // Import reports no Head line.
  EXPECT_EQ(rowsOf(r.out, "", "Head"), "");

  // Refusals print the screen's message and exit 1; bad division lists exit 2.
  r = RunCli("export-division" + home + " --folder data --divisions 2");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("データパス名の設定が間違っていますので、この処理は中止します。"), std::string::npos)
      << r.out;
  r = RunCli("import-division" + home + " --folder " + Quoted(dir.path()) + " --divisions 2");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("この会計のデータディレクトリではありません"), std::string::npos) << r.out;
  // Each of these lists must be refused as an argument error: 0 and 21 out of range, an empty
  // item, a sign and a non-digit.
  for (const char* bad : {"0", "21", "2,,3", "+2", "a"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(RunCli("export-division" + home + " --folder x --divisions " + bad).code, 2);
  }
}

}  // namespace
