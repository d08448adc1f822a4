/*
 * Date wraps std::chrono year_month_day. Serial numbers are days since 1970-01-01, taken through
 * sys_days. Day and year steps are checked against the serials or years of 0001-01-01 and
 * 9999-12-31 before any Date is formed, and a step out of range throws DateRangeError naming the
 * date and the step.
 */
#include "core/date.h"

#include <ctime>
#include <fmt/format.h>

namespace y5 {

using namespace std::chrono;

std::optional<Date> Date::fromYmd(int y, int m, int d) {
  // Rough bounds first; year_month_day::ok then refuses days that do not exist in the month, such
  // as 2025-02-29.
  if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1 || y > 9999) return std::nullopt;
  year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                     std::chrono::day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return std::nullopt;
  return Date(ymd);
}

std::optional<Date> Date::parse(std::string_view text) {
  int parts[3] = {0, 0, 0};
  int count[3] = {0, 0, 0};
  int p = 0;
  char sep = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // The year may have up to four digits, month and day up to two: "2025-4-1" passes,
      // "02025-04-01" is refused.
      if (++count[p] > (p == 0 ? 4 : 2)) return std::nullopt;
      parts[p] = parts[p] * 10 + (c - '0');
    } else if ((c == '-' || c == '/') && p < 2 && (sep == 0 || sep == c)) {
      sep = c;
      ++p;
    } else {
      return std::nullopt;
    }
  }
  // The year needs exactly four digits, so "25-04-01" is refused, and "2025--01" fails for its
  // empty month.
  if (p != 2 || count[0] != 4 || count[1] == 0 || count[2] == 0) return std::nullopt;
  return fromYmd(parts[0], parts[1], parts[2]);
}

namespace {

// Serial numbers of 0001-01-01 and 9999-12-31.
constexpr int kFirstSerial =
    static_cast<int>(sys_days{std::chrono::year{1} / 1 / 1}.time_since_epoch().count());
constexpr int kLastSerial =
    static_cast<int>(sys_days{std::chrono::year{9999} / 12 / 31}.time_since_epoch().count());

[[noreturn]] void outOfRange(const std::string& what) {
  throw DateRangeError(
      fmt::format("日付の計算（{}）が扱える範囲（0001/01/01～9999/12/31）を超えます。", what));
}

}  // namespace

Date Date::fromSerial(int days) {
  if (days < kFirstSerial || days > kLastSerial) outOfRange(fmt::format("1970/01/01 から {} 日", days));
  return Date(year_month_day{sys_days{std::chrono::days{days}}});
}

Date Date::addDays(int days) const {
  // Adding in long long keeps serial plus days from overflowing int before the range check.
  const long long target = static_cast<long long>(serial()) + days;
  if (target < kFirstSerial || target > kLastSerial) outOfRange(fmt::format("{} の {:+} 日", slash(), days));
  return fromSerial(static_cast<int>(target));
}

Date Date::today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return *fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

int Date::serial() const { return static_cast<int>(sys_days{ymd_}.time_since_epoch().count()); }

std::string Date::iso() const { return fmt::format("{:04}-{:02}-{:02}", year(), month(), day()); }
std::string Date::slash() const { return fmt::format("{:04}/{:02}/{:02}", year(), month(), day()); }

Date Date::addYears(int years) const {
  const long long y = static_cast<long long>(year()) + years;
  if (y < 1 || y > 9999) outOfRange(fmt::format("{} の {:+} 年", slash(), years));
  if (auto d = fromYmd(static_cast<int>(y), month(), day())) return *d;
  // Only February 29 going to a common year fails the first try: 2024-02-29 plus one year gives
  // 2025-02-28.
  return *fromYmd(static_cast<int>(y), month(), day() - 1);  // Feb 29 -> Feb 28
}

}  // namespace y5
