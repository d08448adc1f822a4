#pragma once

#include <string>

#include "core/date.h"
#include "session/session.h"

namespace y5::session {

// Date patterns for the fiscal start and the period dates of report headers, by the date display
// mode. One-digit months and days get a leading space (" m", " d") so the columns line up.
struct PeriodDisplayFormats {
  std::string fiscalStart;
  std::string from;
  std::string to;
};
PeriodDisplayFormats SetPeriodDisplayFormats(const Session& s, const Date& from, const Date& to, bool fullTo);

enum class PeriodDateKind { Plain = 0, Start = 1, End = 2 };
// One date as caption text: "(自)令和 7年 4月 1日"-style for the period ends, plain otherwise.
std::string FormatPeriodDate(const Session& s, PeriodDateKind kind, const Date& date);

}  // namespace y5::session
