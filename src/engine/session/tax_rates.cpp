#include "session/tax_rates.h"

namespace y5::session {

void LoadTaxCategoryLabels(Session& s) {
  s.taxSwitchDate = *Date::fromYmd(2014, 4, 1);
  auto st = s.db().prepare(R"(SELECT "PM3" FROM "data"."Head" LIMIT 1)");
  s.taxMethod = st.step() ? static_cast<int>(st.getInt(0)) : 0;
  auto& l = s.taxLabels;
  l.fill("");  // the labels depend on the method alone, not on an earlier load
  l[0] = "非課税";
  if (s.taxMethod == 0) {
    const char* names[] = {"課　税", "個別対応", "使途特定", "使途不特定", "その他"};
    for (int i = 0; i < 5; ++i) l[static_cast<std::size_t>(i) + 1] = names[i];
    l[6] = l[7] = l[10] = "";
    l[11] = "課　税5%";
    l[12] = "";
  } else {
    const char* names[] = {"第一種90%", "第二種80%", "第三種70%", "第四種60%", "第五種50%", "第六種40%"};
    for (int i = 0; i < 6; ++i) l[static_cast<std::size_t>(i) + 1] = names[i];
    l[7] = "";
  }
}

namespace {

constexpr ExactRates kFivePercent{"5%", 0, {105, 100}, {5, 100}, {4, 100}, {25, 100}};
constexpr ExactRates kEightPercent{"8%", 1, {108, 100}, {8, 100}, {63, 1000}, {17, 63}};
constexpr ExactRates kTenPercent{"10%", 2, {110, 100}, {10, 100}, {78, 1000}, {22, 78}};

double toDouble(Fraction f) {
  return static_cast<double>(f.num) / static_cast<double>(f.den);
}

}  // namespace

ExactRates ExactRatesForDate(const Session& s, const Date& date) {
  static const Date tenPercentFrom = *Date::fromYmd(2019, 10, 1);
  if (date >= tenPercentFrom) return kTenPercent;
  if (date >= s.taxSwitchDate) return kEightPercent;
  return kFivePercent;
}

std::optional<ExactRates> ExactRatesOfGroup(std::string_view group) {
  for (const ExactRates& r : {kFivePercent, kEightPercent, kTenPercent}) {
    if (r.group == group) return r;
  }
  return std::nullopt;
}

TaxRateSet TaxRatesForDate(const Session& s, const Date& date) {
  const ExactRates e = ExactRatesForDate(s, date);
  TaxRateSet r{toDouble(e.gross), toDouble(e.total), toDouble(e.national), toDouble(e.local), {}};
  r.factors = {0, 0, 0, r.grossFactor, 0, r.grossFactor};
  return r;
}

}  // namespace y5::session
