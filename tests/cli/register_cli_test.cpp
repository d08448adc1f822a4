/*
 * Runs the CLI end to end on a freshly built demo home. First it checks the register command's CSV
 * and PDF for table kariireB row by row. It then matches the register's closing balance against
 * the totals command's row for account 20250 in division 2. Finally it tries an empty table and an
 * unknown table. The local csv helper keeps each cell's quotes, so expectations compare against
 * quoted strings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

// Cells keep their quotes, and a comma inside quotes still splits. A line ending in a comma gets
// its empty last cell pushed back by hand, because getline drops it.
std::vector<std::vector<std::string>> csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream l(line);
    for (std::string f; std::getline(l, f, ',');) fields.push_back(f);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    rows.push_back(fields);
  }
  return rows;
}

// The demo's loan register against its books: the register's balance at the end is the loan
// account's closing balance of the nursing home; the print is written beside the CSV.
TEST(RegisterCli, DemoLoanRegisterMatchesTheBooks) {
  y5::testing::TempDir dir;
  const std::string home = Quoted(dir / "home");
  const auto demo = RunCli("demo --home " + home + " --data data");
  ASSERT_EQ(demo.code, 0) << demo.out;
  const std::filesystem::path pdf = dir / "loans.pdf";
  // Leak detection is switched off around the PDF run only and unset straight after, so the later
  // runs keep it.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const auto r = RunCli("register --home " + home + " --table kariireB --pdf " + Quoted(pdf), false);
  unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto rows = csv(r.out);
  ASSERT_EQ(rows.size(), 2u) << r.out;
  EXPECT_EQ(rows[0][7], "\"zandaka\"");
  EXPECT_EQ(rows[1][0], "1");
  // The one data row must tie across columns 4 to 7. For example, 100 + 50 − 30 must give 120 in
  // column 7, the zandaka column.
  EXPECT_EQ(std::stoll(rows[1][4]) + std::stoll(rows[1][5]) - std::stoll(rows[1][6]), std::stoll(rows[1][7]));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);

  const auto totals = RunCli(
      "totals --home " + home + " --division 2 --from 2025-04-01 --to 2026-03-31 --table kamoku", false);
  ASSERT_EQ(totals.code, 0) << totals.out;
  const auto accounts = csv(totals.out);
  std::size_t closing = 0;
  // Finds the 残高合計 column by its quoted header. If the header is missing, closing stays 0, and the
  // next assert catches that because column 0 holds the code.
  for (std::size_t i = 0; i < accounts[0].size(); ++i) {
    if (accounts[0][i] == "\"残高合計\"") closing = i;
  }
  ASSERT_GT(closing, 0u);
  bool found = false;
  for (const auto& row : accounts) {
    if (row[0] != "\"20250\"") continue;
    found = true;
    EXPECT_EQ(row[closing], rows[1][7]);
  }
  EXPECT_TRUE(found);

  // An empty register prints its field names only; an unknown table is a usage error.
  const auto empty = RunCli("register --home " + home + " --table taisyoku", false);
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.out,
            "\"ID\",\"kubun1\",\"kubun2\",\"gaku5\",\"gaku6\",\"gaku7\",\"gaku8\",\"gaku9\",\"gaku10\"\n");
  // Exit code 2 is the usage error. The unknown table name differs from kariireB only by its
  // missing suffix.
  EXPECT_EQ(RunCli("register --home " + home + " --table kariire").code, 2);
}

}  // namespace
