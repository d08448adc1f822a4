/*
 * Tests the sheet exporters against one three-row source and a four-column sheet. The rows are a
 * dated positive amount, a row with a blank date and a negative amount, and a row where both are
 * blank. XLSX tests read parts of the written archive with ZipMember and search its XML by
 * substring or regex, because style indexes are not fixed. CSV tests read the file back as CP932
 * lines. SheetHeading's lines and file name, and SafeSheetName's repairs, are checked on their
 * own.
 */
#include "report/sheet_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>

#include "fixtures/files.h"
#include "fixtures/temp_dir.h"
#include "text/csv.h"

namespace y5::report {
namespace {

using y5::testing::ZipMember;

// Value() and Money() are the blank date and blank amount. The third row's blank amount is why no
// D4 cell is expected in XLSX and why its CSV line ends with a bare comma.
VectorRowSource Rows() {
  return VectorRowSource(
      Fields({"code", "name", "date", "amount"}),
      {{std::string("11100"), std::string("現金"), *Date::fromYmd(2024, 4, 1), Money::yen(1234567)},
       {std::string("21100"), std::string("事業未払金"), Value(), Money::yen(-500)},
       {std::string("31100"), std::string("見出し"), Value(), Money()}});
}

// The "/" in this name cannot appear in a sheet name, which is why the workbook is expected to
// call the sheet 元帳_4月.
Sheet LedgerSheet() {
  return {"元帳/4月",
          {{"科目コード", "code", SheetKind::Text, 10},
           {"科目名", "name", SheetKind::Text, 30},
           {"日付", "date", SheetKind::Date, 12},
           {"金額", "amount", SheetKind::Amount, 15}}};
}

TEST(SheetExport, XlsxHasTypedCellsHeaderWidthsAndName) {
  testing::TempDir dir;
  auto rows = Rows();
  WriteXlsx(LedgerSheet(), rows, dir / "out.xlsx");
  std::string workbook = ZipMember(dir / "out.xlsx", "xl/workbook.xml");
  EXPECT_NE(workbook.find("name=\"元帳_4月\""), std::string::npos) << workbook;
  std::string sheet = ZipMember(dir / "out.xlsx", "xl/worksheets/sheet1.xml");
  // Column 2 is the name column, given width 30 in LedgerSheet, and it appears in the XML as
  // 30.7109375.
  EXPECT_NE(sheet.find("<col min=\"2\" max=\"2\" width=\"30.7109375\""), std::string::npos) << sheet;
  // Amounts and dates are numbers (a date is its serial day 45383), texts are shared strings.
  for (const char* cell : {R"(<c r="D2" s="\d+"><v>1234567</v>)", R"(<c r="D3" s="\d+"><v>-500</v>)",
                           R"(<c r="C2" s="\d+"><v>45383</v>)"}) {
    EXPECT_TRUE(std::regex_search(sheet, std::regex(cell))) << cell << "\n" << sheet;
  }
  // Row 1 holds the column headings, so data starts on row 2. A text cell like A2 carries t="s"
  // and no style attribute.
  EXPECT_NE(sheet.find("<c r=\"A2\" t=\"s\">"), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("r=\"D4\""), std::string::npos) << "a blank amount writes no cell";
  std::string styles = ZipMember(dir / "out.xlsx", "xl/styles.xml");
  EXPECT_NE(styles.find("formatCode=\"#,##0\""), std::string::npos);
  std::string strings = ZipMember(dir / "out.xlsx", "xl/sharedStrings.xml");
  EXPECT_NE(strings.find("事業未払金"), std::string::npos);
}

TEST(SheetExport, XlsxToAMissingFolderFailsWithTheFileName) {
  testing::TempDir dir;
  auto rows = Rows();
  try {
    // TempDir creates neither "no" nor "such", so the write must fail, and its message has to name
    // the file.
    WriteXlsx(LedgerSheet(), rows, dir / "no" / "such" / "out.xlsx");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("out.xlsx"), std::string::npos) << e.what();
  }
}

TEST(SheetExport, CsvQuotesTextsAndDatesAndWritesAmountsBare) {
  testing::TempDir dir;
  auto rows = Rows();
  WriteCsv(LedgerSheet(), rows, dir / "out.csv");
  // Texts and dates are quoted and amounts are not. A blank date becomes "", and a blank amount
  // becomes an empty unquoted field.
  EXPECT_EQ(text::ReadCp932Lines(dir / "out.csv"),
            (std::vector<std::string>{"\"科目コード\",\"科目名\",\"日付\",\"金額\"",
                                      "\"11100\",\"現金\",\"2024/04/01\",1234567",
                                      "\"21100\",\"事業未払金\",\"\",-500", "\"31100\",\"見出し\",\"\","}));
}

TEST(SheetExport, TheHeadingSaysWhatTheSheetHoldsAndNamesItsFile) {
  const Date from = *Date::fromYmd(2025, 4, 1), to = *Date::fromYmd(2026, 3, 31);
  const struct Case {
    SheetHeading heading;
    std::vector<std::string> lines;
    std::string file;
  } cases[] = {
      {{"貸借対照表（試算表）", "社会福祉法人　みどり会", "特別養護老人ホーム　みどりの里", from, to, false},
       {"貸借対照表（試算表）", "社会福祉法人　みどり会", "特別養護老人ホーム　みどりの里", "自 2025/04/01　至 2026/03/31"},
       "貸借対照表（試算表）_特別養護老人ホームみどりの里_20250401-20260331.xlsx"},
      {{"仕訳一覧表", "法人", "本部", from, from, true},
       {"仕訳一覧表", "法人", "本部", "自 令和7年4月1日　至 令和7年4月1日"},
       "仕訳一覧表_本部_20250401-20250401.xlsx"},
      // No division, no period; characters a file name cannot hold become "_".
      {{"勘定科目", "法人", "", std::nullopt, std::nullopt, false}, {"勘定科目", "法人"}, "勘定科目.xlsx"},
      {{"A/B: C*D?", "", "E<F>|\"G\"", std::nullopt, std::nullopt, false},
       {"A/B: C*D?", "E<F>|\"G\""},
       "A_B_C_D__E_F___G_.xlsx"},
  };
  // In the first case the full-width space in the division is dropped from the file name, and the
  // period becomes 20250401-20260331. Passing true in the second case switches the period line to
  // era dates. In the last case spaces are removed and each of / : * ? < > | " becomes "_". Title
  // and division are joined by "_", so "A/B: C*D?" and "E<F>|\"G\"" give A_B_C_D_ + _ + E_F___G_.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading.title);
    EXPECT_EQ(c.heading.lines(), c.lines);
    EXPECT_EQ(c.heading.fileName(), c.file);
  }
}

TEST(SheetExport, XlsxHeadingLinesComeAboveTheGrid) {
  testing::TempDir dir;
  auto rows = Rows();
  Sheet sheet = LedgerSheet();
  sheet.heading = {"総勘定元帳", "社会福祉法人　みどり会"};
  WriteXlsx(sheet, rows, dir / "out.xlsx");
  std::string xml = ZipMember(dir / "out.xlsx", "xl/worksheets/sheet1.xml");
  // Two heading lines, one empty row, the column headings on row 4, the first row on row 5.
  EXPECT_TRUE(std::regex_search(xml, std::regex(R"(<c r="A1" s="\d+" t="s">)"))) << xml;
  EXPECT_NE(xml.find("<c r=\"A2\" t=\"s\">"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("<c r=\"A3\""), std::string::npos) << xml;
  EXPECT_TRUE(std::regex_search(xml, std::regex(R"(<c r="D5" s="\d+"><v>1234567</v>)"))) << xml;
  std::string strings = ZipMember(dir / "out.xlsx", "xl/sharedStrings.xml");
  EXPECT_NE(strings.find("総勘定元帳"), std::string::npos);
  // A CSV file is for exchange: no heading lines.
  auto again = Rows();
  WriteCsv(sheet, again, dir / "out.csv");
  EXPECT_EQ(text::ReadCp932Lines(dir / "out.csv").front(), "\"科目コード\",\"科目名\",\"日付\",\"金額\"");
}

TEST(SheetExport, SheetNamesAreMadeAcceptable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"試算表", "試算表"},
               {"a[b]:c*d?e/f\\g", "a_b__c_d_e_f_g"},
               {"", "Sheet1"},
               {"'引用'", "_引用_"},
               {"１２３４５６７８９０１２３４５６７８９０１２３４５６７８９０１２",
                "１２３４５６７８９０１２３４５６７８９０１２３４５６７８９０１"}};
  for (const auto& c : cases) EXPECT_EQ(SafeSheetName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace y5::report
