/*
 * Holds the consumption-tax rate groups as exact fractions and picks one by date and category. The
 * choice is 10% from 2019-10-01, 8% from the session's taxSwitchDate, and 5% before that, with the
 * reduced 8% group for reduced categories from 2019-10-01. TaxRatesForDate turns the chosen group
 * into doubles for the session's TaxRateSet. LoadTaxCategoryLabels reads the method from the data
 * header and fills the label table that matches it.
 */
#include "session/tax_rates.h"

namespace y5::session {

void LoadTaxCategoryLabels(Session& s) {
  // Reset on every load, because ExactRatesForDate compares dates against it.
  s.taxSwitchDate = *Date::fromYmd(2014, 4, 1);
  auto st = s.db().prepare(R"(SELECT "PM3" FROM "data"."Head" LIMIT 1)");
  // With no Head row, the method falls back to 0, the principle method.
  s.taxMethod = st.step() ? static_cast<int>(st.getInt(0)) : 0;
  auto& l = s.taxLabels;
  l.fill("");  // the labels depend on the method alone, not on an earlier load
  l[0] = "非課税";
  // The principle method fills slots 1..5, 7, 8, 11 and 15..18. Any other method fills 1..6 and
  // 25..30. Every other slot stays empty from the fill.
  if (s.taxMethod == 0) {
    const char* names[] = {"課　税", "個別対応", "使途特定", "使途不特定", "その他"};
    for (int i = 0; i < 5; ++i) l[static_cast<std::size_t>(i) + 1] = names[i];
    l[6] = l[10] = "";
    l[7] = "課税軽減";
    l[8] = "個別軽減";
    l[11] = "課　税5%";
    l[12] = "";
    const char* unqualified[] = {"非適格課税", "非適格個別", "非適格軽減", "非適格軽個"};
    for (int i = 0; i < 4; ++i) l[static_cast<std::size_t>(i) + 15] = unqualified[i];
  } else {
    const char* names[] = {"第一種90%", "第二種80%", "第三種70%", "第四種60%", "第五種50%", "第六種40%"};
    const char* reduced[] = {"第一種軽減", "第二種軽減", "第三種軽減",
                             "第四種軽減", "第五種軽減", "第六種軽減"};
    for (int i = 0; i < 6; ++i) {
      l[static_cast<std::size_t>(i) + 1] = names[i];
      l[static_cast<std::size_t>(i) + 25] = reduced[i];
    }
    l[7] = "";
  }
}

namespace {

// The fields are group, era, gross, total, national and local. For 8%: national 6.3% plus 17/63 of
// it (1.7%) makes 8%. For 10%: 7.8% plus 22/78 of it (2.2%) makes 10%.
constexpr ExactRates kFivePercent{"5%", 0, {105, 100}, {5, 100}, {4, 100}, {25, 100}};
constexpr ExactRates kEightPercent{"8%", 1, {108, 100}, {8, 100}, {63, 1000}, {17, 63}};
constexpr ExactRates kTenPercent{"10%", 2, {110, 100}, {10, 100}, {78, 1000}, {22, 78}};
// The reduced rate for food and newspapers: national 6.24 %, local 22/78 of it, in the 10 % era.
constexpr ExactRates kReducedEight{"軽減8%", 2, {108, 100}, {8, 100}, {624, 10000}, {22, 78}};

const Date& reducedFrom() {
  static const Date from = *Date::fromYmd(2019, 10, 1);
  return from;
}

// Used only where a double is wanted; the exact fraction stays in ExactRates.
double toDouble(Fraction f) {
  return static_cast<double>(f.num) / static_cast<double>(f.den);
}

}  // namespace

ExactRates ExactRatesForDate(const Session& s, const Date& date) {
  // The 10% check comes first, so a date on or after 2019-10-01 never reaches the taxSwitchDate
  // test.
  if (date >= reducedFrom()) return kTenPercent;
  if (date >= s.taxSwitchDate) return kEightPercent;
  return kFivePercent;
}

std::optional<ExactRates> ExactRatesOfGroup(std::string_view group) {
  // Names are compared exactly, and the four names differ, so at most one group matches.
  for (const ExactRates& r : {kFivePercent, kEightPercent, kTenPercent, kReducedEight}) {
    if (r.group == group) return r;
  }
  return std::nullopt;
}

bool IsReducedCategory(std::int64_t category, bool simplified) {
  if (simplified) return category >= 25 && category <= 30;
  return category == 7 || category == 8 || category == 17 || category == 18;
}

ExactRates ExactRatesForSide(const Session& s, const Date& date, std::int64_t category, bool simplified) {
  // Before 2019-10-01 a reduced category takes the standard group. For example, category 7 dated
  // 2019-09-30 gets the 8% group, era 1.
  if (IsReducedCategory(category, simplified) && date >= reducedFrom()) return kReducedEight;
  return ExactRatesForDate(s, date);
}

std::int64_t CountingCategory(std::int64_t category) {
  switch (category) {
    case 7:
    case 15:
    case 17:
      return 1;
    case 8:
    case 16:
    case 18:
      return 2;
    default:
      // Simplified classes map down by 24, so 27 gives 3. Categories such as 5 or 11 come back
      // unchanged.
      return category >= 25 && category <= 30 ? category - 24 : category;
  }
}

TaxRateSet TaxRatesForDate(const Session& s, const Date& date) {
  const ExactRates e = ExactRatesForDate(s, date);
  // For 10% this gives 1.1, 0.1, 0.078 and 22/78 ≈ 0.282.
  TaxRateSet r{toDouble(e.gross), toDouble(e.total), toDouble(e.national), toDouble(e.local), {}};
  // Only slots 3 and 5 carry the gross factor; the rest are 0.
  r.factors = {0, 0, 0, r.grossFactor, 0, r.grossFactor};
  return r;
}

}  // namespace y5::session
