#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ask.h"
#include "session/session.h"
#include "statements/statements_screen.h"
#include "totals/chart.h"

namespace y5::statements {

// The radio groups of the print options, each kept in a field of settings row 201.
enum class PrintOption {
  ZeroRows,         // P1 "０円の科目": 0 "印刷する", 1 "印刷しない"
  Range,            // P2 "印刷範囲": 0 "小区分以上", 1 "中区分以上", 2 "大区分以上"
  PageBreak,        // P4 "改ページ" (not shown; stored and restored only)
  PageNumbers,      // P5 "ページ数の印刷": 0 "す　る", 1 "しない"
  MajorShading,     // P6 "大科目への網掛" (not shown; stored and restored only)
  MajorZero,        // P7 "大科目の0円": 0 "印刷する", 1 "印刷しない"
  Shading,          // P8 "網掛け": 0 "しない" … 3 "小科目の合計科目以上"
  CorporationName,  // P9 "法人名の表示": 0 "す　る", 1 "しない"
  PrintDate,        // P10 "打出し日時の表示": 0 "す　る", 1 "しない"
};
inline constexpr int kPrintOptions = 9;

// The text boxes, each kept in a text field of row 201.
enum class PrintBox {
  RowHeight,   // S1 "行間隔"
  NameFont,    // S2 "科目名のフォントサイズ"
  FirstPage,   // S3 "開始ページ番号"
  AmountFont,  // S5 "金額のフォントサイズ"
};
inline constexpr int kPrintBoxes = 4;

struct PrintOptionDef {
  const char* field;
  const char* caption;
  std::vector<std::string> items;
  int fallback;  // when row 201 is missing
  bool shown;
};
const PrintOptionDef& DefOf(PrintOption option);
struct PrintBoxDef {
  const char* field;
  const char* caption;
  const char* fallback;
};
const PrintBoxDef& DefOf(PrintBox box);

inline constexpr int kPrintSettingsRow = 201;

// The statements' print options as one value: what the dialog shows, what row 201 keeps (shared
// by all years and divisions), and what a print hands to its layout.
struct StatementPrintOptions {
  Statement statement = Statement::BalanceSheet;  // chosen in the dialog, not stored
  std::array<int, kPrintOptions> options{1, 0, 1, 0, 1, 1, 0, 1, 1};
  std::array<std::string, kPrintBoxes> boxes{"16", "8", "1", "9"};

  int operator[](PrintOption o) const { return options.at(static_cast<std::size_t>(o)); }
  const std::string& operator[](PrintBox b) const { return boxes.at(static_cast<std::size_t>(b)); }
  // Zero rows below this level are hidden: 3 while "大科目の0円" is "印刷する", else 4.
  int majorZeroThreshold() const { return (*this)[PrintOption::MajorZero] == 0 ? 3 : 4; }

  // Row 201, or the defaults for the fields it does not hold (all of them when it is missing).
  static StatementPrintOptions Load(store::Database& db);
  // Writes every option and box to row 201, appending the row when missing.
  void store(store::Database& db) const;
};

// The sizes a print reads from the boxes.
struct PrintSizes {
  int rowHeight = 16;
  int nameFont = 8;
  int amountFont = 9;
  int firstPage = 1;
};
// A row height or font size that is not a whole number of at least 1 is refused with a message
// naming its box; a first page that is not a whole number counts as 1.
std::variant<PrintSizes, std::string> ReadPrintSizes(const StatementPrintOptions& o);
// The same rule for every print dialog's size boxes, from their texts.
struct PrintSizeTexts {
  std::string rowHeight, nameFont, firstPage, amountFont;
};
std::variant<PrintSizes, std::string> ReadPrintSizes(const PrintSizeTexts& texts);

enum class PrintButton { A, B, C, D, E };
inline constexpr int kPrintButtons = 5;
const std::array<std::string, kPrintButtons>& PrintButtonCaptions();

// What a (statement, button) pair prints: its layout, the work table it reads, the report job's
// title. Button C is never shown and prints nothing.
struct PrintSource {
  const char* layout;
  const char* table;  // "kamoku", "kamoku2" or the two-column work table "kessansyo1"
  const char* jobTitle;
};
const PrintSource* SourceOf(Statement statement, PrintButton button);

// The print range's filter of a (statement, button) pair, tested on the flags' text: 0 every row
// of the statement, 1 without minor accounts (a blank FlgE is not a minor account), 2 level 2 and
// above; the activity statement keeps its FlgG 112 row in the two narrower ranges. For the two-column
// balance sheet it is the filter its build reads the chart with.
bool InPrintRange(Statement statement, PrintButton button, int range, const totals::ChartRow& row);

// The rows a (statement, button) pair reads from the work chart, in the layout's order and within
// the print range (not for the two-column balance sheet, which reads its own work table).
std::vector<totals::ChartRow> PrintRows(store::Database& db, Statement statement, PrintButton button,
                                        int range);

// Whether a layout prints a row it reads: FlgH 999 never; with "０円の科目" "印刷しない" a row below
// the major-zero threshold whose tested amounts are all zero is hidden (the balance sheet tests the
// two amounts it prints, 残高合計 and 期首繰越); the section-label layouts (button B of the activity
// and fund statements) print their section headings as labels instead of rows.
bool LayoutPrintsRow(Statement statement, PrintButton button, const StatementPrintOptions& options,
                     const totals::ChartRow& row);

// One print as the dialog starts it.
struct PrintJob {
  Statement statement;
  PrintButton button;
  const PrintSource* source;
  StatementPrintOptions options;
  PrintSizes sizes;
};

// The print options dialog (TkessansyoPForm).
class PrintOptionsDialog {
 public:
  PrintOptionsDialog(session::Session& s, Ask& ask, Statement statement);

  // On show: row 201 when it exists (the statement stays the one given).
  void show();
  const StatementPrintOptions& options() const { return options_; }

  void setStatement(Statement statement) { options_.statement = statement; }
  bool setOption(PrintOption option, int index);
  void setBox(PrintBox box, std::string text);

  // A: every statement; B: every statement; D, E: the fund statement only; C: never.
  bool buttonVisible(PrintButton b) const;
  bool buttonEnabled(PrintButton b) const { return !busy_.at(static_cast<std::size_t>(b)); }
  // "大科目の0円" only while zero rows are not printed; the first page only with page numbers.
  bool optionVisible(PrintOption option) const;
  bool boxVisible(PrintBox box) const;

  // A print button: reads the sizes (a bad one is refused with its message, nothing printed),
  // holds the button disabled, builds the two-column work table when the layout needs it, and
  // hands the job to `preview` (the modal preview). The button is released on every path; a
  // failure is shown as a message. True when the preview ran.
  using Preview = std::function<void(const PrintJob&)>;
  bool print(PrintButton b, const Preview& preview);

  // On close: the options go back to row 201 (a view-only session stores nothing).
  void close();

 private:
  session::Session& s_;
  Ask& ask_;
  StatementPrintOptions options_;
  std::array<bool, kPrintButtons> busy_{};
};

}  // namespace y5::statements
