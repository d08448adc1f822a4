#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

class BudgetCli : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto r = RunCli("demo --home " + Quoted(home()) + " --data data --vouchers 50");
    ASSERT_EQ(r.code, 0) << r.out;
  }
  std::filesystem::path home() const { return dir / "home"; }
  std::string budget(const std::string& more) const { return "budget --home " + Quoted(home()) + " " + more; }

  y5::testing::TempDir dir;
};

std::vector<std::string> splitLine(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  out.push_back(cell);
  return out;
}

// After "再計算" of every division the total holds, on every row and budget column, the sum of the
// four divisions (all of kind 1 in the demo).
TEST_F(BudgetCli, RecalculatedTotalIsTheSumOfTheDivisions) {
  // A stale figure in the total and a typed figure in a division without its subtotals.
  {
    y5::store::Database db(home() / "data" / "data.sqlite3");
    db.exec(R"(UPDATE "Mkamoku2" SET "当初予算" = 999999 WHERE "B_ID" = 0 AND "FlgA" = 0 AND "FlgB" = 2)");
    db.exec(R"(UPDATE "Mkamoku2" SET "補正額１" = 12345 WHERE "B_ID" = 2 AND "SNo" =
                 (SELECT MIN("SNo") FROM "Mkamoku2" WHERE "B_ID" = 2 AND "FlgA" = 0 AND "FlgB" = 2))");
  }
  const auto r = RunCli(budget("--division all --recalc"), false);
  ASSERT_EQ(r.code, 0) << r.out;
  std::istringstream in(r.out);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = splitLine(line);
  ASSERT_EQ(header.size(), 20U);
  EXPECT_EQ(header[7], "当初予算");
  // B_ID, SNo -> the eleven columns.
  std::map<int, std::map<int, std::vector<long long>>> rows;
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = splitLine(line);
    std::vector<long long> money;
    for (std::size_t c = 7; c < 18; ++c) money.push_back(cells[c].empty() ? 0 : std::stoll(cells[c]));
    rows[std::stoi(cells[0])][std::stoi(cells[1])] = money;
  }
  ASSERT_EQ(rows.size(), 5U);
  bool revisionSeen = false;
  for (const auto& [sno, total] : rows[0]) {
    for (std::size_t c = 0; c < total.size(); ++c) {
      long long sum = 0;
      for (int d = 1; d <= 4; ++d) sum += rows[d][sno][c];
      EXPECT_EQ(total[c], sum) << "SNo " << sno << " column " << c;
      if (c == 1 && total[c] == 12345) revisionSeen = true;
    }
  }
  EXPECT_TRUE(revisionSeen);

  // One division alone prints only its rows.
  const auto one = RunCli(budget("--division 3"), false);
  ASSERT_EQ(one.code, 0);
  EXPECT_NE(one.out.find("\n3,"), std::string::npos);
  EXPECT_EQ(one.out.find("\n2,"), std::string::npos);
  EXPECT_EQ(RunCli(budget("--division 21")).code, 2);
}

}  // namespace
