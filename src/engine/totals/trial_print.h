#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "report/display_list.h"
#include "session/session.h"
#include "totals/chart.h"
#include "totals/trial_balance.h"

namespace y5::totals {

// The trial-balance print (Tshisanhyou1PForm): the totals the period dialog left in the work
// kamoku and kamoku2, printed per statement, with the options of settings row 202.

inline constexpr int kTrialPrintSettingsRow = 202;

// The statement choice: the three tabs, then the three in a row.
enum class TrialPrintStatement { BalanceSheet = 0, Activity = 1, Funds = 2, AllThree = 3 };
const std::vector<std::string>& TrialPrintStatementItems();  // "貸借対照表", …, "３表の連続印刷"
const std::vector<std::string>& TrialPrintRangeItems();  // "小区分以上", "中区分以上", "大区分以上"
const std::vector<std::string>& TrialPrintShadingItems();  // "しない", "大科目のみ", …

struct TrialPrintOptions {
  TrialPrintStatement statement = TrialPrintStatement::BalanceSheet;
  int zeroRows = 1;              // P1 "０円の科目": 0 "印刷する", 1 "印刷しない"
  int majorZero = 1;             // P7 "大科目の0円": 0 "印刷する", 1 "印刷しない"
  int zeroDisplay = 1;           // "０円の表示": 0 "する", 1 "しない" (not stored)
  int range = 0;                 // P2 "印刷範囲"
  int shading = 0;               // P8 "網掛け"
  std::string rowHeight = "16";  // S1, in 1/96 inch
  std::string nameFont = "8";    // S2, points
  std::string amountFont = "9";  // S5, points

  // A row whose FlgA is this or more prints even when all its amounts are zero.
  std::string threshold() const { return majorZero == 0 ? "3" : "4"; }

  // Row 202: when it exists the radio groups take P1, P2, P7, P8 (an index out of range keeps the
  // default) and the three sizes S1, S2, S5 as stored, an empty text included.
  static TrialPrintOptions Load(store::Database& db);
  void store(store::Database& db) const;
};

// The three sizes as whole numbers: r the row height, n the name font, a the amount font.
struct TrialPrintSizes {
  int r = 16, n = 8, a = 9;
};
// Every layout subtracts from the sizes (a − 3 at most, n − 1, r − 1); sizes that are not whole
// numbers or would fall below 1 somewhere give nothing.
std::optional<TrialPrintSizes> ParseTrialPrintSizes(const TrialPrintOptions& o);

// The one-column layouts ("印　刷　Ａ") of each statement and the layouts with the sub-accounts
// beside each account ("印　刷　Ｃ", balance sheet and activity statement only).
enum class TrialLayout { BalanceSheetA, ActivityA, FundsA, BalanceSheetC, ActivityC };

// Whether the detail band prints this row: the range filter, then the zero rule with the
// threshold, and the fund and activity lines that never print (FlgH 999).
bool TrialRowPrinted(TrialLayout layout, const ChartRow& row, const TrialPrintOptions& o);
// The printed name: blanks removed, then indented by level.
std::string TrialPrintName(const ChartRow& row);

// The common start's zero display, on every row of the work kamoku and kamoku2 in one
// transaction: "する" turns blanks into 0, "しない" blanks what rounds to 0; rows with FlgA blank or
// 9 end all blank.
void ApplyTrialZeroDisplay(store::Database& db, bool showZero);

// What the header prints.
struct TrialPrintHeading {
  std::string from, to;  // the period, formatted
  std::string corporationLabel, corporation, divisionLabel, division;
  std::array<std::string, 5> seals;
  std::string suffix;  // "", " 【整理伝票を除く】", " 【整理伝票のみ】"
};
// The title of a layout without the suffix (with its leading blank where it has one).
std::string TrialPrintTitle(TrialLayout layout);
// Print C of the balance sheet or the activity statement: one row per sub-account, the account's
// own columns and the frame of the first two columns only on its first row; the balance sheet
// starts a new page where the credit side begins.
report::DisplayList LayOutTrialPrintC(store::Database& db, const TrialPrintOptions& o,
                                      const TrialPrintSizes& sizes, const TrialPrintHeading& heading);
// Print A of the chosen statement (or the three) as one job.
report::DisplayList LayOutTrialPrintA(store::Database& db, const TrialPrintOptions& o,
                                      const TrialPrintSizes& sizes, const TrialPrintHeading& heading);

inline constexpr const char* kMsgTrialPrintSizes =
    "行間隔とフォントサイズには整数を入力してください（行間隔と科目名は2以上、金額は4以上）。";

class TrialPrintDialog {
 public:
  TrialPrintDialog(session::Session& s, Ask& ask, TrialTab active);
  // On show: row 202, then the statement of the active tab.
  void show();
  TrialPrintOptions& options() { return options_; }
  bool majorZeroVisible() const { return options_.zeroRows == 1; }
  // "印　刷　Ｃ" offers the balance sheet and the activity statement only.
  bool printCVisible() const {
    return options_.statement == TrialPrintStatement::BalanceSheet ||
           options_.statement == TrialPrintStatement::Activity;
  }
  bool printEnabled() const { return !busy_; }

  // "印　刷　Ａ": the common start, then the report to `preview` named by the job name. Sizes that
  // do not parse give a message and print nothing; the button is enabled again on every path.
  using Preview = std::function<void(const report::DisplayList&, const std::string& jobName)>;
  bool printA(const Preview& preview);
  // "印　刷　Ｃ" likewise; false without printing for the fund statement and the three.
  bool printC(const Preview& preview);
  // On close: row 202 (a view-only session stores nothing).
  void close();

 private:
  TrialPrintHeading heading() const;
  bool print(bool layoutC, const Preview& preview);
  session::Session& s_;
  Ask& ask_;
  TrialTab active_;
  TrialPrintOptions options_;
  bool busy_ = false;
};

}  // namespace y5::totals
