/*
 * Maps dates to Japanese eras and back. A fixed table of era first days, newest first, drives
 * EraOf, the era fields of FormatDateTime and the era check in ParseDateText. FormatDateTime walks
 * the pattern once: each run of one letter becomes a date field, and quoted or other text is
 * copied as it is. It looks up the era only when a 'g' or 'e' run asks for it. ParseDateText
 * splits the text into an optional era and three digit runs, then checks that the day exists and,
 * for era forms, that it lies within that era.
 */
#include "text/era_date.h"

#include <fmt/format.h>

#include <array>
#include <vector>
#include <stdexcept>

namespace y5::text {
namespace {

// One era's first day in the western calendar, with its name and one-letter mark.
struct EraStart {
  int year, month, day;
  const char* name;
  const char* letter;
};

// Newest first, so the first start on or before a date is its era.
constexpr std::array<EraStart, 5> kEras = {{
    {2019, 5, 1, "令和", "R"},
    {1989, 1, 8, "平成", "H"},
    {1926, 12, 25, "昭和", "S"},
    {1912, 7, 30, "大正", "T"},
    {1868, 1, 25, "明治", "M"},
}};

// Compares year, then month, then day, so 1989-01-08 counts as within 平成 but 1989-01-07 does not.
bool onOrAfter(const Date& d, const EraStart& e) {
  if (d.year() != e.year) return d.year() > e.year;
  if (d.month() != e.month) return d.month() > e.month;
  return d.day() >= e.day;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// The first start the date reaches is its era. For example, 2019-04-30 misses 令和 and gets 平成 year
// 2019 - 1989 + 1 = 31. Dates before the oldest start fall through to empty names and the western
// year.
Era EraOf(const Date& date) {
  for (const EraStart& e : kEras) {
    if (onOrAfter(date, e)) return {e.name, e.letter, date.year() - e.year + 1};
  }
  return {"", "", date.year()};
}

std::string FormatDateTime(std::string_view pattern, const Date& date) {
  std::string out;
  Era era;
  bool eraKnown = false;
  auto eraOf = [&]() -> const Era& {
    if (!eraKnown) {
      era = EraOf(date);
      eraKnown = true;
    }
    return era;
  };
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '"' || c == '\'') {
      // An unclosed quote runs to the end of the pattern.
      std::size_t close = pattern.find(c, i + 1);
      if (close == std::string_view::npos) close = pattern.size();
      out += pattern.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    char letter = lower(c);
    if (letter != 'y' && letter != 'm' && letter != 'd' && letter != 'g' && letter != 'e') {
      out += c;
      ++i;
      continue;
    }
    // Counts how often the same letter repeats, ignoring case; the count picks the form. For
    // 2025-04-01, "ee" gives "07" and "e" gives "7".
    std::size_t run = 1;
    while (i + run < pattern.size() && lower(pattern[i + run]) == letter) ++run;
    switch (letter) {
      case 'y':
        // One or two y's give the last two digits (2025 gives "25"); three or more give all four.
        out += run <= 2 ? fmt::format("{:02}", date.year() % 100) : fmt::format("{:04}", date.year());
        break;
      case 'm':
      case 'd': {
        if (run > 2) {
          throw std::invalid_argument(
              fmt::format("date pattern \"{}\": \"{}\" (names of months and days) is not supported", pattern,
                          pattern.substr(i, run)));
        }
        int v = letter == 'm' ? date.month() : date.day();
        out += run == 2 ? fmt::format("{:02}", v) : fmt::format("{}", v);
        break;
      }
      case 'g':
        out += run == 1 ? eraOf().letter : eraOf().name;
        break;
      case 'e':
        out += run == 1 ? fmt::format("{}", eraOf().year) : fmt::format("{:02}", eraOf().year);
        break;
    }
    i += run;
  }
  return out;
}

std::optional<Date> ParseDateText(std::string_view text) {
  // Split into the era (letter or name, may be absent) and up to three runs of digits.
  std::string_view rest = text;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  const EraStart* era = nullptr;
  // Each era is tried by name, then by its letter in either case. The first match ends the search,
  // so "r7/4/1" reads as 令和.
  for (const EraStart& e : kEras) {
    std::string_view name(e.name);
    if (rest.substr(0, name.size()) == name) {
      era = &e;
      rest.remove_prefix(name.size());
      break;
    }
    if (!rest.empty() && lower(rest.front()) == lower(e.letter[0])) {
      era = &e;
      rest.remove_prefix(1);
      break;
    }
  }
  std::vector<std::string> parts;
  std::string cur;
  for (std::size_t i = 0; i < rest.size();) {
    unsigned char c = static_cast<unsigned char>(rest[i]);
    if (c >= '0' && c <= '9') {
      cur += static_cast<char>(c);
      ++i;
      continue;
    }
    if (!cur.empty()) parts.push_back(cur);
    cur.clear();
    // Separators: / - . and the multi-byte 年 月 日.
    if (c == '/' || c == '-' || c == '.') {
      ++i;
    } else if (rest.substr(i, 3) == "年" || rest.substr(i, 3) == "月" || rest.substr(i, 3) == "日") {
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  // With no era, a single eight-digit run is read as yyyymmdd: "20250401" becomes 2025, 04, 01.
  if (!era && parts.size() == 1 && parts[0].size() == 8) {
    parts = {parts[0].substr(0, 4), parts[0].substr(4, 2), parts[0].substr(6, 2)};
  }
  if (parts.size() != 3) return std::nullopt;
  for (const auto& p : parts) {
    if (p.size() > 4) return std::nullopt;
  }
  int y = std::stoi(parts[0]), m = std::stoi(parts[1]), d = std::stoi(parts[2]);
  if (era) {
    // An era year has one or two digits and is at least 1: "R07" gives 2019 + 7 - 1 = 2025. A
    // western year needs exactly four digits.
    if (y < 1 || parts[0].size() > 2) return std::nullopt;
    y = era->year + y - 1;
  } else if (parts[0].size() != 4) {
    return std::nullopt;
  }
  auto date = Date::fromYmd(y, m, d);
  if (!date) return std::nullopt;
  if (era) {
    // The day must belong to that era (令和1年4月1日 is still 平成).
    EraStart e = *era;
    Date first = *Date::fromYmd(e.year, e.month, e.day);
    if (*date < first) return std::nullopt;
    // Eras ahead of this one in the table are later eras, and a date reaching any of their starts
    // is rejected. So "H31/5/1" (2019-05-01, already 令和) gives nullopt.
    for (const EraStart& later : kEras) {
      if (&later == era) break;
      if (*date >= *Date::fromYmd(later.year, later.month, later.day)) return std::nullopt;
    }
  }
  return date;
}

}  // namespace y5::text
