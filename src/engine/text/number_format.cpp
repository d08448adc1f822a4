/*
 * Formats numbers by pattern in three stages. First, the value becomes an exact Decimal of digit
 * strings, taken from Money's units or from a double's 15 significant digits. Next, the pattern is
 * split at unquoted ';' into up to three sections, each parsed into literal and placeholder
 * pieces. Last, render lays the digits into the chosen section. formatDecimal picks the zero
 * section for values that are zero or round to zero, the negative section when there is one, and
 * otherwise the first section with a leading minus. FormatN builds a "#,0" pattern and pads the
 * result on the left.
 */
#include "text/number_format.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace y5::text {
namespace {

// An exact decimal: digits before and after the point, without sign. Rounding works on these digits
// so that 1234.5 and 0.15 round the way they read, not the way a double stores them.
struct Decimal {
  bool negative = false;
  std::string whole;  // no leading zeros; "" for zero
  std::string frac;   // any length

  bool isZero() const {
    return whole.find_first_not_of('0') == std::string::npos &&
           frac.find_first_not_of('0') == std::string::npos;
  }

  // Keeps `decimals` fraction digits, rounding half away from zero.
  void roundTo(std::size_t decimals) {
    // Example: whole "9", frac "96", decimals 1. The dropped '6' rounds up, the '9' becomes "0"
    // and the carry runs into whole, giving whole "10", frac "0". An empty whole becomes "1" the
    // same way.
    if (frac.size() <= decimals) return;
    bool up = frac[decimals] >= '5';
    frac.resize(decimals);
    if (!up) return;
    for (std::size_t i = frac.size(); i-- > 0;) {
      if (frac[i] != '9') {
        ++frac[i];
        return;
      }
      frac[i] = '0';
    }
    for (std::size_t i = whole.size(); i-- > 0;) {
      if (whole[i] != '9') {
        ++whole[i];
        return;
      }
      whole[i] = '0';
    }
    whole.insert(whole.begin(), '1');
  }

  // An all-zero text becomes "". find_first_not_of gives npos there, and the erase is capped at
  // the size.
  void trimWhole() { whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size())); }
};

Decimal fromMoney(Money value) {
  std::int64_t u = value.units();
  Decimal d;
  d.negative = u < 0;
  // Unsigned so that the most negative amount survives.
  unsigned long long a =
      d.negative ? 0ULL - static_cast<unsigned long long>(u) : static_cast<unsigned long long>(u);
  // The quotient by kScale is the whole part; the remainder, zero-padded to four digits, is the
  // fraction.
  d.whole = std::to_string(a / Money::kScale);
  d.frac = fmt::format("{:04}", a % Money::kScale);
  d.trimWhole();
  return d;
}

Decimal fromDouble(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument(fmt::format("cannot format the number {}", value));
  Decimal d;
  // Negative zero is not marked negative, so it never shows a minus.
  d.negative = std::signbit(value) && value != 0;
  if (value == 0) return d;
  // 15 significant digits: what a double holds reliably, and what makes 0.15 read as 0.15.
  std::string sci = fmt::format("{:.14e}", std::fabs(value));  // d.dddddddddddddde±XX
  std::size_t e = sci.find('e');
  // Drops the point from the mantissa. 0.15 gives digits "150000000000000" and exponent -1, so
  // point is 0 and all digits go to frac. 1234.5 gives point 4: whole "1234", frac "50000000000".
  std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
  int exponent = std::stoi(sci.substr(e + 1));
  int point = exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    d.frac = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    // When the exponent reaches past the 15 digits, as for 1e20 (point 21), the digits get six
    // trailing zeros and there is no fraction.
    d.whole = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    d.whole = digits.substr(0, static_cast<std::size_t>(point));
    d.frac = digits.substr(static_cast<std::size_t>(point));
  }
  d.trimWhole();
  return d;
}

// One section of a pattern, split into literal text and placeholders.
struct Piece {
  enum Kind { kLiteral, kIntDigit, kFracDigit, kPoint } kind;
  std::string text;   // for literals
  bool zero = false;  // '0' rather than '#'
};

struct Section {
  std::vector<Piece> pieces;
  bool grouping = false;
  bool hasPoint = false;
  // "#,0" has two integer placeholders and minWhole 1, so zero shows as "0". "#,#" has minWhole 0,
  // so zero shows nothing. "0.0#" has maxDecimals 2 and minDecimals 1.
  std::size_t intPlaceholders = 0;
  std::size_t minWhole = 0;     // placeholders from the first integer '0' on
  std::size_t maxDecimals = 0;  // fraction placeholders
  std::size_t minDecimals = 0;  // up to and including the last fraction '0'
  bool empty = true;            // nothing at all in the pattern text
};

// A ';' inside quotes does not split. An empty pattern yields one empty section, which
// formatDecimal rejects.
std::vector<std::string_view> splitSections(std::string_view pattern) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(pattern.substr(start));
  if (out.size() > 3) {
    throw std::invalid_argument(fmt::format("number pattern \"{}\" has more than three sections", pattern));
  }
  return out;
}

Section parseSection(std::string_view text, std::string_view pattern) {
  Section s;
  s.empty = text.empty();
  auto literal = [&](std::string_view t) {
    if (!s.pieces.empty() && s.pieces.back().kind == Piece::kLiteral) {
      s.pieces.back().text += t;
    } else {
      s.pieces.push_back({Piece::kLiteral, std::string(t)});
    }
  };
  bool zeroSeen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      std::size_t close = text.find(c, i + 1);
      if (close == std::string_view::npos) {
        throw std::invalid_argument(fmt::format("number pattern \"{}\" has an unclosed quote", pattern));
      }
      literal(text.substr(i + 1, close - i - 1));
      i = close;
    } else if (c == '#' || c == '0') {
      if (s.hasPoint) {
        ++s.maxDecimals;
        if (c == '0') s.minDecimals = s.maxDecimals;
        s.pieces.push_back({Piece::kFracDigit, {}, c == '0'});
      } else {
        ++s.intPlaceholders;
        if (c == '0') zeroSeen = true;
        if (zeroSeen) ++s.minWhole;
        s.pieces.push_back({Piece::kIntDigit, {}, c == '0'});
      }
    } else if (c == ',') {
      // A ',' anywhere before the point turns on grouping for the whole integer part; commas after
      // the point are dropped.
      if (!s.hasPoint) s.grouping = true;
    } else if (c == '.') {
      if (s.hasPoint) {
        literal(".");
      } else {
        s.hasPoint = true;
        s.pieces.push_back({Piece::kPoint});
      }
    } else if ((c == 'E' || c == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
      throw std::invalid_argument(
          fmt::format("number pattern \"{}\": scientific notation is not supported", pattern));
    } else {
      literal(text.substr(i, 1));
    }
  }
  return s;
}

std::string render(const Section& s, Decimal d, bool withMinus) {
  // render does its own rounding, so callers pass the unrounded value.
  d.roundTo(s.maxDecimals);
  std::string whole = d.whole;
  if (whole.size() < s.minWhole) whole.insert(0, s.minWhole - whole.size(), '0');
  std::string frac = d.frac;
  if (frac.size() < s.minDecimals) frac.append(s.minDecimals - frac.size(), '0');
  while (frac.size() > s.minDecimals && frac.back() == '0') frac.pop_back();

  std::string out;
  // A section of literal text only ("-" for zero) shows no digits and no sign.
  bool minusDone = !withMinus || (s.intPlaceholders == 0 && !s.hasPoint);
  auto digit = [&](std::size_t index) {  // index into `whole`
    out += whole[index];
    std::size_t power = whole.size() - 1 - index;
    if (s.grouping && power > 0 && power % 3 == 0) out += ',';
  };
  std::size_t intSeen = 0;
  std::size_t fracSeen = 0;
  for (const Piece& p : s.pieces) {
    switch (p.kind) {
      case Piece::kLiteral:
        out += p.text;
        break;
      case Piece::kIntDigit: {
        if (!minusDone) {
          out += '-';
          minusDone = true;
        }
        // Placeholder k stands for the digit of power (intPlaceholders - 1 - k); the first one also
        // takes every higher digit.
        std::size_t power = s.intPlaceholders - 1 - intSeen;
        // Example: "#,0" with 1234567. The first placeholder (power 1) prints "1,234,56", with
        // commas after powers 6 and 3. The second placeholder prints "7", giving "1,234,567".
        if (intSeen == 0) {
          for (std::size_t i = 0; i + power < whole.size(); ++i) digit(i);
        } else if (power < whole.size()) {
          digit(whole.size() - 1 - power);
        }
        ++intSeen;
        break;
      }
      case Piece::kPoint:
        if (s.intPlaceholders == 0) {  // ".00": the whole part still shows
          if (!minusDone) {
            out += '-';
            minusDone = true;
          }
          for (std::size_t i = 0; i < whole.size(); ++i) digit(i);
        }
        // The point shows only when fraction digits remain, so "0.##" formats 3 as "3".
        if (!frac.empty()) out += '.';
        break;
      case Piece::kFracDigit:
        if (fracSeen < frac.size()) out += frac[fracSeen];
        ++fracSeen;
        break;
    }
  }
  return out;
}

std::string formatDecimal(std::string_view pattern, const Decimal& value) {
  std::vector<std::string_view> texts = splitSections(pattern);
  std::vector<Section> sections;
  for (std::string_view t : texts) sections.push_back(parseSection(t, pattern));
  if (sections[0].empty) throw std::invalid_argument("number pattern is empty");

  auto zeroSection = [&]() -> const Section& {
    // The third section serves zero only when it holds text; otherwise the first section does.
    return sections.size() == 3 && !sections[2].empty ? sections[2] : sections[0];
  };
  Decimal zero;
  if (value.isZero()) return render(zeroSection(), zero, false);

  // An own negative section is rendered without a minus; its literal text marks the sign.
  bool ownNegative = value.negative && sections.size() >= 2 && !sections[1].empty;
  const Section& chosen = ownNegative ? sections[1] : sections[0];
  Decimal rounded = value;
  // Example: "#,0;△#,0;#,0" with -0.4. The negative section has no decimals, so the value rounds
  // to zero and the zero section gives "0", not "△0".
  rounded.roundTo(chosen.maxDecimals);
  if (rounded.isZero()) return render(zeroSection(), zero, false);
  return render(chosen, value, value.negative && !ownNegative);
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value) {
  return formatDecimal(pattern, fromDouble(value));
}

std::string FormatFloat(std::string_view pattern, Money value) {
  if (value.isBlank()) return {};
  return formatDecimal(pattern, fromMoney(value));
}

namespace {
std::string padLeft(std::string s, int width) {
  // Width only adds spaces; a longer text is never cut.
  if (width < 0) throw std::invalid_argument(fmt::format("negative width {} for a number", width));
  if (s.size() < static_cast<std::size_t>(width))
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}
}  // namespace

namespace {

// "#,0" with `decimals` decimal places.
std::string nPattern(int decimals) {
  if (decimals < 0) throw std::invalid_argument("negative decimal count");
  std::string p = "#,0";
  if (decimals > 0) p += "." + std::string(static_cast<std::size_t>(decimals), '0');
  return p;
}

}  // namespace

std::string FormatN(Money value, int width, int decimals) {
  if (value.isBlank()) return {};
  return padLeft(formatDecimal(nPattern(decimals), fromMoney(value)), width);
}

// Example: FormatN(-1234.5, 10, 0) uses the pattern "#,0". 1234.5 rounds half away to 1235, the
// minus goes before the first placeholder, and "-1,235" is padded to "    -1,235".
std::string FormatN(double value, int width, int decimals) {
  return padLeft(formatDecimal(nPattern(decimals), fromDouble(value)), width);
}

}  // namespace y5::text
