/*
 * Tests where EraOf switches eras, how FormatDateTime expands era, year, month and day codes and
 * quoted literals, that it refuses month and day names, and which western and era forms
 * ParseDateText accepts.
 */
#include "text/era_date.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace y5::text {
namespace {

// The result is dereferenced without a check, so only valid dates appear in these tests.
Date D(int y, int m, int d) {
  return *Date::fromYmd(y, m, d);
}

// Each era starts on its first day at year 1. A date before the first era gets an empty name and
// letter, and its western year.
TEST(EraOf, ChangesOnTheFirstDayOfEachEra) {
  struct Case {
    Date date;
    const char* name;
    const char* letter;
    int year;
  } cases[] = {
      {D(1868, 1, 24), "", "", 1868},   {D(1868, 1, 25), "明治", "M", 1},   {D(1912, 7, 29), "明治", "M", 45},
      {D(1912, 7, 30), "大正", "T", 1}, {D(1926, 12, 24), "大正", "T", 15}, {D(1926, 12, 25), "昭和", "S", 1},
      {D(1989, 1, 7), "昭和", "S", 64}, {D(1989, 1, 8), "平成", "H", 1},    {D(2019, 4, 30), "平成", "H", 31},
      {D(2019, 5, 1), "令和", "R", 1},  {D(2025, 4, 1), "令和", "R", 7},
  };
  for (const Case& c : cases) {
    Era e = EraOf(c.date);
    EXPECT_EQ(e.name, c.name) << c.date.iso();
    EXPECT_EQ(e.letter, c.letter) << c.date.iso();
    EXPECT_EQ(e.year, c.year) << c.date.iso();
  }
}

// Here gg prints the era name, g its letter, ee a two-digit era year and e the plain era year.
// Codes work in upper case too. Text in double or single quotes is copied as is, and a date before
// the first era prints its western year.
TEST(FormatDateTime, Patterns) {
  struct Case {
    const char* pattern;
    Date date;
    const char* out;
  } cases[] = {
      {"gg''ee' 年度", D(2025, 4, 1), "令和07 年度"},
      {"\"(自)\"ggee\"年\"m\"月\"d\"日\"", D(2025, 4, 1), "(自)令和07年4月1日"},
      {"yyyy'年'm'月'd'日'", D(2025, 4, 1), "2025年4月1日"},
      {" m", D(2025, 4, 1), " 4"},
      {"yyyy/mm/dd", D(2025, 4, 1), "2025/04/01"},
      {"yy/m/d", D(2005, 12, 31), "05/12/31"},
      {"ggee", D(2019, 4, 30), "平成31"},
      {"ggee", D(2019, 5, 1), "令和01"},
      {"gge", D(2019, 5, 1), "令和1"},
      {"gee.mm.dd", D(1989, 1, 7), "S64.01.07"},
      {"GGEE", D(1926, 12, 25), "昭和01"},
      {"'yyyy'yyyy", D(2025, 4, 1), "yyyy2025"},
      {"\"it's\" d", D(2025, 4, 9), "it's 9"},
      {"ggee", D(1868, 1, 1), "1868"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTime(c.pattern, c.date), c.out) << c.pattern;
  }
}

// Patterns asking for month or day names, such as mmm or dddd, throw instead of printing anything.
TEST(FormatDateTime, RefusesMonthAndDayNames) {
  EXPECT_THROW(FormatDateTime("mmm", D(2025, 4, 1)), std::invalid_argument);
  EXPECT_THROW(FormatDateTime("dddd", D(2025, 4, 1)), std::invalid_argument);
}

}  // namespace
}  // namespace y5::text

namespace y5::text {
namespace {

// An era form must fall inside its era: R1/4/30 is before 2019-05-01, and H32 is past the last
// Heisei year. Impossible dates, two-digit western years, a missing day, leading text and an empty
// string are all refused.
TEST(ParseDateText, WesternAndEraForms) {
  struct Case {
    const char* in;
    const char* iso;  // nullptr: refused
  } cases[] = {
      {"2025/4/1", "2025-04-01"},   {"2025-04-01", "2025-04-01"}, {"20250401", "2025-04-01"},
      {"R7/4/1", "2025-04-01"},     {"r07.04.01", "2025-04-01"},  {"令和7年4月1日", "2025-04-01"},
      {"H31/4/30", "2019-04-30"},   {"R1/4/30", nullptr},         {"H32/1/1", nullptr},
      {"2025/2/29", nullptr},       {"25/4/1", nullptr},          {"2025/4", nullptr},
      {"x2025/4/1", nullptr},       {"", nullptr},
  };
  for (const Case& c : cases) {
    auto d = ParseDateText(c.in);
    if (c.iso) {
      ASSERT_TRUE(d) << c.in;
      EXPECT_EQ(d->iso(), c.iso) << c.in;
    } else {
      EXPECT_FALSE(d) << c.in;
    }
  }
}

}  // namespace
}  // namespace y5::text
