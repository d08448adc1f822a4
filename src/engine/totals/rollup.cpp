#include "totals/rollup.h"

namespace y5::totals {

namespace {

using Sums = std::array<std::int64_t, kMoneyColumns>;  // 1/10000 yen

bool debitSide(const ChartRow& r) {
  return Is(r.flgC, "0");
}

// A posting row's contribution: its value, negated on the debit side when the sign rule says so.
// `plainColumns` keeps 借方 and 貸方 as they stand (net differences).
void add(Sums& to, const ChartRow& r, bool negate, bool plainMovements = false) {
  for (int c = 0; c < kMoneyColumns; ++c) {
    std::int64_t v = r.money[static_cast<std::size_t>(c)].units();
    const bool movement = c == static_cast<int>(Col::Debit) || c == static_cast<int>(Col::Credit);
    if (negate && !(plainMovements && movement)) v = -v;
    to[static_cast<std::size_t>(c)] += v;
  }
}

void write(ChartRow& r, const Sums& sums, bool negate) {
  for (std::size_t c = 0; c < sums.size(); ++c) {
    const std::int64_t v = negate ? -sums[c] : sums[c];
    r.money[c] = v == 0 ? Money::blank() : Money::fromUnits(v);
  }
}

bool negates(Sign sign, const ChartRow& r) {
  return sign == Sign::DebitNegative && debitSide(r);
}

}  // namespace

void RollUpHeaders(const RowWalk& rows, Sign sign) {
  Sums s1{}, s2{}, s3{};
  for (ChartRow* r : rows) {
    const Flag& a = r->flgA;
    if (flagCompare(a, "3") > 0 && !Is(a, "9")) {
      s1 = s2 = s3 = Sums{};
    } else if (Is(a, "3")) {
      write(*r, s3, negates(sign, *r));
      s1 = s2 = s3 = Sums{};
    } else if (Is(a, "2")) {
      write(*r, s2, negates(sign, *r));
      s1 = s2 = Sums{};
    } else if (Is(a, "1")) {
      write(*r, s1, negates(sign, *r));
      s1 = Sums{};
    } else if (Is(a, "0")) {
      Sums v{};
      add(v, *r, negates(sign, *r));
      for (std::size_t c = 0; c < v.size(); ++c) {
        s3[c] += v[c];
        s2[c] += v[c];
        if (Is(r->flgE, "1")) s1[c] += v[c];
      }
    }
  }
}

void RollUpTotals(const RowWalk& rows, const TotalRules& rules) {
  Sums t4{}, t5{};
  for (ChartRow* r : rows) {
    const Flag& a = r->flgA;
    if (Is(a, "4")) {
      write(*r, t4, negates(rules.sign, *r));
      t4 = Sums{};
      if (rules.debitLevel4RestartsT5 && debitSide(*r)) t5 = Sums{};
    } else if (Is(a, "5") && rules.fillLevel5) {
      write(*r, t5, negates(rules.sign, *r));
      t4 = Sums{};
      if (rules.level5RestartsT5) t5 = Sums{};
    } else if (Is(a, "0")) {
      add(t4, *r, negates(rules.sign, *r));
      add(t5, *r, negates(rules.sign, *r));
    }
  }
}

void RollUpNetDifferences(const RowWalk& rows, const NetRules& rules) {
  Sums x6{}, x7{}, x8{};
  for (ChartRow* r : rows) {
    const Flag& a = r->flgA;
    if (rules.fillLevel8 && Is(a, "8")) {
      write(*r, x8, false);
    } else if (Is(a, "7")) {
      write(*r, x7, false);
    } else if (Is(a, "6")) {
      write(*r, x6, false);
      x6 = Sums{};
    }
    if (Is(a, "0") || (rules.countLevel10 && Is(a, "10"))) {
      Sums v{};
      add(v, *r, debitSide(*r), true);
      for (std::size_t c = 0; c < v.size(); ++c) {
        x6[c] += v[c];
        x7[c] += v[c];
        x8[c] += v[c];
      }
    }
  }
}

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
  if (budget.isZero() || !Is(r.flgB, "2") || (skipLevel5 && Is(r.flgA, "5"))) return;
  // Multiplied first, so that a ratio of exactly 1000.5 % comes out as 1000.5.
  const double ratio =
      static_cast<double>(r[Col::Closing].units()) * 100.0 / static_cast<double>(budget.units());
  r.ratio = ratio > 1000.0 ? std::nullopt : std::optional<double>(ratio);
}

}  // namespace y5::totals
