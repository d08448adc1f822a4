#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace y5 {

// A currency amount: a count of 1/10000 yen, or blank. Sums are exact; a blank and a 0 differ
// (header rows show blank where a computed 0 stands, and a blank reads as 0 in sums).
class Money {
 public:
  static constexpr std::int64_t kScale = 10000;

  constexpr Money() = default;  // blank
  static constexpr Money blank() { return Money(); }
  static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
  static constexpr Money yen(std::int64_t yen) { return Money(yen * kScale); }
  static constexpr Money zero() { return Money(0); }
  // Nearest 1/10000 yen; for values read from REAL columns.
  static Money fromDouble(double v);
  // Plain decimal text: optional sign, digits, optional "." and up to 4 decimals. Empty text is
  // blank. Anything else (grouping commas, exponents, letters) gives nullopt.
  static std::optional<Money> parse(std::string_view text);

  constexpr bool isBlank() const { return blank_; }
  constexpr std::int64_t units() const { return blank_ ? 0 : units_; }
  // Whole yen, truncated toward zero.
  constexpr std::int64_t wholeYen() const { return units() / kScale; }
  constexpr bool isZero() const { return units() == 0; }
  double toDouble() const { return static_cast<double>(units()) / kScale; }
  constexpr Money orZero() const { return Money(units()); }
  // The amount with fractions of a yen dropped (toward zero); blank stays blank.
  constexpr Money truncatedToYen() const { return blank_ ? Money() : Money(units_ / kScale * kScale); }
  // this × num / den, exact to 1/10000 and truncated toward zero there. den must not be 0.
  Money mulDiv(std::int64_t num, std::int64_t den) const;

  // Plain decimal text without grouping: "1234", "-12.5", "" for blank.
  std::string plainText() const;

  constexpr Money operator-() const { return Money(-units()); }
  constexpr Money& operator+=(Money o) { return *this = Money(units() + o.units()); }
  constexpr Money& operator-=(Money o) { return *this = Money(units() - o.units()); }
  friend constexpr Money operator+(Money a, Money b) { return Money(a.units() + b.units()); }
  friend constexpr Money operator-(Money a, Money b) { return Money(a.units() - b.units()); }

  // Exact equality: a blank is not equal to 0. Ordering compares values (blank as 0).
  friend constexpr bool operator==(Money a, Money b) = default;
  friend constexpr std::strong_ordering operator<=>(Money a, Money b) { return a.units() <=> b.units(); }

 private:
  constexpr explicit Money(std::int64_t units) : units_(units), blank_(false) {}
  std::int64_t units_ = 0;
  bool blank_ = true;
};

}  // namespace y5
