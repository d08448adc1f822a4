#include "core/money.h"

#include <cmath>

namespace y5 {

Money Money::fromDouble(double v) { return Money(static_cast<std::int64_t>(std::llround(v * kScale))); }

std::optional<Money> Money::parse(std::string_view text) {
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
    if (whole > (INT64_MAX / kScale) / 10) return std::nullopt;
    whole = whole * 10 + (text[i] - '0');
    ++i;
    ++digits;
  }
  std::int64_t frac = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::int64_t scale = kScale / 10;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Digits beyond the fourth decimal are dropped (toward zero).
      frac += (text[i] - '0') * scale;
      scale /= 10;
      ++i;
      ++digits;
    }
  }
  if (i != text.size() || digits == 0) return std::nullopt;
  std::int64_t units = whole * kScale + frac;
  return Money(negative ? -units : units);
}

__extension__ using Int128 = __int128;

Money Money::mulDiv(std::int64_t num, std::int64_t den) const {
  Int128 v = static_cast<Int128>(units()) * num / den;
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
    std::string f = std::to_string(frac + kScale).substr(1);  // 4 digits, zero padded
    while (!f.empty() && f.back() == '0') f.pop_back();
    out += '.' + f;
  }
  return negative ? "-" + out : out;
}

}  // namespace y5
