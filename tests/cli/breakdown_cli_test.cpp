#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The demo corporation, all four divisions chosen for the total.
class BreakdownCli : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto r = RunCli("demo --home " + Quoted(home()) + " --data data");
    ASSERT_EQ(r.code, 0) << r.out;
  }
  std::filesystem::path home() const { return dir / "home"; }
  std::string breakdown(const std::string& more) const {
    return "breakdown --home " + Quoted(home()) + " --to 2026-03-31 " + more;
  }
  y5::testing::TempDir dir;
};

TEST_F(BreakdownCli, StatementsAsCsvWithTheirColumns) {
  const auto sheet = RunCli(breakdown("--statement bs"), false);
  ASSERT_EQ(sheet.code, 0) << sheet.out;
  const auto bs = lines(sheet.out);
  EXPECT_EQ(bs.at(0),
            "\"code\",\"科目名\",\"FlgA\",\"FlgB\",\"FlgC\",\"部門合計\",\"部門１\",\"部門２\",\"部門３\","
            "\"部門４\"");
  EXPECT_EQ(bs.at(1), "\"10000\",\"資産の部\",9,1,0,,,,,");  // a caption row is blank

  const auto funds = lines(RunCli(breakdown("--statement cf"), false).out);
  EXPECT_EQ(funds.at(0).substr(0, 12), "\"SNo\",\"code\"");
  const auto budget = lines(RunCli(breakdown("--statement budget"), false).out);
  EXPECT_EQ(budget.at(0),
            "\"SNo\",\"code\",\"科目名\",\"FlgA\",\"FlgB\",\"FlgC\",\"予算\",\"予算１\",\"予算２\","
            "\"予算３\",\"予算４\"");
  // "しない" leaves out the rows without an amount.
  const auto hidden = lines(RunCli(breakdown("--statement bs --hide-zero"), false).out);
  EXPECT_LT(hidden.size(), bs.size());
  EXPECT_GT(hidden.size(), 10u);
}

TEST_F(BreakdownCli, RefusalsAndThePdf) {
  EXPECT_EQ(RunCli(breakdown("--statement xx")).code, 2);
  EXPECT_EQ(RunCli("breakdown --home " + Quoted(home()) + " --statement bs").code, 2);  // --to is required

  // The print with the stored options of row 205. (The fonts library keeps caches the leak checker
  // of the test build reports.)
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const auto pdf = dir / "bs.pdf";
  const auto printed = RunCli(breakdown("--statement pl --pdf " + Quoted(pdf)), false);
  unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(printed.code, 0) << printed.out;
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);

  // Without a chosen division there is no total to break down.
  {
    y5::store::Database db(home() / "data" / "data.sqlite3");
    db.exec(R"(UPDATE "BUMON" SET "F1" = NULL WHERE "code" > 0)");
  }
  const auto none = RunCli(breakdown("--statement bs"));
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.out.find("合計"), std::string::npos) << none.out;
}

}  // namespace
