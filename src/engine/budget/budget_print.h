#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/tyosan.h"
#include "core/ask.h"
#include "core/date.h"
#include "report/value.h"
#include "session/session.h"
#include "statements/print_options.h"
#include "statements/statement_layouts.h"

namespace y5::budget {

// The budget statements ("資金収支予算書" of this or next year) and the revision statements
// ("１次補正予算書" … "４次補正予算書") of one division, A4 portrait.

inline constexpr int kBudgetPrintSettingsRow = 203;
inline constexpr int kRevisionPrintSettingsRow = 204;
inline constexpr const char* kBudgetTitle = "資金収支予算書";
inline constexpr const char* kMsgPrintDate = "印刷年月日を正しく入力してください。";

enum class BudgetLayout {
  CurrentYearA,  // TPyosan1: this year's budget against last year's, with the notes
  CurrentYearB,  // TPyosan2: the initial budget, the four revisions and the budget
  NextYearA,     // TPyosan1B: next year's budget against this year's
  Revision,      // TPyosansyo2: one revision, before and after
};
const char* LayoutName(BudgetLayout layout);

const std::vector<std::string>& PrintItems();       // "印刷する", "印刷しない"
const std::vector<std::string>& RemarksItems();     // "あり", "なし"
const std::vector<std::string>& PageNumberItems();  // "す　る", "しない"
const std::vector<std::string>& ShadingItems();     // "しない", "大科目のみ", …
const std::vector<std::string>& StatementItems();   // "当年度予算書", "次年度予算書"
const std::vector<std::string>& RevisionItems();    // "１次補正予算書" … "４次補正予算書"

// The budget-statement dialog's options (settings row 203). Option values are item indexes.
struct BudgetPrintOptions {
  BudgetTab statement = BudgetTab::CurrentYear;  // preset from the screen's tab, not stored
  int zeroRows = 1;                              // P1 "０円の科目"
  int minorRows = 1;                             // P2 "小科目の印刷"
  int remarks = 1;                               // P4 "摘要欄の印刷": 0 "あり", 1 "なし"
  int majorZero = 1;                             // P5 "大科目の0円"
  int pageNumbers = 0;                           // P6 "ページ数の印刷": 0 "す　る", 1 "しない"
  int shading = 0;                               // P8 "網掛け"
  std::string rowHeight = "16";                  // S1
  std::string nameFont = "8";                    // S2
  std::string firstPage = "1";                   // S3
  std::string amountFont = "9";                  // S5

  // Row 203: the stored fields (an index out of range keeps the default), defaults for the rest.
  static BudgetPrintOptions Load(store::Database& db);
  // Every option back to row 203, appending the row when missing.
  void store(store::Database& db) const;
};

// The revision-statement dialog's options (settings row 204). Mind the boxes: S2 is the amount
// size and S3 the name size here, S4 the first page.
struct RevisionPrintOptions {
  int revision = 1;               // 1..4, not stored
  std::optional<Date> printDate;  // "印刷年月日" (today on show), not stored
  int zeroRows = 1;               // P1 "0円金額の科目"
  int minorRows = 1;              // P2 "小科目の印刷"
  int remarks = 1;                // P4 "摘要欄の印刷"
  int majorZero = 1;              // P5 "大科目の0円"
  int datePrinted = 0;            // P6 "印刷年月日": 0 "印刷する", 1 "印刷しない"
  int pageNumbers = 0;            // P7 "ページ数の印刷"
  int shading = 0;                // P8 "網掛け"
  std::string rowHeight = "16";   // S1
  std::string amountFont = "9";   // S2
  std::string nameFont = "8";     // S3
  std::string firstPage = "1";    // S4

  static RevisionPrintOptions Load(store::Database& db);
  void store(store::Database& db) const;
};

// One print as a dialog hands it over.
struct BudgetPrintJob {
  BudgetLayout layout = BudgetLayout::CurrentYearA;
  bool zeroRowsHidden = true;  // "０円の科目" "印刷しない"
  bool minorRowsHidden = true;
  bool remarks = false;  // the remarks column prints
  int threshold = 4;     // zero rows of this level and above still print: 3 or 4
  bool pageNumbers = true;
  int shading = 0;
  statements::PrintSizes sizes;
  RevisionSwitches switches{true, true, true, true};  // TPyosan2 leaves a revision switched off blank
  int revision = 1;
  std::optional<Date> printDate;  // printed at the top left (revision statements)
};
BudgetPrintJob JobOf(const BudgetPrintOptions& o, bool buttonB, const statements::PrintSizes& sizes,
                     const RevisionSwitches& switches);
BudgetPrintJob JobOf(const RevisionPrintOptions& o, const statements::PrintSizes& sizes);

// A stored row as a layout tests it.
struct BudgetRowValues {
  Flag flgA, flgG;
  std::vector<Money> tested;  // the amounts that must all be 0 for the row to drop
  std::string remark;         // the note that must be empty too (none on TPyosan2)
};
// FlgG 999 never prints; with zero rows hidden a row below the threshold (levels compared as text)
// whose tested amounts are all 0 (blank counts as 0) and whose note is empty drops.
bool BudgetRowPrinted(const BudgetPrintJob& job, const BudgetRowValues& row);

// The period a budget statement is for: this fiscal year, or the next one.
struct BudgetPeriod {
  Date from, to;
};
BudgetPeriod BudgetPeriodOf(const Date& fiscalStart, bool nextYear);

// The revision statement's title: the fiscal-year label and " １次補正予算書" …
std::string RevisionTitle(session::Session& s, int revision);
// The print date at the top left: four-digit year (or era and era year) with two-digit month
// and day, by the date display mode.
std::string PrintDateText(session::Session& s, const Date& date);

// The work header's period, lent to a budget print and given back when this goes out of scope
// (also when the print fails).
class BorrowedPeriod {
 public:
  BorrowedPeriod(session::Session& s, const BudgetPeriod& lent);
  ~BorrowedPeriod();
  BorrowedPeriod(const BorrowedPeriod&) = delete;
  BorrowedPeriod& operator=(const BorrowedPeriod&) = delete;

 private:
  session::Session& s_;
  std::optional<Date> from_, to_;
};

// The rows and layout of a print of the current division: writes the period into the work
// header (this year's for the current-year and revision statements, next year's otherwise),
// builds WKTBL for a revision statement, reads the rows the layout prints and lays them out. The
// one entry for the dialogs, the batch command and the benchmarks; the caller keeps the period
// borrowed while it shows the result.
statements::StatementReport PrepareBudgetPrint(session::Session& s, const BudgetPrintJob& job,
                                               const Date& today);

// `TyosanPForm`: the budget statement of this or next year.
class BudgetPrintDialog {
 public:
  BudgetPrintDialog(session::Session& s, Ask& ask, BudgetTab preset, const RevisionSwitches& switches);
  // On show: row 203, then the statement preset to the screen's tab.
  void show();
  BudgetPrintOptions& options() { return options_; }
  // "大科目の0円" only while zero rows are not printed; "印　刷　Ｂ" for this year only.
  bool majorZeroVisible() const { return options_.zeroRows == 1; }
  bool printBVisible() const { return options_.statement == BudgetTab::CurrentYear; }
  bool printEnabled() const { return !busy_; }

  // "印　刷　Ａ" / "印　刷　Ｂ": a row height or font size that is not a whole number of at least 1
  // stops it with a message naming the box, nothing printed; otherwise the report goes to
  // `preview` while the period is lent. The work header's period is given back on every path.
  using Preview = std::function<void(const statements::StatementReport&)>;
  bool print(bool buttonB, const Preview& preview, const Date& today);
  // On close: row 203 (a view-only session stores nothing).
  void close();

 private:
  session::Session& s_;
  Ask& ask_;
  BudgetTab preset_;
  RevisionSwitches switches_;
  BudgetPrintOptions options_;
  bool busy_ = false;
};

// `Tyosansyo2` ("補正予算書"): one revision statement of the current division.
class RevisionPrintDialog {
 public:
  RevisionPrintDialog(session::Session& s, Ask& ask);
  // On show: row 204, the first revision and today's date.
  void show(const Date& today);
  RevisionPrintOptions& options() { return options_; }
  bool majorZeroVisible() const { return options_.zeroRows == 1; }
  bool runEnabled() const { return !busy_; }
  // "実　　行": as BudgetPrintDialog::print, and a print date that is to print must be a date;
  // true when previewed (the dialog then closes).
  using Preview = BudgetPrintDialog::Preview;
  bool run(const Preview& preview, const Date& today);
  void close();

 private:
  session::Session& s_;
  Ask& ask_;
  RevisionPrintOptions options_;
  bool busy_ = false;
};

}  // namespace y5::budget
