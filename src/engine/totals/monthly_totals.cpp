/*
 * Computes the monthly work tables tukibetu (accounts) and tukibetu2 (fund lines) from the voucher
 * lines. ScanMonthlyLines reads denpyou1 once and sums the amounts per debit code, credit code,
 * month and compound flag. CalcAccounts and CalcFunds post those sums to rows loaded by
 * LoadMonthlyRows, add budgets and opening balances, cumulate per mode, run the roll-ups and round
 * through finish. StoreMonthlyRows then writes only the money columns back. Ttukibetu's entry
 * points call inputs() first, because it supplies the fiscal start and period end and refreshes
 * the month captions, and they do their work inside one transaction.
 */
#include "totals/monthly_totals.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

#include "session/division_masters.h"
#include "totals/chart.h"
#include "totals/fund_translation.h"
#include "totals/line_scan.h"
#include "totals/period_dialog.h"
#include "totals/rollup.h"
#include "totals/totals_run.h"

namespace y5::totals {

using store::quoteId;

namespace {

constexpr const char* kOpeningFundsCode = "#1020";  // 前期末支払資金残高
constexpr const char* kClosingFundsCode = "#0020";  // 当期末支払資金残高

// Converts a money column number into an array index.
std::size_t at(int column) {
  return static_cast<std::size_t>(column);
}

// Produces all money column names, quoted and comma-separated in table order, without a leading
// comma.
std::string columnList() {
  std::string out;
  for (const std::string& n : MonthlyColumnNames()) out += (out.empty() ? "" : ", ") + quoteId(n);
  return out;
}

const char* tableOf(bool funds) {
  return funds ? "tukibetu2" : "tukibetu";
}

// Months of a stored date (YYYY-MM-DD) after the fiscal-start month, with the years.
int monthIndex(const Date& fiscalStart, std::string_view iso) {
  // A date shorter than "YYYY-MM" gives -1, which the scan skips. std::stoi throws if the year or
  // month is not numeric. Example: fiscal start 2024-04 and "2025-03-15" give 12 + 3 - 4 = 11;
  // "2024-03-31" gives -1.
  if (iso.size() < 7) return -1;
  const int year = std::stoi(std::string(iso.substr(0, 4)));
  const int month = std::stoi(std::string(iso.substr(5, 2)));
  return (year - fiscalStart.year()) * 12 + month - fiscalStart.month();
}

MonthlyRow* findRow(std::vector<MonthlyRow>& rows, std::string_view code) {
  // Binary search, so rows must be sorted by code. LoadMonthlyRows orders tukibetu by code; a code
  // with no row gives nullptr.
  auto it = std::lower_bound(rows.begin(), rows.end(), code,
                             [](const MonthlyRow& r, std::string_view c) { return r.code < c; });
  return it != rows.end() && it->code == code ? &*it : nullptr;
}

// The span views r.money, so roll-ups write straight into the row. The row must outlive the walk.
MatrixRow matrixRow(MonthlyRow& r) {
  return {r.flgA, r.flgC, r.flgE, std::span<Money>(r.money), r.flgG};
}

MatrixWalk walkOf(const std::vector<MonthlyRow*>& rows) {
  MatrixWalk w;
  w.reserve(rows.size());
  for (MonthlyRow* r : rows) w.push_back(matrixRow(*r));
  return w;
}

// Takes the walk by value and returns it reversed, for roll-ups that run from the last row back to
// the first.
MatrixWalk reversed(MatrixWalk w) {
  std::reverse(w.begin(), w.end());
  return w;
}

// Rows in (FlgC, FlgB, code) order; a blank flag sorts first, as in the table's index.
std::vector<MonthlyRow*> byFlgCFlgBCode(std::vector<MonthlyRow>& rows) {
  std::vector<MonthlyRow*> out;
  for (MonthlyRow& r : rows) out.push_back(&r);
  // A stable sort, so rows with equal keys keep their load order.
  std::stable_sort(out.begin(), out.end(), [](const MonthlyRow* a, const MonthlyRow* b) {
    return std::tie(a->flgC, a->flgB, a->code) < std::tie(b->flgC, b->flgB, b->code);
  });
  return out;
}

// "累　計": each month up to the period end's carries the balance; later months keep their change.
// "当月増減": 月合計 is the year's sum.
void cumulate(MonthlyRow& r, MonthlyMode mode, int lastMonth) {
  // Month 1 absorbs 前残高, then each month through month lastMonth + 1 adds the one before it.
  // Example: 前残高 100, changes 10, 20, 30, 40 and lastMonth 2 give M1 = 110, M2 = 130, M3 = 160 and
  // M4 = 40.
  if (mode == MonthlyMode::Cumulative) {
    r.month(1) = r.month(1) + r.money[at(kMonthlyBefore)];
    r.money[at(kMonthlyTotal)] = Money::blank();
    for (int j = 2; j <= std::min(lastMonth + 1, kMonths); ++j) r.month(j) = r.month(j - 1) + r.month(j);
  } else {
    // In change mode 前残高 is not added into any month.
    Money sum = Money::zero();
    for (int j = 1; j <= kMonths; ++j) sum += r.month(j);
    r.money[at(kMonthlyTotal)] = sum;
  }
}

bool roundsToZero(Money m) {
  // True when the absolute value is below half a yen, that is below half of Money::kScale units.
  return std::llabs(m.units()) * 2 < Money::kScale;
}

// The whole yen nearest (halves away from zero).
Money rounded(Money m) {
  const std::int64_t u = m.units(), half = Money::kScale / 2;
  // Example: 2.5 yen rounds to 3 and -2.5 yen rounds to -3; 2.4 yen rounds to 2.
  const std::int64_t yen = u >= 0 ? (u + half) / Money::kScale : -((-u + half) / Money::kScale);
  return Money::yen(yen);
}

// M15 sums the twelve months, rounding its running sum before each month; figures that round
// to 0 become blank.
void finish(std::vector<MonthlyRow>& rows) {
  for (MonthlyRow& r : rows) {
    // M15 accumulates onto its value at entry, and its running sum is rounded before each month is
    // added. Example: months of 0.4 and 0.4 give 0.4, then round(0.4) + 0.4 = 0.4, which is
    // finally blanked.
    Money& m15 = r.month(15);
    for (int i = 1; i <= kMonths; ++i) {
      m15 = rounded(m15) + r.month(i);
      // A month is blanked only after it has been added, so its fraction still reaches M15.
      if (roundsToZero(r.month(i))) r.month(i) = Money::blank();
    }
    if (roundsToZero(m15)) m15 = Money::blank();
    Money& total = r.money[at(kMonthlyTotal)];
    if (roundsToZero(total)) total = Money::blank();
  }
}

void blankMoney(MonthlyRow& r) {
  for (Money& m : r.money) m = Money::blank();
}

}  // namespace

const std::array<std::string, kMonthlyColumns>& MonthlyColumnNames() {
  // The four fixed names fill indices 0 to 3, and M1 to M15 fill indices 4 to 18 through
  // MonthColumn, making all 19 columns.
  static const std::array<std::string, kMonthlyColumns> names = [] {
    std::array<std::string, kMonthlyColumns> n{"予算", "前残高", "月合計", "予算差異"};
    for (int m = 1; m <= 15; ++m) n[at(MonthColumn(m))] = fmt::format("M{}", m);
    return n;
  }();
  return names;
}

const char* ModeCaption(MonthlyMode mode) {
  return mode == MonthlyMode::Cumulative ? kModeCumulative : kModeChange;
}

int LastMonthIndex(const Date& fiscalStart, const Date& periodEnd) {
  // Example: fiscal start 2024-04 with end 2024-06 gives 2; with end 2023-12 it gives -4, which is
  // clamped to 0.
  const int n = (periodEnd.year() - fiscalStart.year()) * 12 + periodEnd.month() - fiscalStart.month();
  return std::clamp(n, 0, kMonths - 1);
}

std::vector<std::string> MonthCaptions(const Date& fiscalStart) {
  std::vector<std::string> out;
  for (int i = 0; i < kMonths; ++i) {
    // Example with an April start: i = 8 gives offset 0 and month 12. i = 9 gives offset 1, month
    // 9 - 12 + 4 = 1 and the next year, shown as " 25年01月" for a 2024 start.
    const int offset = (i + fiscalStart.month() - 1) / 12;
    const int month = i - 12 * offset + fiscalStart.month();
    const int year = fiscalStart.year() + offset;
    out.push_back(fmt::format(" {:02}年{:02}月", year % 100, month));
  }
  return out;
}

MonthlyLines ScanMonthlyLines(store::Database& db, const Date& fiscalStart, const Date& periodEnd,
                              const VoucherOptions& options) {
  // From the fiscal start: every selected line counts in its month, none as an opening figure.
  const LineSelection selection(Period{fiscalStart, fiscalStart, periodEnd}, options);
  MonthlyLines out;
  KeyIndex index;
  Interner codes;
  auto st =
      db.prepare(R"(SELECT "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgU", "FlgV", "SNo", "Sub_No"
                          FROM "work"."denpyou1")");
  while (st.step()) {
    const std::string hizuke = st.getText(0);
    // Only lines whose date and FlgU/FlgV flags the selection places in the period are counted.
    if (selection.timing(hizuke, st.getFlag(5), st.getFlag(6)) != LineTiming::InPeriod) continue;
    const int k = monthIndex(fiscalStart, hizuke);
    // Lines dated outside the twelve fiscal months are dropped, even when the period end lies
    // later.
    if (k < 0 || k >= kMonths) continue;
    const std::optional<Money> l = st.getEnteredMoney(3), r = st.getEnteredMoney(4);
    // An amount outside the stored range aborts the whole scan, reporting the line's SNo and
    // Sub_No.
    if (!l || !r) throw store::VoucherAmountOutOfRange(st.getInt(7), st.getInt(8));
    const int debit = codes.id(st.getText(1));
    const int credit = codes.id(st.getText(2));
    // A blank amount reads as 0 here, as the amounts of a line were compared.
    const bool compound = l->units() != r->units();
    // The compound flag is bit 0, the month occupies bits 1 to 7, the credit id starts at bit 8
    // and the debit id at bit 36. Example: debit 2, credit 5, month 3, compound gives
    // (2<<36)|(5<<8)|(3<<1)|1.
    const std::uint64_t key = (static_cast<std::uint64_t>(debit) << 36) |
                              (static_cast<std::uint64_t>(credit) << 8) |
                              (static_cast<std::uint64_t>(k) << 1) | (compound ? 1u : 0u);
    bool added = false;
    const std::uint32_t p = index.find(key, added);
    // A new key's pair is appended before the amounts are added at p, so the index's positions
    // must match the order of pairs.
    if (added) out.pairs.push_back({debit, credit, compound, k, Money(), Money()});
    out.pairs[p].debit += *l;
    out.pairs[p].credit += *r;
  }
  // The code texts are stored in id order, so codes[id] resolves the ids held in pairs.
  for (int i = 0; i < codes.size(); ++i) out.codes.push_back(codes.text(i));
  return out;
}

void CalcAccounts(std::vector<MonthlyRow>& rows, const std::vector<ChartRow>& accounts,
                  const MonthlyLines& lines, const MonthlyInputs& in) {
  const int n = LastMonthIndex(in.fiscalStart, in.periodEnd);
  // The reset: the chart's budget and opening balance by code (a row the chart lacks keeps
  // blanks). In "累　計" the row of the balance brought forward starts with the opening balance of
  // the balancing row before it.
  Money remembered110 = Money::blank();
  for (MonthlyRow& r : rows) {
    blankMoney(r);
    if (const ChartRow* a = FindAccount(accounts, r.code)) {
      r.money[at(kMonthlyBudget)] = (*a)[Col::Budget];
      r.money[at(kMonthlyBefore)] = (*a)[Col::Opening];
      // The last 110 row seen in code order supplies the value; a 112 row that comes before any
      // 110 row starts from blank.
      if (in.mode == MonthlyMode::Cumulative && Is(r.flgG, "110")) remembered110 = (*a)[Col::Opening];
    }
    if (in.mode == MonthlyMode::Cumulative && Is(r.flgG, "112")) r.month(1) = remembered110;
  }

  // Each row takes the month's change on its normal side.
  for (const MonthlyLinePair& p : lines.pairs) {
    // The debit adds to a FlgC "0" row and subtracts from a FlgC "1" row. Rows with any other
    // FlgC, and codes with no row, are left untouched. p.month is 0-based, hence the + 1.
    if (MonthlyRow* d = findRow(rows, lines.codes[static_cast<std::size_t>(p.debitCode)])) {
      if (Is(d->flgC, "0")) d->month(p.month + 1) += p.debit;
      if (Is(d->flgC, "1")) d->month(p.month + 1) -= p.debit;
    }
    // The credit side mirrors the debit: it adds on FlgC "1" and subtracts on FlgC "0".
    if (MonthlyRow* c = findRow(rows, lines.codes[static_cast<std::size_t>(p.creditCode)])) {
      if (Is(c->flgC, "1")) c->month(p.month + 1) += p.credit;
      if (Is(c->flgC, "0")) c->month(p.month + 1) -= p.credit;
    }
  }

  // The balancing row takes, month by month, what keeps the balance sheet's sides equal.
  std::array<Money, 15> d;
  // d[m - 1] collects, for M1 to M15, the FlgC "0" figures minus the FlgC "1" figures of rows with
  // FlgA "0" and FlgB "1".
  d.fill(Money::zero());
  for (const MonthlyRow& r : rows) {
    if (!Is(r.flgA, "0") || !Is(r.flgB, "1")) continue;
    for (int m = 1; m <= 15; ++m) {
      if (Is(r.flgC, "0")) d[at(m - 1)] += r.month(m);
      if (Is(r.flgC, "1")) d[at(m - 1)] -= r.month(m);
    }
  }
  for (MonthlyRow& r : rows) {
    if (!Is(r.flgG, "110")) continue;
    // Every row with FlgG "110" gets the same difference, overwriting its months.
    for (int m = 1; m <= 15; ++m) r.month(m) = d[at(m - 1)];
  }

  // Cumulation comes after balancing, so the balancing row is cumulated like the other rows.
  for (MonthlyRow& r : rows) cumulate(r, in.mode, n);

  const std::vector<MonthlyRow*> ordered = byFlgCFlgBCode(rows);
  // Headers are rolled up walking the ordered rows backward, then totals forward. Net differences
  // use only the FlgB "2" rows, in load order.
  RollUpHeaders(reversed(walkOf(ordered)), kMonthlyHeaders);
  RollUpTotals(walkOf(ordered), kMonthlyTotals);
  std::vector<MonthlyRow*> activity;
  for (MonthlyRow& r : rows) {
    if (Is(r.flgB, "2")) activity.push_back(&r);
  }
  RollUpNetDifferences(walkOf(activity), kActivityNet);

  // The current year's result (130) is the activity statement's (131, the next one in code order),
  // as in the account totals; its own opening balance is last year's figure.
  const MonthlyRow* from131 = nullptr;
  // Walking backward, a 131 row is met before the 130 rows that precede it in code order. A 130
  // row with no later 131 row keeps its own figures. 予算 and 前残高 are not copied.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (Is(it->flgG, "131")) {
      from131 = &*it;
    } else if (Is(it->flgG, "130") && from131) {
      it->money[at(kMonthlyTotal)] = from131->money[at(kMonthlyTotal)];
      for (int m = 1; m <= 15; ++m) it->month(m) = from131->month(m);
    }
  }

  // Rounding and blanking come last, after every pass has added its figures.
  finish(rows);
}

void CalcFunds(std::vector<MonthlyRow>& funds, const std::vector<ChartRow>& accounts,
               const MonthlyLines& lines, const MonthlyInputs& in) {
  const int n = LastMonthIndex(in.fiscalStart, in.periodEnd);
  // Every money column of the fund lines is cleared before posting, as for the accounts.
  for (MonthlyRow& f : funds) blankMoney(f);

  // The translation finds fund lines by (FlgC, code) and by link number.
  std::vector<ChartRow> keys(funds.size());
  // Only the fields FundIndex reads are copied: code, sno, FlgC and FlgH.
  for (std::size_t i = 0; i < funds.size(); ++i) {
    keys[i].code = funds[i].code;
    keys[i].sno = funds[i].sno;
    keys[i].flgC = funds[i].flgC;
    keys[i].flgH = funds[i].flgH;
  }
  const FundIndex index(keys);
  auto accountOf = [&](const std::string& code) {
    const ChartRow* a = FindAccount(accounts, code);
    // A code missing from the chart yields a default LineAccount.
    return a ? LineAccount{a->flgB, a->flgG, a->flgH} : LineAccount{};
  };
  for (const MonthlyLinePair& p : lines.pairs) {
    const std::string& lcode = lines.codes[static_cast<std::size_t>(p.debitCode)];
    const std::string& rcode = lines.codes[static_cast<std::size_t>(p.creditCode)];
    // Each side of the booking is an optional index into funds; an empty side posts nothing.
    const FundBooking b = TranslateLine(index, lcode, accountOf(lcode), rcode, accountOf(rcode), p.compound);
    if (b.debit) {
      MonthlyRow& f = funds[*b.debit];
      if (Is(f.flgC, "0")) f.month(p.month + 1) += p.debit;
      if (Is(f.flgC, "1")) f.month(p.month + 1) -= p.debit;
    }
    if (b.credit) {
      MonthlyRow& f = funds[*b.credit];
      if (Is(f.flgC, "1")) f.month(p.month + 1) += p.credit;
      if (Is(f.flgC, "0")) f.month(p.month + 1) -= p.credit;
    }
  }

  // The payment funds at the fiscal start, from the opening balances of the fund accounts.
  if (const auto opening = index.byCode(1, kOpeningFundsCode)) {
    // The opening fund line is looked up under FlgC 1. The chart's FlgA "0", FlgG "1" openings are
    // added for FlgC "0" and subtracted for FlgC "1". With no such line, no opening is set.
    Money& before = funds[*opening].money[at(kMonthlyBefore)];
    for (const ChartRow& a : accounts) {
      if (!Is(a.flgA, "0") || !Is(a.flgG, "1")) continue;
      if (Is(a.flgC, "0")) before += a[Col::Opening];
      if (Is(a.flgC, "1")) before -= a[Col::Opening];
    }
  }

  for (MonthlyRow& f : funds) {
    // The closing funds line is left uncumulated; every other fund line is cumulated per mode.
    if (f.code != kClosingFundsCode) cumulate(f, in.mode, n);
  }

  std::vector<MonthlyRow*> ordered;
  // Fund lines are walked in their loaded SNo order, without the re-sort used for accounts.
  for (MonthlyRow& f : funds) ordered.push_back(&f);
  RollUpHeaders(reversed(walkOf(ordered)), kMonthlyFundHeaders);
  RollUpTotals(walkOf(ordered), kMonthlyFundTotals);
  std::vector<MonthlyRow*> statement;
  for (MonthlyRow& f : funds) {
    if (Is(f.flgB, "2")) statement.push_back(&f);
  }
  RollUpNetDifferences(walkOf(statement), kFundNet);

  finish(funds);
}

std::vector<MonthlyRow> LoadMonthlyRows(store::Database& db, bool funds) {
  auto st = db.prepare(fmt::format(
      R"(SELECT "code", {}, "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG", "FlgH", {} FROM "work".{} ORDER BY {})",
      funds ? R"("SNo")" : "0", columnList(), quoteId(tableOf(funds)), funds ? R"("SNo")" : R"("code")"));
  std::vector<MonthlyRow> rows;
  while (st.step()) {
    MonthlyRow& r = rows.emplace_back();
    r.code = st.getText(0);
    r.sno = st.getInt(1);
    r.name = st.getText(2);
    r.flgA = st.getFlag(3);
    r.flgB = st.getFlag(4);
    r.flgC = st.getFlag(5);
    r.flgE = st.getFlag(6);
    r.flgG = st.getFlag(7);
    r.flgH = st.getFlag(8);
    for (int c = 0; c < kMonthlyColumns; ++c) r.money[at(c)] = st.getMoney(9 + c);
  }
  return rows;
}

void StoreMonthlyRows(store::Database& db, bool funds, const std::vector<MonthlyRow>& rows) {
  std::string sets;
  for (int c = 0; c < kMonthlyColumns; ++c)
    sets += fmt::format("{}{} = ?{}", c ? ", " : "", quoteId(MonthlyColumnNames()[at(c)]), c + 1);
  auto st = db.prepare(fmt::format(R"(UPDATE "work".{} SET {} WHERE {} = ?{})", quoteId(tableOf(funds)), sets,
                                   funds ? R"("SNo")" : R"("code")", kMonthlyColumns + 1));
  for (const MonthlyRow& r : rows) {
    // The statement is reset before each row is rebound. Only money columns are written; a key
    // with no matching row updates nothing.
    st.reset();
    for (int c = 0; c < kMonthlyColumns; ++c) st.bind(c + 1, r.money[at(c)]);
    if (funds) {
      st.bind(kMonthlyColumns + 1, r.sno);
    } else {
      st.bind(kMonthlyColumns + 1, r.code);
    }
    st.run();
  }
}

// The fiscal start comes from the data header; if it is missing, the call throws
// kMsgNoFiscalStart. With no stored 至期日, the period end falls back to the fiscal start. Captions
// are replaced even if a later step throws.
MonthlyInputs Ttukibetu::inputs(MonthlyMode mode) {
  auto& db = s_.db();
  auto st = db.prepare(R"(SELECT "会計期首" FROM "data"."Head" ORDER BY rowid LIMIT 1)");
  const std::optional<Date> fiscalStart = st.step() ? st.getDate(0) : std::nullopt;
  if (!fiscalStart) throw std::runtime_error(kMsgNoFiscalStart);
  const StoredPeriod stored = ReadStoredPeriod(db);
  captions_ = MonthCaptions(*fiscalStart);
  return {*fiscalStart, stored.to.value_or(*fiscalStart), mode};
}

// The division is prepared and the monthly work tables are reloaded before the scan, all inside
// the transaction.
void Ttukibetu::Calc(MonthlyMode mode) {
  const MonthlyInputs in = inputs(mode);
  auto& db = s_.db();
  store::Transaction tx(db);
  PrepareDivision(s_);
  session::LoadMonthlyWorkTables(s_);
  const MonthlyLines lines = ScanMonthlyLines(db, in.fiscalStart, in.periodEnd, OptionsOf(s_));
  std::vector<MonthlyRow> rows = LoadMonthlyRows(db, false);
  CalcAccounts(rows, LoadChart(db, ChartTable::Accounts), lines, in);
  StoreMonthlyRows(db, false, rows);
  tx.commit();
}

// Neither reloads the work tables nor prepares the division, so it depends on an earlier Calc of
// the same run.
void Ttukibetu::Calc2(MonthlyMode mode) {
  const MonthlyInputs in = inputs(mode);
  auto& db = s_.db();
  store::Transaction tx(db);
  const MonthlyLines lines = ScanMonthlyLines(db, in.fiscalStart, in.periodEnd, OptionsOf(s_));
  std::vector<MonthlyRow> funds = LoadMonthlyRows(db, true);
  CalcFunds(funds, LoadChart(db, ChartTable::Accounts), lines, in);
  StoreMonthlyRows(db, true, funds);
  tx.commit();
}

// The chart is loaded once for both passes. Both tables are computed before either is stored, and
// the transaction is committed only after both writes.
void Ttukibetu::Run(MonthlyMode mode) {
  const MonthlyInputs in = inputs(mode);
  auto& db = s_.db();
  store::Transaction tx(db);
  PrepareDivision(s_);
  session::LoadMonthlyWorkTables(s_);
  const MonthlyLines lines = ScanMonthlyLines(db, in.fiscalStart, in.periodEnd, OptionsOf(s_));
  const std::vector<ChartRow> accounts = LoadChart(db, ChartTable::Accounts);
  std::vector<MonthlyRow> rows = LoadMonthlyRows(db, false);
  CalcAccounts(rows, accounts, lines, in);
  std::vector<MonthlyRow> funds = LoadMonthlyRows(db, true);
  CalcFunds(funds, accounts, lines, in);
  StoreMonthlyRows(db, false, rows);
  StoreMonthlyRows(db, true, funds);
  tx.commit();
}

}  // namespace y5::totals
