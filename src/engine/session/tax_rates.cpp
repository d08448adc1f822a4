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

TaxRateSet TaxRatesForDate(const Session& s, const Date& date) {
  TaxRateSet r;
  if (date >= *Date::fromYmd(2019, 10, 1)) {
    r = {1.10, 0.10, 0.078, 22.0 / 78.0, {}};
  } else if (date >= s.taxSwitchDate) {
    r = {1.08, 0.08, 0.063, 17.0 / 63.0, {}};
  } else {
    r = {1.05, 0.05, 0.04, 0.25, {}};
  }
  r.factors = {0, 0, 0, r.grossFactor, 0, r.grossFactor};
  return r;
}

}  // namespace y5::session
