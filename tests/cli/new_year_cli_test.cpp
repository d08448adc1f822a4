/*
 * Opens the next fiscal year from a demo home and prints one CSV row per division, with opening
 * debit, opening credit, vouchers and lines. The test checks that a bad boundary date is refused,
 * that each division's two opening sides agree and are non-zero, that a second run into the same
 * folder is refused, and that later commands use the new folder.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

TEST(NewYearCli, OpensTheNextYearWithBalancedOpenings) {
  y5::testing::TempDir dir;
  const std::string home = " --home " + Quoted(dir / "home");
  ASSERT_EQ(RunCli("demo" + home + " --data 2025 --vouchers 50").code, 0);

  // 2026-02-30 is not a date, so this is an argument error (2). A real date that does not fit the
  // year is refused by the command (1).
  EXPECT_EQ(RunCli("new-year" + home + " --to 2026 --boundary 2026-02-30").code, 2);
  auto r = RunCli("new-year" + home + " --to 2026 --boundary 2025-03-31");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("会計期末期日が正しくありません"), std::string::npos) << r.out;

  r = RunCli("new-year" + home + " --to 2026", false);
  ASSERT_EQ(r.code, 0) << r.out;
  std::istringstream in(r.out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, R"("division","name","opening_debit","opening_credit","vouchers","lines")");
  int divisions = 0;
  while (std::getline(in, line)) {
    ++divisions;
    // division,"name",debit,credit,vouchers,lines: both sides equal in a balanced year.
    const auto name = line.find("\",");
    // The name field ends in `",`, so `rest` starts at opening_debit.
    const std::string rest = line.substr(name + 2);
    const auto comma = rest.find(',');
    const auto comma2 = rest.find(',', comma + 1);
    // For rest "5000,5000,12,40", comma is 4 and comma2 is 9, so both sides compare as "5000".
    EXPECT_EQ(rest.substr(0, comma), rest.substr(comma + 1, comma2 - comma - 1)) << line;
    EXPECT_NE(rest.substr(0, comma), "0") << line;
  }
  EXPECT_GE(divisions, 2);

  // The same folder again is refused; the new year is the one in force.
  r = RunCli("new-year" + home + " --to 2026");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("同名のデータフォルダが既に存在しますので、実行できません。"), std::string::npos)
      << r.out;
  r = RunCli("trial-balance" + home + " --division 2");
  ASSERT_EQ(r.code, 0) << r.out;
  // trial-balance naming the home/2026 path shows the new year is now the one in force.
  EXPECT_NE(r.out.find((dir / "home" / "2026").string()), std::string::npos) << r.out;
}

}  // namespace
