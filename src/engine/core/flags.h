#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace y5 {

// Account flags are compared as their decimal text: a blank flag is "", and "10" sorts before "3".
using Flag = std::optional<std::int64_t>;

std::string flagText(const Flag& f);
// True when the flag's text equals `text` ("" matches a blank flag only).
bool flagIs(const Flag& f, std::string_view text);
// Text comparison of two flags, as the original string comparison: <0, 0, >0.
int flagCompare(const Flag& a, std::string_view text);
// "between lo and hi" in text order, both ends included.
bool flagBetween(const Flag& f, std::string_view lo, std::string_view hi);
// "between lo and hi" as numbers, both ends included; a blank flag lies in no range. Only the
// link-number ranges of FlgH compare this way (a link 3 is not between 21 and 49).
bool flagInRange(const Flag& f, std::int64_t lo, std::int64_t hi);

}  // namespace y5
