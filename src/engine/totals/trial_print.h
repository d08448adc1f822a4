#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ask.h"
#include "report/display_list.h"
#include "session/session.h"
#include "store/store.h"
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

// The one-column layouts ("印　刷　Ａ") of each statement, the layouts with the sub-accounts
// beside each account ("印　刷　Ｃ", balance sheet and activity statement only) and the "印　刷　Ｂ"
// family: the balance sheet in two columns, the other two with vertical section labels.
enum class TrialLayout {
  BalanceSheetA,
  ActivityA,
  FundsA,
  BalanceSheetC,
  ActivityC,
  BalanceSheetB,
  ActivityB,
  FundsB
};

// Whether the detail band prints this row: the range filter, then the zero rule with the
// threshold, and the fund and activity lines that never print (FlgH 999).
bool TrialRowPrinted(TrialLayout layout, const ChartRow& row, const TrialPrintOptions& o);
// The printed name: blanks removed, then indented by level.
std::string TrialPrintName(const ChartRow& row);

// Whether a balance-sheet row belongs to the range of "印刷範囲" (0 every row, 1 FlgE<>1, 2 the
// levels from 2 up); flags compare as text.
bool TrialRowInRange(TrialLayout layout, const ChartRow& row, int range);

// One side of a line of the two-column balance sheet (WTBL9).
struct TwoColumnSide {
  std::string code;
  std::string name;  // blanks removed, indented by level with half-width blanks
  Money before, debit, credit, closing;
  Flag flgA, flgB, flgC, flgD, flgE;
};
struct TwoColumnLine {
  std::optional<TwoColumnSide> left, right;  // assets; liabilities and net assets
};
// The lines of the two-column balance sheet from the accounts in code order: the asset rows
// (FlgB 1, FlgC 0) down the left side, the liability and net-asset rows (FlgB 1, FlgC 1) down the
// right, each taking the levels 5 and below and 10, within the range.
std::vector<TwoColumnLine> TwoColumnLines(const std::vector<ChartRow>& accounts, int range);
// The work table WTBL9 that holds those lines.
const store::TableDef& TwoColumnTable();
// Drops WTBL9 in the work folder and writes it anew from the work kamoku (one transaction).
void BuildTwoColumnTable(store::Store& st, int range);
// The printed name of a side: blanks removed, then "　　" for levels 0 and 1, "　" for 2, one "　"
// more for a FlgE 1 row.
std::string TwoColumnPrintName(std::string_view name, const Flag& flgA, const Flag& flgE);

// The vertical labels of activity B and fund B, fed with every row of the statement in order:
// a caption row (FlgA 9, FlgC 1) opens a section whose name runs down the first label column two
// characters a row, the side label ("　収入", then "支出") down the second one character a row;
// rules go under total and difference rows. The fourth section has no sides.
struct TrialLabelCells {
  std::string section;                                           // at most two characters
  std::string side;                                              // at most one
  bool sectionRule = false, sideRule = false, bodyRule = false;  // rules under the row
};
class TrialSectionLabels {
 public:
  // The label cells of a printed row; nullopt for a row that does not print.
  std::optional<TrialLabelCells> next(const ChartRow& row, bool printed);

 private:
  std::vector<std::string> section_, side_;  // characters still to show
  std::size_t sectionAt_ = 0, sideAt_ = 0;
  int state_ = 0;     // 1 after a caption, 2 on its income side, 0 on its expense side
  int captions_ = 0;  // 5 while in the fourth section
};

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
// Print B of the chosen statement (or the three) as one job; the balance sheet rebuilds WTBL9.
report::DisplayList LayOutTrialPrintB(store::Store& st, const TrialPrintOptions& o,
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
  // "印　刷　Ｂ" likewise.
  bool printB(const Preview& preview);
  // "印　刷　Ｃ" likewise; false without printing for the fund statement and the three.
  bool printC(const Preview& preview);
  // On close: row 202 (a view-only session stores nothing).
  void close();

 private:
  TrialPrintHeading heading() const;
  bool print(char family, const Preview& preview);
  session::Session& s_;
  Ask& ask_;
  TrialTab active_;
  TrialPrintOptions options_;
  bool busy_ = false;
};

}  // namespace y5::totals
