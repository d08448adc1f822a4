/*
 * Drives the built y5cli through backup, restore and repair on a demo home with 50 vouchers,
 * checking exit codes and the CSV reports on stdout. Backup prints a file,table,rows report for
 * the copy it wrote. Restore prints the same report for the restored copy, so the denpyou1 figures
 * of both can be compared. A restore onto an existing folder is refused unless --replace is given.
 * Repair reports each listed table of the data and work folders with a result.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

TEST(BackupCli, BackupAndRestoreWithCheckedCounts) {
  y5::testing::TempDir dir;
  const std::string home = " --home " + Quoted(dir / "home");
  ASSERT_EQ(RunCli("demo" + home + " --data data --vouchers 50").code, 0);

  // Refused targets print the screen's message and exit 1.
  auto r = RunCli("backup" + home + " --dest x --method 1");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("保存先のデータパス名が正しくないので、確かめてください。"), std::string::npos)
      << r.out;
  // This call exits with 2, a different code from the refused destination above, which exits with
  // 1.
  EXPECT_EQ(RunCli("backup" + home + " --method 2").code, 2);

  // Passing false drops stderr, so r.out holds only the CSV report and the header check below can
  // require it at offset 0.
  r = RunCli("backup" + home + " --dest " + Quoted(dir / "bk") + " --method 1", false);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string db = (dir / "bk" / "data" / "data.sqlite3").string();
  // rfind with a start position of 0 can only match at the very beginning, so this asserts the
  // header is the first line.
  EXPECT_EQ(r.out.rfind("\"file\",\"table\",\"rows\"\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\"" + db + "\",\"denpyou1\","), std::string::npos) << r.out;
  // Nothing stored by a batch run: without --dest the stored (empty) destination is refused.
  EXPECT_EQ(RunCli("backup" + home).code, 1);

  const std::string copy = " --from " + Quoted(dir / "bk" / "data");
  r = RunCli("restore" + home + copy + " --to restored", false);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string restored = (dir / "home" / "restored" / "data.sqlite3").string();
  // Returns the rest of the denpyou1 line for the given file, or an empty string when there is
  // none. For "/h/x.sqlite3","denpyou1",112 it returns 112.
  const auto lines = [&](const std::string& out, const std::string& file) {
    const std::string key = "\"" + file + "\",\"denpyou1\",";
    const auto at = out.find(key);
    return at == std::string::npos ? std::string()
                                   : out.substr(at + key.size(), out.find('\n', at) - at - key.size());
  };
  EXPECT_FALSE(lines(r.out, restored).empty()) << r.out;
  // A second backup of the source supplies its denpyou1 figures, and equal strings mean the
  // restored copy reports the same rows.
  EXPECT_EQ(lines(r.out, restored),
            lines(RunCli("backup" + home + " --dest " + Quoted(dir / "bk") + " --method 1", false).out, db));

  // The same target now exists, so a plain restore exits with 1 and prints the already-exists
  // message.
  r = RunCli("restore" + home + copy + " --to restored");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("既に存在します"), std::string::npos) << r.out;
  r = RunCli("restore" + home + copy + " --to restored --replace");
  EXPECT_EQ(r.code, 0) << r.out;
  // With --replace, the report mentions the earlier folder kept under a name beginning
  // restored.before-restore-.
  EXPECT_NE(r.out.find("restored.before-restore-"), std::string::npos) << r.out;
}

}  // namespace

namespace {

// Repair's report starts with the folder,table,result,rows header and the data folder's denpyou1
// row marked ok. WK05 of the work folder is listed as missing with an empty rows cell.
TEST(RepairCli, ReportsEveryListedTable) {
  y5::testing::TempDir dir;
  const std::string home = " --home " + y5::testing::Quoted(dir / "home");
  ASSERT_EQ(y5::testing::RunCli("demo" + home + " --data data --vouchers 50").code, 0);
  const auto r = y5::testing::RunCli("repair" + home, false);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.rfind("\"folder\",\"table\",\"result\",\"rows\"\n\"data\",\"denpyou1\",\"ok\",", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("\"work\",\"WK05\",\"missing\",\n"), std::string::npos) << r.out;
}

}  // namespace
