#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/money.h"
#include "session/session.h"
#include "session/tax_rates.h"
#include "store/sqlite.h"
#include "totals/line_selection.h"

namespace y5::tax {

// The simplified method (簡易課税): the period's categorised sides tallied by account, category
// "0".."6" and rate group into WTBL9, the sides of accounts with a default category listed in
// WTBL9b, and the summary per business class computed from the tally.

inline constexpr int kClasses = 6;

// "実　行" of Tsyohizei2 without its print: drops, re-creates and fills WTBL9 (`code`, `zeiritu`,
// `kamoku`, `kin`, `kin0`..`kin6`) and WTBL9b (`SNo`, `code`, `zeiritu`, `kamoku`, `FlgS`,
// `tekiyo`, `kin`, `hizuke`) in one transaction, after PrepareDivision; the rate set is left at the
// from date's.
void RunSimplifiedTax(session::Session& s, const totals::Period& period);

// One rate group of the summary: the tax-inclusive sums per class and the three rows per class.
struct SimplifiedGroup {
  session::ExactRates rates;
  Money nonTaxable;                           // Σ kin0
  std::array<Money, kClasses> inclusive{};    // 合計（税込）, Σ kin_i
  std::array<Money, kClasses> exclusive{};    // 合計（税抜）, Σ kin_i / m
  std::array<Money, kClasses> taxableBase{};  // 課税対象額（税抜）, × i / 10
  std::array<Money, kClasses> tax{};          // 消費税, × r
};
struct SimplifiedSummary {
  std::vector<SimplifiedGroup> groups;  // in era order
  Money totalTax;                       // 消費税合計
};
// Reads WTBL9 as the last run left it. The amounts are exact to 1/10000 yen; prints round them.
SimplifiedSummary ReadSimplifiedSummary(store::Database& db);

// The class a category counts in: class 6 (40 %) exists for fiscal years from 2015-04-01; before,
// category 6 counts as class 5.
int ClassOfCategory(int category, const Date& fiscalStart);

}  // namespace y5::tax
