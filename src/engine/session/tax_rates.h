#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/date.h"
#include "session/session.h"

namespace y5::session {

// A rate as an exact fraction: the tax worksheets multiply amounts by n / m (63/1080 …), and a
// binary fraction would move a result across a truncation.
struct Fraction {
  std::int64_t num = 0, den = 1;
};

// The rates of one rate group, exact. `era` numbers the local-tax eras (0 before 2014-04-01, 1 to
// 2019-09-30, 2 from 2019-10-01): a period crossing a switch settles the local tax per era.
struct ExactRates {
  std::string_view group;  // "5%", "8%", "10%"
  int era = 0;
  Fraction gross;     // m, the gross-up multiplier
  Fraction total;     // r, the total rate
  Fraction national;  // n
  Fraction local;     // L, local tax per national tax
};
// The standard rate group in force on a date; every rate of the program derives from it.
ExactRates ExactRatesForDate(const Session& s, const Date& date);
// The group of that name, nullopt for a name no date gives.
std::optional<ExactRates> ExactRatesOfGroup(std::string_view group);

// Reads the year's consumption-tax method from the data header and sets the category labels.
void LoadTaxCategoryLabels(Session& s);
// The rate set in force on a date: 5 % before 2014-04-01, 8 % from then, 10 % from 2019-10-01.
TaxRateSet TaxRatesForDate(const Session& s, const Date& date);
inline void SetTaxRatesForDate(Session& s, const Date& date) {
  s.taxRates = TaxRatesForDate(s, date);
}

}  // namespace y5::session
