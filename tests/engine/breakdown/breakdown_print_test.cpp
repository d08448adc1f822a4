/*
 * Checks how the breakdown statements are printed. The `entries` and `plan` helpers drive
 * `PlanColumns` and `ColumnsPerReport` on their own. The fixture builds the sample data, runs
 * `execute` for a period and clicks print on a `BreakdownPrintDialog`. The dialog passes its
 * display list to a callback, and the tests compare the dump with golden files or with an earlier
 * print. Other cases cover captions, hiding zero rows, refused sizes and the options stored in row
 * 205.
 */
#include "breakdown/breakdown_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "breakdown/breakdown_screen.h"
#include "breakdown_fixture.h"
#include "engine/report/report_fixture.h"

namespace y5::testing {
namespace {

using breakdown::BreakdownPrintDialog;
using breakdown::PrintBox;
using breakdown::PrintOption;
using breakdown::Statement;

// Divisions named "部門 k" (the print removes the space); `hidden` and `kinds` per entry.
std::vector<breakdown::Entry> entries(const std::vector<std::string>& kinds,
                                      const std::vector<int>& hidden = {}) {
  std::vector<breakdown::Entry> out;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Divisions are numbered from 1, so entry i becomes division i + 1. `hidden` is matched
    // against that number, not against the index.
    const int d = static_cast<int>(i) + 1;
    out.push_back({d, "部門 " + std::to_string(d), kinds[i],
                   std::find(hidden.begin(), hidden.end(), d) != hidden.end()});
  }
  return out;
}

// Each report as "T@1 1@1 …": the entry (T the total) and its heading row.
std::vector<std::string> plan(const std::vector<breakdown::Entry>& e, int perReport,
                              int* headingRows = nullptr) {
  breakdown::Headings h;
  h.total = "法人 合計";
  // Headings are filled by index, so divisions[0] holds "部門 1" for division 1.
  for (std::size_t i = 0; i < e.size(); ++i) h.divisions[i] = e[i].name;
  const breakdown::ColumnPlan p = breakdown::PlanColumns(e, h, perReport);
  if (headingRows) *headingRows = p.headingRows;
  std::vector<std::string> out;
  for (const auto& report : p.reports) {
    std::string line;
    for (const auto& c : report) {
      if (!line.empty()) line += ' ';
      // The total column has k 0 and is written "T". For example, division 3 on heading row 2 is
      // written "3@2".
      line += (c.k == 0 ? std::string("T") : std::to_string(c.k)) + "@" + std::to_string(c.headingRow);
      // Every planned heading must have lost the space that the inputs "法人 合計" and "部門 k" carry.
      EXPECT_EQ(c.heading, c.k == 0 ? "法人合計" : "部門" + std::to_string(c.k));
    }
    out.push_back(line);
  }
  return out;
}

TEST(PlanColumns, ReportsOffsetsHiddenEntriesAndHeadingRows) {
  const std::vector<std::string> eight(8, "1");
  // Eight shown with six per report: the total and divisions 1–5, then 6–8.
  EXPECT_EQ(plan(entries(eight), 6), (std::vector<std::string>{"T@1 1@1 2@1 3@1 4@1 5@1", "6@1 7@1 8@1"}));
  // A hidden entry leaves no gap, and the next report starts after the last one printed.
  EXPECT_EQ(plan(entries(eight, {3}), 6), (std::vector<std::string>{"T@1 1@1 2@1 4@1 5@1 6@1", "7@1 8@1"}));
  // The walk stops after the last entry, also when hidden entries end the list.
  EXPECT_EQ(plan(entries({"1", "1", "1"}, {3}), 2), (std::vector<std::string>{"T@1 1@1", "2@1"}));
  // After a subtotal column the plain headings sit one row lower; the level carries over reports.
  int rows = 0;
  // Kinds 1,2,1,3,1 with three columns per report work out as follows. The total and divisions 1
  // and 2 go on row 1. After the kind-2 column, divisions 3 and 4 drop to row 2. After the kind-3
  // column, division 5 drops to row 3, so three heading rows are reported.
  EXPECT_EQ(plan(entries({"1", "2", "1", "3", "1"}), 3, &rows),
            (std::vector<std::string>{"T@1 1@1 2@1", "3@2 4@2 5@3"}));
  EXPECT_EQ(rows, 3);
  // With only one subtotal column among kinds 1,2,1,1, the plain columns drop just one row and two
  // heading rows are needed.
  EXPECT_EQ(plan(entries({"1", "2", "1", "1"}), 6, &rows), (std::vector<std::string>{"T@1 1@1 2@1 3@2 4@2"}));
  EXPECT_EQ(rows, 2);
}

TEST(PlanColumns, ColumnsPerReportFallsBackToSix) {
  struct Case {
    const char* text;
    int columns;
  } cases[] = {{"4", 4}, {"1", 1}, {"0", 6}, {"x", 6}, {"-1", 6}, {"", 6}, {"２", 6}};
  for (const Case& c : cases) EXPECT_EQ(breakdown::ColumnsPerReport(c.text), c.columns) << c.text;
  // With "列数" 0 the plan is the one of six columns.
  EXPECT_EQ(plan(entries(std::vector<std::string>(8, "1")), breakdown::ColumnsPerReport("0")).size(), 2u);
}

class BreakdownPrintTest : public BreakdownFixture {
 protected:
  void SetUp() override {
    // Mode 1 prints Western-calendar years, the form the expected captions below use.
    session().dateDisplayMode = 1;
    buildSample();
    // Gives the print a corporation name and a facility name to show.
    db().exec(
        R"(INSERT INTO "work"."Head" ("法人名", "施設名") VALUES ('社会福祉法人　みどり会', '法人　合計'))");
  }
  // One click of "印　　　刷" with the options set by `setup`; the job's dump.
  std::string print(Statement statement, const std::function<void(BreakdownPrintDialog&)>& setup = {}) {
    // The last argument presets the columns box, here 3 columns per report.
    BreakdownPrintDialog d(session(), ask(), statement, 3);
    d.show();
    // `setup` runs after `show`, so its settings override what the dialog starts with.
    if (setup) setup(d);
    std::string dump;
    // The callback receives the display list instead of a printer, and the dump of that list is
    // what the tests compare.
    EXPECT_TRUE(d.print([&](const report::DisplayList& list) { dump = report::Dump(list); }));
    // The print button must be enabled again once the job is done.
    EXPECT_TRUE(d.printEnabled());
    return dump;
  }
};

TEST_F(BreakdownPrintTest, CaptionsForAprilAndLeapDayStarts) {
  struct Case {
    Statement statement;
    const char* from;
    const char* to;
    const char* first;
    const char* second;
  } cases[] = {
      {Statement::BalanceSheet, "2025-04-01", "2026-03-31", "2026年3月31日", ""},
      {Statement::Activity, "2025-04-01", "2026-03-31", "(自)2025年 4月 1日", "(至)2026年 3月31日"},
      {Statement::NextYear, "2025-04-01", "2026-03-31", "(自)2026年 4月 1日", "(至)2027年 3月31日"},
      {Statement::NextYear, "2024-02-29", "2025-02-28", "(自)2025年 2月28日", "(至)2026年 2月27日"},
  };
  for (const Case& c : cases) {
    // `TitlesOf` returns the title and two caption lines for a statement and period.
    const auto t = breakdown::TitlesOf(session(), c.statement, *Date::parse(c.from), *Date::parse(c.to));
    // The balance sheet gets only the closing date and an empty second line. The next-year
    // statement shifts both ends by a year, so a start of 2024-02-29 becomes 2025-02-28 and the
    // end becomes 2026-02-27.
    EXPECT_EQ(t.first, c.first);
    EXPECT_EQ(t.second, c.second);
  }
  // The next-year statement and the fund budget share one title.
  EXPECT_EQ(breakdown::TitlesOf(session(), Statement::NextYear, *Date::parse("2025-04-01"),
                                *Date::parse("2026-03-31"))
                .title,
            breakdown::TitlesOf(session(), Statement::FundBudget, *Date::parse("2025-04-01"),
                                *Date::parse("2026-03-31"))
                .title);
}

TEST_F(BreakdownPrintTest, HidingZeroRowsFiltersTheGridsAndChangesNothingPrinted) {
  ASSERT_TRUE(execute("2025-05-01", "2025-05-31"));
  // This is the print made before the zero-row switch is touched.
  const std::string before = print(Statement::FundBudget);
  const auto tables = rows(R"(SELECT * FROM "work"."Bumonbetu" ORDER BY "code")");
  breakdown::BreakdownScreen screen(session(), ask());
  screen.activate();
  breakdown::StatementGrid& sheet = screen.grid(Statement::BalanceSheet);
  const int all = sheet.rowCount();
  // Hiding zero rows must shrink the grid alone, leaving the work tables and the print unchanged.
  screen.setShowZeroRows(false);
  EXPECT_LT(sheet.rowCount(), all);  // 事業未払金 and 負債の部合計 hold nothing
  // The zero row with code 21000 must be gone from the grid.
  for (int i = 0; i < sheet.rowCount(); ++i) EXPECT_NE(sheet.row(i).code, "21000");
  screen.setShowZeroRows(true);
  EXPECT_EQ(sheet.rowCount(), all);
  EXPECT_EQ(rows(R"(SELECT * FROM "work"."Bumonbetu" ORDER BY "code")"), tables);
  EXPECT_EQ(print(Statement::FundBudget), before);
}

TEST_F(BreakdownPrintTest, BadSizesStopThePrintWithAMessage) {
  ASSERT_TRUE(execute("2025-05-01", "2025-05-31"));
  // Non-numeric, zero, negative and empty sizes are all refused.
  for (const char* bad : {"x", "0", "-3", ""}) {
    BreakdownPrintDialog d(session(), ask(), Statement::Activity, 3);
    d.show();
    d.setBox(PrintBox::AmountFont, bad);
    bool previewed = false;
    // A refused size returns false before the callback is ever reached.
    EXPECT_FALSE(d.print([&](const report::DisplayList&) { previewed = true; }));
    EXPECT_FALSE(previewed);
    EXPECT_TRUE(d.printEnabled());
    // The message names the box that holds the bad value.
    EXPECT_EQ(ask().last(), "「金額のフォントサイズ」には1以上の整数を入力してください。");
  }
  // A bad first page number prints from page 1.
  const std::string dump =
      print(Statement::Activity, [](BreakdownPrintDialog& d) { d.setBox(PrintBox::FirstPage, "x"); });
  // A first page that does not parse makes numbering start at "- 1 -".
  EXPECT_NE(dump.find("- 1 -"), std::string::npos);
}

TEST_F(BreakdownPrintTest, OptionsGoToRow205AndTheScreenPresetsTheStatementAndColumns) {
  {
    BreakdownPrintDialog d(session(), ask(), Statement::FundResult, 4);
    d.show();
    EXPECT_EQ(d.options().statement, Statement::FundResult);
    EXPECT_EQ(d.options()[PrintBox::Columns], "4");
    // These are the starting values before anything is changed.
    EXPECT_EQ(d.options()[PrintOption::ZeroRows], 1);
    EXPECT_EQ(d.options()[PrintOption::PageNumbers], 0);
    // The page-break option is hidden for this statement but shown for the balance sheet.
    EXPECT_FALSE(d.optionVisible(PrintOption::PageBreak));
    EXPECT_TRUE(d.optionVisible(PrintOption::MajorZero));
    d.setOption(PrintOption::ZeroRows, 0);
    // The option for major zero rows is offered only while zero rows are printed.
    EXPECT_FALSE(d.optionVisible(PrintOption::MajorZero));
    d.setOption(PrintOption::PageNumbers, 1);
    // Turning page numbers to 1 hides the first-page box.
    EXPECT_FALSE(d.boxVisible(PrintBox::FirstPage));
    d.setOption(PrintOption::Paper, 1);
    d.setOption(PrintOption::MajorZero, 0);
    d.setBox(PrintBox::RowHeight, "20");
    // Closing the dialog stores the options.
    d.close();
  }
  // The changed values 0, 1, 1 and 20 and the preset columns 4 land in these fields. The 0 given
  // to MajorZero is not among them.
  EXPECT_EQ(rows(R"(SELECT "P1", "P5", "P11", "S1", "S4" FROM "Regist" WHERE "ID" = 205)"),
            (std::vector<std::string>{"0|1|1|20|4"}));
  BreakdownPrintDialog again(session(), ask(), Statement::BalanceSheet, 2);
  again.show();
  EXPECT_EQ(again.options()[PrintOption::Paper], 1);
  EXPECT_EQ(again.options()[PrintOption::MajorZero], 1);  // not stored
  // The columns box comes from the constructor argument (2), not from the 4 stored on close.
  EXPECT_EQ(again.options()[PrintBox::Columns], "2");
  EXPECT_TRUE(again.optionVisible(PrintOption::PageBreak));
}

TEST_F(BreakdownPrintTest, GoldenTwoReportsWithASubtotalColumn) {
  // Division 2 becomes a subtotal column over division 3.
  marks({"1", "2", "1"});
  ASSERT_TRUE(execute("2025-05-01", "2025-05-31"));
  // Portrait golden: two columns per report, page break off and shading 2.
  const std::string portrait = print(Statement::BalanceSheet, [](BreakdownPrintDialog& d) {
    d.setBox(PrintBox::Columns, "2");
    d.setOption(PrintOption::PageBreak, 0);
    d.setOption(PrintOption::Shading, 2);
  });
  report::testing::ExpectGolden("breakdown_balance_sheet_a4", portrait);
  // Second golden: the other paper and orientation, zero rows hidden and pages numbered from 5.
  const std::string landscape = print(Statement::Activity, [](BreakdownPrintDialog& d) {
    d.setBox(PrintBox::Columns, "2");
    d.setOption(PrintOption::Paper, 1);
    d.setOption(PrintOption::Orientation, 1);
    d.setOption(PrintOption::ZeroRows, 0);
    d.setBox(PrintBox::FirstPage, "5");
  });
  report::testing::ExpectGolden("breakdown_activity_a3", landscape);
}

}  // namespace
}  // namespace y5::testing
