#pragma once

#include <string>
#include <vector>

#include "core/date.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "report/sheet_export.h"
#include "report/table.h"
#include "session/session.h"
#include "statements/print_options.h"
#include "totals/chart.h"

namespace y5::statements {

// The eight printed statements: one builder turns a print job (statement, button, options,
// sizes) into a banded report over the rows its work table gives.

// What the page header prints, already formatted as the work header's display formats say.
struct StatementHeading {
  std::string corporation;  // 法人名
  std::string fiscalYear;   // 会計期首 as the fiscal-year label ("2025 年度")
  std::string division;     // 施設名
  std::string from, to;  // "(自)2025年 4月 1日" / "(至)2026年 3月31日"; the balance sheet's as-of date
  std::string printedAt;  // print date and time
};
// The heading of the current division and the stored period: the balance sheet prints its end
// date alone, as an as-of date; the others print the period on two lines.
StatementHeading StatementHeadingOf(session::Session& s, Statement statement, const Date& today, int hour,
                                    int minute);

// The row sizes in millimetres: `h` is in the options' units of 1/96 inch.
double UnitsToMm(double units);
// The text of a detail row sits trunc((h − 13) / 2) units below the row top, which centres a
// 13-unit line; never above the row top.
int TextOffsetUnits(int rowHeight);
// Where the texts of a detail row h units high sit: at the offset, one 13-unit line high (less
// when the row is lower), in millimetres from the row top.
struct DetailTextBox {
  double top = 0, height = 0;
};
DetailTextBox DetailTextBoxOf(int rowHeight);
// The shading of "網掛け" (0..3): whether rows of this level (FlgA as text) get the light grey.
bool RowShaded(int shading, const std::string& level);
// A detail band over a table's columns: per column a rule cell the full row high (framed on
// `ruleSides`), then per column its text cell in the text box; column c's text is cell
// columns + c. An empty field prints an empty cell.
report::Band RuledDetailBand(const report::TableSpec& t, const DetailTextBox& text, unsigned ruleSides);
// "- n -" at the bottom centre of a page `width` wide.
report::Band PageNumberFooter(double width);

// The printed name of the activity statement: a double name "A／B" prints its blanks and the part
// after the slash.
std::string ActivityName(const std::string& name);
// The fund statement's budget revision (予算 − 当初予算); blank for a heading (FlgA 9 and above,
// compared as text, or no level at all).
Money Revision(const totals::ChartRow& row);
// The names of layouts D and E: blanks removed, then indented by level (a minor posting account
// one blank further in).
std::string IndentedFundName(const totals::ChartRow& row);
// The two-column balance sheet's names: blanks removed, two blanks for level 0 or 1, one for
// level 2, then a full-width blank in front of a minor account.
std::string TwoColumnName(const std::string& stored, const Flag& level, const Flag& minor);

// The section labels of the activity and fund statements with labels (layouts 2A and 3A): a
// heading names its section down the first narrow column, two full-width characters a row, and
// the side ("収入", "支出") down the second, one character a row.
class SectionLabeler {
 public:
  struct Labels {
    std::string section;       // the first label column
    std::string side;          // the second label column
    bool sectionRule = false;  // a rule under the first column
    bool sideRule = false;     // … under the second
    bool bodyRule = false;     // … under the name and the amounts
  };

  void reset();
  // Every row the layout reads, printed or not: a section heading (FlgA 9, FlgC 1) fills the
  // section and arms the side; the side follows the first income (FlgC 1) and expense (FlgC 0) row.
  void read(const std::string& flgA, const std::string& flgC, const std::string& name);
  // A printed row takes its labels (up to 4 and 2 CP932 bytes, never half a character).
  Labels print(const std::string& flgA);
  int sections() const { return sections_; }

 private:
  enum class SideState { Idle, IncomePending, ExpensePending };
  std::string section_, side_;
  int sections_ = 0;
  SideState state_ = SideState::Idle;
};

// A statement ready to lay out: the layout, its rows, and the table it prints (the spreadsheet
// copy takes its columns).
struct StatementReport {
  report::Layout layout;
  report::TableSpec table;
  report::Fields fields;
  std::vector<report::Row> rows;
  report::DisplayList layOut() const;
};

// The report rows of a statement read from its work chart (PrintRows' order and range), with the
// calculated names and revision and whether the layout prints the row.
report::Fields ChartReportFields();
std::vector<report::Row> ChartReportRows(const PrintJob& job, const std::vector<totals::ChartRow>& rows);
// The two-column balance sheet's rows from its work table, in line order.
report::Fields TwoColumnReportFields();
std::vector<report::Row> TwoColumnReportRows(session::Session& s);

// The one builder of the eight layouts. `footnote` is the text the footnote band prints on the
// layouts that have one (1, 1C, 3, 3A).
StatementReport MakeStatementReport(const PrintJob& job, const StatementHeading& heading,
                                    std::vector<report::Row> rows, const std::string& footnote);

// The spreadsheet copy of a statement: the columns its layout prints (the empty remarks column left
// out), amounts as numbers in the print's mask, and the rows the layout prints, in print order.
report::Sheet StatementSheet(const StatementReport& report, const std::string& name);
std::vector<report::Row> PrintedRows(const StatementReport& report);
// A print mask ("#,0;△#,0;#,0") as a spreadsheet number format ("#,##0;\"△\"#,##0;#,##0").
std::string SpreadsheetFormat(const std::string& mask);

// A print as the options dialog hands it over: the rows from the work folder, the footnote file
// read just now (none when it does not exist), the heading of the current division.
StatementReport PrepareStatementPrint(session::Session& s, const PrintJob& job, const Date& today, int hour,
                                      int minute);

}  // namespace y5::statements
