/*
 * Turns the principle-method tally into the worksheet figures. ReadWorksheetInput sums WTBL9a per
 * rate group, side and purchase share. ComputeWorksheet uses those sums to build one line set per
 * group, the period totals, the ratios X, Y and Z (in units of 1/10000), the deductions per era,
 * the tax due and the local tax. RateBreakdown flattens the group lines into captioned rows, and
 * RatioText formats the ratios. The input must be read after the tables are built; recomputing for
 * the other allocation needs only ComputeWorksheet.
 */
#include "tax/worksheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "tax/purchase_share.h"
#include "tax/tax_arithmetic.h"

namespace y5::tax {

using session::Fraction;

namespace {

constexpr Wide kScale = Money::kScale;

Fraction ratioFraction(std::int64_t ratio) {
  return {ratio, kRatioOne};
}

Fraction inverse(Fraction f) {
  return {f.den, f.num};
}

// trunc(P × n / m) of one group.
Money netTax(Money amount, const session::ExactRates& r) {
  return TruncYen(amount, r.national, inverse(r.gross));
}

// trunc(P × n / m × s / 100) of one group's purchases at one share.
Money netTax(Money amount, const session::ExactRates& r, int share) {
  // The numerator and denominator are multiplied out so the amount is truncated only once; at
  // share 80 this is trunc(P × n / m × 80 / 100).
  const Fraction f{r.national.num * r.gross.den * share, r.national.den * r.gross.num * 100};
  return TruncYen(amount, f);
}

// A group's purchases by share: as given, or in full when not split.
std::vector<SharePurchases> sharesOf(const GroupFigures& g) {
  // With no purchase rows for the group, it still gets one full-share row, so every group has at
  // least one ShareLines.
  if (!g.byShare.empty()) return g.byShare;
  return {{100, g.purchases5.orZero(), g.purchases6.orZero()}};
}

// Whole hundreds (truncated) of a positive amount.
Money hundreds(Wide units) {
  // For example, 12,345 yen becomes 12,300 yen.
  return Money::yen(TruncQuotient(units, 100 * kScale) * 100);
}

int monthsOf(const Date& from, const Date& to) {
  // Counts both end months: 1 April to 31 March of the next year gives 12 + (3 − 4) + 1 = 12.
  return (to.year() - from.year()) * 12 + (to.month() - from.month()) + 1;
}

// The taxable sales of the period, annualised for a period shorter than a year, within the limit.
bool withinSalesLimit(Money sales1b, const Date& from, const Date& to) {
  const int months = std::max(1, monthsOf(from, to));
  const Wide limit = Wide(kFullDeductionSalesLimit) * kScale;
  if (months >= 12) return Wide(sales1b.units()) <= limit;
  // Annualises without dividing. A six-month period passes when sales × 12 ≤ limit × 6, that is,
  // when sales are at most half the limit.
  return Wide(sales1b.units()) * 12 <= limit * months;
}

// The figures of one rate era. A period that crosses a rate change computes the deduction lines
// separately for each era, with that era's local rate.
struct Era {
  session::Fraction local;
  Money c1, c2, c3, c4, c5, c2a, c2b, c3a, c3b;
};

}  // namespace

Worksheet ComputeWorksheet(const WorksheetInput& in, Allocation allocation) {
  Worksheet w;
  std::map<int, Era> eras;
  for (const GroupFigures& g : in.groups) {
    GroupLines& l = w.groups.emplace_back();
    l.group = std::string(g.rates.group);
    l.sales1 = g.sales1.orZero();
    l.sales2 = g.sales2.orZero();
    l.sales3 = g.sales3.orZero();
    l.purchases5 = g.purchases5.orZero();
    l.purchases6 = g.purchases6.orZero();
    // The tax-exclusive sales, trunc(sales1 × gross.den / gross.num).
    l.sales1b = TruncYen(l.sales1, inverse(g.rates.gross));
    // The taxable base is computed from sales1 directly and cut to whole thousands, with a single
    // truncation, so 1,234,567 yen exclusive gives 1,234,000.
    l.base = Money::yen(
        TruncQuotient(Wide(l.sales1.units()) * g.rates.gross.den, Wide(g.rates.gross.num) * kScale * 1000) *
        1000);
    l.tax1 = TruncYen(l.base, g.rates.national);
    for (const SharePurchases& p : sharesOf(g)) {
      l.shares.push_back({p.share, p.purchases5.orZero(), p.purchases6.orZero(),
                          netTax(p.purchases5.orZero(), g.rates, p.share),
                          netTax(p.purchases6.orZero(), g.rates, p.share)});
    }
    w.s0 += g.sales0.orZero();
    w.s1 += l.sales1;
    w.s2 += l.sales2;
    w.s3 += l.sales3;
    w.s4 += g.sales4.orZero();
    w.s5 += l.purchases5;
    w.s6 += l.purchases6;
    w.s1b += l.sales1b;
    w.base += l.base;
    w.c1 += l.tax1;
    // The era's local rate is taken from the last group of that era.
    Era& e = eras[g.rates.era];
    e.local = g.rates.local;
    e.c1 += l.tax1;
  }
  for (Money* m : {&w.s0, &w.s1, &w.s2, &w.s3, &w.s4, &w.s5, &w.s6, &w.s1b, &w.base, &w.c1}) *m = m->orZero();

  w.xNumerator = w.s1b;
  w.xDenominator = w.s0 + w.s1b;
  w.yNumerator = w.s2 + w.s3 + w.s4;
  w.yDenominator = w.s0 + w.s1b + w.s2 + w.s3 + w.s4;
  w.zNumerator = w.s4;
  w.zDenominator = w.s0 + w.s1b + w.s4;
  w.x = RoundedRatio(w.xNumerator, w.xDenominator);
  w.y = RoundedRatio(w.yNumerator, w.yDenominator);
  w.z = RoundedRatio(w.zNumerator, w.zDenominator);
  // Full deduction applies only when X is at least 95 % and the annualised taxable sales are
  // within the limit.
  w.xUsed = w.x >= 9500 && withinSalesLimit(w.s1b, in.from, in.to) ? kRatioOne : w.x;
  // Z applies only when the specified-revenue ratio Y is above 5 % (500).
  w.zUsed = w.y <= 500 ? 0 : w.z;
  const Fraction x = ratioFraction(w.xUsed), z = ratioFraction(w.zUsed);

  // Purchases and specified revenue per era: trunc(P × n / m) per group, then the ratio.
  for (auto& [era, e] : eras) {
    Money p56, s23, p5, p6, s3, s2;
    // w.groups was filled in the order of in.groups, so index i refers to the same group in both.
    for (std::size_t i = 0; i < in.groups.size(); ++i) {
      const session::ExactRates& r = in.groups[i].rates;
      if (r.era != era) continue;
      const GroupLines& l = w.groups[i];
      for (const ShareLines& p : l.shares) {
        // The tax is taken on purchases5 + purchases6 together and truncated once, so it can
        // differ by a yen from tax5 + tax6.
        p56 += netTax(p.purchases5 + p.purchases6, r, p.share);
        p5 += p.tax5;
        p6 += p.tax6;
      }
      s23 += netTax(l.sales2 + l.sales3, r);
      s3 += netTax(l.sales3, r);
      s2 += netTax(l.sales2, r);
    }
    if (allocation == Allocation::Proportional) {
      e.c2 = TruncYen(p56, x);
      e.c3 = TruncYen(s23, x);
    } else {
      e.c2a = TruncYen(p5, x);
      // Under method B, the individually attributed purchases (6) and the specified revenue (2)
      // count in full, and only (5) and (3) are scaled by X.
      e.c2b = p6.orZero();
      e.c3a = TruncYen(s3, x);
      e.c3b = s2.orZero();
      e.c2 = e.c2a + e.c2b;
      e.c3 = e.c3a + e.c3b;
    }
    // ④ is the Z share of ② − ③, truncated, and ⑤ is what remains.
    e.c4 = TruncYen(e.c2 - e.c3, z);
    e.c5 = e.c2 - e.c3 - e.c4;
    w.c2 += e.c2;
    w.c3 += e.c3;
    w.c4 += e.c4;
    w.c5 += e.c5;
    if (allocation == Allocation::Individual) {
      w.c2a += e.c2a;
      w.c2b += e.c2b;
      w.c3a += e.c3a;
      w.c3b += e.c3b;
    }
  }
  for (Money* m : {&w.c2, &w.c3, &w.c4, &w.c5}) *m = m->orZero();

  // The tax due is cut to hundreds; a refund stays exact to the yen, as the return's lines for it.
  const Money due = w.c1 - w.c5;
  const bool payable = due > Money::zero();
  // A payable amount is truncated to hundreds, while a refund (zero or negative) is kept exact.
  w.c6 = payable ? hundreds(due.units()) : due;
  w.crossesEras = eras.size() > 1;
  // The local tax: ⑥ × L, or over a period crossing a rate change Σ (① − ⑤) × L per era.
  Wide num = 0, den = 1;  // in yen: num / den
  if (w.crossesEras) {
    for (const auto& [era, e] : eras) {
      const Money part = e.c1 - e.c5;
      // Adds part × L.num / L.den to num / den over a common denominator, so no rounding happens
      // until the end.
      num = num * e.local.den + Wide(part.units()) * e.local.num * den;
      den *= e.local.den;
    }
    // The parts are in Money units, so the scale moves into the denominator to give yen.
    den *= kScale;
  } else {
    // With no groups at all, the local rate of the "10%" group is used.
    const Fraction local =
        eras.empty() ? session::ExactRatesOfGroup("10%")->local : eras.begin()->second.local;
    num = Wide(w.c6.units()) * local.num;
    den = Wide(local.den) * kScale;
  }
  // A refund is truncated toward zero to the yen by integer division.
  w.c7 = payable ? Money::yen(TruncQuotient(num, den * 100) * 100)
                 : Money::yen(static_cast<std::int64_t>(num / den));
  w.c8 = w.c6 + w.c7;
  return w;
}

bool SplitsByShare(const GroupLines& g) {
  // The purchase lines carry their share label only when a group has more than one share or a
  // single share below full.
  return g.shares.size() > 1 || (g.shares.size() == 1 && g.shares[0].share != kFullShare);
}

std::vector<BreakdownLine> RateBreakdown(const Worksheet& w) {
  std::vector<BreakdownLine> out;
  for (const GroupLines& g : w.groups) {
    auto add = [&](const char* line, const char* caption, Money value, std::optional<int> share = {}) {
      out.push_back({line, g.group, share, caption, value.orZero()});
    };
    add("(1)", "(1) 課税売上", g.sales1);
    add("(1b)", "(1b) 課税売上（税抜）", g.sales1b);
    add("T", "課税標準額", g.base);
    add("①", "①課税売上に係る税額", g.tax1);
    const bool split = SplitsByShare(g);
    for (const ShareLines& p : g.shares) {
      const std::optional<int> share = split ? std::optional<int>(p.share) : std::nullopt;
      add("(5)", "(5) 課税仕入", p.purchases5, share);
      add("(5)税額", "(5) 課税仕入に係る税額", p.tax5, share);
      add("(6)", "(6) 課税個別対応", p.purchases6, share);
      add("(6)税額", "(6) 課税個別対応に係る税額", p.tax6, share);
    }
    add("(2)+(3)", "(2)+(3) 特定収入", g.sales2 + g.sales3);
  }
  return out;
}

std::string BreakdownCaption(const BreakdownLine& l, std::string_view separator) {
  std::string out = l.group;
  out += separator;
  if (l.share) {
    // For example, "10%", then the separator, then "控除80%", then the separator, then the caption.
    out += fmt::format("控除{}%", *l.share);
    out += separator;
  }
  return out + l.caption;
}

WorksheetInput ReadWorksheetInput(store::Database& db, const Date& from, const Date& to) {
  WorksheetInput in{{}, from, to};
  auto st = db.prepare(
      R"(SELECT "zeiritu", "flgC", sum("kin0"), sum("kin1"), sum("kin2"), sum("kin3"), sum("kin4"),
                ifnull("koujo", 100)
         FROM "work"."WTBL9a" GROUP BY "zeiritu", "flgC", ifnull("koujo", 100) ORDER BY 8 DESC)");
  std::map<std::string, GroupFigures> groups;
  while (st.step()) {
    const std::string name = st.getText(0);
    const auto rates = session::ExactRatesOfGroup(name);
    // A group name without known rates stops the read, because its figures could not be converted.
    if (!rates) throw std::runtime_error(fmt::format("WTBL9a: unknown rate group {}", name));
    GroupFigures& g =
        groups.try_emplace(name, GroupFigures{*rates, {}, {}, {}, {}, {}, {}, {}, {}}).first->second;
    const std::int64_t side = st.getInt(1);
    if (side == 1) {
      g.sales0 += st.getMoney(2);
      g.sales1 += st.getMoney(3);
      g.sales2 += st.getMoney(4);
      g.sales3 += st.getMoney(5);
      g.sales4 += st.getMoney(6);
    } else if (side == 0 && !st.isNull(1)) {
      // For expenses, kin1 feeds purchases (5) and kin2 feeds purchases (6).
      g.purchases5 += st.getMoney(3);
      g.purchases6 += st.getMoney(4);
      g.byShare.push_back({static_cast<int>(st.getInt(7)), st.getMoney(3), st.getMoney(4)});
    }
  }
  for (auto& [name, g] : groups) in.groups.push_back(g);
  // The map has already ordered the groups by name; the stable sort orders them by era and keeps
  // that name order within each era.
  std::stable_sort(in.groups.begin(), in.groups.end(),
                   [](const GroupFigures& a, const GroupFigures& b) { return a.rates.era < b.rates.era; });
  return in;
}

std::string RatioText(std::int64_t ratio, int decimals, bool percent) {
  // The ratio is exact in 1/10000 of its value (1/100 of its percentage).
  const int exact = percent ? 2 : 4;
  Wide scaled = ratio;
  // Extra decimals append zeros: ratio 9512 as a percentage with five decimals becomes 9512000,
  // shown as "95.12000".
  for (int i = exact; i < decimals; ++i) scaled *= 10;
  for (int i = decimals; i < exact; ++i) {
    // Each dropped digit rounds half away from zero, so negative values mirror positive ones.
    const bool up = (scaled < 0 ? -scaled : scaled) % 10 >= 5;
    scaled = scaled / 10 + (up ? (scaled < 0 ? -1 : 1) : 0);
  }
  const bool negative = scaled < 0;
  const auto magnitude = static_cast<std::uint64_t>(negative ? -scaled : scaled);
  std::uint64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  std::string out = fmt::format("{}{}", negative ? "-" : "", magnitude / unit);
  if (decimals > 0) out += fmt::format(".{:0{}}", magnitude % unit, decimals);
  return out;
}

}  // namespace y5::tax
