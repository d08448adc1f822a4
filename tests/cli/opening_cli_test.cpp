/*
 * Tests the opening-balance command on a fresh demo home: recalculation of the consolidated total
 * (B_ID 0), and a round trip through the CP932 exchange file. It edits single cells to show that
 * edited values arrive rolled up and that each bad line is refused with its line number. Helpers
 * split the printed CSV, compare files byte for byte, and write edited lines back in CP932 with
 * CRLF endings.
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

// A quote only toggles the quoted state and is dropped, so a comma inside quotes stays in the
// cell, as "1,234,000" does. Doubled quotes are not kept.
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

// Lines are encoded to CP932 and ended with CRLF, so an edited file reads like the command's own
// export.
void writeCp932(const std::filesystem::path& p, const std::vector<std::string>& lines) {
  std::ofstream out(p, std::ios::binary);
  for (const std::string& l : lines) out << y5::text::toCp932(l) << "\r\n";
}

// B_ID, code, hojo_CD -> 期首繰越 from what the command printed.
using Balances = std::map<int, std::map<std::string, long long>>;
// The header line is skipped. Keys look like "20250/101" for a sub-account or "10030/" for an
// account row, and a blank column 7 counts as 0.
Balances balancesOf(const std::string& out) {
  std::istringstream in(out);
  std::string line;
  std::getline(in, line);
  Balances b;
  while (std::getline(in, line)) {
    const std::vector<std::string> c = cellsOf(line);
    b[std::stoi(c[0])][c[1] + "/" + c[2]] = c[7].empty() ? 0 : std::stoll(c[7]);
  }
  return b;
}

class OpeningCli : public ::testing::Test {
 protected:
  // Every test gets its own demo home, so the edits made by one test never reach another.
  void SetUp() override {
    const auto r = RunCli("demo --home " + Quoted(home()) + " --data data --vouchers 50");
    ASSERT_EQ(r.code, 0) << r.out;
  }
  std::filesystem::path home() const { return dir / "home"; }
  std::string opening(const std::string& more) const {
    return "opening --home " + Quoted(home()) + " " + more;
  }

  y5::testing::TempDir dir;
};

// After "再計算" of every division the total holds the sum of the four divisions on every account
// and sub-account row, stale figures replaced, and its sides agree.
TEST_F(OpeningCli, RecalculatedTotalIsTheSumOfTheDivisions) {
  {
    y5::store::Database db(home() / "data" / "data.sqlite3");
    // Stale figures planted in B_ID 0 have to be replaced by the recalculation for the sums below
    // to hold.
    db.exec(R"(UPDATE "Mkamoku" SET "期首繰越" = 999999 WHERE "B_ID" = 0 AND "FlgB" = 1 AND "FlgA" = 0)");
    db.exec(R"(UPDATE "Mhojokamoku" SET "期首繰越" = 777 WHERE "B_ID" = 0)");
  }
  const auto r = RunCli(opening("--division all --recalc"));
  ASSERT_EQ(r.code, 0) << r.out.substr(0, 300);
  const auto printed = RunCli(opening("--division all"), false);
  ASSERT_EQ(printed.code, 0);
  Balances b = balancesOf(printed.out);
  // B_ID 0 plus divisions 1 to 4.
  ASSERT_GE(b.size(), 5U);
  long long subRows = 0;
  for (const auto& [key, total] : b[0]) {
    long long sum = 0;
    for (int d = 1; d <= 4; ++d) sum += b[d][key];
    EXPECT_EQ(total, sum) << key;
    // Keys ending in '/' are account rows; any other key is a sub-account row.
    if (key.back() != '/') ++subRows;
  }
  EXPECT_GT(subRows, 0);
  // The recalculation's "B_ID 0: " line must show equal figures after 借方合計 and 貸方合計. The credit
  // figure is read up to the end of the line.
  const std::string sides = r.out.substr(r.out.find("B_ID 0: "));
  const std::string line = sides.substr(0, sides.find('\n'));
  const std::string debit = line.substr(line.find("借方合計 ") + std::string("借方合計 ").size());
  EXPECT_EQ(debit.substr(0, debit.find(' ')),
            line.substr(line.find("貸方合計 ") + std::string("貸方合計 ").size()));
  EXPECT_NE(debit.substr(0, debit.find(' ')), "0");
}

// Export, import and export again give the same bytes; an edited balance (with grouping commas)
// and an edited sub-account arrive rolled up; every refusal names its line and changes nothing.
TEST_F(OpeningCli, ExchangeFileRoundTripEditAndRefusals) {
  const auto a = dir / "a.csv", b = dir / "b.csv";
  ASSERT_EQ(RunCli(opening("--division 2 --recalc --export " + Quoted(a)), false).code, 0);
  ASSERT_EQ(RunCli(opening("--division 2 --import " + Quoted(a) + " --export " + Quoted(b)), false).code, 0);
  // Importing a file and exporting again must reproduce it byte for byte.
  EXPECT_EQ(bytesOf(a), bytesOf(b));

  const std::vector<std::string> lines = y5::text::ReadCp932Lines(a);
  // Returns the index into `lines`, where 0 is the header. On a miss the test fails and 0 comes
  // back.
  auto lineOf = [&](const std::string& code, const std::string& sub) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const auto c = cellsOf(lines[i]);
      if (c[1] == code && c[2] == sub) return i;
    }
    ADD_FAILURE() << code;
    return std::size_t{0};
  };
  // Cash (a posting row) under its mid subtotal; a loan account with a sub-account.
  const std::size_t cash = lineOf("10030", ""), block = lineOf("10010", ""), loan = lineOf("20250", ""),
                    loanSub = lineOf("20250", "101");
  // Rebuilds one line with a single cell replaced. Cells 1–3 are always quoted, cells 4–6 are
  // quoted when empty, and any cell holding a comma is quoted, so "1,234,000" stays one cell.
  auto edited = [&](std::size_t line, std::size_t cell, const std::string& value) {
    std::vector<std::string> out = lines;
    std::vector<std::string> c = cellsOf(lines[line]);
    c[cell] = value;
    std::string joined;
    for (std::size_t i = 0; i < c.size(); ++i) {
      const bool quoted =
          (i >= 1 && i <= 3) || (i >= 4 && i <= 6 && c[i].empty()) || c[i].find(',') != std::string::npos;
      joined += (i ? "," : "") + (quoted ? "\"" + c[i] + "\"" : c[i]);
    }
    out[line] = joined;
    return out;
  };

  struct Refusal {
    std::size_t line, cell;
    std::string value, field;
  };
  const std::vector<Refusal> refusals = {
      {cash, 1, "10031", "code"},      // a shifted code
      {loanSub, 2, "999", "hojo_CD"},  // an unknown sub-account
      {block, 7, "5", "期首繰越"},     // a balance on a subtotal row
      {loan, 7, "5", "期首繰越"},      // on an account that takes its sub-accounts' sum
      {cash, 7, "12x", "期首繰越"},    // not a number
      {cash, 0, "0", "B_ID"},          // the consolidated total
  };
  for (const Refusal& r : refusals) {
    writeCp932(b, edited(r.line, r.cell, r.value));
    const auto refused = RunCli(opening("--division 2 --import " + Quoted(b)));
    EXPECT_EQ(refused.code, 1) << r.field;
    // The message must begin with the file's 1-based line number. Index i in `lines` is file line
    // i + 1, because `lines` starts at the header.
    EXPECT_EQ(refused.out.rfind(std::to_string(r.line + 1) + "行目の「" + r.field + "」: ", 0), 0U)
        << refused.out;
  }
  ASSERT_EQ(RunCli(opening("--division 2 --export " + Quoted(b)), false).code, 0);
  EXPECT_EQ(bytesOf(a), bytesOf(b));  // nothing changed

  const Balances before = balancesOf(RunCli(opening("--division 2"), false).out);
  std::vector<std::string> changed = edited(cash, 7, "1,234,000");
  // Only the loanSub line of a second edit is taken, so one file carries both changes.
  changed[loanSub] = edited(loanSub, 7, "200000000")[loanSub];
  writeCp932(b, changed);
  const auto imported = RunCli(opening("--division 2 --import " + Quoted(b)));
  ASSERT_EQ(imported.code, 0) << imported.out.substr(0, 300);
  Balances after = balancesOf(RunCli(opening("--division 2"), false).out);
  EXPECT_EQ(after[2]["10030/"], 1234000);
  // The mid subtotal 10010 moves by the same amount as cash. For example, cash going from 1,000 to
  // 1,234,000 raises 10010 by 1,233,000.
  EXPECT_EQ(after[2]["10010/"] - before.at(2).at("10010/"), 1234000 - before.at(2).at("10030/"));
  EXPECT_EQ(after[2]["20250/101"], 200000000);
  EXPECT_EQ(after[2]["20250/"], 200000000);  // the account takes its sub-accounts' sum
}

}  // namespace
