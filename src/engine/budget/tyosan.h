#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "budget/budget.h"
#include "core/ask.h"
#include "core/date.h"
#include "master/table_grid.h"
#include "session/session.h"

namespace y5::budget {

inline constexpr const char* kTotalDivisionLabel =
    "「再計算」すると合計されますので、金額は入力しないでください。";
inline constexpr const char* kSwitchHint = "チェックをはずすと合計されません。";

enum class BudgetTab { CurrentYear, NextYear };  // "当年度予算書", "次年度予算書"
enum class SideFilter { All, Income, Expense };  // "全科目", "収　入", "支　出"

// `Tyosan` ("予算設定"): the fund-statement budget of one division with its revisions, next year's
// budget and the notes. Amounts are typed on posting rows (levels 0 and 10) only, never on the
// consolidated total; Enter stores the row with its computed columns. The subtotal rows are kept in
// step by the budget roll-up whenever the division, the filter or the tab changes and on close.
class Tyosan {
 public:
  // Remembers the work header's period (the prints borrow it) and reads the switches; with no
  // division current, the first division the login may open becomes current.
  Tyosan(session::Session& s, Ask& ask);
  ~Tyosan();

  const std::array<std::string, session::kDivisionCount>& divisionNames() const { return names_; }
  int division() const { return s_.currentDivision; }
  // The hint over the grid: the total's warning on division 0, blank otherwise.
  std::string divisionLabel() const;
  // A subtotal or a division the login may not open is refused with the main menu's message.
  // Otherwise: pending edits are stored, the old division rolled up, the chosen one becomes the
  // session's (and the work header's 施設名), is shown and rolled up.
  bool chooseDivision(int division);

  SideFilter filter() const { return filter_; }
  void setFilter(SideFilter f);
  BudgetTab tab() const { return tab_; }
  void setTab(BudgetTab t);

  const RevisionSwitches& switches() const { return switches_; }
  void setSwitch(int revision, bool on);  // revision 1..4; saved on close

  // The active tab's grid.
  master::TableGrid& grid();

  // "再計算" on division 0 first asks which divisions the total sums (the consolidation's
  // selection dialog); the screen shows it and calls recalculate() after its OK.
  bool recalcNeedsSelection() const { return s_.currentDivision == 0; }
  // "再計算": the budget consolidation on division 0, then the roll-up.
  void recalculate();
  // The roll-up of the current division (tab change, prints, export, close).
  void rollUp();

  // Stores a pending edit, the switches and the roll-up, and gives the work header its period
  // back. Safe to call more than once.
  void close();

 private:
  class Grid;
  void openGrid();
  bool postPending();
  void setFacilityName();

  session::Session& s_;
  Ask& ask_;
  std::array<std::string, session::kDivisionCount> names_;
  RevisionSwitches switches_{};
  SideFilter filter_ = SideFilter::All;
  BudgetTab tab_ = BudgetTab::CurrentYear;
  std::optional<Date> periodFrom_, periodTo_;
  std::unique_ptr<Grid> grid_;
  bool closed_ = false;
};

}  // namespace y5::budget
