#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/date.h"

namespace y5::text {

// Japanese era of a date: 明治 (from 1868-01-25), 大正 (1912-07-30), 昭和 (1926-12-25),
// 平成 (1989-01-08), 令和 (2019-05-01). Dates before 明治 have no era (empty name, western year).
struct Era {
  std::string name;  // "令和"
  std::string letter;  // "R"
  int year = 0;      // year within the era, 1-based
};
Era EraOf(const Date& date);

// Date formatting with the platform's date pattern letters:
//   yyyy four-digit year, yy two-digit year, m / mm month, d / dd day,
//   gg era name ("令和"), g era letter ("R"), ee two-digit year in the era, e year in the era,
//   text in double or single quotes is literal; '' inside a single-quoted part is nothing
//   (so "gg''ee" is the era name directly followed by the era year); other characters literal.
std::string FormatDateTime(std::string_view pattern, const Date& date);

// A date typed by a user: western "2025/4/1", "2025-04-01", "20250401"; era forms with the era's
// letter or name, "R7/4/1", "R07.04.01", "令和7年4月1日" (a year within the era is checked against
// the era's first day). Nullopt for anything else or a day that does not exist.
std::optional<Date> ParseDateText(std::string_view text);

}  // namespace y5::text
