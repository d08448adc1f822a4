#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace y5::text {

// Splits one line by the comma-text rule:
// 1. leading blanks and control characters are skipped;
// 2. an item that begins with a double quote runs to the matching closing quote, "" inside
//    standing for one quote;
// 3. any other item runs up to the next comma, blank or control character (a blank therefore also
//    ends an unquoted item and the rest starts a new item);
// 4. after an item blanks are skipped and a comma ends the item; two commas in a row give an empty
//    item and a comma at the very end a final empty item.
// At most maxItems items are returned. Works on UTF-8 (blanks and quotes are ASCII).
// Throws std::invalid_argument when a quoted item has no closing quote.
std::vector<std::string> SplitCommaText(std::string_view line, std::size_t maxItems = 1000);

// The quoted form of a value for a comma-text line: wrapped in double quotes, quotes doubled.
std::string QuoteCommaText(std::string_view value);

}  // namespace y5::text
