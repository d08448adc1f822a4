/*
 * Implements the out-of-line parts of Money: conversion from a double, strict decimal parsing, the
 * user-entry bound, multiply-divide and plain text output. Every value is a count of 1/10000 yen.
 * Paths that would leave the int64 range either throw MoneyOverflow through overflow() or, in
 * parse, return nullopt. ParseEnteredAmount adds the entered-amount bound to parse, and re-scans
 * text that parse rejects to tell an oversized number from text that is not a number.
 */
#include "core/money.h"

#include <cmath>

namespace y5 {

MoneyOverflow::MoneyOverflow() : std::overflow_error("金額が大きすぎて計算できません。") {}

void Money::overflow() {
  throw MoneyOverflow();
}

Money Money::fromDouble(double v) {
  // std::round rounds halves away from zero; for example, 12.5 becomes 125000 units.
  const double units = std::round(v * kScale);
  // 2^63 is exact as a double; anything from there on (or NaN) has no int64 form.
  if (!(units > -9223372036854775808.0 && units < 9223372036854775808.0)) overflow();
  return Money(static_cast<std::int64_t>(units));
}

std::optional<Money> Money::parse(std::string_view text) {
  // Empty text gives a blank amount, which is not the same as zero.
  if (text.empty()) return Money();
  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t whole = 0;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, text[i] - '0', &whole))
      return std::nullopt;
    ++i;
    ++digits;
  }
  std::int64_t frac = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    // The first decimal is worth 1000 units. For "1.25", frac = 2×1000 + 5×100 = 2500, so units =
    // 10000 + 2500 = 12500.
    std::int64_t scale = kScale / 10;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Digits beyond the fourth decimal are dropped (toward zero).
      frac += (text[i] - '0') * scale;
      scale /= 10;
      ++i;
      ++digits;
    }
  }
  // digits counts both parts, so "5." and ".5" pass, while "-", "." or any trailing character give
  // nullopt.
  if (i != text.size() || digits == 0) return std::nullopt;
  std::int64_t units = 0;
  if (__builtin_mul_overflow(whole, kScale, &units) || __builtin_add_overflow(units, frac, &units))
    return std::nullopt;
  // units is never negative here, so negating it cannot overflow; "-0" gives 0, not blank.
  return Money(negative ? -units : units);
}

std::optional<Money> ParseEnteredAmount(std::string_view text, bool& tooLarge) {
  tooLarge = false;
  if (auto m = Money::parse(text)) {
    if (m->enterable()) return m;
    tooLarge = true;
    return std::nullopt;
  }
  // Not parsed: still a number when it has the form of one (its digits overflowed the count).
  std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // For example, a 25-digit integer sets tooLarge, while "12a" or "." do not.
  tooLarge = digits > 0 && i == text.size();
  return std::nullopt;
}

__extension__ using Int128 = __int128;

Money Money::mulDiv(std::int64_t num, std::int64_t den) const {
  // The int64×int64 product always fits in 128 bits, and the division truncates toward zero: 10000
  // units × 1 / 3 gives 3333.
  Int128 v = static_cast<Int128>(units()) * num / den;
  if (v > INT64_MAX || v < INT64_MIN) overflow();
  return Money(static_cast<std::int64_t>(v));
}

std::string Money::plainText() const {
  if (blank_) return {};
  std::int64_t u = units_;
  bool negative = u < 0;
  // Work in unsigned to survive INT64_MIN.
  unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(u) : static_cast<unsigned long long>(u);
  std::string out = std::to_string(a / kScale);
  unsigned long long frac = a % kScale;
  if (frac != 0) {
    // Adding kScale pads with zeros: frac 500 gives "10500", then "0500", and with trailing zeros
    // stripped, ".05".
    std::string f = std::to_string(frac + kScale).substr(1);  // 4 digits, zero padded
    while (!f.empty() && f.back() == '0') f.pop_back();
    out += '.' + f;
  }
  return negative ? "-" + out : out;
}

}  // namespace y5
