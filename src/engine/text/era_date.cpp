#include "text/era_date.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>

namespace y5::text {
namespace {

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

bool onOrAfter(const Date& d, const EraStart& e) {
  if (d.year() != e.year) return d.year() > e.year;
  if (d.month() != e.month) return d.month() > e.month;
  return d.day() >= e.day;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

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
    std::size_t run = 1;
    while (i + run < pattern.size() && lower(pattern[i + run]) == letter) ++run;
    switch (letter) {
      case 'y':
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

}  // namespace y5::text
