#include <gtest/gtest.h>

#include <cstdlib>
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

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes UTF-8 lines as the exchange files are: CP932, CR LF.
void writeLines(const std::filesystem::path& p, const std::vector<std::string>& lines) {
  std::ofstream out(p, std::ios::binary);
  for (const std::string& l : lines) out << y5::text::toCp932(l) << "\r\n";
}

// Export, import and export again give the same bytes; an edited amount (with grouping commas)
// arrives rolled up into its subtotals; every refusal names its line and changes nothing.
TEST_F(BudgetCli, ExchangeFileRoundTripEditAndRefusals) {
  const auto a = dir / "a.csv", b = dir / "b.csv";
  ASSERT_EQ(RunCli(budget("--division 2 --recalc --export " + Quoted(a)), false).code, 0);
  ASSERT_EQ(RunCli(budget("--division 2 --import " + Quoted(a) + " --export " + Quoted(b)), false).code, 0);
  EXPECT_EQ(fileText(a), fileText(b));

  std::vector<std::string> lines = y5::text::ReadCp932Lines(a);
  // The first posting row (FlgA 0) and the row above it.
  std::size_t posting = 0;
  for (std::size_t i = 1; i < lines.size() && !posting; ++i) {
    if (splitLine(lines[i])[4] == "0") posting = i;
  }
  ASSERT_GT(posting, 1U);
  auto withCell = [&](std::size_t line, std::size_t cell, const std::string& value) {
    std::vector<std::string> cells = splitLine(lines[line]);
    cells[cell] = value;
    std::vector<std::string> edited = lines;
    std::string joined;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const bool text = c == 2 || c == 3 || c >= 18;
      joined += (c ? "," : "") + (text ? "\"" + cells[c] + "\"" : cells[c]);
    }
    edited[line] = joined;
    return edited;
  };
  const std::vector<std::string> postingCells = splitLine(lines[posting]);
  const long long before = std::stoll(postingCells[7]);
  const std::vector<std::string> aboveCells = splitLine(lines[posting - 1]);
  const long long aboveBefore = aboveCells[13].empty() ? 0 : std::stoll(aboveCells[13]);

  struct Refusal {
    std::size_t line;
    std::size_t cell;
    std::string value;
    std::string field;
  };
  const std::vector<Refusal> refusals = {
      {posting, 1, "999999", "SNo"},      // an unknown key
      {posting, 2, "99999", "code"},      // a shifted code
      {posting - 1, 7, "5", "当初予算"},  // an amount on a subtotal row
      {posting, 7, "12x", "当初予算"},    // not a number
      {posting, 0, "0", "B_ID"},          // the consolidated total
  };
  for (const Refusal& r : refusals) {
    writeLines(b, withCell(r.line, r.cell, r.value));
    const auto refused = RunCli(budget("--division 2 --import " + Quoted(b)));
    EXPECT_EQ(refused.code, 1) << r.field;
    EXPECT_EQ(refused.out.rfind(std::to_string(r.line + 1) + "行目の「" + r.field + "」: ", 0), 0U)
        << refused.out;
  }
  ASSERT_EQ(RunCli(budget("--division 2 --export " + Quoted(b)), false).code, 0);
  EXPECT_EQ(fileText(a), fileText(b));  // nothing changed

  std::vector<std::string> grouped = lines;
  {
    // The figure as a spreadsheet writes it: in quotes, with grouping commas.
    std::vector<std::string> cells = postingCells;
    cells[7] = "1,234,000";
    std::string joined;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const bool text = c == 2 || c == 3 || c == 7 || c >= 18;
      joined += (c ? "," : "") + (text ? "\"" + cells[c] + "\"" : cells[c]);
    }
    grouped[posting] = joined;
  }
  writeLines(b, grouped);
  const auto imported = RunCli(budget("--division 2 --import " + Quoted(b)));
  ASSERT_EQ(imported.code, 0) << imported.out.substr(0, 300);
  const auto after = RunCli(budget("--division 2"), false);
  std::istringstream in(after.out);
  std::string line;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line)) rows.push_back(splitLine(line));
  EXPECT_EQ(rows[posting][7], "1234000");
  const long long aboveAfter = std::stoll(rows[posting - 1][13]);
  EXPECT_EQ(aboveAfter - aboveBefore, 1234000 - before);
}

// --pdf runs the print dialogs: each layout writes a PDF, the work header keeps its period, the
// stored print rows stay as they were; a bad size names its box and writes nothing.
TEST_F(BudgetCli, PrintsEachLayoutIntoAPdf) {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  auto period = [&] {
    y5::store::Database db(home() / "WKData" / "work.sqlite3");
    auto st = db.prepare(R"(SELECT "自期日", "至期日" FROM "Head")");
    return st.step() ? st.getText(0) + "|" + st.getText(1) : std::string();
  };
  // Entering the division gives the work header the year's copy; the prints lend it theirs only
  // while they run (the next-year statement's period never stays).
  std::string entered;
  for (const char* layout : {"A", "B", "next", "revision"}) {
    const auto pdf = dir / (std::string(layout) + ".pdf");
    const auto r = RunCli(budget(std::string("--division 1 --pdf ") + Quoted(pdf) + " --layout " + layout +
                                 " --options P4=0,P8=2"),
                          false);
    ASSERT_EQ(r.code, 0) << layout;
    ASSERT_TRUE(std::filesystem::exists(pdf)) << layout;
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF") << layout;
    if (entered.empty()) entered = period();
    EXPECT_EQ(period(), entered) << layout;
    EXPECT_NE(period(), "2026-04-01|2027-03-31") << layout;
  }
  {
    y5::store::Database db(home() / "program.sqlite3");
    auto st = db.prepare(R"(SELECT COUNT(*) FROM "Regist" WHERE "ID" IN (203, 204))");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 0);
  }
  const auto bad = dir / "bad.pdf";
  const auto r = RunCli(budget("--division 1 --pdf " + Quoted(bad) + " --options S1=x"));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("行間隔"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(bad));
  const std::vector<std::pair<std::string, std::string>> usage = {
      {"--division 1 --pdf x.pdf --layout C", "--layout takes A, B, next or revision"},
      {"--division 1 --pdf x.pdf --revision 2", "--revision goes with --layout revision"},
      {"--division 1 --layout B", "go with --pdf"},
      {"--division 1 --pdf x.pdf --options P9=0", "unknown option"},
      {"--division 1 --pdf x.pdf --options P1=2", "P1 takes 0 to 1"},
  };
  for (const auto& [args, message] : usage) {
    const auto u = RunCli(budget(args));
    EXPECT_EQ(u.code, 2) << args;
    EXPECT_NE(u.out.find(message), std::string::npos) << args << "\n" << u.out;
  }
}

}  // namespace
