/*
 * Drives the budget-setting screen. A Tyosan holds the filter, the tab and the revision switches,
 * and it sets the session's current division. It builds a new Grid whenever one of these changes.
 * The Grid shows the division's Mkamoku2 activity rows and formats the amount cells. It locks
 * amounts except on posting rows outside division 0. When an edited row is posted, the Grid fills
 * its computed columns. Every change of division, filter or tab first stores pending edits and
 * rolls the budget up, and a refused post stops the change.
 */
#include "budget/tyosan.h"

#include <fmt/format.h>

#include "budget/division_screen.h"
#include "session/access.h"
#include "shell/division_choice.h"
#include "store/sqlite.h"
#include "text/number_format.h"

namespace y5::budget {

using master::TableGrid;
using store::Value;

namespace {

// Foreground colour that style gives to rows that are not posting rows.
constexpr std::uint32_t kBlue = 0x0000FF;

// An integer value is whole yen and a real goes through Money::fromDouble. Anything else, such as
// NULL or text, reads as blank.
Money moneyOf(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::yen(*i);
  if (const auto* d = std::get_if<double>(&v)) return Money::fromDouble(*d);
  return Money::blank();
}

GridColumn amount(std::string key, std::string caption, bool readOnly = false) {
  return GridColumn::of(std::move(key), std::move(caption), 12, CellKind::Amount, readOnly);
}

std::vector<GridColumn> columnsFor(BudgetTab tab) {
  std::vector<GridColumn> c = {GridColumn::of("code", "code", 6, CellKind::Code, true),
                               GridColumn::of("科目名", "科目名", 30, CellKind::Text, true)};
  // The current-year tab takes typed 当初予算, four revisions and 前年度予算 beside the computed 予算 and
  // change. The next-year tab sets 次年度予算 against this year's 予算 and 当初予算, and both of those are
  // read-only there.
  if (tab == BudgetTab::CurrentYear) {
    c.push_back(amount("当初予算", "当初予算"));
    for (const char* r : {"補正額１", "補正額２", "補正額３", "補正額４"}) c.push_back(amount(r, r));
    c.push_back(amount("予算", "予    算", true));
    c.push_back(amount("前年度予算", "前年度予算"));
    c.push_back(amount("予算増減額", "予算増減額", true));
    c.push_back(GridColumn::of("注記", "科目注記", 30, CellKind::Text, false, 40));
  } else {
    c.push_back(amount("次年度予算", "次年度予算"));
    c.push_back(amount("予算", "本年度予算", true));
    c.push_back(amount("予算増減額２", "予算増減額", true));
    c.push_back(amount("当初予算", "当初予算", true));
    c.push_back(GridColumn::of("注記２", "科目注記", 30, CellKind::Text, false, 40));
  }
  return c;
}

// Income rows are FlgC 1 and expense rows FlgC 0; All adds no condition.
std::string filterOf(SideFilter f) {
  switch (f) {
    case SideFilter::Income:
      return R"( AND "FlgC" = 1)";
    case SideFilter::Expense:
      return R"( AND "FlgC" = 0)";
    case SideFilter::All:
      break;
  }
  return {};
}

}  // namespace

// The budget rows of the current division on one tab.
class Tyosan::Grid : public TableGrid {
 public:
  // The second list names row fields the grid reads without a column of their own. These are FlgA
  // for postingRow and, on the next-year tab, 補正額１–４, which computeRow reads there. The division
  // is fixed when the grid is built.
  Grid(session::Session& s, BudgetTab tab, SideFilter filter)
      : TableGrid(s.store(), s,
                  Setup{store::Folder::Data,
                        "Mkamoku2",
                        columnsFor(tab),
                        tab == BudgetTab::CurrentYear
                            ? std::vector<std::string>{"FlgA", "FlgC", "FlgE"}
                            : std::vector<std::string>{"FlgA", "FlgC", "FlgE", "補正額１", "補正額２",
                                                       "補正額３", "補正額４"},
                        R"("B_ID" = ?1 AND "FlgB" = 2)" + filterOf(filter),
                        {Value{std::int64_t{s.currentDivision}}},
                        R"("SNo")",
                        {},
                        false}),
        division_(s.currentDivision),
        tab_(tab) {}

  // openGrid sets this right after construction. computeRow dereferences it on the current-year
  // tab.
  const RevisionSwitches* switches = nullptr;

  // Posting rows are FlgA 0 or 10. Other rows are drawn in blue and their amounts are locked.
  bool postingRow(int row) const {
    const Flag a = flag(row, "FlgA");
    return flagIs(a, "0") || flagIs(a, "10");
  }
  bool amountColumn(int column) const {
    return columns().at(static_cast<std::size_t>(column)).kind == CellKind::Amount;
  }

  std::string text(int row, int column) const override {
    if (!amountColumn(column)) return TableGrid::text(row, column);
    return text::FormatFloat("#,#", moneyOf(value(row, columns()[static_cast<std::size_t>(column)].key)));
  }
  std::string editText(int row, int column) const override {
    if (!amountColumn(column)) return TableGrid::text(row, column);
    const Money m = moneyOf(value(row, columns()[static_cast<std::size_t>(column)].key));
    // A zero amount is edited as an empty cell, while the displayed text keeps grouping commas.
    return m.isZero() ? "" : m.plainText();
  }
  bool readOnly(int row, int column) const override {
    if (TableGrid::readOnly(row, column)) return true;
    // Amounts lock on division 0, whose figures come from the consolidation, and on rows that are
    // not posting rows.
    return amountColumn(column) && (division_ == 0 || !postingRow(row));
  }
  CellStyle style(int row, int /*column*/) const override {
    CellStyle st;
    if (!postingRow(row)) st.foreground = kBlue;
    return st;
  }
  // Enter moves down in the same column and does nothing on the last row.
  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    if (row + 1 >= rowCount()) return std::nullopt;
    return CellPos{row + 1, column};
  }
  std::string postRow(int row) override {
    // Only an edited row has its computed columns refreshed before the base class stores it.
    if (isEdited(row)) computeRow(row);
    return TableGrid::postRow(row);
  }

 private:
  // The row's computed columns from what was typed; a computed 0 is stored blank.
  void computeRow(int row) {
    // Columns the tab does not use stay blank in r. The current-year tab skips Next, NextChange
    // and Revision5. The next-year tab reads only Next, Budget, Initial and Revision1 to
    // Revision4.
    std::array<Money, kBudgetColumns> r{};
    for (int c = 0; c < kBudgetColumns; ++c) {
      const char* name = kBudgetColumnNames[static_cast<std::size_t>(c)];
      if (tab_ == BudgetTab::CurrentYear &&
          (c == static_cast<int>(BudgetCol::Next) || c == static_cast<int>(BudgetCol::NextChange) ||
           c == static_cast<int>(BudgetCol::Revision5)))
        continue;
      if (tab_ == BudgetTab::NextYear && c != static_cast<int>(BudgetCol::Next) &&
          c != static_cast<int>(BudgetCol::Budget) && c != static_cast<int>(BudgetCol::Initial) &&
          (c < static_cast<int>(BudgetCol::Revision1) || c > static_cast<int>(BudgetCol::Revision4)))
        continue;
      r[static_cast<std::size_t>(c)] = moneyOf(value(row, name));
    }
    if (tab_ == BudgetTab::CurrentYear) {
      ComputeRow(r, *switches);
      setComputed(row, "予算", store::moneyValue(r[static_cast<std::size_t>(BudgetCol::Budget)]));
      setComputed(row, "予算増減額", store::moneyValue(r[static_cast<std::size_t>(BudgetCol::Change)]));
    } else {
      // For example, 次年度予算 1,200 and 予算 1,000 give 予算増減額２ 200. Equal amounts store blank rather
      // than 0.
      const Money change =
          r[static_cast<std::size_t>(BudgetCol::Next)] - r[static_cast<std::size_t>(BudgetCol::Budget)];
      setComputed(row, "予算増減額２", store::moneyValue(change.isZero() ? Money::blank() : change));
    }
  }

  int division_;
  BudgetTab tab_;
};

// The period is read first so that close can write it back. With no Head row, the remembered
// period stays unset.
Tyosan::Tyosan(session::Session& s, Ask& ask) : s_(s), ask_(ask) {
  auto& db = s_.db();
  auto period = db.prepare(R"(SELECT "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (period.step()) {
    periodFrom_ = period.getDate(0);
    periodTo_ = period.getDate(1);
  }
  names_ = DivisionNames(s_);
  switches_ = LoadRevisionSwitches(s_);
  // The starting division is rolled up before the grid opens, so its subtotals are current when
  // first shown.
  const int division = StartingDivision(s_);
  s_.currentDivision = division;
  s_.currentDivisionName = names_[static_cast<std::size_t>(division)];
  setFacilityName();
  RollUpBudget(s_, division, switches_);
  openGrid();
}

Tyosan::~Tyosan() = default;

std::string Tyosan::divisionLabel() const {
  return s_.currentDivision == 0 ? kTotalDivisionLabel : "";
}

void Tyosan::openGrid() {
  // A new Grid replaces the old one together with any edit it still held, so callers store pending
  // edits first.
  grid_ = std::make_unique<Grid>(s_, tab_, filter_);
  grid_->switches = &switches_;
}

TableGrid& Tyosan::grid() {
  return *grid_;
}

// A refused row keeps the screen where it is (its message shown).
bool Tyosan::postPending() {
  // Having nothing to store counts as success.
  if (!grid_ || !grid_->anyEdited()) return true;
  // A session that may not write loses its edits: the grid reloads the stored values and the
  // caller carries on.
  if (!session::RequireFullSession(s_, ask_)) {
    grid_->reload();
    return true;
  }
  // A false result here stops the caller's change of division, filter or tab.
  return grid_->postEdits(ask_);
}

void Tyosan::rollUp() {
  if (!postPending()) return;
  RollUpBudget(s_, s_.currentDivision, switches_);
  grid_->reload();
}

// The work folder is the session's own, so a view-only session writes it too.
void Tyosan::setFacilityName() {
  s_.db()
      .prepare(R"(UPDATE "work"."Head" SET "施設名" = ?1)")
      .bind(1, store::textValue(s_.currentDivisionName))
      .run();
}

bool Tyosan::chooseDivision(int division) {
  // Out-of-range numbers are refused without a message.
  if (division < 0 || division > session::kMaxDivision) return false;
  if (std::string refused = shell::DivisionRefusal(s_, division); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  if (!postPending()) return false;
  // The old division is rolled up before the switch so that its subtotals include the edits just
  // stored.
  RollUpBudget(s_, s_.currentDivision, switches_);
  s_.currentDivision = division;
  s_.currentDivisionName = names_[static_cast<std::size_t>(division)];
  setFacilityName();
  RollUpBudget(s_, division, switches_);
  openGrid();
  return true;
}

void Tyosan::setFilter(SideFilter f) {
  if (!postPending()) return;
  RollUpBudget(s_, s_.currentDivision, switches_);
  filter_ = f;
  openGrid();
}

void Tyosan::setTab(BudgetTab t) {
  if (!postPending()) return;
  RollUpBudget(s_, s_.currentDivision, switches_);
  tab_ = t;
  openGrid();
}

void Tyosan::setSwitch(int revision, bool on) {
  // Only revisions 1–4 have switches, and a change here is kept in memory until close saves it.
  if (revision < 1 || revision > 4) return;
  switches_[static_cast<std::size_t>(revision - 1)] = on;
}

void Tyosan::recalculate() {
  if (!postPending()) return;
  // The pending edits are handled first. In a restricted session postPending has already reloaded
  // them away, and this check then stops the recalculation.
  if (!session::RequireFullSession(s_, ask_)) return;
  if (s_.currentDivision == 0) {
    // Division 0 is rebuilt through ConsolidateBudgets, while every other division is only rolled
    // up.
    ConsolidateBudgets(s_, switches_);
  } else {
    RollUpBudget(s_, s_.currentDivision, switches_);
  }
  grid_->reload();
}

void Tyosan::close() {
  // closed_ is set before any work, so a later call does nothing even if this one stopped on an
  // exception.
  if (closed_) return;
  closed_ = true;
  // The borrowed period goes back first, whatever happens to the rest.
  s_.db()
      .prepare(R"(UPDATE "work"."Head" SET "自期日" = ?1, "至期日" = ?2)")
      .bind(1, periodFrom_)
      .bind(2, periodTo_)
      .run();
  // Its result is ignored: a refused row does not stop the close.
  postPending();
  // A restricted session saves neither the switches nor the roll-up.
  if (!s_.restricted) {
    SaveRevisionSwitches(s_, switches_);
    RollUpBudget(s_, s_.currentDivision, switches_);
  }
}

}  // namespace y5::budget
