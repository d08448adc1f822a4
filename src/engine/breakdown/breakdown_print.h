#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "breakdown/breakdown_screen.h"
#include "breakdown/breakdown_totals.h"
#include "core/ask.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"
#include "statements/print_options.h"

namespace y5::breakdown {

// The breakdown print (TBumonPForm): the options of settings row 205, the plan that spreads the
// division columns over reports, and the reports themselves.

enum class PrintOption {
  ZeroRows,     // P1 "０円の科目": 0 "印刷する", 1 "印刷しない"
  Range,        // P2 "印刷範囲": 0 "小区分以上", 1 "中区分以上", 2 "大区分以上"
  PageBreak,    // P4 "改ページ" (balance sheet only): 0 "す　る", 1 "しない"
  PageNumbers,  // P5 "ページ数の印刷": 0 "す　る", 1 "しない"
  Shading,      // P6 "網掛け": 0 "しない" … 3 "小科目の合計科目以上"
  Orientation,  // P10: 0 "縦置", 1 "横置"
  Paper,        // P11 "用紙の選択": 0 "A4用紙", 1 "A3用紙"
  MajorZero,    // "大科目の0円": 0 "印刷する", 1 "印刷しない" (not stored)
};
inline constexpr int kPrintOptions = 8;

enum class PrintBox {
  RowHeight,   // S1
  NameFont,    // S2
  FirstPage,   // S3
  Columns,     // S4 "列数"
  AmountFont,  // S5
};
inline constexpr int kPrintBoxes = 5;

// `field` is null for the option that is not stored.
const statements::PrintOptionDef& DefOf(PrintOption option);
const statements::PrintBoxDef& DefOf(PrintBox box);

inline constexpr int kBreakdownSettingsRow = 205;
inline constexpr const char* kPrintDialogCaption = "内訳表の印刷";
inline constexpr const char* kPrintButtonCaption = "印　　　刷";
// The statement choice of the print dialog, in the order of the tabs.
const std::array<std::string, kStatements>& PrintStatementCaptions();

struct BreakdownPrintOptions {
  Statement statement = Statement::BalanceSheet;
  std::array<int, kPrintOptions> options{1, 0, 1, 0, 0, 0, 0, 1};
  std::array<std::string, kPrintBoxes> boxes{"16", "8", "1", "6", "9"};

  int operator[](PrintOption o) const { return options.at(static_cast<std::size_t>(o)); }
  const std::string& operator[](PrintBox b) const { return boxes.at(static_cast<std::size_t>(b)); }
  // Zero rows below this level are left out: 3 while "大科目の0円" is "印刷する", else 4.
  int majorZeroThreshold() const { return (*this)[PrintOption::MajorZero] == 0 ? 3 : 4; }

  // Row 205 (defaults for what it does not hold); "大科目の0円" starts at its default.
  static BreakdownPrintOptions Load(store::Database& db);
  void store(store::Database& db) const;
};

// "列数": a whole number of at least 1, else 6.
int ColumnsPerReport(const std::string& text);

// The column plan of one print: which columns each report takes, in order.
struct PlannedColumn {
  std::string heading;  // spaces removed
  int k = 0;            // 0: the total column (部門合計), else 部門k
  std::string kind;
  int headingRow = 1;  // 1..3
  friend bool operator==(const PlannedColumn&, const PlannedColumn&) = default;
};
struct ColumnPlan {
  int headingRows = 1;
  std::vector<std::vector<PlannedColumn>> reports;
};
// Report p starts at position p × perReport plus the offset carried from the reports before (the
// total column takes a place of its own on the first); hidden entries are skipped without a gap,
// the walk ends after the last entry. A subtotal heading moves the following headings one row down
// (kind 2 to row 2, kind 3 to row 3).
ColumnPlan PlanColumns(const std::vector<Entry>& entries, const Headings& headings, int perReport);

// The title and the two date captions of a statement's print.
struct PrintTitles {
  std::string title;
  std::string first, second;
};
PrintTitles TitlesOf(const session::Session& s, Statement statement, const Date& from, const Date& to);

// wkBmn emptied and filled from the statement's rows (SNo from 0 in their order), one transaction.
void FillPrintTable(store::Database& db, const std::vector<StatementRow>& rows);

// Everything a print lays out.
struct PrintInput {
  Statement statement = Statement::BalanceSheet;
  BreakdownPrintOptions options;
  statements::PrintSizes sizes;
  ColumnPlan plan;
  PrintTitles titles;
  std::string corporation, facility;
};
// The reports of one print, from wkBmn, as one job.
report::DisplayList LayOutPrint(store::Database& db, const PrintInput& input);

// The print dialog.
class BreakdownPrintDialog {
 public:
  // `statement` and `columns` are the screen's presets (the active tab, the positions taken).
  BreakdownPrintDialog(session::Session& s, Ask& ask, Statement statement, int columns);

  // On show: row 205, then the presets.
  void show();
  const BreakdownPrintOptions& options() const { return options_; }
  void setStatement(Statement statement) { options_.statement = statement; }
  bool setOption(PrintOption option, int index);
  void setBox(PrintBox box, std::string text);

  // "改ページ" for the balance sheet only, "大科目の0円" while zero rows are not printed, the first
  // page only with page numbers.
  bool optionVisible(PrintOption option) const;
  bool boxVisible(PrintBox box) const;
  bool printEnabled() const { return !busy_; }

  // "印　　　刷": a size box that is not a whole number of at least 1 stops it with a message and
  // nothing printed; otherwise wkBmn is filled and the reports go to `preview` as one job. The
  // button is enabled again on every path; a failure is shown as a message. True when previewed.
  using Preview = std::function<void(const report::DisplayList&)>;
  bool print(const Preview& preview);

  // On close: the options go back to row 205 (a view-only session stores nothing).
  void close();

 private:
  session::Session& s_;
  Ask& ask_;
  Statement preset_;
  int columns_;
  BreakdownPrintOptions options_;
  bool busy_ = false;
};

}  // namespace y5::breakdown
