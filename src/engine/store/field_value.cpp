/*
 * Converts between a field's text form and the Value SQLite stores. fieldText renders a stored
 * value. parseFieldText checks text against the field's type and converts it, throwing FieldError
 * with a reason for the user. checkFieldValue normalises an already typed value, mostly by a round
 * trip through both.
 */
#include "store/field_value.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/date.h"
#include "core/money.h"
#include "text/cp932.h"

namespace y5::store {

namespace {

// Only half-width spaces are trimmed; tabs and full-width spaces stay in the text.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

Value parseInteger(const FieldDef& field, std::string_view text) {
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // This fallback runs only when strtoll leaves characters unread. "12.0" becomes 12, while "12.5"
  // leaves a fraction of Money units and is rejected.
  if (end == s.c_str() || *end != '\0') {
    // A whole number written with a decimal point ("12.0") is still a whole number.
    auto m = Money::parse(s);
    if (!m || m->units() % Money::kScale != 0) throw FieldError(fmt::format("整数ではありません（{}）", text));
    v = m->wholeYen();
  } else if (errno == ERANGE) {
    throw FieldError(fmt::format("範囲外の数値です（{}）", text));
  }
  // Integer and AutoInc share the 32-bit range, and only SmallInt is narrower, so 40000 fails for
  // a SmallInt field.
  long long lo = field.type == FieldType::SmallInt ? -32768 : -2147483648LL;
  long long hi = field.type == FieldType::SmallInt ? 32767 : 2147483647LL;
  if (v < lo || v > hi) throw FieldError(fmt::format("範囲外の数値です（{}）", text));
  return static_cast<std::int64_t>(v);
}

}  // namespace

std::string fieldText(const FieldDef& field, const Value& v) {
  if (isNull(v)) return {};
  switch (field.type) {
    case FieldType::Date: {
      std::string s = valueText(v);
      auto d = Date::parse(s);
      // A stored date that Date::parse rejects is returned as it is rather than dropped.
      return d ? d->slash() : s;
    }
    case FieldType::Boolean: {
      if (auto i = std::get_if<std::int64_t>(&v)) return *i ? "True" : "False";
      if (auto d = std::get_if<double>(&v)) return *d != 0 ? "True" : "False";
      return valueText(v);
    }
    case FieldType::Money: {
      if (auto d = std::get_if<double>(&v)) return Money::fromDouble(*d).plainText();
      return valueText(v);
    }
    default:
      return valueText(v);
  }
}

Value parseFieldText(const FieldDef& field, std::string_view text, AmountBound bound) {
  if (field.isText()) {
    // Text is not trimmed, so leading and trailing spaces are stored and count toward field.size.
    if (text.empty()) return {};
    std::string stored = text::ToCp932Form(text);
    std::string bad = text::firstNonCp932(stored);
    if (!bad.empty()) throw FieldError(fmt::format("Shift-JISで表せない文字「{}」があります", bad));
    // A size of 0 means no limit. Length is counted in CP932 bytes after ToCp932Form, so a 5-byte
    // field holds two double-byte characters plus one single-byte one.
    if (field.size > 0 && text::cp932Length(stored) > static_cast<std::size_t>(field.size)) {
      throw FieldError(fmt::format("{}バイトを超えています", field.size));
    }
    return stored;
  }
  std::string_view t = trimBlanks(text);
  if (t.empty()) return {};
  switch (field.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
      return parseInteger(field, t);
    case FieldType::Money: {
      bool tooLarge = false;
      // tooLarge is checked before the parse result, so an amount past the entered bound is
      // reported as too large, not as "not an amount".
      auto m = bound == AmountBound::Entered ? ParseEnteredAmount(t, tooLarge) : Money::parse(t);
      if (tooLarge) throw FieldError(fmt::format("{}（{}）", kMsgAmountTooLarge, t));
      if (!m) throw FieldError(fmt::format("金額ではありません（{}）", t));
      return moneyValue(*m);
    }
    case FieldType::Float: {
      std::string s(t);
      char* end = nullptr;
      double d = std::strtod(s.c_str(), &end);
      // isfinite turns away the infinity and NaN spellings that strtod accepts.
      if (end == s.c_str() || *end != '\0' || !std::isfinite(d)) {
        throw FieldError(fmt::format("数値ではありません（{}）", t));
      }
      return d;
    }
    case FieldType::Date: {
      auto d = Date::parse(t);
      if (!d) throw FieldError(fmt::format("日付ではありません（{}）", t));
      // Both accepted spellings are stored in the same ISO form.
      return d->iso();
    }
    case FieldType::Boolean:
      if (equalsNoCase(t, "true") || t == "1") return std::int64_t{1};
      if (equalsNoCase(t, "false") || t == "0") return std::int64_t{0};
      throw FieldError(fmt::format("True/False ではありません（{}）", t));
    default:
      return std::string(t);
  }
}

Value checkFieldValue(const FieldDef& field, const Value& v) {
  if (isNull(v)) return v;
  if (field.type == FieldType::Money) {
    // A Money value held as an integer passes unchanged, while a double goes through
    // Money::fromDouble.
    if (std::holds_alternative<std::int64_t>(v)) return v;
    if (auto d = std::get_if<double>(&v)) return moneyValue(Money::fromDouble(*d));
  }
  if (field.type == FieldType::Float) {
    if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (std::holds_alternative<double>(v)) return v;
  }
  // Every other case makes a round trip: a Date renders as yyyy/mm/dd and parses back to ISO, and
  // text is checked again for CP932 and size.
  return parseFieldText(field, fieldText(field, v));
}

}  // namespace y5::store
