/*
 * Backs the wage screen with two person ledgers over CKojin, a read-only account list from
 * Ckamoku, and the screen object that chooses the wage period and runs the income take-in, hours
 * import, calculation and column copy. Each PersonGrid builds its grid columns and a parallel
 * field/mask map from one static column table. On each setPeriod it reloads the division names and
 * rebuilds its TableGrid for that period; with no period it has no table and shows no rows.
 * WagesScreen owns the period, and its writing actions first pass RequireFullSession and end by
 * reloading all three grids.
 */
#include "wages/wages_screen.h"

#include <fmt/format.h>

#include "session/access.h"
#include "shell/division_choice.h"
#include "store/csv_exchange.h"
#include "text/number_format.h"

namespace y5::wages {

namespace {

// Display mask handed to text::FormatFloat for yen columns.
constexpr const char* kAmountMask = "#,###";
// Hours and days keep their fractions.
constexpr const char* kQuantityMask = "#,0.####";

// An integer cell is taken as whole yen and a double goes through fromDouble; any other value,
// such as null or text, gives a blank amount.
Money moneyOf(const store::Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::yen(*i);
  if (const auto* d = std::get_if<double>(&v)) return Money::fromDouble(*d);
  return Money::blank();
}

// One entry of a ledger's column table; mask is null for columns shown as the table's own text
// rather than as a formatted number.
struct ColumnDef {
  const char* field;  // empty: the workplace's name
  const char* caption;
  int width;
  CellKind kind;
  bool editable;
  const char* mask;
};

// Built once on first use. In the wage table only 手当, 積立金 and その他控除 are editable; in the bonus
// table only the amount is. Each table has one entry with an empty field for the division name,
// which is not a table column.
const std::vector<ColumnDef>& columnsOf(PersonGrid::Ledger ledger) {
  static const std::vector<ColumnDef> wages = {
      {"ID", "ID", 6, CellKind::Integer, false, nullptr},
      {"name", "名前", 16, CellKind::Text, false, nullptr},
      {"", "部門名", 16, CellKind::Text, false, nullptr},
      {"kainiti", "開日", 5, CellKind::Amount, false, kQuantityMask},
      {"kinniti", "勤日", 5, CellKind::Amount, false, kQuantityMask},
      {"jikan", "時間数", 8, CellKind::Amount, false, kQuantityMask},
      {"tanka2", "時給単価", 8, CellKind::Amount, false, kAmountMask},
      {"chingin", "賃金(円未満切捨)", 12, CellKind::Amount, false, kAmountMask},
      {"teate", "手当", 10, CellKind::Amount, true, kAmountMask},
      {"kei1", "支給計", 10, CellKind::Amount, false, kAmountMask},
      {"tumikin", "積立金", 10, CellKind::Amount, true, kAmountMask},
      {"koujo", "その他控除", 10, CellKind::Amount, true, kAmountMask},
      {"kei2", "控除額計", 10, CellKind::Amount, false, kAmountMask},
      {"goukei", "差引支払額", 10, CellKind::Amount, false, kAmountMask},
      {"kikan1", "期間自", 11, CellKind::Date, false, nullptr},
      {"kikan2", "期間至", 11, CellKind::Date, false, nullptr},
      {"bumon", "部門", 4, CellKind::Integer, false, nullptr},
  };
  static const std::vector<ColumnDef> bonus = {
      {"ID", "ID", 6, CellKind::Integer, false, nullptr},
      {"name", "名前", 16, CellKind::Text, false, nullptr},
      {"", "部門名", 16, CellKind::Text, false, nullptr},
      {"bumon2", "部門", 4, CellKind::Integer, false, nullptr},
      {"jikan", "賞与額", 12, CellKind::Amount, true, kAmountMask},
  };
  // Any ledger other than Wages gets the bonus table.
  return ledger == PersonGrid::Ledger::Wages ? wages : bonus;
}

}  // namespace

// ---- The ledgers --------------------------------------------------------------------------------

PersonGrid::PersonGrid(session::Session& s, Ledger ledger, const std::optional<WagePeriod>& period)
    : s_(s), ledger_(ledger) {
  // columns_ and map_ are filled in the same order, so one column index addresses both. The name
  // column gets the key "bumon2:name", and GridColumn's read-only flag is the inverse of editable.
  for (const ColumnDef& d : columnsOf(ledger)) {
    columns_.push_back(
        GridColumn::of(*d.field ? d.field : "bumon2:name", d.caption, d.width, d.kind, !d.editable));
    map_.push_back({d.field, d.mask});
  }
  setPeriod(period);
}

// Division names are reread on every call. The old table is always dropped; without a period
// table_ stays null and every accessor returns nothing.
void PersonGrid::setPeriod(const std::optional<WagePeriod>& period) {
  names_.clear();
  auto st = s_.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" ORDER BY "code")");
  while (st.step()) names_.emplace_back(st.getInt(0), st.getText(1));
  table_.reset();
  if (period) {
    master::TableGrid::Setup setup;
    setup.table = "CKojin";
    for (std::size_t i = 0; i < map_.size(); ++i) {
      // The name column is left out, so TableGrid column indexes shift by one past it; setText
      // maps back by field key.
      if (!map_[i].field.empty()) setup.columns.push_back(columns_[i]);
    }
    // The workplace's code gives its name; the bonus ledger shows it, the wage ledger reads it along.
    if (ledger_ == Ledger::Wages) setup.extraFields = {"bumon2"};
    // Parameters bind in order as start date, end date and division number; only rows stored with
    // exactly these bounds match.
    setup.where = R"("kikan1" = ?1 AND "kikan2" = ?2 AND "bumon" = ?3)";
    setup.params = {store::dateValue(period->from), store::dateValue(period->to),
                    static_cast<std::int64_t>(period->division)};
    setup.orderBy = R"("ID", "bumon2")";
    // The ledger edits existing person rows only and offers no new row.
    setup.rowsCanBeAdded = false;
    table_ = std::make_unique<master::TableGrid>(s_.store(), s_, std::move(setup));
    // table_ is owned by this grid, so the captured this outlives every call of the callback.
    table_->onRowChanged = [this](int row) { rowChanged(row); };
  }
  reset();
}

// at() throws std::out_of_range for a column outside the map.
std::string PersonGrid::fieldOf(int column) const {
  return map_.at(static_cast<std::size_t>(column)).field;
}

Money PersonGrid::amount(int row, int column) const {
  const std::string f = fieldOf(column);
  // Blank for the name column or when no period is loaded.
  return f.empty() || !table_ ? Money::blank() : moneyOf(table_->value(row, f));
}

std::string PersonGrid::text(int row, int column) const {
  if (!table_) return {};
  const Column& c = map_.at(static_cast<std::size_t>(column));
  if (c.field.empty()) {
    // Linear lookup of the row's bumon2 code in names_; a flag with no value or an unknown code
    // gives empty text.
    const Flag code = table_->flag(row, "bumon2");
    for (const auto& [k, name] : names_) {
      if (code && k == *code) return name;
    }
    return {};
  }
  // Masked columns are formatted from the numeric value; unmasked ones such as ID, name, dates and
  // division use the table's own text.
  if (c.mask) return text::FormatFloat(c.mask, moneyOf(table_->value(row, c.field)));
  return table_->textOf(row, c.field);
}

std::string PersonGrid::editText(int row, int column) const {
  if (!table_) return {};
  const Column& c = map_.at(static_cast<std::size_t>(column));
  // The editor starts from the plain number without separators, so the text can be parsed back as
  // an amount.
  return c.field.empty() ? text(row, column) : moneyOf(table_->value(row, c.field)).plainText();
}

bool PersonGrid::readOnly(int row, int column) const {
  // A restricted session makes every cell read-only, on top of the column's own flag.
  return !table_ || s_.restricted || GridSource::readOnly(row, column);
}

std::string PersonGrid::setText(int row, int column, const std::string& text) {
  if (!table_) return {};
  // Checked before readOnly, which would otherwise return silently, so the user is told why the
  // edit is refused.
  if (s_.restricted) return session::kMsgRestrictedSession;
  if (readOnly(row, column)) return {};
  const std::string& field = map_.at(static_cast<std::size_t>(column)).field;
  bool tooLarge = false;
  // The text is only validated here; the raw text, not the parsed amount, goes to the table's
  // setText.
  if (!ParseEnteredAmount(text, tooLarge)) return tooLarge ? kMsgAmountTooLarge : "数値を入力してください。";
  // The table grid's columns are ours without the name column.
  for (std::size_t i = 0; i < table_->columns().size(); ++i) {
    // Field not found among the table's columns returns no message.
    if (table_->columns()[i].key == field) return table_->setText(row, static_cast<int>(i), text);
  }
  return {};
}

// Down mode keeps the column and stops at the last row. Across mode takes the next editable column
// on the row, else wraps to the first editable column of the next row (or the same row at the
// end). Example in the wage ledger: from 手当 (8) it goes to 積立金 (10); from その他控除 (11) it wraps to
// 手当 on the next row.
std::optional<CellPos> PersonGrid::nextOnEnter(int row, int column) const {
  if (enterDown_) return CellPos{row + 1 < rowCount() ? row + 1 : row, column};
  const int n = static_cast<int>(columns_.size());
  for (int c = column + 1; c < n; ++c) {
    if (!columns_[static_cast<std::size_t>(c)].readOnly) return CellPos{row, c};
  }
  for (int c = 0; c < n; ++c) {
    if (!columns_[static_cast<std::size_t>(c)].readOnly)
      return CellPos{row + 1 < rowCount() ? row + 1 : row, c};
  }
  return std::nullopt;
}

AccountGrid::AccountGrid(session::Session& s) : s_(s) {
  // Every column is read-only; the 収益 field appears under the heading 残高合計 and is held as closing.
  columns_ = {GridColumn::of("SNo", "SNo", 6, CellKind::Integer, true),
              GridColumn::of("科目名", "科目名", 30, CellKind::Text, true),
              GridColumn::of("借方", "借方", 14, CellKind::Amount, true),
              GridColumn::of("貸方", "貸方", 14, CellKind::Amount, true),
              GridColumn::of("収益", "残高合計", 14, CellKind::Amount, true)};
}

void AccountGrid::reload() {
  rows_.clear();
  auto st =
      s_.db().prepare(fmt::format(R"(SELECT "SNo", "科目名", "借方", "貸方", "収益" FROM {} ORDER BY "SNo")",
                                  s_.store().table(store::Folder::Data, "Ckamoku")));
  while (st.step())
    rows_.push_back({st.getInt(0), st.getText(1), st.getMoney(2), st.getMoney(3), st.getMoney(4)});
  reset();
}

std::string AccountGrid::text(int row, int column) const {
  const Line& l = rows_.at(static_cast<std::size_t>(row));
  switch (column) {
    case 0:
      return std::to_string(l.sno);
    case 1:
      return l.name;
    case 2:
      return text::FormatFloat(kAmountMask, l.debit);
    case 3:
      return text::FormatFloat(kAmountMask, l.credit);
    // Every column past 3 shows the closing balance.
    default:
      return text::FormatFloat(kAmountMask, l.closing);
  }
}

// ---- The screen ---------------------------------------------------------------------------------

WagesScreen::WagesScreen(session::Session& s, Ask& ask)
    : s_(s),
      ask_(ask),
      accounts_(s),
      wageLedger_(s, PersonGrid::Ledger::Wages, std::nullopt),
      bonusLedger_(s, PersonGrid::Ledger::Bonus, std::nullopt) {}

// With no work.Head row, from_ and to_ keep their old values. On division 0 the division is typed
// and starts empty. The wage period is cleared, so the ledgers reload with no rows.
void WagesScreen::open() {
  auto st = s_.db().prepare(R"(SELECT "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (st.step()) {
    from_ = st.getDate(0);
    to_ = st.getDate(1);
  }
  divisionTyped_ = s_.currentDivision == 0;
  divisionText_ = divisionTyped_ ? std::string() : s_.currentDivisionText();
  period_.reset();
  reload();
}

void WagesScreen::setEnterDown(bool down) {
  enterDown_ = down;
  wageLedger_.setEnterDown(down);
  bonusLedger_.setEnterDown(down);
}

std::optional<Calculation> WagesScreen::calculation() const {
  if (!period_) return std::nullopt;
  return ReadCalculation(s_, *period_);
}

void WagesScreen::reload() {
  accounts_.reload();
  wageLedger_.setPeriod(period_);
  bonusLedger_.setPeriod(period_);
}

// choosePeriod posts edits and sets period_ before anything is written. Afterwards a nonblank
// stored adjustment replaces the typed text.
bool WagesScreen::takeIncome() {
  if (!session::RequireFullSession(s_, ask_) || !choosePeriod()) return false;
  TakeIncome(s_, *period_);
  if (auto c = ReadCalculation(s_, *period_); c && !c->adjustment.isBlank())
    adjustmentText_ = c->adjustment.plainText();
  reload();
  return true;
}

// Checks run in order: empty text, then the typed number, then the shell's refusal, then the
// header period. Example: "7" and "07" give 7, while "123" or "a" give 0 and are refused. Edits
// are posted before period_ changes because reload replaces the tables.
bool WagesScreen::choosePeriod() {
  if (divisionText_.empty()) {
    ask_.warn(kMsgNoDivision);
    return false;
  }
  int division = s_.currentDivision;
  if (divisionTyped_) {
    const std::string& t = divisionText_;
    // The two-character limit also keeps stoi within int range.
    const bool digits = t.size() <= 2 && t.find_first_not_of("0123456789") == std::string::npos;
    division = digits ? std::stoi(t) : 0;
    if (division < 1 || division > session::kMaxDivision) {
      ask_.warn(kMsgBadDivision);
      return false;
    }
    if (std::string refused = shell::DivisionRefusal(s_, division); !refused.empty()) {
      ask_.warn(refused);
      return false;
    }
  }
  if (!from_ || !to_) {
    ask_.warn("集計期間がありません。試算表の集計期間を設定してください。");
    return false;
  }
  if (!wageLedger_.postEdits(ask_) || !bonusLedger_.postEdits(ask_)) return false;
  period_ = WagePeriod{division, *from_, *to_};
  reload();
  return true;
}

// Edits are posted in both paths, a second time when choosePeriod has just run.
std::optional<WagePeriod> WagesScreen::printPeriod() {
  if (!period_ && !choosePeriod()) return std::nullopt;
  if (!wageLedger_.postEdits(ask_) || !bonusLedger_.postEdits(ask_)) return std::nullopt;
  return period_;
}

// Without a period this runs the full 収支取込, not just choosePeriod.
bool WagesScreen::ensurePeriod() {
  return period_ || takeIncome();
}

bool WagesScreen::importHours(const std::optional<std::filesystem::path>& file) {
  if (!file) return takeIncome();
  if (!session::RequireFullSession(s_, ask_) || !ensurePeriod()) return false;
  // A CSV import error is shown and returns false without reloading; other exceptions pass
  // through.
  try {
    ImportHours(s_, *period_, *file);
  } catch (const store::CsvImportError& e) {
    ask_.error(e.what());
    return false;
  }
  reload();
  return true;
}

// The adjustment is parsed first, so a bad entry is refused before any income is taken in. After
// that come the period, both ledgers' edits, then CalculateWages, whose nonempty text is a
// refusal.
bool WagesScreen::calculate() {
  if (!session::RequireFullSession(s_, ask_)) return false;
  bool tooLarge = false;
  const std::optional<Money> adjustment = ParseEnteredAmount(adjustmentText_, tooLarge);
  if (!adjustment) {
    ask_.warn(tooLarge ? kMsgAmountTooLarge : kMsgBadAdjustment);
    return false;
  }
  if (!ensurePeriod()) return false;
  if (!wageLedger_.postEdits(ask_) || !bonusLedger_.postEdits(ask_)) return false;
  if (std::string refused = CalculateWages(s_, *period_, *adjustment); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  reload();
  return true;
}

// Other fields, no period, or a row outside the grid return false with no message. Only the
// clicked grid's edits are posted, and the copied value is read after that post.
bool WagesScreen::copyColumn(PersonGrid& grid, int row, int column) {
  const std::string field = grid.fieldOf(column);
  if (field != "kainiti" && field != "teate" && field != "tumikin" && field != "koujo") return false;
  if (!period_ || row < 0 || row >= grid.rowCount()) return false;
  if (!session::RequireFullSession(s_, ask_) || !grid.postEdits(ask_)) return false;
  CopyToEveryPerson(s_, *period_, field, grid.amount(row, column));
  reload();
  return true;
}

}  // namespace y5::wages
