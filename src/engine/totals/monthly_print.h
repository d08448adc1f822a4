#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "report/display_list.h"
#include "session/session.h"
#include "totals/monthly_screen.h"

namespace y5::totals {

// The monthly print (TtukibetuPForm): one statement's monthly table on landscape A4, with the
// options of settings row 210.

inline constexpr int kMonthlySettingsRow = 210;
inline constexpr const char* kMonthlyPrintA = "印　刷　Ａ";

struct MonthlyPrintOptions {
  MonthlyTab statement = MonthlyTab::BalanceSheet;
  int zeroRows = 1;   // P1 "０円の科目": 0 "印刷する", 1 "印刷しない"
  int majorZero = 1;  // "大科目の０円": 0 "印刷する", 1 "印刷しない" (not stored)
  int range = 1;  // P2 "表示科目の範囲": 0 "すべて印刷", 1 "小科目を除く", 2 "準大科目以上", 3 "大科目のみ"
  int shading = 0;               // P8 "大科目の網掛け": 0 "する", 1 "しない"
  std::string topMargin = "10";  // mm (not stored)
  std::string spacing = "5";     // S1 row spacing in mm
  std::string fontSize = "9";    // S2

  // Row 210 (defaults for what it does not hold; S1 and S2 only when not empty; a spacing above
  // 10 becomes "5"). The top margin and "大科目の０円" start at their defaults.
  static MonthlyPrintOptions Load(store::Database& db);
  // P1, P2, P8, S1, S2 back to row 210 (appended when missing).
  void store(store::Database& db) const;
};
const std::vector<std::string>& ZeroRowsItems();  // "印刷する", "印刷しない"
const std::vector<std::string>& RangeItems();     // "すべて印刷", …
const std::vector<std::string>& ShadingItems();   // "する", "しない"

// A row as the print filter reads it.
struct MonthlyPrintRow {
  std::string name;
  Flag flgA, flgE, flgG;
  bool anyMonth = false;  // some month column M1..M12 not blank
};
// The print's row filter: ((a month not blank, or level "3" and above while "大科目の０円" prints)
// and the range and a name) or a caption. "印刷する" prints every row the range keeps.
bool MonthlyRowPrinted(const MonthlyPrintRow& row, const MonthlyPrintOptions& o);

// The report title: the statement's title, the mode caption and " 【整理伝票を除く】" when
// adjustment vouchers are left out; the file names offered: title + " " + mode caption.
std::string MonthlyPrintTitle(MonthlyTab statement);

// Everything a print lays out.
struct MonthlyPrintInput {
  MonthlyPrintOptions options;
  MonthlyMode mode = MonthlyMode::Change;
  int adjustment = 0;
  std::vector<std::string> captions;  // M1..M12
  std::string dates;                  // the date caption
  std::string facility;
  double topMargin = 10, rowHeight = 5;  // mm
  int fontSize = 9;
};
report::DisplayList LayOutMonthlyPrint(store::Database& db, const MonthlyPrintInput& input);

class MonthlyPrintDialog {
 public:
  // `statement` is the screen's active tab; `mode` and `captions` what the screen shows.
  MonthlyPrintDialog(session::Session& s, Ask& ask, MonthlyTab statement, MonthlyMode mode,
                     std::vector<std::string> captions);
  // On show: row 210, then the statement preset.
  void show();
  MonthlyPrintOptions& options() { return options_; }
  // "大科目の０円" shows only while "０円の科目" is "印刷しない".
  bool majorZeroVisible() const { return options_.zeroRows == 1; }
  bool printEnabled() const { return !busy_; }

  // "印　刷　Ａ": a row spacing or font size that is not a whole number of at least 1 stops it with
  // a message and nothing printed; otherwise the report goes to `preview`. The button is enabled
  // again on every path. True when previewed.
  using Preview = std::function<void(const report::DisplayList&, const std::string& fileName)>;
  bool print(const Preview& preview);
  // On close: row 210 (a view-only session stores nothing).
  void close();

 private:
  session::Session& s_;
  Ask& ask_;
  MonthlyTab preset_;
  MonthlyMode mode_;
  std::vector<std::string> captions_;
  MonthlyPrintOptions options_;
  bool busy_ = false;
};

inline constexpr const char* kMsgPrintSizes = "行間隔とフォントサイズには1以上の整数を入力してください。";

}  // namespace y5::totals
