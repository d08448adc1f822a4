/*
 * Checks the statements, trial-balance and schedules commands. Most tests share one demo home
 * built in SetUpTestSuite; the Data6 test builds its own. Output is read three ways: stdout CSV
 * through split and csv, PDF text through pdftotext run with popen, and workbook parts through
 * ZipMember. Most checks tie figures across outputs: the balance sheet's two totals agree, its
 * asset total reappears in kessansyo1, and the fund statement's closing balance matches the trial
 * balance's 流動資産－流動負債（B/S） line. Every run that writes a PDF turns leak detection off for that
 * child only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "fixtures/files.h"
#include "fixtures/temp_dir.h"

namespace {

using y5::testing::Quoted;
using y5::testing::RunCli;

// Cells keep their quotes, and a comma inside quotes still splits. A trailing comma adds the empty
// last cell that getline would drop.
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
  // One home serves every test in the suite, so a test that changed stored data would affect the
  // tests after it.
  static void SetUpTestSuite() {
    // dir is owned by raw pointer. It is allocated here and deleted in TearDownTestSuite, which
    // also nulls it.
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
  // Each of these argument sets must be refused as a usage error, with exit code 2.
  for (const char* args : {"--division 2 --csv xlsx", "--division 2", "--division 2 --csv bs --adjust 2",
                           "--division 2 --csv bs --from 2025-4-1",
                           "--division 2 --pdf out.pdf --layouts 1,4", "--division 2 --csv bs --options P1=2",
                           "--division 2 --csv bs --options P3=0", "--division 2 --csv bs --options S1=0",
                           "--division 2 --csv bs --options P8", "--division 2 --csv bs --options S3=x"}) {
    EXPECT_EQ(RunCli(statements(args)).code, 2) << args;
  }
  // The demo's divisions are all chosen for the total: it balances.
  const auto total = RunCli(statements("--division 0 --csv bs"), false);
  ASSERT_EQ(total.code, 0) << total.out;
  std::string assets, liabilities;
  // The row with FlgA 4 and FlgC 0 is taken as assets and the row with FlgA 5 and FlgC 1 as
  // liabilities. Column 10 is 残高合計, and if several rows match, the last one wins.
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
  // The header fixes the column positions that the flag and amount lookups rely on.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"\"code\"", "\"科目名\"", "\"FlgA\"", "\"FlgB\"", "\"FlgC\"",
                                               "\"FlgD\"", "\"FlgE\"", "\"FlgG\"", "\"FlgH\"", "\"期首繰越\"",
                                               "\"残高合計\"", "\"差異\""}));
  std::string assets, liabilities;
  for (const auto& r : rows) {
    // Every row, header included, must split into exactly 12 cells, so a comma inside a quoted
    // name would fail here.
    ASSERT_EQ(r.size(), 12u);
    if (r[2] == "4" && r[4] == "0") assets = r[10];
    if (r[2] == "5" && r[4] == "1") liabilities = r[10];
  }
  EXPECT_FALSE(assets.empty());
  EXPECT_EQ(assets, liabilities);

  const auto two = csv(RunCli(statements("--division 2 --csv kessansyo1"), false).out);
  ASSERT_GT(two.size(), 3u);
  EXPECT_EQ(two[0][0], "\"SNo\"");
  // The summary ends with SNo 1000, whose columns 3 and 9 both carry the balance sheet's asset
  // total.
  EXPECT_EQ(two.back()[0], "1000");
  EXPECT_EQ(two.back()[3], assets);  // Lkin1
  EXPECT_EQ(two.back()[9], assets);  // Rkin1

  const auto cf = RunCli(statements("--division 2 --csv cf"), false);
  ASSERT_EQ(cf.code, 0) << cf.out;
  std::string closingFunds;
  for (const auto& r : csv(cf.out)) {
    // Column 10 of the row whose name holds 当期末支払資金残高 is the closing funds figure.
    if (r[1].find("当期末支払資金残高") != std::string::npos) closingFunds = r[10];
  }
  const auto tb = RunCli("trial-balance --home " + Quoted(home()) + " --division 2", false);
  ASSERT_EQ(tb.code, 0) << tb.out;
  const std::string label = "流動資産－流動負債（B/S） ";
  const auto at = tb.out.find(label);
  ASSERT_NE(at, std::string::npos) << tb.out;
  // The figure runs from just past the label, trailing space included, to the next space. Commas
  // are then stripped so it compares with the plain CSV number; for example, 12,345,678 becomes
  // 12345678.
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

// The amount after a label on a line of the PDF's text, separators removed ("" when none).
std::string amountAfter(const std::string& text, const std::string& label) {
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(label);
    if (at == std::string::npos) continue;
    std::stringstream rest(line.substr(at + label.size()));
    std::string amount;
    rest >> amount;
    std::erase(amount, ',');
    return amount;
  }
  return {};
}

std::string PdfText(const std::filesystem::path& pdf) {
  std::string out;
  // -layout keeps a row's label and amounts on one text line. Chunks of up to 512 bytes are
  // appended as read, so long lines split across reads still join.
  FILE* p = popen(("pdftotext -layout " + Quoted(pdf) + " -").c_str(), "r");
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  pclose(p);
  return out;
}

TEST_F(StatementsCli, PdfOfTheEightLayoutsAndTheWorkbook) {
  // The PDF renderer's font library keeps caches for the process's life; not leaks of ours.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const std::filesystem::path pdf = *dir / "statements.pdf";
  const std::filesystem::path xlsx = *dir / "statements.xlsx";
  const auto r = RunCli(statements("--division 2 --pdf " + Quoted(pdf) + " --xlsx " + Quoted(xlsx) +
                                   " --options P5=0,P9=0,S3=3"));
  unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string text = PdfText(pdf);
  ASSERT_FALSE(text.empty());
  // The text extraction spaces letters as it likes: titles and page numbers are compared without.
  std::string packed = text;
  std::erase(packed, ' ');
  // "-3-" shows that the page numbering reached a third page.
  for (const char* title : {"貸借対照表", "事業活動収支計算書", "資金収支計算書", "脚注", "（単位", "-3-"})
    EXPECT_NE(packed.find(title), std::string::npos) << title;
  // △ marks negative amounts in the print, as the workbook's number format checked below also
  // shows.
  EXPECT_NE(text.find("△"), std::string::npos);
  const std::string assets = amountAfter(text, "資産の部合計");
  EXPECT_FALSE(assets.empty());
  EXPECT_EQ(assets, amountAfter(text, "負債及び純資産の部合計"));

  const auto tb = RunCli("trial-balance --home " + Quoted(home()) + " --division 2", false);
  ASSERT_EQ(tb.code, 0) << tb.out;
  const std::string payment = amountAfter(tb.out, "流動資産－流動負債（B/S）");
  EXPECT_FALSE(payment.empty());
  // Layout 3's 当期末支払資金残高: 予算, then 決算.
  const auto line = text.find("当期末支払資金残高");
  ASSERT_NE(line, std::string::npos);
  // Only the first line holding the label is scanned. Tokens starting with a digit or with △ are
  // kept as amounts, and text tokens are skipped.
  std::stringstream rest(text.substr(line, text.find('\n', line) - line));
  std::vector<std::string> amounts;
  for (std::string token; rest >> token;) {
    // The cast keeps isdigit defined for UTF-8 lead bytes, which are negative as plain char.
    if (std::isdigit(static_cast<unsigned char>(token[0])) || token.rfind("△", 0) == 0) {
      std::erase(token, ',');
      amounts.push_back(token);
    }
  }
  ASSERT_GE(amounts.size(), 2u);
  EXPECT_EQ(amounts[1], payment);

  // ZipMember pulls one part out of the xlsx package, and the sheet names are looked up in
  // workbook.xml.
  const std::string book = y5::testing::ZipMember(xlsx, "xl/workbook.xml");
  for (const char* sheet : {"貸借対照表", "事業活動収支計算書", "資金収支計算書"})
    EXPECT_NE(book.find(sheet), std::string::npos) << sheet;
  // Amounts are numbers in the print's mask.
  const std::string styles = y5::testing::ZipMember(xlsx, "xl/styles.xml");
  // The format's sections are positive, negative and zero, so negatives show △ and no minus,
  // matching the PDF.
  EXPECT_NE(styles.find("#,##0;&quot;△&quot;#,##0;#,##0"), std::string::npos) << styles;
  const std::string sheet1 = y5::testing::ZipMember(xlsx, "xl/worksheets/sheet1.xml");
  // The asset total appears as a bare cell value, so it is stored as a number rather than as text.
  EXPECT_NE(sheet1.find("<v>" + assets + "</v>"), std::string::npos);
}

TEST_F(StatementsCli, OptionsHoldForTheRunOnly) {
  // A plain bs run is taken before and after a P1=0 run, and the two must match exactly.
  const auto stored = csv(RunCli(statements("--division 2 --csv bs"), false).out);
  const auto withZeros = csv(RunCli(statements("--division 2 --csv bs --options P1=0"), false).out);
  const auto again = csv(RunCli(statements("--division 2 --csv bs"), false).out);
  EXPECT_GT(withZeros.size(), stored.size());  // zero rows printed for this run
  EXPECT_EQ(again, stored);                    // row 201 as it was
}

TEST_F(StatementsCli, DemoFootnoteRunsOntoASecondPage) {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const std::filesystem::path pdf = *dir / "balance-sheet.pdf";
  const auto r = RunCli(statements("--division 2 --layouts 1 --pdf " + Quoted(pdf)));
  unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(r.code, 0) << r.out;
  std::string pages;
  // -f 2 -l 2 limits extraction to page 2, so 事後に生じた事象 must land there, while 重要な会計方針 may be on
  // any page.
  FILE* p = popen(("pdftotext -f 2 -l 2 " + Quoted(pdf) + " -").c_str(), "r");
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) pages += buf.data();
  pclose(p);
  EXPECT_NE(pages.find("事後に生じた事象"), std::string::npos) << pages;
  EXPECT_NE(PdfText(pdf).find("重要な会計方針"), std::string::npos);
}

}  // namespace

namespace {

// The trial balance's print: the three statements of "印　刷　Ａ" (and of "印　刷　Ｂ") in one PDF; sizes the
// layouts cannot use and the layouts not offered are refused without a file.
TEST_F(StatementsCli, TrialBalancePdf) {
  // The fonts' library keeps caches the leak checker would report in the child.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  // The PDF is deleted before each refusal, so the exists check shows the refused run wrote no
  // file.
  const auto pdf = home().parent_path() / "trial.pdf";
  const std::string tb =
      "trial-balance --home " + Quoted(home()) + " --division 2 --pdf " + Quoted(pdf) + " ";
  const auto r = RunCli(tb + "--statement all --range 1 --shade 2 --zero-display 0");
  ASSERT_EQ(r.code, 0) << r.out;
  // Reads the first four bytes. A missing file leaves the zero-filled string, which fails the %PDF
  // comparison.
  auto magic = [&] {
    std::ifstream in(pdf, std::ios::binary);
    std::string m(4, '\0');
    in.read(m.data(), 4);
    return m;
  };
  EXPECT_EQ(magic(), "%PDF");
  std::filesystem::remove(pdf);
  const auto c = RunCli(tb + "--layout C --statement pl");
  ASSERT_EQ(c.code, 0) << c.out;
  EXPECT_EQ(magic(), "%PDF");
  std::filesystem::remove(pdf);
  const auto b = RunCli(tb + "--layout B --statement all");
  ASSERT_EQ(b.code, 0) << b.out;
  EXPECT_EQ(magic(), "%PDF");

  const struct {
    const char* args;
    int code;
    const char* message;
  } refused[] = {
      {"--row-height 1", 1, "行間隔とフォントサイズには整数を入力してください"},
      {"--amount-font 9.5", 1, "行間隔とフォントサイズには整数を入力してください"},
      {"--layout D", 2, "--layout takes A, B or C"},
      {"--layout C --statement cf", 2, "--layout C prints bs or pl only"},
      {"--statement xx", 2, "--statement must be bs, pl, cf or all"},
      {"--range 3", 2, "--range"},
  };
  // Bad row heights and font sizes exit with 1 and a message. Bad layout and statement choices
  // exit with 2. In every case the PDF must not exist afterwards.
  for (const auto& refusal : refused) {
    std::filesystem::remove(pdf);
    const auto bad = RunCli(tb + refusal.args);
    EXPECT_EQ(bad.code, refusal.code) << refusal.args << "\n" << bad.out;
    EXPECT_NE(bad.out.find(refusal.message), std::string::npos) << refusal.args << "\n" << bad.out;
    EXPECT_FALSE(std::filesystem::exists(pdf)) << refusal.args;
  }
}

}  // namespace

namespace {

// The property inventory of the nursing home: the balance-sheet lines of the year end and the net
// assets as total assets less total liabilities; the print and the spreadsheet beside it.
TEST_F(StatementsCli, InventoryOfTheYearEnd) {
  for (const char* args : {"--division 2", "--division 2 --kind zakka",
                           "--division 2 --kind zaisan --adjust 2", "--division 2 --kind zaisan --pdf"}) {
    // Each of these schedules argument sets is a usage error, with exit code 2.
    EXPECT_EQ(RunCli("schedules --home " + Quoted(home()) + " " + args).code, 2) << args;
  }
  const std::filesystem::path pdf = *dir / "zaisan.pdf", xlsx = *dir / "zaisan.xlsx";
  // The fonts' library keeps caches the leak checker would report in the child.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const auto r = RunCli("schedules --home " + Quoted(home()) + " --division 2 --kind zaisan --pdf " +
                            Quoted(pdf) + " --xlsx " + Quoted(xlsx),
                        false);
  unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto rows = csv(r.out);
  ASSERT_GT(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"\"code\"", "\"科目名\"", "\"FlgA\"", "\"FlgB\"", "\"FlgC\"",
                                               "\"残高\"", "\"注記\""}));
  long long assets = 0, liabilities = 0;
  for (const auto& row : rows) {
    // Both totals are read from FlgA 4 rows, told apart by FlgC. Column 5 is 残高.
    if (row[2] == "4" && row[4] == "0") assets = std::stoll(row[5]);
    if (row[2] == "4" && row[4] == "1") liabilities = std::stoll(row[5]);
  }
  EXPECT_GT(assets, 0);
  EXPECT_EQ(rows.back()[1], "\"正味財産\"");
  EXPECT_EQ(std::stoll(rows.back()[5]), assets - liabilities);
  // The net-assets line takes the code right after the line above it. substr(1) drops the opening
  // quote and stoll stops at the closing one, so if the line above is "1234", the last must be
  // 1235.
  EXPECT_EQ(std::stoll(rows.back()[0].substr(1)), std::stoll(rows[rows.size() - 2][0].substr(1)) + 1);
  std::ifstream in(pdf, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
  EXPECT_GT(std::filesystem::file_size(xlsx), 0u);
  // A second run finds one net-assets line, not two.
  const auto again = RunCli("schedules --home " + Quoted(home()) + " --division 2 --kind zaisan", false);
  EXPECT_EQ(again.out, r.out);
}

}  // namespace

namespace {

// The detail schedules on the Data6 demo (the employment-support chart): the total lines take
// every counted line above them, the print beside the CSV.
TEST(SchedulesCli, DetailScheduleOnTheEmploymentSupportChart) {
  y5::testing::TempDir dir;
  const std::string home = Quoted(dir / "home");
  const auto demo = RunCli("demo --home " + home + " --data data --template Data6");
  ASSERT_EQ(demo.code, 0) << demo.out;
  const std::filesystem::path pdf = dir / "meisai1.pdf";
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const auto r = RunCli(
      "schedules --home " + home + " --division 2 --kind meisai1 --sub-accounts --pdf " + Quoted(pdf), false);
  unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto rows = csv(r.out);
  ASSERT_GT(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "\"code\"");
  EXPECT_EQ(rows[0][1], "\"hcode\"");
  long long counted = 0, totals = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& row = rows[i];
    EXPECT_EQ(row[8], "1") << row[0];
    // A sub-account row has an hcode other than empty or 000.
    const bool subAccount = row[1] != "\"\"" && row[1] != "\"000\"";
    // A counted line has column 4 empty or 0, is not a sub-account, and has an amount in column 9.
    // The sum is never reset, so lines of 100 and 50 make a total of 150, and a later line of 20
    // makes the next total 170.
    if ((row[4].empty() || row[4] == "0") && !subAccount && !row[9].empty()) counted += std::stoll(row[9]);
    if (row[4] == "200") {
      ++totals;
      EXPECT_EQ(std::stoll(row[9]), counted) << row[0];
    }
  }
  EXPECT_GT(totals, 0);
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

}  // namespace

namespace {

// 別紙２ of the demo's consolidated total: its donation lines, each named by its division; the
// lists exist for the total only.
TEST_F(StatementsCli, DonationListOfTheConsolidatedTotal) {
  const auto other = RunCli("schedules --home " + Quoted(home()) + " --division 2 --kind kifu");
  // Any division other than 0 is refused with code 1 and a message naming 部門0.
  EXPECT_EQ(other.code, 1);
  EXPECT_NE(other.out.find("部門0"), std::string::npos) << other.out;
  const std::filesystem::path pdf = *dir / "kifu.pdf";
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const auto r =
      RunCli("schedules --home " + Quoted(home()) + " --division 0 --kind kifu --pdf " + Quoted(pdf), false);
  unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto rows = csv(r.out);
  ASSERT_GT(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"\"FlgT\"", "\"division\"", "\"hizuke\"", "\"tekiyou1\"",
                                               "\"tekiyou2\"", "\"letter\"", "\"amount\"", "\"part\""}));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_NE(rows[i][1], "\"\"") << i;
    // Quoted zero-padded dates compare correctly as strings, so no donation may precede
    // 2025-04-01.
    EXPECT_GE(rows[i][2], "\"2025-04-01\"");
  }
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

}  // namespace
