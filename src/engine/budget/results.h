#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "budget/tyosan.h"
#include "core/ask.h"
#include "master/table_grid.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"

namespace y5::budget {

// The columns of an activity row (division master Mkamoku, FlgB 2) the results roll-up works on,
// in this order: 当初予算 holds the previous year's result.
inline constexpr int kResultsColumns = 9;
extern const std::array<const char*, kResultsColumns> kResultsColumnNames;

// Where users type a previous-year result: posting rows (FlgA 0) not marked FlgG 110 or FlgE 10,
// never on the consolidated total.
bool ResultsTypable(int division, const Flag& flgA, const Flag& flgG, const Flag& flgE);

// The results roll-up of one division's activity rows (every row, in code order): 予算 := 当初予算
// + the five revisions, 前年度予算 and 予算増減額 emptied, the subtotals of levels 1–3 and the
// block totals of level 4 (debit-side rows counted negated, a debit-side total turned back), the
// differences of levels 6 and 7, level-9 rows emptied. One transaction; a view-only session
// writes nothing.
void RollUpResults(session::Session& s, int division);

// The consolidated total's results (division 0): 当初予算 of each of its activity rows := the sum
// of the plain divisions' rows with the same code (blank values skipped), then its roll-up.
void ConsolidateResults(session::Session& s);

// `Tzenjitu` ("前年度事業活動実績"): the previous year's results of one division's activity
// accounts. The division chosen here stays the session's current division.
class Tzenjitu {
 public:
  // With no division current (or one the login may not open) the first division it may open
  // becomes current; that division is rolled up and shown.
  Tzenjitu(session::Session& s, Ask& ask);
  ~Tzenjitu();

  const std::array<std::string, session::kDivisionCount>& divisionNames() const { return names_; }
  int division() const { return s_.currentDivision; }
  std::string divisionLabel() const;
  // Refused (the main menu's message, nothing changed) for a subtotal or a division the login may
  // not open; otherwise pending edits are stored and the chosen division is shown and rolled up.
  bool chooseDivision(int division);
  SideFilter filter() const { return filter_; }
  // "全科目" / "収　入" / "支　出": narrows the rows shown (the roll-up always walks them all).
  void setFilter(SideFilter f);

  master::TableGrid& grid();
  // "再計算" on division 0 first asks which divisions the total sums.
  bool recalcNeedsSelection() const { return s_.currentDivision == 0; }
  // "再計算": division 0 the consolidation of 当初予算, then (every division) the roll-up.
  void recalculate();
  // Before "印　　刷" and "エクセル": the same without the dialog.
  void prepareReport();
  bool postPending();
  // Stores a pending edit and rolls up. Safe to call more than once.
  void close();

 private:
  class Grid;
  void openGrid();

  session::Session& s_;
  Ask& ask_;
  std::array<std::string, session::kDivisionCount> names_;
  SideFilter filter_ = SideFilter::All;
  std::unique_ptr<Grid> grid_;
  bool closed_ = false;
};

// "前年度事業実績" (A4 portrait): 科目名 and 金額 (当初予算) of the division's activity rows with a
// result, and of every row of level 4 or above (headings and totals), in code order.
struct ResultsReport {
  report::Layout layout;
  report::Fields fields;
  std::vector<report::Row> rows;
  report::DisplayList layOut() const;
};
ResultsReport PreviousYearResults(session::Session& s, int division);

}  // namespace y5::budget
