/*
 * Turns report values into page text. A blank prints as nothing; otherwise the column's Format
 * picks number, N-style or date formatting. When the value's type does not match the format, the
 * value falls back to plain text.
 */
#include "report/value.h"

#include <fmt/format.h>

#include "text/era_date.h"
#include "text/number_format.h"

namespace y5::report {
namespace {

std::string PlainText(const Value& v) {
  struct {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(Money m) const { return m.plainText(); }
    // The shortest text that reads back as the same double.
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(std::int64_t i) const { return fmt::format("{}", i); }
    std::string operator()(const Date& d) const { return d.iso(); }
  } visitor;
  return std::visit(visitor, v);
}

}  // namespace

bool IsBlank(const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return true;
  if (auto* s = std::get_if<std::string>(&v)) return s->empty();
  // An amount can itself be blank, besides a monostate and an empty text.
  if (auto* m = std::get_if<Money>(&v)) return m->isBlank();
  return false;
}

std::string FormatValue(const Value& v, const Format& f) {
  // Checked first, so no formatter below ever sees a blank.
  if (IsBlank(v)) return {};
  switch (f.kind) {
    case Format::Kind::Plain:
      return PlainText(v);
    case Format::Kind::Number:
    case Format::Kind::NumberN:
      if (auto* m = std::get_if<Money>(&v)) {
        // Number formats through the pattern, NumberN through the width.
        return f.kind == Format::Kind::Number ? text::FormatFloat(f.pattern, *m) : text::FormatN(*m, f.width);
      }
      if (std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v)) {
        double d = std::holds_alternative<double>(v) ? std::get<double>(v)
                                                     : static_cast<double>(std::get<std::int64_t>(v));
        return f.kind == Format::Kind::Number ? text::FormatFloat(f.pattern, d) : text::FormatN(d, f.width);
      }
      return PlainText(v);  // a text in an amount column (a heading row) prints as it is
    case Format::Kind::Date:
      if (auto* d = std::get_if<Date>(&v)) return text::FormatDateTime(f.pattern, *d);
      // A value that is not a date prints plainly in a date column.
      return PlainText(v);
  }
  // Reached only for a kind outside the enumeration.
  return PlainText(v);
}

}  // namespace y5::report
