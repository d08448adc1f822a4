#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "session/session.h"
#include "totals/trial_balance.h"

namespace y5::statements {

// The three year-end statements, in the order of the screen's tabs and of the print dialog's
// statement choice.
enum class Statement { BalanceSheet = 0, Activity = 1, Funds = 2 };
inline constexpr int kStatements = 3;
const std::array<std::string, kStatements>& StatementCaptions();  // "貸借対照表", …

// The rows of a statement as the totals left them in the work folder: the balance-sheet
// accounts by (FlgC, code), the activity accounts by code, the fund lines by SNo. They are the
// trial balance's rows; the statements compute nothing of their own.
std::vector<totals::ChartRow> StatementRows(store::Database& db, Statement statement);

// A tab's columns and zero test: the balance sheet hides rows without a closing or an opening
// balance, the other two rows without a result or a budget.
totals::ChartGridPlan StatementGridPlan(Statement statement);

enum class ScreenButton { Print, Export, BalanceSheetNote, FundsNote, Inventory, CostSchedules, Schedules };

// The statements screen (Tkessansyo1, "決算書"), opened after Tkikan has computed the totals with
// the statements flag.
class StatementsScreen {
 public:
  explicit StatementsScreen(session::Session& s);

  // On activation: caption, the period of the work header, the three grids.
  void open();
  // "データパス名【" + data folder + "】" + the division's name.
  std::string caption() const;
  const std::optional<Date>& periodFrom() const { return from_; }
  const std::optional<Date>& periodTo() const { return to_; }

  int activeTab() const { return active_; }
  void setActiveTab(int tab);
  totals::TrialGrid& grid(int tab) { return grids_.at(static_cast<std::size_t>(tab)); }

  // "０円科目の表示": 0 "する" (the default), 1 "しない".
  int zeroRows() const { return zeroRows_; }
  void setZeroRows(int index);

  // "印　　刷" opens the print options with the active tab's statement.
  Statement printStatement() const { return static_cast<Statement>(active_); }
  // "エクセル出力": the active tab's visible rows under the sheet's heading.
  void exportActiveTab(const std::filesystem::path& path) const;
  // The sheet's title (the active tab's statement), corporation, division and period.
  report::SheetHeading sheetHeading() const;

  totals::ButtonState button(ScreenButton b) const;

 private:
  session::Session& s_;
  int active_ = 0;
  int zeroRows_ = 0;
  std::optional<Date> from_, to_;
  std::array<totals::TrialGrid, kStatements> grids_;
};

}  // namespace y5::statements
