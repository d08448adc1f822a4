/*
 * Account flags compare as decimal text, with a blank flag as "". flagCompare of 10 against "3"
 * gives -1, since '1' sorts before '3'. flagInRange alone compares numbers and refuses a blank
 * flag.
 */
#include "core/flags.h"

namespace y5 {

std::string flagText(const Flag& f) { return f ? std::to_string(*f) : std::string(); }

bool flagIs(const Flag& f, std::string_view text) { return flagText(f) == text; }

int flagCompare(const Flag& a, std::string_view text) {
  int c = std::string_view(flagText(a)).compare(text);
  // Reduces the string comparison to exactly -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool flagBetween(const Flag& f, std::string_view lo, std::string_view hi) {
  return flagCompare(f, lo) >= 0 && flagCompare(f, hi) <= 0;
}

bool flagInRange(const Flag& f, std::int64_t lo, std::int64_t hi) {
  return f && *f >= lo && *f <= hi;
}

}  // namespace y5
