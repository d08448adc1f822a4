/*
 * Computes the per-division breakdown. It loads the account and fund rows into memory, sums the
 * period's voucher lines by division, runs the CalcA, CalcB, CalcG, CalcE and CalcH passes over
 * the rows, and writes the money columns back. RunBreakdownTotals fixes that order. CalcB reads
 * the account amounts that CalcA has posted, CalcG derives subtotal entries from the plain ones,
 * CalcE zeroes or clears cells by FlgA and entry count, and CalcH empties rows last. Every run
 * starts from the base copies of the two tables, so a repeated run recomputes from the same
 * figures instead of adding onto stored results.
 */
#include "breakdown/breakdown_totals.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "consolidation/consolidate.h"
#include "totals/chart.h"
#include "totals/fund_translation.h"
#include "totals/line_scan.h"
#include "totals/rollup.h"
#include "totals/totals_run.h"

namespace y5::breakdown {

using store::quoteId;
using totals::Is;

namespace {

constexpr const char* kClosingFundsCode = "#0020";  // 当期末支払資金残高
constexpr const char* kOpeningFundsCode = "#1020";  // 前期末支払資金残高

// Joins the 64 quoted column names with commas in table order, so the money columns of a SELECT
// line up with the ColumnNames() indexes.
std::string columnList() {
  std::string out;
  for (const std::string& n : ColumnNames()) out += (out.empty() ? "" : ", ") + quoteId(n);
  return out;
}

// Fund tables select SNo and order by it; account tables select a literal 0 in its place and order
// by code, which findAccount's binary search relies on. The money columns start at result column
// 9, so column c of a row comes from result column 9 + c.
std::vector<Row> loadRows(store::Database& db, const char* table, bool funds) {
  auto st = db.prepare(fmt::format(
      R"(SELECT "code", {}, "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG", "FlgH", {} FROM "work".{} ORDER BY {})",
      funds ? R"("SNo")" : "0", columnList(), quoteId(table), funds ? R"("SNo")" : R"("code")"));
  std::vector<Row> rows;
  while (st.step()) {
    Row& r = rows.emplace_back();
    r.code = st.getText(0);
    r.sno = st.getInt(1);
    r.name = st.getText(2);
    r.flgA = st.getFlag(3);
    r.flgB = st.getFlag(4);
    r.flgC = st.getFlag(5);
    r.flgE = st.getFlag(6);
    r.flgG = st.getFlag(7);
    r.flgH = st.getFlag(8);
    for (int c = 0; c < kColumns; ++c) r.money[static_cast<std::size_t>(c)] = st.getMoney(9 + c);
  }
  return rows;
}

// Only the money columns are written back, with one UPDATE per row; names and flags in the table
// stay as they are. Parameters ?1..?64 carry the money columns and ?65 the key, which is SNo for
// fund tables and code for account tables.
void storeRows(store::Database& db, const char* table, bool funds, const std::vector<Row>& rows) {
  std::string sets;
  for (int c = 0; c < kColumns; ++c)
    sets +=
        fmt::format("{}{} = ?{}", c ? ", " : "", quoteId(ColumnNames()[static_cast<std::size_t>(c)]), c + 1);
  auto st = db.prepare(fmt::format(R"(UPDATE "work".{} SET {} WHERE {} = ?{})", quoteId(table), sets,
                                   funds ? R"("SNo")" : R"("code")", kColumns + 1));
  for (const Row& r : rows) {
    st.reset();
    for (int c = 0; c < kColumns; ++c) st.bind(c + 1, r.money[static_cast<std::size_t>(c)]);
    if (funds) {
      st.bind(kColumns + 1, r.sno);
    } else {
      st.bind(kColumns + 1, r.code);
    }
    st.run();
  }
}

// Binary search by code that returns null when no row has exactly that code. Accounts must stay in
// code order, as loadRows gives them, or lookups miss.
Row* findAccount(std::vector<Row>& accounts, std::string_view code) {
  auto it = std::lower_bound(accounts.begin(), accounts.end(), code,
                             [](const Row& r, std::string_view c) { return r.code < c; });
  return it != accounts.end() && it->code == code ? &*it : nullptr;
}

// The sixty division columns of a row, as the roll-up passes walk them.
totals::MatrixRow matrixRow(Row& r) {
  // The division columns start after the four fixed ones, so the span covers indexes 4..63.
  return {r.flgA, r.flgC, r.flgE, std::span<Money>(r.money).subspan(4), r.flgG};
}

template <class Pred>
totals::MatrixWalk walk(std::vector<Row*> rows, bool descending, Pred keep) {
  totals::MatrixWalk w;
  if (descending) std::reverse(rows.begin(), rows.end());
  for (Row* r : rows) {
    if (keep(*r)) w.push_back(matrixRow(*r));
  }
  return w;
}

std::vector<Row*> pointers(std::vector<Row>& rows) {
  std::vector<Row*> out;
  out.reserve(rows.size());
  for (Row& r : rows) out.push_back(&r);
  return out;
}

bool onFlgB(const Row& r, const char* b) {
  return Is(r.flgB, b);
}

// Each row's sum over the plain entries of one column group.
Money plainSum(const Row& r, const std::vector<Entry>& entries, int group) {
  // Example: with entries of kinds 1, 2, 1 and group 0, the sum takes columns 4 and 6 and skips
  // column 5 of the kind-2 entry.
  Money sum = Money::zero();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (Plain(entries[i]))
      sum += r.money[static_cast<std::size_t>(DivisionColumn(group, static_cast<int>(i) + 1))];
  }
  return sum;
}

// Used where a zero sum is to be stored as Money::blank() instead of an explicit zero.
Money blankWhenZero(Money m) {
  return m.isZero() ? Money::blank() : m;
}

// Copy pairs (CalcA step 5): over all rows in descending code order, a 110 (130) row takes the
// division columns of the last 111 (131) row met, the one with the next higher code.
void copyPairs(std::vector<Row>& accounts) {
  // Both buffers start value-initialised, so a 110 or 130 row met before any 111 or 131 row
  // receives default Money values.
  std::array<Money, 3 * kMaxEntries> from111{}, from131{};
  for (auto it = accounts.rbegin(); it != accounts.rend(); ++it) {
    auto cols = std::span<Money>(it->money).subspan(4);
    if (Is(it->flgG, "111")) {
      std::copy(cols.begin(), cols.end(), from111.begin());
    } else if (Is(it->flgG, "110")) {
      std::copy(from111.begin(), from111.end(), cols.begin());
    } else if (Is(it->flgG, "131")) {
      std::copy(cols.begin(), cols.end(), from131.begin());
    } else if (Is(it->flgG, "130")) {
      std::copy(from131.begin(), from131.end(), cols.begin());
    }
  }
}

// Gives TranslateLine an account's FlgB, FlgG and FlgH, or a default LineAccount for a code that
// has no account row.
totals::LineAccount accountOf(std::vector<Row>& accounts, const std::string& code) {
  const Row* a = findAccount(accounts, code);
  return a ? totals::LineAccount{a->flgB, a->flgG, a->flgH} : totals::LineAccount{};
}

}  // namespace

const std::array<std::string, kColumns>& ColumnNames() {
  // Built once, on the first call. Example: group 2, entry 12 lands at column 4 + 40 + 11 = 55 and
  // is named 残高 followed by the digits of 12, each mapped through kDigits.
  static const std::array<std::string, kColumns> names = [] {
    static constexpr const char* kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    auto wide = [](int n) {
      std::string out;
      for (char c : std::to_string(n)) out += kDigits[c - '0'];
      return out;
    };
    std::array<std::string, kColumns> n{"予算", "前残高", "部門合計", "予算差異"};
    const char* groups[] = {"部門", "予算", "残高"};
    for (int g = 0; g < 3; ++g) {
      for (int k = 1; k <= kMaxEntries; ++k)
        n[static_cast<std::size_t>(DivisionColumn(g, k))] = groups[g] + wide(k);
    }
    return n;
  }();
  return names;
}

std::vector<Entry> IncludedEntries(session::Session& s) {
  return consolidation::ReadIncludedDivisions(s);
}

bool Plain(const Entry& e) {
  return e.kind == "1";
}

// Lines outside the period, or whose FlgT is not an entry number 1..20, are skipped. An amount out
// of range aborts the scan and reports the line's SNo and Sub_No. Codes are interned to ids so
// that a pair's key fits in one 64-bit value.
LineSums ScanLines(store::Database& db, const totals::LineSelection& selection) {
  LineSums out;
  totals::KeyIndex index;
  totals::Interner codes;
  auto st = db.prepare(
      R"(SELECT "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgT", "FlgU", "FlgV", "SNo", "Sub_No"
         FROM "work"."denpyou1")");
  while (st.step()) {
    if (selection.timing(st.getText(0), st.getFlag(6), st.getFlag(7)) != totals::LineTiming::InPeriod)
      continue;
    const std::int64_t k = st.getInt(5);
    if (k < 1 || k > kMaxEntries) continue;  // a line of no included division
    const std::optional<Money> l = st.getEnteredMoney(3), r = st.getEnteredMoney(4);
    if (!l || !r) throw store::VoucherAmountOutOfRange(st.getInt(8), st.getInt(9));
    const int debit = codes.id(st.getText(1));
    const int credit = codes.id(st.getText(2));
    // A blank amount reads as 0 here, as the amounts of a line were compared.
    const bool compound = l->units() != r->units();
    // Bit layout: the entry from bit 58, the debit id in bits 30..57, the credit id in bits 2..29
    // and the compound flag in bit 0. Example: entry 3, debit id 5, credit id 7, compound gives (3
    // << 58) | (5 << 30) | (7 << 2) | 1.
    const std::uint64_t key = (static_cast<std::uint64_t>(k) << 58) |
                              (static_cast<std::uint64_t>(debit) << 30) |
                              (static_cast<std::uint64_t>(credit) << 2) | (compound ? 1u : 0u);
    bool added = false;
    // A new key must get the next slot, matching the pair pushed just after, because pairs is
    // indexed by the position returned here.
    const std::uint32_t p = index.find(key, added);
    if (added) out.pairs.push_back({static_cast<int>(k), debit, credit, compound, Money(), Money()});
    out.pairs[p].debit += *l;
    out.pairs[p].credit += *r;
  }
  // Ids index codes, so codes[id] is the text interned under that id.
  for (int i = 0; i < codes.size(); ++i) out.codes.push_back(codes.text(i));
  return out;
}

// Works on account rows in code order. The activity rows are those with FlgB 2, the balance-sheet
// rows those with FlgB 1.
void CalcA(Tables& t, const std::vector<Entry>& entries, const LineSums& lines) {
  std::vector<Row>& rows = t.accounts;
  // 1. Each side of the lines on its account's column, on the account's normal side.
  for (const LinePair& p : lines.pairs) {
    // Only the 部門 group is posted, and the line's entry picks the column; for example, entry 3
    // goes to column 6. A code with no account row is skipped on that side.
    const std::size_t col = static_cast<std::size_t>(DivisionColumn(0, p.entry));
    if (Row* a = findAccount(rows, lines.codes[static_cast<std::size_t>(p.debitCode)])) {
      if (Is(a->flgC, "0")) a->money[col] += p.debit;
      if (Is(a->flgC, "1")) a->money[col] -= p.debit;
    }
    if (Row* a = findAccount(rows, lines.codes[static_cast<std::size_t>(p.creditCode)])) {
      if (Is(a->flgC, "1")) a->money[col] += p.credit;
      if (Is(a->flgC, "0")) a->money[col] -= p.credit;
    }
  }
  const std::vector<Row*> all = pointers(rows);
  auto activity = [](const Row& r) { return onFlgB(r, "2"); };
  // 2.–4. The activity statement's headers, totals and net differences.
  totals::RollUpHeaders(walk(all, true, activity), totals::Sign::DebitNegative);
  totals::RollUpTotals(walk(all, false, activity), totals::kBreakdownActivityTotals);
  totals::RollUpNetDifferences(walk(all, false, activity), totals::kBreakdownActivityNet);
  // 5.
  copyPairs(rows);
  // 6.–7. The balance sheet in (FlgC, FlgB, code) order, the debit side first.
  std::vector<Row*> sheet;
  for (Row* r : all) {
    if (onFlgB(*r, "1")) sheet.push_back(r);
  }
  // stable_sort keeps the code order of all within each FlgC, so the rows end in FlgC-then-code
  // order. Since every sheet row has FlgB 1, this is the (FlgC, FlgB, code) order.
  std::stable_sort(sheet.begin(), sheet.end(), [](const Row* a, const Row* b) { return a->flgC < b->flgC; });
  auto any = [](const Row&) { return true; };
  // The 110 and 130 columns copied in step 5 are already in place when these roll-ups walk the
  // sheet.
  totals::RollUpHeaders(walk(sheet, true, any), totals::Sign::None);
  totals::RollUpTotals(walk(sheet, false, any), totals::kBreakdownBalanceSheetTotals);
  // 8.
  for (Row& r : rows) {
    // kTotal takes the 部門 columns of the plain entries only. kBudget keeps its loaded value, but a
    // zero becomes blank.
    r.money[kTotal] = blankWhenZero(plainSum(r, entries, 0));
    r.money[kBudget] = blankWhenZero(r.money[kBudget]);
  }
}

void CalcB(Tables& t, const std::vector<Entry>& entries, const LineSums& lines) {
  std::vector<Row>& funds = t.funds;
  // The fund-line lookup of the fund totals, over the breakdown's fund lines.
  std::vector<totals::ChartRow> keys(funds.size());
  for (std::size_t i = 0; i < funds.size(); ++i) {
    keys[i].code = funds[i].code;
    keys[i].sno = funds[i].sno;
    keys[i].flgC = funds[i].flgC;
    keys[i].flgH = funds[i].flgH;
  }
  const totals::FundIndex index(keys);

  // 1. Bookings: a debit adds on an expenditure line (FlgC 0) and subtracts on an income line, a
  // credit the other way round.
  for (const LinePair& p : lines.pairs) {
    const std::string& lcode = lines.codes[static_cast<std::size_t>(p.debitCode)];
    const std::string& rcode = lines.codes[static_cast<std::size_t>(p.creditCode)];
    // TranslateLine picks the fund line for each side from both codes, their account flags and the
    // compound bit. An empty optional leaves that side unbooked.
    const totals::FundBooking b = totals::TranslateLine(index, lcode, accountOf(t.accounts, lcode), rcode,
                                                        accountOf(t.accounts, rcode), p.compound);
    const std::size_t col = static_cast<std::size_t>(DivisionColumn(0, p.entry));
    if (b.debit) {
      Row& f = funds[*b.debit];
      if (Is(f.flgC, "0")) f.money[col] += p.debit;
      if (Is(f.flgC, "1")) f.money[col] -= p.debit;
    }
    if (b.credit) {
      Row& f = funds[*b.credit];
      if (Is(f.flgC, "1")) f.money[col] += p.credit;
      if (Is(f.flgC, "0")) f.money[col] -= p.credit;
    }
  }

  // 2. Each division's closing and opening payment funds.
  const auto closing = index.byCode(0, kClosingFundsCode);
  const auto opening = index.byCode(1, kOpeningFundsCode);
  for (const Row& a : t.accounts) {
    // Only accounts with FlgG 1 and FlgA 0, on side FlgC 0 or 1, contribute. Each adds its entry-k
    // 部門 amount to the closing row and its 残高 amount to the opening row, with the sign flipped for
    // FlgC 1. Example: a FlgC 1 account with 部門３ = 400 lowers the closing row's 部門３ by 400.
    if (!Is(a.flgG, "1") || !Is(a.flgA, "0")) continue;
    const bool debit = Is(a.flgC, "0");
    if (!debit && !Is(a.flgC, "1")) continue;
    for (int k = 1; k <= kMaxEntries; ++k) {
      const auto own = static_cast<std::size_t>(DivisionColumn(0, k));
      const Money end = a.money[own];
      const Money start = a.money[static_cast<std::size_t>(DivisionColumn(2, k))];
      if (closing) funds[*closing].money[own] += debit ? end : -end;
      if (opening) funds[*opening].money[own] += debit ? start : -start;
    }
  }

  // 3.–5.
  const std::vector<Row*> all = pointers(funds);
  auto any = [](const Row&) { return true; };
  // Same walk directions as the activity roll-ups in CalcA.
  totals::RollUpHeaders(walk(all, true, any), totals::Sign::DebitNegative);
  totals::RollUpTotals(walk(all, false, any), totals::kBreakdownFundTotals);
  totals::RollUpNetDifferences(walk(all, false, any), totals::kBreakdownFundNet);

  // 6. The net change of the payment funds: closing minus opening, written once all are known.
  std::array<std::int64_t, 3 * kMaxEntries> x{};
  for (const Row& f : funds) {
    const bool plus = Is(f.flgG, "216"), minus = Is(f.flgG, "213");
    if (!plus && !minus) continue;
    for (std::size_t c = 0; c < x.size(); ++c) x[c] += (plus ? 1 : -1) * f.money[4 + c].units();
  }
  for (Row& f : funds) {
    if (!Is(f.flgG, "215")) continue;
    for (std::size_t c = 0; c < x.size(); ++c) f.money[4 + c] = Money::fromUnits(x[c]);
  }

  // 7.
  for (Row& f : funds) {
    // Unlike CalcA, kBudget is replaced by the plain 予算 sum and is not blanked when zero. kBefore
    // has the plain 残高 sum added to its loaded value.
    f.money[kTotal] = blankWhenZero(plainSum(f, entries, 0));
    f.money[kBudget] = plainSum(f, entries, 1);
    f.money[kBefore] += plainSum(f, entries, 2);
  }
}

// Fills each subtotal entry's cells in all three groups from the plain cells after it, walking
// from entry n down to 1. A cell of kind j (2 to 5) gets the plain cells up to the next entry of a
// kind from 2 to j, because kinds 2..j clear s_j. Example: kinds 2, 1, 5, 1, 1 with plain amounts
// a2, a4, a5 give entry 3 a4 + a5 and entry 1 a2 + a4 + a5. Other kinds leave their cells and the
// sums alone.
void CalcG(Tables& t, const std::vector<Entry>& entries) {
  const int n = static_cast<int>(std::min<std::size_t>(entries.size(), kMaxEntries));
  for (std::vector<Row>* table : {&t.accounts, &t.funds}) {
    for (Row& r : *table) {
      for (int g = 0; g < 3; ++g) {
        std::int64_t s2 = 0, s3 = 0, s4 = 0, s5 = 0;
        for (int k = n; k >= 1; --k) {
          Money& cell = r.money[static_cast<std::size_t>(DivisionColumn(g, k))];
          const std::string& kind = entries[static_cast<std::size_t>(k - 1)].kind;
          if (kind == "5") {
            cell = Money::fromUnits(s5);
            s5 = 0;
          } else if (kind == "4") {
            cell = Money::fromUnits(s4);
            s4 = s5 = 0;
          } else if (kind == "3") {
            cell = Money::fromUnits(s3);
            s3 = s4 = s5 = 0;
          } else if (kind == "2") {
            cell = Money::fromUnits(s2);
            s2 = s3 = s4 = s5 = 0;
          } else if (kind == "1") {
            const std::int64_t v = cell.units();
            s2 += v, s3 += v, s4 += v, s5 += v;
          }
        }
      }
    }
  }
}

// Rows whose FlgA lies between 0 and 8 by flagBetween have blank cells turned to zero, in the four
// fixed columns and in the n used entries of each group. Every row has the entries past n reset to
// a default Money, so unused divisions carry nothing.
void CalcE(Tables& t, const std::vector<Entry>& entries) {
  const int n = static_cast<int>(std::min<std::size_t>(entries.size(), kMaxEntries));
  for (std::vector<Row>* table : {&t.accounts, &t.funds}) {
    for (Row& r : *table) {
      if (flagBetween(r.flgA, "0", "8")) {
        for (int c : {kBudget, kBefore, kTotal, kBudgetDifference})
          r.money[static_cast<std::size_t>(c)] = r.money[static_cast<std::size_t>(c)].orZero();
        for (int g = 0; g < 3; ++g) {
          for (int k = 1; k <= n; ++k) {
            Money& cell = r.money[static_cast<std::size_t>(DivisionColumn(g, k))];
            cell = cell.orZero();
          }
        }
      }
      for (int g = 0; g < 3; ++g) {
        for (int k = n + 1; k <= kMaxEntries; ++k)
          r.money[static_cast<std::size_t>(DivisionColumn(g, k))] = Money();
      }
    }
  }
}

// Runs last, so rows with an empty or 9 FlgA lose every value the earlier passes gave them.
void CalcH(Tables& t) {
  for (std::vector<Row>* table : {&t.accounts, &t.funds}) {
    for (Row& r : *table) {
      if (Is(r.flgA, "") || Is(r.flgA, "9")) r.money.fill(Money());
    }
  }
}

// Reads the working tables as they are now, without going through the base copies.
Tables LoadTables(store::Database& db) {
  return {loadRows(db, "Bumonbetu", false), loadRows(db, "Bumonbetu2", true)};
}

Tables LoadBaseTables(store::Database& db) {
  // The first run after a consolidation keeps its figures aside (the consolidation empties the
  // copies); every run starts from them.
  const bool kept =
      db.scalar(R"(SELECT EXISTS (SELECT 1 FROM "work"."BumonbetuBase"))") == store::Value{std::int64_t{1}} ||
      db.scalar(R"(SELECT EXISTS (SELECT 1 FROM "work"."Bumonbetu2Base"))") == store::Value{std::int64_t{1}};
  if (!kept) {
    store::Transaction tx(db);
    db.exec(R"(INSERT INTO "work"."BumonbetuBase" SELECT * FROM "work"."Bumonbetu")");
    db.exec(R"(INSERT INTO "work"."Bumonbetu2Base" SELECT * FROM "work"."Bumonbetu2")");
    tx.commit();
  }
  return {loadRows(db, "BumonbetuBase", false), loadRows(db, "Bumonbetu2Base", true)};
}

// Both tables are written in one transaction, accounts first.
void StoreTables(store::Database& db, const Tables& t) {
  store::Transaction tx(db);
  storeRows(db, "Bumonbetu", false, t.accounts);
  storeRows(db, "Bumonbetu2", true, t.funds);
  tx.commit();
}

// Entries are read before the passes because CalcA, CalcB, CalcG and CalcE all index columns by
// entry position. The base copy, the passes and the store all sit inside one outer transaction.
void RunBreakdownTotals(session::Session& s, const totals::Period& period) {
  auto& db = s.db();
  store::Transaction tx(db);
  const std::vector<Entry> entries = IncludedEntries(s);
  Tables t = LoadBaseTables(db);
  const LineSums lines = ScanLines(db, totals::LineSelection(period, totals::OptionsOf(s)));
  CalcA(t, entries, lines);
  CalcB(t, entries, lines);
  CalcG(t, entries);
  CalcE(t, entries);
  CalcH(t);
  StoreTables(db, t);
  tx.commit();
}

// The dialog calls RunBreakdownTotals with the period it collects. s is captured by reference, so
// the session has to outlive the dialog.
Tkikan3C::Tkikan3C(session::Session& s, Ask& ask)
    : totals::PeriodDialog(s, ask, totals::PeriodDialogKind::Tkikan3C,
                           [&s](const totals::Period& p) { RunBreakdownTotals(s, p); }) {}

}  // namespace y5::breakdown
