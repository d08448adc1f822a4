#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date.h"
#include "core/money.h"

namespace y5::report {

// One field of a report row. Empty (monostate) is a blank, which prints as nothing.
using Value = std::variant<std::monostate, std::string, Money, double, std::int64_t, Date>;
using Row = std::vector<Value>;

// How a value becomes text on the page.
struct Format {
  enum class Kind { Plain, Number, NumberN, Date };
  Kind kind = Kind::Plain;
  std::string pattern;  // "#,0;△#,0;#,0" for Number, "ggee年m月d日" for Date
  int width = 0;        // for NumberN ("%2.0n" is width 2)

  static Format plain() { return {}; }
  static Format number(std::string pattern) { return {Kind::Number, std::move(pattern), 0}; }
  static Format n(int width = 0) { return {Kind::NumberN, {}, width}; }
  static Format date(std::string pattern) { return {Kind::Date, std::move(pattern), 0}; }
};

std::string FormatValue(const Value& value, const Format& format);

// True for a blank, an empty text and a blank amount.
bool IsBlank(const Value& value);

}  // namespace y5::report
