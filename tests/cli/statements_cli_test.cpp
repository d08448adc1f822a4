#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) out.push_back(field);
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

std::vector<std::vector<std::string>> csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) rows.push_back(split(line));
  return rows;
}

// The demo corporation, built once for the whole suite.
class StatementsCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new y5::testing::TempDir;
    const auto r = RunCli("demo --home " + Quoted(home()) + " --data data");
    ASSERT_EQ(r.code, 0) << r.out;
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  static std::filesystem::path home() { return *dir / "home"; }
  static std::string statements(const std::string& more) {
    return "statements --home " + Quoted(home()) + " " + more;
  }
  static y5::testing::TempDir* dir;
};
y5::testing::TempDir* StatementsCli::dir = nullptr;

TEST_F(StatementsCli, BadArgumentsAndTheConsolidatedTotal) {
  for (const char* args : {"--division 2 --csv xlsx", "--division 2", "--division 2 --csv bs --adjust 2",
                           "--division 2 --csv bs --from 2025-4-1", "--division 2 --csv bs --pdf out.pdf"}) {
    EXPECT_EQ(RunCli(statements(args)).code, 2) << args;
  }
  // The demo's divisions are all chosen for the total: it balances.
  const auto total = RunCli(statements("--division 0 --csv bs"), false);
  ASSERT_EQ(total.code, 0) << total.out;
  std::string assets, liabilities;
  for (const auto& r : csv(total.out)) {
    if (r[2] == "4" && r[4] == "0") assets = r[10];
    if (r[2] == "5" && r[4] == "1") liabilities = r[10];
  }
  EXPECT_FALSE(assets.empty());
  EXPECT_EQ(assets, liabilities);
}

TEST_F(StatementsCli, BalanceSheetAndFundStatementTieOutWithTheTrialBalance) {
  const auto bs = RunCli(statements("--division 2 --csv bs"), false);
  ASSERT_EQ(bs.code, 0) << bs.out;
  const auto rows = csv(bs.out);
  ASSERT_GT(rows.size(), 10u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"\"code\"", "\"科目名\"", "\"FlgA\"", "\"FlgB\"", "\"FlgC\"",
                                               "\"FlgD\"", "\"FlgE\"", "\"FlgG\"", "\"FlgH\"", "\"期首繰越\"",
                                               "\"残高合計\"", "\"差異\""}));
  std::string assets, liabilities;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 12u);
    if (r[2] == "4" && r[4] == "0") assets = r[10];
    if (r[2] == "5" && r[4] == "1") liabilities = r[10];
  }
  EXPECT_FALSE(assets.empty());
  EXPECT_EQ(assets, liabilities);

  const auto two = csv(RunCli(statements("--division 2 --csv kessansyo1"), false).out);
  ASSERT_GT(two.size(), 3u);
  EXPECT_EQ(two[0][0], "\"SNo\"");
  EXPECT_EQ(two.back()[0], "1000");
  EXPECT_EQ(two.back()[3], assets);  // Lkin1
  EXPECT_EQ(two.back()[9], assets);  // Rkin1

  const auto cf = RunCli(statements("--division 2 --csv cf"), false);
  ASSERT_EQ(cf.code, 0) << cf.out;
  std::string closingFunds;
  for (const auto& r : csv(cf.out)) {
    if (r[1].find("当期末支払資金残高") != std::string::npos) closingFunds = r[10];
  }
  const auto tb = RunCli("trial-balance --home " + Quoted(home()) + " --division 2", false);
  ASSERT_EQ(tb.code, 0) << tb.out;
  const std::string label = "流動資産－流動負債（B/S） ";
  const auto at = tb.out.find(label);
  ASSERT_NE(at, std::string::npos) << tb.out;
  std::string payment =
      tb.out.substr(at + label.size(), tb.out.find(' ', at + label.size()) - at - label.size());
  std::erase(payment, ',');
  EXPECT_FALSE(closingFunds.empty());
  EXPECT_EQ(closingFunds, payment);

  const auto pl =
      RunCli(statements("--division 2 --csv pl --from 2025-04-01 --to 2025-09-30 --adjust 1"), false);
  ASSERT_EQ(pl.code, 0) << pl.out;
  EXPECT_EQ(csv(pl.out)[0][9], "\"予算\"");
}

}  // namespace
