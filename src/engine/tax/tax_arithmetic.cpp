/*
 * Integer arithmetic on Money's fixed-point units for the tax computations. Products and divisors
 * are formed in 128-bit Wide, so an amount times two fractions' numerators stays in range before
 * dividing. Every yen result goes through TruncQuotient, whose added 0.0001 keeps a quotient that
 * is exactly whole from truncating one yen low.
 */
#include "tax/tax_arithmetic.h"

namespace y5::tax {

namespace {

constexpr Wide kScale = Money::kScale;  // the 0.0001 of the truncation is one count of this scale

// Rounds toward negative infinity, which C++ division does not: floorDiv(-7, 2) gives -4 where -7
// / 2 gives -3.
Wide floorDiv(Wide a, Wide b) {  // b > 0
  Wide q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

}  // namespace

std::int64_t TruncQuotient(Wide num, Wide den) {
  const bool negative = num < 0;
  const Wide magnitude = negative ? -num : num;
  // floor(|num| / den + 0.0001) = floor((|num| × 10000 + den) / (den × 10000))
  const Wide whole = (magnitude * kScale + den) / (den * kScale);
  return static_cast<std::int64_t>(negative ? -whole : whole);
}

Money TruncYen(Money amount, session::Fraction f) {
  return Money::yen(TruncQuotient(Wide(amount.units()) * f.num, Wide(f.den) * kScale));
}

Money TruncYen(Money amount, session::Fraction a, session::Fraction b) {
  return Money::yen(TruncQuotient(Wide(amount.units()) * a.num * b.num, Wide(a.den) * b.den * kScale));
}

std::int64_t RoundedRatio(Money numerator, Money denominator) {
  if (denominator.units() <= 0) return 0;
  // floor(num / den × 10000 + 0.5)
  return static_cast<std::int64_t>(
      floorDiv(Wide(numerator.units()) * kScale * 2 + denominator.units(), Wide(denominator.units()) * 2));
}

Money ContainedTax(Money amount, session::Fraction gross) {
  return TruncYen(amount, {gross.num - gross.den, gross.num});
}

}  // namespace y5::tax
