/*
 * Tests the print options dialog and the free functions that choose print sources and rows. The
 * dialog loads its choices from row 201 of "main"."Regist" on show(), or uses defaults when that
 * row is absent. setOption and setBox edit the choices, and close() writes them back unless the
 * session is restricted. print() checks the size boxes, disables the pressed button while its
 * preview callback runs, and reports refusals and thrown errors through ask(). InPrintRange,
 * SourceOf and LayoutPrintsRow are checked directly on ChartRows built by chartRow.
 */
#include "statements/print_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statements/two_column_sheet.h"
#include "statements_fixture.h"

namespace y5::testing {
namespace {

using statements::InPrintRange;
using statements::LayoutPrintsRow;
using statements::PrintBox;
using statements::PrintButton;
using statements::PrintJob;
using statements::PrintOption;
using statements::PrintOptionsDialog;
using statements::Statement;
using statements::StatementPrintOptions;
using totals::ChartRow;
using totals::Col;

// The fixture pairs gtest with SessionFixture, which supplies session(), ask(), db() and rows();
// rows() returns one string per result row with the columns joined by "|".
class PrintOptionsTest : public ::testing::Test, public SessionFixture {
 protected:
  // Reads the 13 stored columns: nine P columns for the options in PrintOption order, then four S
  // columns for the boxes in PrintBox order. P3 and S4 are skipped, and a missing row 201 gives an
  // empty vector.
  std::vector<std::string> row201() {
    return rows(R"(SELECT "P1", "P2", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "S1", "S2", "S3", "S5"
                   FROM "main"."Regist" WHERE "ID" = 201)");
  }
};

// With no row 201, the defaults decode as ZeroRows 1, Range 0, PageBreak 1, PageNumbers 0,
// MajorShading 1, MajorZero 1, Shading 0, CorporationName 1, PrintDate 1, with boxes 16, 8, 1 and
// 9.
TEST_F(PrintOptionsTest, MissingRowGivesTheDefaultsAndIsAppendedOnClose) {
  PrintOptionsDialog dialog(session(), ask(), Statement::Activity);
  dialog.show();
  const StatementPrintOptions& o = dialog.options();
  EXPECT_EQ(o.options, (std::array<int, statements::kPrintOptions>{1, 0, 1, 0, 1, 1, 0, 1, 1}));
  EXPECT_EQ(o.boxes, (std::array<std::string, statements::kPrintBoxes>{"16", "8", "1", "9"}));
  EXPECT_EQ(o.statement, Statement::Activity);
  EXPECT_EQ(o.majorZeroThreshold(), 4);
  EXPECT_TRUE(row201().empty());  // showing writes nothing
  // close() inserts row 201 when it was missing.
  dialog.close();
  EXPECT_EQ(row201(), (std::vector<std::string>{"1|0|1|0|1|1|0|1|1|16|8|1|9"}));
}

// Row 201 already exists and carries S4 and P11, and a second row 202 sits beside it. The round
// trip must rewrite only the 13 dialog columns of row 201.
TEST_F(PrintOptionsTest, RoundTripThroughRow201KeepsOtherFieldsAndRows) {
  db().exec(
      R"(INSERT INTO "main"."Regist" ("ID", "P1", "S4", "P11") VALUES (201, 1, 'keep', 7), (202, 5, NULL, NULL))");
  {
    PrintOptionsDialog dialog(session(), ask(), Statement::BalanceSheet);
    dialog.show();
    const std::pair<PrintOption, int> set[] = {
        {PrintOption::ZeroRows, 0},    {PrintOption::Range, 2},           {PrintOption::PageBreak, 0},
        {PrintOption::PageNumbers, 1}, {PrintOption::MajorShading, 0},    {PrintOption::MajorZero, 0},
        {PrintOption::Shading, 3},     {PrintOption::CorporationName, 0}, {PrintOption::PrintDate, 0}};
    // Each of the nine options gets a value inside its item list, so each call returns true.
    for (const auto& [option, value] : set) EXPECT_TRUE(dialog.setOption(option, value));
    // Shading has items 0 to 3, so 4 is refused and the stored value stays 3.
    EXPECT_FALSE(dialog.setOption(PrintOption::Shading, 4));  // no such item
    dialog.setBox(PrintBox::RowHeight, "20");
    dialog.setBox(PrintBox::NameFont, "10");
    dialog.setBox(PrintBox::FirstPage, "5");
    dialog.setBox(PrintBox::AmountFont, "11");
    EXPECT_EQ(dialog.options().majorZeroThreshold(), 3);
    dialog.close();
  }
  // The values come back in the column order of row201(): options first, then RowHeight, NameFont,
  // FirstPage and AmountFont.
  EXPECT_EQ(row201(), (std::vector<std::string>{"0|2|0|1|0|0|3|0|0|20|10|5|11"}));
  EXPECT_EQ(rows(R"(SELECT "S4", "P11" FROM "main"."Regist" WHERE "ID" = 201)"),
            (std::vector<std::string>{"keep|7"}));
  EXPECT_EQ(rows(R"(SELECT "P1" FROM "main"."Regist" WHERE "ID" = 202)"), (std::vector<std::string>{"5"}));

  // The options are reloaded from row 201 but the statement comes from the constructor, so Funds
  // replaces the stored BalanceSheet.
  PrintOptionsDialog again(session(), ask(), Statement::Funds);
  again.show();
  EXPECT_EQ(again.options().options, (std::array<int, statements::kPrintOptions>{0, 2, 0, 1, 0, 0, 3, 0, 0}));
  EXPECT_EQ(again.options()[PrintBox::FirstPage], "5");
  EXPECT_EQ(again.options().statement, Statement::Funds);  // the statement is the screen's tab
}

// A restricted session still lets the user edit, but close() inserts no row.
TEST_F(PrintOptionsTest, ViewOnlySessionStoresNothing) {
  session().restricted = true;
  PrintOptionsDialog dialog(session(), ask(), Statement::BalanceSheet);
  dialog.show();
  dialog.setOption(PrintOption::Range, 1);
  dialog.close();
  EXPECT_TRUE(row201().empty());
}

// The lambda prints the letter of each visible button and "-" for each hidden one. Balance sheet
// and activity show A and B; Funds adds D and E. C is shown for none of them.
TEST_F(PrintOptionsTest, ButtonsAndOptionsFollowTheChoices) {
  PrintOptionsDialog dialog(session(), ask(), Statement::BalanceSheet);
  dialog.show();
  auto visible = [&] {
    std::string out;
    for (int b = 0; b < statements::kPrintButtons; ++b)
      out += dialog.buttonVisible(static_cast<PrintButton>(b)) ? "ABCDE"[b] : '-';
    return out;
  };
  EXPECT_EQ(visible(), "AB---");
  dialog.setStatement(Statement::Funds);
  EXPECT_EQ(visible(), "AB-DE");
  dialog.setStatement(Statement::BalanceSheet);
  EXPECT_EQ(visible(), "AB---");
  dialog.setStatement(Statement::Activity);
  EXPECT_EQ(visible(), "AB---");

  // MajorZero is offered only while ZeroRows is 1, meaning zero rows are not printed.
  EXPECT_TRUE(dialog.optionVisible(PrintOption::MajorZero));  // zero rows are not printed
  dialog.setOption(PrintOption::ZeroRows, 0);
  EXPECT_FALSE(dialog.optionVisible(PrintOption::MajorZero));
  EXPECT_TRUE(dialog.boxVisible(PrintBox::FirstPage));
  // Setting PageNumbers to 1 hides the FirstPage box, since the start page only matters when
  // numbers are printed.
  dialog.setOption(PrintOption::PageNumbers, 1);
  EXPECT_FALSE(dialog.boxVisible(PrintBox::FirstPage));
  // With the activity statement selected here, PageBreak and MajorShading are both hidden.
  EXPECT_FALSE(dialog.optionVisible(PrintOption::PageBreak));
  EXPECT_FALSE(dialog.optionVisible(PrintOption::MajorShading));
  // This is the last of the four Shading items, the one that index 3 selects.
  EXPECT_EQ(statements::DefOf(PrintOption::Shading).items.back(), "小科目の合計科目以上");
}

// Each bad text in a size box makes print() return false before the preview runs. ask() then names
// that box by its caption, and button A is enabled again. The cases are non-digits, zero, empty, a
// decimal, a negative, a full-width digit and a leading space.
TEST_F(PrintOptionsTest, BadSizesAreRefusedNamingTheBoxAndTheButtonComesBack) {
  struct Case {
    PrintBox box;
    std::string text;
    std::string caption;
  };
  const Case cases[] = {{PrintBox::RowHeight, "abc", "行間隔"},
                        {PrintBox::RowHeight, "0", "行間隔"},
                        {PrintBox::RowHeight, "", "行間隔"},
                        {PrintBox::RowHeight, "16.5", "行間隔"},
                        {PrintBox::RowHeight, "-3", "行間隔"},
                        {PrintBox::NameFont, "８", "科目名のフォントサイズ"},
                        {PrintBox::AmountFont, " 9", "金額のフォントサイズ"}};
  for (const Case& c : cases) {
    // A fresh dialog for each case keeps an earlier bad value from carrying over.
    PrintOptionsDialog dialog(session(), ask(), Statement::Activity);
    dialog.show();
    dialog.setBox(c.box, c.text);
    bool previewed = false;
    EXPECT_FALSE(dialog.print(PrintButton::A, [&](const PrintJob&) { previewed = true; })) << c.text;
    EXPECT_FALSE(previewed);
    EXPECT_EQ(ask().last(), "「" + c.caption + "」には1以上の整数を入力してください。");
    EXPECT_TRUE(dialog.buttonEnabled(PrintButton::A));
  }
}

// FirstPage is not held to the size rule. An integer is taken as typed, even -2, and any other
// text becomes 1.
TEST_F(PrintOptionsTest, FirstPageThatIsNoNumberMeansOne) {
  const std::pair<std::string, int> cases[] = {{"5", 5}, {"x", 1}, {"", 1}, {"2.5", 1}, {"-2", -2}};
  for (const auto& [text, page] : cases) {
    PrintOptionsDialog dialog(session(), ask(), Statement::Funds);
    dialog.show();
    dialog.setBox(PrintBox::FirstPage, text);
    PrintJob seen{};
    // Button E exists only for Funds. While the callback runs the button is disabled, and after
    // print() returns it is enabled again.
    EXPECT_TRUE(dialog.print(PrintButton::E, [&](const PrintJob& job) {
      EXPECT_FALSE(dialog.buttonEnabled(PrintButton::E));  // held while the preview is open
      seen = job;
    }));
    EXPECT_EQ(seen.sizes.firstPage, page) << text;
    // The default RowHeight of 16 passes through to the job unchanged.
    EXPECT_EQ(seen.sizes.rowHeight, 16);
    EXPECT_STREQ(seen.source->layout, "TPkessansyo3E");
    EXPECT_TRUE(dialog.buttonEnabled(PrintButton::E));
  }
}

// An exception from the preview makes print() return false, shows its message through ask() and
// re-enables the button.
TEST_F(PrintOptionsTest, FailedPreviewIsShownAndReleasesTheButton) {
  PrintOptionsDialog dialog(session(), ask(), Statement::BalanceSheet);
  dialog.show();
  EXPECT_FALSE(
      dialog.print(PrintButton::A, [](const PrintJob&) { throw std::runtime_error("用紙がありません"); }));
  EXPECT_EQ(ask().last(), "用紙がありません");
  EXPECT_TRUE(dialog.buttonEnabled(PrintButton::A));
  // D has no source for the balance sheet, so print() returns false without calling the callback;
  // reaching it would hit FAIL().
  EXPECT_FALSE(
      dialog.print(PrintButton::D, [](const PrintJob&) { FAIL(); }));  // not shown for this statement
}

// The two-column print fills "work"."kessansyo1" before the callback runs. By default the all-zero
// 10200 is left out, a blank separator row sits at SNo 999, and the 19990 total sits at SNo 1000.
TEST_F(PrintOptionsTest, TwoColumnPrintBuildsItsTableWithTheDialogsOptions) {
  AddWorkAccount(*this, {"10100", "現金", 0, 0, 0, {}, 10, 0, 10});
  AddWorkAccount(*this, {"10200", "預金", 0, 0, 0, {}, 0, 0, 0});
  AddWorkAccount(*this, {"19990", "資産の部合計", 4, 0, 0, {}, 10, 0, 10});
  PrintOptionsDialog dialog(session(), ask(), Statement::BalanceSheet);
  dialog.show();  // zero rows not printed by default
  std::vector<std::string> lines;
  EXPECT_TRUE(dialog.print(PrintButton::B, [&](const PrintJob& job) {
    EXPECT_STREQ(job.source->table, statements::kTwoColumnTable);
    lines = rows(R"(SELECT "SNo", "Lcode" FROM "work"."kessansyo1" ORDER BY "SNo")");
  }));
  EXPECT_EQ(lines, (std::vector<std::string>{"1|10100", "999|", "1000|19990"}));
}

// Builds a row with only its flags set, and FlgG defaults to a blank Flag.
ChartRow chartRow(Flag a, Flag b, Flag c, Flag e, Flag g = {}) {
  ChartRow r;
  r.flgA = a;
  r.flgB = b;
  r.flgC = c;
  r.flgE = e;
  r.flgG = g;
  return r;
}

// InPrintRange compares flags as text, so level "10" sorts above "1" but below "2". Each case
// lists the expected result for ranges 0, 1 and 2. From the cases, a FlgB 1 row is out of every
// range on Funds, and a FlgB 2 row is out of every range on the balance sheet.
TEST(PrintRange, PredicatesPerStatementOnTheFlagsText) {
  const ChartRow heading = chartRow(9, 2, 1, {});  // blank FlgE: kept where "FlgE<>1" is asked
  const ChartRow minor = chartRow(0, 2, 1, 1);
  const ChartRow posting = chartRow(0, 2, 1, 0);
  const ChartRow level10 = chartRow(10, 2, 0, 0);  // "10" > "1" but "10" < "2"
  const ChartRow major = chartRow(3, 2, 1, 0);
  const ChartRow brought = chartRow(0, 2, 1, 1, 112);  // the activity statement's FlgG 112 row
  const ChartRow strayed = chartRow(0, 1, 1, 1, 112);  // a FlgG 112 row outside the statement
  const ChartRow sheet = chartRow(0, 1, 0, 1);
  const ChartRow sheetLevel10 = chartRow(10, 1, 0, 0);
  const ChartRow sheetHeading = chartRow(9, 1, 0, {});
  struct Case {
    Statement statement;
    PrintButton button;
    const ChartRow* row;
    const char* name;
    std::array<bool, 3> inRange;  // 小区分以上, 中区分以上, 大区分以上
  };
  const Case cases[] = {
      {Statement::Activity, PrintButton::A, &heading, "heading", {true, true, true}},
      {Statement::Activity, PrintButton::B, &minor, "minor", {true, false, false}},
      {Statement::Activity, PrintButton::A, &posting, "posting", {true, true, false}},
      {Statement::Activity, PrintButton::A, &level10, "level 10", {true, true, true}},
      {Statement::Activity, PrintButton::A, &major, "major", {true, true, true}},
      {Statement::Activity, PrintButton::A, &brought, "FlgG 112", {true, true, true}},
      {Statement::Activity, PrintButton::B, &strayed, "FlgG 112 of FlgB 1", {false, true, true}},
      {Statement::Funds, PrintButton::A, &brought, "FlgG 112 on the fund statement", {true, false, false}},
      {Statement::Funds, PrintButton::D, &heading, "fund heading", {true, true, true}},
      {Statement::Funds, PrintButton::E, &level10, "fund level 10", {true, true, true}},
      {Statement::Funds, PrintButton::A, &sheet, "balance-sheet row", {false, false, false}},
      {Statement::BalanceSheet, PrintButton::A, &sheet, "sheet minor", {true, false, false}},
      {Statement::BalanceSheet, PrintButton::A, &sheetLevel10, "sheet level 10", {true, true, true}},
      {Statement::BalanceSheet, PrintButton::A, &posting, "activity row", {false, false, false}},
      {Statement::BalanceSheet, PrintButton::B, &sheetLevel10, "two-column level 10", {true, true, false}},
      {Statement::BalanceSheet, PrintButton::B, &sheetHeading, "two-column heading", {true, true, true}},
  };
  // Each case is checked at all three range indexes, and the failure message names the row and the
  // range.
  for (const Case& c : cases) {
    for (int range = 0; range < 3; ++range) {
      EXPECT_EQ(InPrintRange(c.statement, c.button, range, *c.row),
                c.inRange[static_cast<std::size_t>(range)])
          << c.name << " range " << range;
    }
  }
}

// SourceOf returns null for a pair without a layout, and null is shown as an empty slot. Of the 15
// statement and button pairs, 8 have a layout; C never does.
TEST(PrintRange, SourcesOfTheEightPairs) {
  const std::pair<Statement, const char*> expected[] = {
      {Statement::BalanceSheet, "TPkessansyo1|TPkessansyo1C|||"},
      {Statement::Activity, "TPkessansyo2|TPkessansyo2A|||"},
      {Statement::Funds, "TPkessansyo3|TPkessansyo3A||TPkessansyo3D|TPkessansyo3E"}};
  for (const auto& [statement, layouts] : expected) {
    std::string out;
    for (int b = 0; b < statements::kPrintButtons; ++b) {
      const auto* source = statements::SourceOf(statement, static_cast<PrintButton>(b));
      out += (b ? "|" : "") + std::string(source ? source->layout : "");
    }
    EXPECT_EQ(out, layouts);
  }
}

// There are three option sets: the defaults, MajorZero 0 (threshold 3), and ZeroRows 0 (everything
// printed).
TEST(LayoutRows, ZeroRowsAndTheMajorZeroThreshold) {
  StatementPrintOptions hideZero;  // defaults: zero rows and zero majors not printed
  StatementPrintOptions printMajors;
  printMajors.options[static_cast<std::size_t>(PrintOption::MajorZero)] = 0;
  StatementPrintOptions printAll;
  printAll.options[static_cast<std::size_t>(PrintOption::ZeroRows)] = 0;

  // Makes a FlgB 1 row with the given level, a closing amount, and one other column set.
  auto row = [](Flag a, std::int64_t closing, std::int64_t other, Col otherCol) {
    ChartRow r = chartRow(a, 1, 0, 0);
    r[Col::Closing] = Money::yen(closing);
    r[otherCol] = Money::yen(other);
    return r;
  };
  const ChartRow zeroMajor = row(3, 0, 0, Col::Opening);
  const ChartRow zeroBlock = row(4, 0, 0, Col::Opening);
  const ChartRow zeroLevel10 = row(10, 0, 0, Col::Opening);
  ChartRow beforeOnly = row(0, 0, 0, Col::Opening);  // non-zero 前年度末 only through 前残高
  beforeOnly[Col::Before] = Money::yen(500);
  const ChartRow openingOnly = row(0, 0, 500, Col::Opening);
  ChartRow hidden = row(0, 100, 100, Col::Opening);
  hidden.flgH = 999;

  const auto bs = Statement::BalanceSheet;
  // A zero major (level 3) is hidden under threshold 4 and printed under threshold 3. A zero
  // level-4 total is printed either way.
  EXPECT_FALSE(LayoutPrintsRow(bs, PrintButton::A, hideZero, zeroMajor));
  EXPECT_TRUE(LayoutPrintsRow(bs, PrintButton::A, printMajors, zeroMajor));
  EXPECT_TRUE(LayoutPrintsRow(bs, PrintButton::A, hideZero, zeroBlock));
  // Level "10" sorts below "3" as text, so threshold 3 still hides it.
  EXPECT_FALSE(LayoutPrintsRow(bs, PrintButton::A, printMajors, zeroLevel10));  // "10" < "3"
  // For balance sheet A, a value only in Before does not count as non-zero, but one in Opening
  // does.
  EXPECT_FALSE(LayoutPrintsRow(bs, PrintButton::A, hideZero, beforeOnly));
  EXPECT_TRUE(LayoutPrintsRow(bs, PrintButton::A, hideZero, openingOnly));
  EXPECT_TRUE(LayoutPrintsRow(bs, PrintButton::A, printAll, zeroMajor));
  // FlgH 999 hides a row even when zero rows are printed.
  EXPECT_FALSE(LayoutPrintsRow(bs, PrintButton::A, printAll, hidden));

  ChartRow initialOnly = chartRow(0, 2, 0, 0);
  initialOnly[Col::InitialBudget] = Money::yen(1000);
  // Funds A ignores InitialBudget when judging zero; layout D counts it.
  EXPECT_FALSE(LayoutPrintsRow(Statement::Funds, PrintButton::A, hideZero, initialOnly));
  EXPECT_TRUE(LayoutPrintsRow(Statement::Funds, PrintButton::D, hideZero, initialOnly));
  // A heading row (level 9, blank FlgE) is dropped by Funds B but kept by Funds A.
  EXPECT_FALSE(LayoutPrintsRow(Statement::Funds, PrintButton::B, printAll, chartRow(9, 2, 1, {})));
  EXPECT_TRUE(LayoutPrintsRow(Statement::Funds, PrintButton::A, printAll, chartRow(9, 2, 1, {})));
}

}  // namespace
}  // namespace y5::testing
