/*
 * Builds and reads the simplified-method tax work tables. RunSimplifiedTax, in one transaction,
 * recreates the summary and line-list tables, then walks both sides of each voucher line in the
 * period. It adds each side's amount, turned to its account's natural direction, into a (code,
 * rate group) row by class, and lists the sides of accounts whose FlgF is set.
 * ReadSimplifiedSummary later sums that summary per rate group and derives the exclusive amount,
 * the taxable base and the tax of each class.
 */
#include "tax/simplified.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "store/store.h"
#include "tax/tax_tables.h"
#include "text/strings.h"
#include "totals/totals_run.h"

namespace y5::tax {

using store::FieldDef;
using store::FieldType;

namespace {

const store::TableDef& summaryTable() {
  static const store::TableDef def = [] {
    store::TableDef t{kDetail2Table,
                      {{"code", FieldType::Character, 5},
                       {"zeiritu", FieldType::Character, 6},
                       {"kamoku", FieldType::Character, 40},
                       {"kin", FieldType::Money, 0}},
                      {"code", "zeiritu"},
                      {}};
    // One money column per class, kin0 through kin<kClasses>, after the row's total `kin`.
    for (int i = 0; i <= kClasses; ++i) t.fields.push_back({fmt::format("kin{}", i), FieldType::Money, 0});
    return t;
  }();
  return def;
}

// tekiyo holds the line's first description (40 bytes); the layout keeps the 60 it has always had.
const store::TableDef& lineListTable() {
  static const store::TableDef def{kDetail1Table,
                                   {{"SNo", FieldType::Integer, 0},
                                    {"code", FieldType::Character, 5},
                                    {"zeiritu", FieldType::Character, 6},
                                    {"kamoku", FieldType::Character, 40},
                                    {"FlgS", FieldType::Character, 5},
                                    {"tekiyo", FieldType::Character, 60},
                                    {"kin", FieldType::Money, 0},
                                    {"hizuke", FieldType::Date, 0}},
                                   {"SNo"},
                                   {}};
  return def;
}

struct Account {
  std::string name;
  bool creditNatured = false;
  bool hasDefault = false;  // FlgF not empty
};

struct SummaryRow {
  std::string name;
  // Indexed by class 0..kClasses, the same slots as the kin0.. columns.
  std::array<Money, kClasses + 1> kin{};
};

}  // namespace

// For a fiscal year starting before 2015-04-01, category 6 is counted as class 5 (start
// 2014-04-01, category 6 → 5); every other case passes through unchanged.
int ClassOfCategory(int category, const Date& fiscalStart) {
  static const Date classSixFrom = *Date::fromYmd(2015, 4, 1);
  if (category == 6 && fiscalStart < classSixFrom) return 5;
  return category;
}

void RunSimplifiedTax(session::Session& s, const totals::Period& period) {
  auto& db = s.db();
  store::Transaction tx(db);
  totals::PrepareDivision(s);
  // Dropping before creating makes each run start from empty tables.
  for (const store::TableDef* def : {&summaryTable(), &lineListTable()}) {
    s.store().drop(store::Folder::Work, def->name);
    s.store().create(store::Folder::Work, *def);
  }
  std::unordered_map<std::string, Account> chart;
  {
    auto st = db.prepare(R"(SELECT "code", "科目名", "FlgC", "FlgF" FROM "work"."kamoku")");
    while (st.step())
      chart[st.getText(0)] = {text::StripSpaces(st.getText(1)), st.getInt(2) == 1, !st.isNull(3)};
  }
  // std::map keeps the summary rows ordered by code, then rate group, when they are inserted.
  std::map<std::pair<std::string, std::string>, SummaryRow> summary;
  auto list = db.prepare(
      R"(INSERT INTO "work"."WTBL9b" ("SNo", "code", "zeiritu", "kamoku", "FlgS", "tekiyo", "kin", "hizuke")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
  std::int64_t sno = 0;
  auto lines = db.prepare(
      R"(SELECT "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "LflgS", "RflgS", "tekiyou1"
         FROM "work"."denpyou1" WHERE "FlgT" > 0 AND "hizuke" BETWEEN ?1 AND ?2 ORDER BY "SNo", "Sub_No")");
  lines.bind(1, period.from).bind(2, period.to);
  while (lines.step()) {
    const Date date = *lines.getDate(0);
    // Side 0 reads the L columns and side 1 the R columns, through the `+ side` offsets.
    for (int side = 0; side < 2; ++side) {
      const std::string code = lines.getText(1 + side);
      auto found = chart.find(code);
      if (code.empty() || found == chart.end()) continue;  // no account, no natural direction
      const Account& a = found->second;
      const Money natural = NaturalAmount(lines.getMoney(3 + side).orZero(), a.creditNatured, side == 1);
      const Flag category = lines.getFlag(5 + side);
      // The rates are looked up even without a category (as 0), since the line list stores the
      // side's rate group too.
      const session::ExactRates rates = session::ExactRatesForSide(s, date, category.value_or(0), true);
      if (category) {
        SummaryRow& r = summary[{code, std::string(rates.group)}];
        r.name = a.name;
        // 25..30 count as the classes 1..6 (at the reduced rate from its start).
        const std::int64_t counted = *category >= 25 ? session::CountingCategory(*category) : *category;
        // A counted category outside 0..kClasses adds nothing to the summary.
        if (counted >= 0 && counted <= kClasses) {
          r.kin[static_cast<std::size_t>(ClassOfCategory(static_cast<int>(counted), period.fiscalStart))] +=
              natural;
        }
      }
      if (a.hasDefault) {
        list.reset();
        list.bind(1, ++sno).bind(2, code).bind(3, rates.group).bind(4, a.name);
        // A side without a category is listed with empty FlgS.
        list.bind(5, store::textValue(category ? std::to_string(*category) : std::string()));
        list.bind(6, store::textValue(lines.getText(7))).bind(7, natural).bind(8, date);
        list.run();
      }
    }
  }
  auto st = db.prepare(
      R"(INSERT INTO "work"."WTBL9" ("code", "zeiritu", "kamoku", "kin", "kin0", "kin1", "kin2", "kin3", "kin4",
                                      "kin5", "kin6") VALUES (?1, ?2, ?3, NULL, ?4, ?5, ?6, ?7, ?8, ?9, ?10))");
  for (const auto& [key, r] : summary) {
    st.reset();
    st.bind(1, key.first).bind(2, key.second).bind(3, r.name);
    for (int i = 0; i <= kClasses; ++i) st.bind(4 + i, r.kin[static_cast<std::size_t>(i)]);
    st.run();
  }
  tx.commit();
  // Runs after the commit, setting the session's rates for the period's first day.
  session::SetTaxRatesForDate(s, period.from);
}

SimplifiedSummary ReadSimplifiedSummary(store::Database& db) {
  SimplifiedSummary out;
  auto st = db.prepare(R"(SELECT "zeiritu", sum("kin0"), sum("kin1"), sum("kin2"), sum("kin3"), sum("kin4"),
                                 sum("kin5"), sum("kin6") FROM "work"."WTBL9" GROUP BY "zeiritu")");
  Money total = Money::zero();
  while (st.step()) {
    const auto rates = session::ExactRatesOfGroup(st.getText(0));
    if (!rates) throw std::runtime_error("WTBL9: unknown rate group " + st.getText(0));
    // The class-0 sum is kept as it is; only classes 1..kClasses get derived amounts, stored at
    // index i - 1.
    SimplifiedGroup g{*rates, st.getMoney(1).orZero(), {}, {}, {}, {}};
    const session::Fraction m = rates->gross, r = rates->total;
    for (int i = 1; i <= kClasses; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      const Money in = st.getMoney(1 + i).orZero();
      g.inclusive[k] = in;
      // With gross 110/100 and 1100 in class 3: exclusive 1100×100/110 = 1000, taxable base
      // 1100×100×3/(110×10) = 300, and at a total rate of 1/10 the tax is 30.
      g.exclusive[k] = in.mulDiv(m.den, m.num);
      g.taxableBase[k] = in.mulDiv(m.den * i, m.num * 10);
      g.tax[k] = in.mulDiv(m.den * i * r.num, m.num * 10 * r.den);
      total += g.tax[k];
    }
    out.groups.push_back(std::move(g));
  }
  // A stable sort keeps the GROUP BY order among groups of the same era.
  std::stable_sort(
      out.groups.begin(), out.groups.end(),
      [](const SimplifiedGroup& a, const SimplifiedGroup& b) { return a.rates.era < b.rates.era; });
  out.totalTax = total;
  return out;
}

}  // namespace y5::tax
