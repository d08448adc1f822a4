/*
 * Drives the period dialog that runs before the totals. It loads the fiscal start and the stored
 * period into editable year/month/day fields and range-checks each edit. On execute it writes the
 * period into the work header, sets the session's voucher options, and runs the totals and the
 * caller's computation. ConfigOf selects each kind's settings: the adjustment choices, whether the
 * from-date shows the fiscal start, whether it is stored, and whether totals run. activate must
 * precede execute, since it loads the fiscal start that execute requires.
 */
#include "totals/period_dialog.h"

#include <fmt/format.h>

#include <algorithm>

#include "totals/totals_run.h"

namespace y5::totals {

// Each kind's settings are built once as function statics. A kind outside the four named cases
// gets the TkikanD settings.
const PeriodDialogConfig& ConfigOf(PeriodDialogKind kind) {
  static const PeriodDialogConfig tkikan{
      PeriodDialogKind::Tkikan, {"含める", "整理伝票は除く"}, false, true, true};
  static const PeriodDialogConfig tkikan1B{
      PeriodDialogKind::Tkikan1B, {"含める", "整理伝票を除く", "整理伝票のみ"}, false, true, true};
  static const PeriodDialogConfig tkikanD{
      PeriodDialogKind::TkikanD, {"含める", "整理伝票は除く"}, true, false, false};
  static const PeriodDialogConfig tkikan3C{
      PeriodDialogKind::Tkikan3C, {"含める", "整理伝票は除く"}, true, true, false};
  // Tsyohizei has no adjustment choices, so its execute leaves the session's voucher options
  // unchanged and setAdjustment rejects every index.
  static const PeriodDialogConfig tsyohizei{PeriodDialogKind::Tsyohizei, {}, false, true, false};
  switch (kind) {
    case PeriodDialogKind::Tkikan:
      return tkikan;
    case PeriodDialogKind::Tkikan1B:
      return tkikan1B;
    case PeriodDialogKind::Tkikan3C:
      return tkikan3C;
    case PeriodDialogKind::Tsyohizei:
      return tsyohizei;
    case PeriodDialogKind::TkikanD:
      break;
  }
  return tkikanD;
}

const std::vector<std::string>& UnsettledItems() {
  // The index chosen here becomes the session's unsettledOption; 0 is "含める".
  static const std::vector<std::string> items{"含める", "未決済伝票は除く"};
  return items;
}

StoredPeriod ReadStoredPeriod(store::Database& db) {
  // Reads only the first work header row; an empty table gives no dates.
  auto st = db.prepare(R"(SELECT "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  if (!st.step()) return {};
  return {st.getDate(0), st.getDate(1)};
}

namespace {

// The spin boxes hold years 1990–2999; a stored date outside shows at the nearest end.
DateFields fieldsOf(const Date& d) {
  // Only the year is clamped; the month and day pass through unchanged.
  return {std::clamp(d.year(), kMinYear, kMaxYear), d.month(), d.day()};
}

std::optional<Date> readFiscalStart(store::Database& db) {
  // The fiscal start comes from the data header, not from the work header.
  auto st = db.prepare(R"(SELECT "会計期首" FROM "data"."Head" ORDER BY rowid LIMIT 1)");
  return st.step() ? st.getDate(0) : std::nullopt;
}

// Writes the period into the work header (its first row, made when the table is empty).
void storePeriod(store::Database& db, const std::optional<Date>& from, const Date& to) {
  store::Transaction tx(db);
  db.exec(
      R"(INSERT INTO "work"."Head" ("至期日") SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM "work"."Head"))");
  // Without a from-date, the stored 自期日 stays as it was.
  auto st = db.prepare(from ? R"(UPDATE "work"."Head" SET "至期日" = ?1, "自期日" = ?2
                                 WHERE rowid = (SELECT min(rowid) FROM "work"."Head"))"
                            : R"(UPDATE "work"."Head" SET "至期日" = ?1
                                 WHERE rowid = (SELECT min(rowid) FROM "work"."Head"))");
  st.bind(1, to);
  if (from) st.bind(2, *from);
  st.run();
  tx.commit();
}

}  // namespace

PeriodDialog::PeriodDialog(session::Session& s, Ask& ask, PeriodDialogKind kind, Computation computation)
    : s_(s), ask_(ask), config_(ConfigOf(kind)), computation_(std::move(computation)) {}

void PeriodDialog::activate() {
  fiscalStart_ = readFiscalStart(s_.db());
  const StoredPeriod stored = ReadStoredPeriod(s_.db());
  if (fiscalStart_) {
    // A period never stored starts as the fiscal year, as the period reset of the main menu sets it.
    Date yearEnd = *fiscalStart_;
    try {
      // Example: a start of 2024-04-01 gives 2025-03-31. On error, yearEnd stays at the fiscal
      // start.
      yearEnd = fiscalStart_->addYears(1).addDays(-1);
    } catch (const DateRangeError& e) {
      ask_.error(e.what());  // a fiscal start in the calendar's last year has no year end
    }
    from_ = fieldsOf(config_.fromShowsFiscalStart ? *fiscalStart_ : stored.from.value_or(*fiscalStart_));
    to_ = fieldsOf(stored.to.value_or(yearEnd));
  } else {
    // With no fiscal start, only the stored dates are loaded, and fields with no stored date keep
    // their previous values.
    if (stored.from) from_ = fieldsOf(*stored.from);
    if (stored.to) to_ = fieldsOf(*stored.to);
  }
  // The choices return to their first items on every activate, and any earlier period is dropped.
  adjustment_ = 0;
  unsettled_ = 0;
  period_.reset();
}

std::string PeriodDialog::fiscalStartLabel() const {
  return std::string("会計期首　") + (fiscalStart_ ? fiscalStart_->slash() : std::string());
}

bool PeriodDialog::set(DateField field, int value) {
  struct Range {
    int DateFields::*member;
    int lo, hi;
  };
  static constexpr Range kYear{&DateFields::year, kMinYear, kMaxYear}, kMonth{&DateFields::month, 1, 12},
      kDay{&DateFields::day, 1, 31};
  DateFields& target =
      field == DateField::FromYear || field == DateField::FromMonth || field == DateField::FromDay ? from_
                                                                                                   : to_;
  const Range& r = field == DateField::FromYear || field == DateField::ToYear     ? kYear
                   : field == DateField::FromMonth || field == DateField::ToMonth ? kMonth
                                                                                  : kDay;
  // Only the field's own range is checked, so day 31 is accepted in February; dateProblem catches
  // it. An out-of-range value returns false and leaves the field unchanged.
  if (value < r.lo || value > r.hi) return false;
  target.*r.member = value;
  return true;
}

bool PeriodDialog::setFrom(const Date& d) {
  // Only the year is range-checked; the date itself is already a Date.
  if (d.year() < kMinYear || d.year() > kMaxYear) return false;
  from_ = {d.year(), d.month(), d.day()};
  return true;
}

bool PeriodDialog::setTo(const Date& d) {
  if (d.year() < kMinYear || d.year() > kMaxYear) return false;
  to_ = {d.year(), d.month(), d.day()};
  return true;
}

std::string PeriodDialog::dateProblem() const {
  // From is checked before to, so only the first invalid date is reported.
  for (auto [mark, f] : {std::pair{"自", &from_}, std::pair{"至", &to_}}) {
    if (!f->date()) {
      return fmt::format("{}の日付（{}年{}月{}日）はありません。正しい日付を入力してください。", mark,
                         f->year, f->month, f->day);
    }
  }
  return {};
}

bool PeriodDialog::setAdjustment(int index) {
  if (index < 0 || index >= static_cast<int>(config_.adjustmentItems.size())) return false;
  adjustment_ = index;
  return true;
}

bool PeriodDialog::setUnsettled(int index) {
  if (index < 0 || index >= static_cast<int>(UnsettledItems().size())) return false;
  unsettled_ = index;
  return true;
}

bool PeriodDialog::execute() {
  // Checked before anything is written: the dialog stays open and nothing is computed.
  if (std::string problem = dateProblem(); !problem.empty()) {
    ask_.warn(problem);
    return false;
  }
  if (!fiscalStart_) {
    ask_.warn(kMsgNoFiscalStart);
    return false;
  }
  // Both dates are known to be valid here, because dateProblem returned empty.
  const Date from = *from_.date(), to = *to_.date();
  auto& db = s_.db();
  storePeriod(db, config_.storesFrom ? std::optional<Date>(from) : std::nullopt, to);
  // The header is reread, so a kind that does not store its from-date uses the 自期日 already there,
  // or the fiscal start if there is none.
  const StoredPeriod stored = ReadStoredPeriod(db);
  period_ = Period{*fiscalStart_, stored.from.value_or(*fiscalStart_), stored.to.value_or(to)};
  // A dialog without voucher options leaves the ones the last totals were run with.
  if (!config_.adjustmentItems.empty()) {
    s_.adjustmentOption = adjustment_;
    s_.unsettledOption = unsettled_;
  }
  // The period totals run before the caller's computation, and both get the same period.
  if (config_.runsTotals) RunPeriodTotals(s_, *period_);
  if (computation_) computation_(*period_);
  return true;
}

}  // namespace y5::totals
