/*
 * Drives the results command on a demo home with 50 vouchers, built fresh for each test by the
 * fixture's SetUp. cellsOf and resultsOf turn the printed CSV into a map from B_ID to account code
 * to the amounts in columns 5 and 6, so divisions can be compared. One test plants a stale figure
 * in division 0 before a full recalculation and checks that the total equals the sum of divisions
 * 1 to 4. The other round-trips the exchange file, feeds it bad edits that must change nothing,
 * and checks that one valid edit lands and rolls up into its subtotal.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "fixtures/temp_dir.h"
#include "store/sqlite.h"
#include "text/cp932.h"
#include "text/csv.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

// Quote characters are dropped and each one toggles the in-quotes state, so "1,234,000" stays one
// cell. A doubled quote inside a cell is not read as an escape.
std::vector<std::string> cellsOf(const std::string& line) {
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

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// B_ID -> code -> (当初予算, 予算) from what the command printed.
using Results = std::map<int, std::map<std::string, std::pair<long long, long long>>>;
// The first line is the header and is skipped. An empty amount counts as 0, and a repeated B_ID
// and code pair keeps the last row.
Results resultsOf(const std::string& out) {
  std::istringstream in(out);
  std::string line;
  std::getline(in, line);
  Results r;
  auto yen = [](const std::string& t) { return t.empty() ? 0LL : std::stoll(t); };
  while (std::getline(in, line)) {
    const std::vector<std::string> c = cellsOf(line);
    r[std::stoi(c[0])][c[1]] = {yen(c[5]), yen(c[6])};
  }
  return r;
}

class ResultsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto r = RunCli("demo --home " + Quoted(home()) + " --data data --vouchers 50");
    ASSERT_EQ(r.code, 0) << r.out;
  }
  std::filesystem::path home() const { return dir / "home"; }
  std::string results(const std::string& more) const {
    return "results --home " + Quoted(home()) + " " + more;
  }

  y5::testing::TempDir dir;
};

// The demo has last year's results; after "再計算" of every division the total holds the sum of
// the four divisions on every row (stale figures replaced) and the revenue subtotals are filled.
TEST_F(ResultsCli, RecalculatedTotalIsTheSumOfTheDivisions) {
  {
    y5::store::Database db(home() / "data" / "data.sqlite3");
    // Plants a stale 当初予算 on division 0's rows with FlgB 2 and FlgA 0, which the recalculation
    // must overwrite. The block ends the Database object's life before the CLI opens the same
    // file.
    db.exec(R"(UPDATE "Mkamoku" SET "当初予算" = 999999 WHERE "B_ID" = 0 AND "FlgB" = 2 AND "FlgA" = 0)");
  }
  const auto r = RunCli(results("--division all --recalc"), false);
  ASSERT_EQ(r.code, 0) << r.out.substr(0, 300);
  Results all = resultsOf(r.out);
  // With --division all, five divisions are expected: the total 0 and divisions 1 to 4.
  ASSERT_EQ(all.size(), 5U);
  long long filled = 0;
  for (const auto& [code, total] : all[0]) {
    long long sum = 0, budget = 0;
    // all[d][code] inserts a zero pair when a division lacks the code, so missing rows add 0.
    for (int d = 1; d <= 4; ++d) sum += all[d][code].first, budget += all[d][code].second;
    EXPECT_EQ(total.first, sum) << code;
    EXPECT_EQ(total.second, budget) << code;
    if (total.first > 0) ++filled;
  }
  EXPECT_GT(filled, 10);
}

// Export, import and export again give the same bytes; an edited result arrives rolled up; every
// refusal names its line and changes nothing.
TEST_F(ResultsCli, ExchangeFileRoundTripEditAndRefusals) {
  const auto a = dir / "a.csv", b = dir / "b.csv";
  ASSERT_EQ(RunCli(results("--division 2 --recalc --export " + Quoted(a)), false).code, 0);
  ASSERT_EQ(RunCli(results("--division 2 --import " + Quoted(a) + " --export " + Quoted(b)), false).code, 0);
  EXPECT_EQ(bytesOf(a), bytesOf(b));

  const std::vector<std::string> lines = y5::text::ReadCp932Lines(a);
  // The first posting row and the subtotal above it.
  std::size_t posting = 0;
  // Column 3 is 0 on posting rows and nonzero on subtotals, so this finds the first posting row
  // directly under a subtotal. Starting at 2 keeps i - 1 past the header.
  for (std::size_t i = 2; i < lines.size() && !posting; ++i) {
    if (cellsOf(lines[i])[3] == "0" && cellsOf(lines[i - 1])[3] != "0") posting = i;
  }
  ASSERT_GT(posting, 1U);
  auto edited = [&](std::size_t line, std::size_t cell, const std::string& value) {
    std::vector<std::string> out = lines;
    std::vector<std::string> c = cellsOf(lines[line]);
    c[cell] = value;
    std::string joined;
    for (std::size_t i = 0; i < c.size(); ++i) {
      // Columns 1 and 2 are always quoted; other cells are quoted only when they hold a comma.
      // This keeps an amount like 1,234,000 as a single cell when it is imported.
      const bool quoted = i == 1 || i == 2 || c[i].find(',') != std::string::npos;
      joined += (i ? "," : "") + (quoted ? "\"" + c[i] + "\"" : c[i]);
    }
    out[line] = joined;
    return out;
  };
  auto write = [&](const std::vector<std::string>& out) {
    std::ofstream f(b, std::ios::binary);
    // Each line is written back as CP932 bytes with CRLF endings.
    for (const std::string& l : out) f << y5::text::toCp932(l) << "\r\n";
  };
  struct Refusal {
    std::size_t line, cell;
    std::string value, field;
  };
  const std::vector<Refusal> refusals = {
      {posting, 1, "99999", "code"},      // an unknown account
      {posting - 1, 5, "5", "当初予算"},  // a result on a subtotal row
      {posting, 5, "12x", "当初予算"},    // not a number
      {posting, 0, "0", "B_ID"},          // the consolidated total
  };
  for (const Refusal& r : refusals) {
    write(edited(r.line, r.cell, r.value));
    const auto refused = RunCli(results("--division 2 --import " + Quoted(b)));
    EXPECT_EQ(refused.code, 1) << r.field;
    // The message must start with the 1-based line number and the field name. For example, posting
    // 5 on a code edit gives "6行目の「code」: ".
    EXPECT_EQ(refused.out.rfind(std::to_string(r.line + 1) + "行目の「" + r.field + "」: ", 0), 0U)
        << refused.out;
  }
  ASSERT_EQ(RunCli(results("--division 2 --export " + Quoted(b)), false).code, 0);
  // The refused imports must leave the stored results as they were, so a fresh export matches the
  // first one byte for byte.
  EXPECT_EQ(bytesOf(a), bytesOf(b));  // nothing changed

  const std::string code = cellsOf(lines[posting])[1], above = cellsOf(lines[posting - 1])[1];
  const Results before = resultsOf(RunCli(results("--division 2"), false).out);
  write(edited(posting, 5, "1,234,000"));
  const auto imported = RunCli(results("--division 2 --import " + Quoted(b)));
  ASSERT_EQ(imported.code, 0) << imported.out.substr(0, 300);
  Results after = resultsOf(RunCli(results("--division 2"), false).out);
  EXPECT_EQ(after[2][code].first, 1234000);
  // Both amounts of the edited account take the imported figure.
  EXPECT_EQ(after[2][code].second, 1234000);
  const long long delta = 1234000 - before.at(2).at(code).first;
  // The subtotal above moves by the size of the edit. For example, 1,000,000 before gives a delta
  // of 234,000, and the subtotal must shift by 234,000 in either direction.
  EXPECT_EQ(std::abs(after[2][above].first - before.at(2).at(above).first), std::abs(delta));
}

}  // namespace
