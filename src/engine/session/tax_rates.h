#pragma once

#include "core/date.h"
#include "session/session.h"

namespace y5::session {

// Reads the year's consumption-tax method from the data header and sets the category labels.
void LoadTaxCategoryLabels(Session& s);
// The rate set in force on a date: 5 % before 2014-04-01, 8 % from then, 10 % from 2019-10-01.
TaxRateSet TaxRatesForDate(const Session& s, const Date& date);
inline void SetTaxRatesForDate(Session& s, const Date& date) { s.taxRates = TaxRatesForDate(s, date); }

}  // namespace y5::session
