#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace y5 {

// Date arithmetic whose result lies outside the years 1 to 9999 (a fiscal start of 9999-04-01 has
// no year end). The text names the date and the step, for the user.
class DateRangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A calendar date. A missing date is std::optional<Date>.
class Date {
 public:
  // Nullopt when the day does not exist (2025-02-29, month 13 ...).
  static std::optional<Date> fromYmd(int year, int month, int day);
  // "YYYY-MM-DD" or "YYYY/MM/DD"; month and day may have one digit. Nullopt otherwise.
  static std::optional<Date> parse(std::string_view text);
  // Days since 1970-01-01. Throws DateRangeError outside 0001-01-01 .. 9999-12-31.
  static Date fromSerial(int days);
  static Date today();  // local calendar date

  int year() const { return static_cast<int>(ymd_.year()); }
  int month() const { return static_cast<int>(static_cast<unsigned>(ymd_.month())); }
  int day() const { return static_cast<int>(static_cast<unsigned>(ymd_.day())); }
  int serial() const;  // days since 1970-01-01

  std::string iso() const;    // YYYY-MM-DD (the stored form)
  std::string slash() const;  // YYYY/MM/DD (the short date form of CSV files)

  // Both throw DateRangeError when the result leaves 0001-01-01 .. 9999-12-31.
  Date addDays(int days) const;
  // Same month and day `years` later; February 29 becomes February 28 in a common year.
  Date addYears(int years) const;

  friend bool operator==(const Date&, const Date&) = default;
  friend auto operator<=>(const Date& a, const Date& b) { return a.serial() <=> b.serial(); }

 private:
  explicit Date(std::chrono::year_month_day ymd) : ymd_(ymd) {}
  std::chrono::year_month_day ymd_;
};

}  // namespace y5
