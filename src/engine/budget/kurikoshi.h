#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "budget/opening.h"
#include "core/ask.h"
#include "master/table_grid.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"
#include "store/catalogue.h"

namespace y5::budget {

// Where users type an opening balance: posting rows (levels 0 and 10) without sub-accounts and
// not marked FlgE 10, never on the consolidated total.
bool OpeningTypable(int division, const Flag& flgA, const Flag& flgD, const Flag& flgE);

// `Tkurikoshi` ("繰越金設定"): the balances brought forward into the year (期首繰越) of one
// division's balance-sheet accounts. Amounts are typed on posting rows (levels 0 and 10) without
// sub-accounts, never on the consolidated total; an account with sub-accounts takes their sum from
// the sub-account screen. The subtotals follow the opening roll-up whenever the division changes,
// on "再計算", before a print and on close.
class Tkurikoshi {
 public:
  // With no division current (or one the login may not open) the first division it may open
  // becomes current; that division is rolled up and shown.
  Tkurikoshi(session::Session& s, Ask& ask);
  ~Tkurikoshi();

  const std::array<std::string, session::kDivisionCount>& divisionNames() const { return names_; }
  int division() const { return s_.currentDivision; }
  // The total's warning over the grid on division 0, blank otherwise.
  std::string divisionLabel() const;
  // A subtotal or a division the login may not open is refused with the main menu's message and
  // nothing changes. Otherwise pending edits are stored, the old division rolled up, and the
  // chosen one becomes the session's, is shown and rolled up.
  bool chooseDivision(int division);

  master::TableGrid& grid();
  // "借方合計" / "貸方合計" as stored (posted edits included).
  OpeningSides sides();
  // The account code of a row that has sub-accounts ("補助科目繰越金設定" is shown on it).
  std::optional<std::string> subAccountsOf(int row) const;

  // "再計算" on division 0 first asks which divisions the total sums; the screen shows the
  // selection dialog and calls recalculate() after its OK.
  bool recalcNeedsSelection() const { return s_.currentDivision == 0; }
  // "再計算": division 0 the opening consolidation, then (every division) the roll-up.
  void recalculate();
  // Before "印　　刷" and "エクセル出力": the same without the dialog.
  void prepareSheet();
  // Stores pending edits; false (message shown) when a row was refused.
  bool postPending();
  // Re-reads the rows (after the sub-account screen closed).
  void reload();
  // Stores a pending edit and rolls up. Safe to call more than once.
  void close();

 private:
  class Grid;
  void openGrid();

  session::Session& s_;
  Ask& ask_;
  std::array<std::string, session::kDivisionCount> names_;
  std::unique_ptr<Grid> grid_;
  bool closed_ = false;
};

// An account with sub-accounts carries their sum as its opening balance (0 when all are blank).
void SetOpeningToSubAccountSum(session::Session& s, int division, const std::string& account);

// An account with sub-accounts carries their sum as its opening balance (0 when all are blank).
void SetOpeningToSubAccountSum(session::Session& s, int division, const std::string& account);

// `Tkurikoshi2` ("補助科目の繰越金設定"): the opening balances of one account's sub-accounts in a
// division. On close the account's 期首繰越 becomes the sum of its sub-accounts', whether or not
// anything was typed (0 when all are blank); the edits and the sum are one transaction.
class Tkurikoshi2 {
 public:
  Tkurikoshi2(session::Session& s, Ask& ask, int division, std::string account);
  ~Tkurikoshi2();

  master::TableGrid& grid();
  const std::string& account() const { return account_; }
  // False (the refusal shown, nothing stored) when a typed row cannot be stored.
  bool close();

 private:
  class Grid;
  session::Session& s_;
  Ask& ask_;
  int division_;
  std::string account_;
  std::unique_ptr<Grid> grid_;
};

// `TkurikoshiPForm`: the options of the opening balance sheet (nothing is stored).
struct OpeningSheetOptions {
  int zeroRows = 0;               // "０円の科目": 0 "印刷する", 1 "印刷しない"
  int minorRows = 0;              // "小科目の印刷": 0 "印刷する", 1 "印刷しない"
  std::string rowSpacing = "5";   // "行間隔" (mm)
  std::string leftMargin = "20";  // "左余白" (mm)
  std::string fontSize = "9";     // "フォントサイズ"
};
// The sizes read from the boxes: a row spacing or font size that is not a whole number of at
// least 1 gives the message naming its box; a left margin that is not a whole number means 0.
struct OpeningSheetSizes {
  int rowSpacing = 5, leftMargin = 20, fontSize = 9;
};
std::variant<OpeningSheetSizes, std::string> ReadOpeningSheetSizes(const OpeningSheetOptions& o);

// WTBL9 (work folder): the opening balance sheet's lines, debit accounts on the left and credit
// accounts on the right, each side numbered from 1 in (FlgC, FlgB, code) order. Rows of levels
// above 5 (other than 10) are left out, and with "印刷しない" every zero row whatever its level;
// without minor accounts rows with FlgE 1 or FlgG 510 are left out. Dropped and made anew each
// time (the tax tables use the name for another layout). One transaction.
const store::TableDef& OpeningSheetTableDef();
void BuildOpeningSheet(session::Session& s, int division, const OpeningSheetOptions& o);

// "開始貸借対照表" over WTBL9: A4 portrait, the corporation and division names beside the title.
struct OpeningSheetReport {
  report::Layout layout;
  report::Fields fields;
  std::vector<report::Row> rows;
  report::DisplayList layOut() const;
};
OpeningSheetReport OpeningSheet(session::Session& s, const OpeningSheetSizes& sizes);

}  // namespace y5::budget
