#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace y5 {

// An amount the 64-bit count cannot hold: raised instead of a wrapped number, so a sum never turns
// silently negative.
class MoneyOverflow : public std::overflow_error {
 public:
  MoneyOverflow();
};

// The largest amount a user may enter (typed, imported or edited), in yen and in magnitude: 12
// digits, what every amount column of the forms prints. Sums and computed columns may go beyond it.
inline constexpr std::int64_t kMaxEnteredYen = 999'999'999'999;
inline constexpr const char* kMsgAmountTooLarge = "金額は999,999,999,999円以内で入力してください。";

// A currency amount: a count of 1/10000 yen, or blank. Sums are exact; a blank and a 0 differ
// (header rows show blank where a computed 0 stands, and a blank reads as 0 in sums).
class Money {
 public:
  static constexpr std::int64_t kScale = 10000;

  constexpr Money() = default;  // blank
  static constexpr Money blank() { return Money(); }
  static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
  // Throws MoneyOverflow when the yen do not fit.
  static constexpr Money yen(std::int64_t yen) { return Money(checkedMul(yen, kScale)); }
  static constexpr Money zero() { return Money(0); }
  // Nearest 1/10000 yen; for values read from REAL columns. Throws MoneyOverflow for a value out
  // of range or not finite.
  static Money fromDouble(double v);
  // Plain decimal text: optional sign, digits, optional "." and up to 4 decimals. Empty text is
  // blank. Anything else (grouping commas, exponents, letters, a value out of range) gives nullopt.
  static std::optional<Money> parse(std::string_view text);

  constexpr bool isBlank() const { return blank_; }
  constexpr std::int64_t units() const { return blank_ ? 0 : units_; }
  // Whole yen, truncated toward zero.
  constexpr std::int64_t wholeYen() const { return units() / kScale; }
  constexpr bool isZero() const { return units() == 0; }
  // Within ±kMaxEnteredYen (a blank is).
  constexpr bool enterable() const {
    return units() >= -kMaxEnteredYen * kScale && units() <= kMaxEnteredYen * kScale;
  }
  double toDouble() const { return static_cast<double>(units()) / kScale; }
  constexpr Money orZero() const { return Money(units()); }
  // The amount with fractions of a yen dropped (toward zero); blank stays blank.
  constexpr Money truncatedToYen() const { return blank_ ? Money() : Money(units_ / kScale * kScale); }
  // this × num / den, exact to 1/10000 and truncated toward zero there. den must not be 0. Throws
  // MoneyOverflow when the result does not fit.
  Money mulDiv(std::int64_t num, std::int64_t den) const;

  // Plain decimal text without grouping: "1234", "-12.5", "" for blank.
  std::string plainText() const;

  // Checked: an overflow throws MoneyOverflow.
  constexpr Money operator-() const { return Money(checkedSub(0, units())); }
  constexpr Money& operator+=(Money o) { return *this = *this + o; }
  constexpr Money& operator-=(Money o) { return *this = *this - o; }
  friend constexpr Money operator+(Money a, Money b) { return Money(checkedAdd(a.units(), b.units())); }
  friend constexpr Money operator-(Money a, Money b) { return Money(checkedSub(a.units(), b.units())); }

  // Exact equality: a blank is not equal to 0. Ordering compares values (blank as 0).
  friend constexpr bool operator==(Money a, Money b) = default;
  friend constexpr std::strong_ordering operator<=>(Money a, Money b) { return a.units() <=> b.units(); }

 private:
  constexpr explicit Money(std::int64_t units) : units_(units), blank_(false) {}
  [[noreturn]] static void overflow();
  static constexpr std::int64_t checkedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) overflow();
    return r;
  }
  static constexpr std::int64_t checkedSub(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r)) overflow();
    return r;
  }
  static constexpr std::int64_t checkedMul(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) overflow();
    return r;
  }
  std::int64_t units_ = 0;
  bool blank_ = true;
};

// An amount typed, imported or edited by a user: plain decimal text as Money::parse reads it,
// within ±kMaxEnteredYen. nullopt when it is not one; `tooLarge` then tells a number beyond the
// bound (also one too long for any count) from text that is no number.
std::optional<Money> ParseEnteredAmount(std::string_view text, bool& tooLarge);

}  // namespace y5
