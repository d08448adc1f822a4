/*
 * Implements the roll-up passes once, as templates over two kinds of walk: chart rows reached by
 * pointer and matrix rows that view the caller's columns. Small overloads of flagsOf, columnsOf
 * and movementColumn let one template body read flags and fill columns in either walk. Running
 * sums are kept as 64-bit units, one per column, with the width taken from the walk's first row.
 * The caller decides the walk order, and write turns an exact 0 into a blank. The public functions
 * only choose the rules; BalanceOnNormalSide and BudgetRatio work on a single chart row.
 */
#include "totals/rollup.h"

#include <algorithm>

namespace y5::totals {

namespace {

using Sums = std::vector<std::int64_t>;  // 1/10000 yen, one per column

// How a pass reaches the flags and the columns of a row of either walk.
const ChartRow& flagsOf(ChartRow* r) {
  return *r;
}
const MatrixRow& flagsOf(const MatrixRow& r) {
  return r;
}
// A span over the row's own money columns, so each write lands in the chart row itself.
std::span<Money> columnsOf(ChartRow* r) {
  return r->money;
}
std::span<Money> columnsOf(const MatrixRow& r) {
  return r.columns;
}
// A chart's 借方 and 貸方 stay plain sums in the net differences; a matrix has no such columns.
bool movementColumn(ChartRow*, std::size_t c) {
  return c == static_cast<std::size_t>(Col::Debit) || c == static_cast<std::size_t>(Col::Credit);
}
bool movementColumn(const MatrixRow&, std::size_t) {
  return false;
}

template <class Walk>
std::size_t widthOf(const Walk& rows) {
  // An empty walk gives width 0 and nothing is summed; every other row must have at least as many
  // columns as the first, since add indexes cols up to this width.
  return rows.empty() ? 0 : columnsOf(rows.front()).size();
}

template <class Flags>
bool debitSide(const Flags& r) {
  return Is(r.flgC, "0");
}

template <class Flags>
bool negates(Sign sign, const Flags& r) {
  return sign == Sign::DebitNegative && debitSide(r);
}

// A posting row's sign in a sum: the side rule, turned once more for a 119 row when asked.
template <class Flags>
bool countsNegated(Sign sign, bool negate119, const Flags& r) {
  // The != works as an exclusive or: a debit-side FlgG 119 row under DebitNegative with negate119
  // is turned twice and counts positively.
  return negates(sign, r) != (negate119 && Is(r.flgG, "119"));
}

// A posting row's contribution: its value, negated on the debit side when `negate` says so;
// `keepMovements` leaves a chart's 借方 and 貸方 as they stand (net differences).
template <class Row>
void add(Sums& to, const Row& r, bool negate, bool keepMovements = false) {
  const std::span<Money> cols = columnsOf(r);
  for (std::size_t c = 0; c < to.size(); ++c) {
    std::int64_t v = cols[c].units();
    // With keepMovements, a debit-side chart row has its 借方 and 貸方 added as they stand while every
    // other column is negated.
    if (negate && !(keepMovements && movementColumn(r, c))) v = -v;
    to[c] += v;
  }
}

void write(std::span<Money> cols, const Sums& sums, bool negate) {
  for (std::size_t c = 0; c < sums.size(); ++c) {
    const std::int64_t v = negate ? -sums[c] : sums[c];
    cols[c] = v == 0 ? Money::blank() : Money::fromUnits(v);
  }
}

void clear(Sums& s) {
  std::fill(s.begin(), s.end(), 0);
}

template <class Walk>
void headers(const Walk& rows, const HeaderRules& rules) {
  const Sign sign = rules.sign;
  const std::size_t width = widthOf(rows);
  Sums s1(width), s2(width), s3(width), v(width);
  for (const auto& row : rows) {
    const auto& r = flagsOf(row);
    const Flag& a = r.flgA;
    if (rules.level9EmptiesAndRestarts && Is(a, "9")) {
      for (Money& m : columnsOf(row)) m = Money::blank();
      clear(s1), clear(s2), clear(s3);
    } else if (flagCompare(a, "3") > 0 && !Is(a, "9")) {
      if (rules.highLevelsRestart) {
        if (rules.highLevelsRestartS1) clear(s1);
        clear(s2), clear(s3);
      }
    } else if (Is(a, "3")) {
      write(columnsOf(row), s3, negates(sign, r));
      if (rules.highLevelsRestartS1) clear(s1);
      clear(s2), clear(s3);
    } else if (Is(a, "2")) {
      write(columnsOf(row), s2, negates(sign, r));
      clear(s1), clear(s2);
    } else if (Is(a, "1")) {
      write(columnsOf(row), s1, negates(sign, r));
      clear(s1);
    } else if (Is(a, "0")) {
      clear(v);
      add(v, row, countsNegated(sign, rules.negate119, r));
      const bool minor = Is(r.flgE, "1");
      for (std::size_t c = 0; c < width; ++c) {
        s3[c] += v[c];
        s2[c] += v[c];
        if (minor) s1[c] += v[c];
      }
      // The continue keeps a posting row out of the minorAtAnyLevel step below, so a minor posting
      // row is counted in S1 only once.
      continue;
    }
    // This runs after any write above, so a minor header adds its columns as they now stand,
    // turned back by the side rule.
    if (rules.minorAtAnyLevel && Is(r.flgE, "1")) {
      clear(v);
      add(v, row, negates(sign, r));
      for (std::size_t c = 0; c < width; ++c) s1[c] += v[c];
    }
  }
}

template <class Walk>
void totals(const Walk& rows, const TotalRules& rules) {
  const std::size_t width = widthOf(rows);
  Sums t4(width), t5(width);
  for (const auto& row : rows) {
    const auto& r = flagsOf(row);
    const Flag& a = r.flgA;
    if (Is(a, "4")) {
      write(columnsOf(row), t4, negates(rules.sign, r));
      clear(t4);
      if (rules.debitLevel4RestartsT5 && debitSide(r)) clear(t5);
    } else if (Is(a, "5") && rules.fillLevel5) {
      // Here T5 itself is negated: with T5 = 300 on a debit-side level-5 row, the row shows -300,
      // and later rows add onto -300 unless level5RestartsT5 clears it.
      if (rules.level5KeepsTurnedSum && negates(rules.sign, r)) {
        for (std::int64_t& t : t5) t = -t;
        write(columnsOf(row), t5, false);
      } else {
        write(columnsOf(row), t5, negates(rules.sign, r));
      }
      if (rules.level5RestartsT4) clear(t4);
      if (rules.level5RestartsT5) clear(t5);
    } else if (Is(a, "0")) {
      const bool negate = countsNegated(rules.sign, rules.negate119, r);
      add(t4, row, negate);
      if (!rules.level5SumsCreditOnly || Is(r.flgC, "1")) add(t5, row, negate);
    }
  }
}

template <class Walk>
void netDifferences(const Walk& rows, const NetRules& rules) {
  const std::size_t width = widthOf(rows);
  Sums x6(width), x7(width), x8(width), v(width);
  for (const auto& row : rows) {
    const auto& r = flagsOf(row);
    const Flag& a = r.flgA;
    // X8 is never cleared, so a level-8 row shows the running figure since the start of the walk.
    if (rules.fillLevel8 && Is(a, "8")) {
      write(columnsOf(row), x8, false);
    } else if (Is(a, "7")) {
      write(columnsOf(row), x7, false);
      if (rules.level7Restarts) clear(x7);
    } else if (Is(a, "6")) {
      write(columnsOf(row), x6, false);
      clear(x6);
    }
    if (Is(a, "0") || (rules.countLevel10 && Is(a, "10"))) {
      clear(v);
      // For example, a debit-side row with 200 in a balance column adds -200 there, while its 借方
      // and 貸方 are still added as plain sums.
      add(v, row, debitSide(r), true);
      for (std::size_t c = 0; c < width; ++c) {
        x6[c] += v[c];
        x7[c] += v[c];
        x8[c] += v[c];
      }
    }
  }
}

}  // namespace

void RollUpHeaders(const RowWalk& rows, Sign sign) {
  headers(rows, HeaderRules{sign});
}
void RollUpHeaders(const MatrixWalk& rows, Sign sign) {
  headers(rows, HeaderRules{sign});
}
void RollUpHeaders(const MatrixWalk& rows, const HeaderRules& rules) {
  headers(rows, rules);
}
void RollUpTotals(const RowWalk& rows, const TotalRules& rules) {
  totals(rows, rules);
}
void RollUpTotals(const MatrixWalk& rows, const TotalRules& rules) {
  totals(rows, rules);
}
void RollUpNetDifferences(const RowWalk& rows, const NetRules& rules) {
  netDifferences(rows, rules);
}
void RollUpNetDifferences(const MatrixWalk& rows, const NetRules& rules) {
  netDifferences(rows, rules);
}

// For example, a credit-normal row with 借方 30, 貸方 100 and Before 20 gets 残高 70 and 残高合計 90.
bool BalanceOnNormalSide(ChartRow& r) {
  if (Is(r.flgC, "0")) {
    r[Col::Balance] = r[Col::Debit] - r[Col::Credit];
  } else if (Is(r.flgC, "1")) {
    r[Col::Balance] = r[Col::Credit] - r[Col::Debit];
  } else {
    return false;
  }
  r[Col::Closing] = r[Col::Balance] + r[Col::Before];
  return true;
}

void BudgetRatio(ChartRow& r, bool skipLevel5) {
  const Money budget = r[Col::Budget];
  // A zero budget returns before the division, so 比 is then left as it was.
  if (budget.isZero() || !Is(r.flgB, "2") || (skipLevel5 && Is(r.flgA, "5"))) return;
  // Multiplied first, so that a ratio of exactly 1000.5 % comes out as 1000.5.
  const double ratio =
      static_cast<double>(r[Col::Closing].units()) * 100.0 / static_cast<double>(budget.units());
  // A ratio of exactly 1000 is kept; for example, a closing of 50,000 against a budget of 40,000
  // gives 125.0.
  r.ratio = ratio > 1000.0 ? std::nullopt : std::optional<double>(ratio);
}

}  // namespace y5::totals
