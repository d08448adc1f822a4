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
// The group of that name, nullopt for a name no date or category gives.
std::optional<ExactRates> ExactRatesOfGroup(std::string_view group);

// The categories for goods at the reduced rate: 7, 8, 17, 18 of the principle method, 25..30 of
// the simplified one. From 2019-10-01 a side with one of them counts in the group "軽減8%";
// before, at the standard rate.
bool IsReducedCategory(std::int64_t category, bool simplified);
// The group a side counts in: the reduced group for a reduced category from its start, otherwise
// the standard group of the line's date.
ExactRates ExactRatesForSide(const Session& s, const Date& date, std::int64_t category, bool simplified);
// The category of the original set (0..6) a later category counts as in the tables' columns:
// 7, 15, 17 as 1; 8, 16, 18 as 2 (principle method); 25..30 as the classes 1..6 (simplified
// method). Others are returned unchanged.
std::int64_t CountingCategory(std::int64_t category);

// Reads the year's consumption-tax method from the data header and sets the category labels.
void LoadTaxCategoryLabels(Session& s);
// The rate set in force on a date: 5 % before 2014-04-01, 8 % from then, 10 % from 2019-10-01.
TaxRateSet TaxRatesForDate(const Session& s, const Date& date);
inline void SetTaxRatesForDate(Session& s, const Date& date) {
  s.taxRates = TaxRatesForDate(s, date);
}

}  // namespace y5::session
