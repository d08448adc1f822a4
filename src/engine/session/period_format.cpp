/*
 * Builds the date patterns and caption texts for report period headers. A dateDisplayMode of 1
 * gives the western-year form, and any other value gives the era form.
 */
#include "session/period_format.h"

#include <fmt/format.h>

#include "text/era_date.h"

namespace y5::session {

namespace {
// A value of 10 or more gets the bare letter, and 1..9 gets a leading space. For example, month 4
// gives " m" and month 12 gives "m".
std::string pad(int value, const char* letter) { return value >= 10 ? letter : std::string(" ") + letter; }
}  // namespace

PeriodDisplayFormats SetPeriodDisplayFormats(const Session& s, const Date& from, const Date& to, bool fullTo) {
  PeriodDisplayFormats f;
  const bool western = s.dateDisplayMode == 1;
  const char* year = western ? "yyyy" : "ggee";
  auto part = [&](const char* label, const Date& d) {
    return fmt::format(R"("{}"{}"年"{}"月"{}"日")", label, year, pad(d.month(), "m"), pad(d.day(), "d"));
  };
  f.fiscalStart = western ? "yyyy' 年度" : "gg''ee' 年度";
  f.from = part("(自)", from);
  f.to = part("(至)", to);
  // fullTo drops the "(至)" label and the padding from the end pattern.
  if (fullTo) f.to = western ? "yyyy'年'm'月'd'日'" : "gg''ee'年'm'月'd'日'";
  return f;
}

std::string FormatPeriodDate(const Session& s, PeriodDateKind kind, const Date& date) {
  const bool western = s.dateDisplayMode == 1;
  if (kind == PeriodDateKind::Plain) {
    return text::FormatDateTime(western ? R"(yyyy"年"m"月"d"日")" : R"(ggee"年"m"月"d"日")", date);
  }
  const char* label = kind == PeriodDateKind::Start ? "(自)" : "(至)";
  // {:2} pads with a space, so April 1 reads " 4月 1日".
  if (western) return fmt::format("{}{:4}年{:2}月{:2}日", label, date.year(), date.month(), date.day());
  return fmt::format("{}{}年{:2}月{:2}日", label, text::FormatDateTime("ggee", date), date.month(), date.day());
}

}  // namespace y5::session
