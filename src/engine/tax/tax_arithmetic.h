#pragma once

#include <cstdint>

#include "core/money.h"
#include "session/tax_rates.h"

namespace y5::tax {

__extension__ using Wide = __int128;

// trunc(num / den): truncation toward zero after adding 0.0001 away from zero, so that a quotient
// that is a whole number in exact arithmetic never drops below it. den must be positive.
std::int64_t TruncQuotient(Wide num, Wide den);

// The whole yen of amount × f, truncated as TruncQuotient does.
Money TruncYen(Money amount, session::Fraction f);
// The whole yen of amount × a × b.
Money TruncYen(Money amount, session::Fraction a, session::Fraction b);

// A ratio rounded half up to 1/10000 (returned in 1/10000), 0 when the denominator is not positive.
std::int64_t RoundedRatio(Money numerator, Money denominator);

// The tax contained in a tax-inclusive amount at multiplier m: trunc(a − a / m).
Money ContainedTax(Money amount, session::Fraction gross);

}  // namespace y5::tax
