#pragma once

#include <string>
#include <string_view>

namespace y5::text {

// Removes every half-width space and every full-width space (U+3000).
std::string StripSpaces(std::string_view text);
// The same, character by character, for UTF-16 text (Qt's QString holds UTF-16).
std::u16string StripSpacesWide(std::u16string_view text);
// For double names written "A／B" (U+FF0F): the text's spaces (half-width ones first, then
// full-width ones, in order) followed by at most 100 CP932 bytes of what follows the first "／".
// A text without "／" comes back unchanged.
std::string NameAfterSlash(std::string_view text);
// For the detail schedules' double names "A／B": what follows the first "／", after p − 5
// half-width blanks, p being the 1-based CP932 byte position of the "／" (no blanks when p − 5 is
// below 1), so B stands about where A's text began. A text without "／" comes back unchanged.
std::string IndentAfterSlash(std::string_view text);

}  // namespace y5::text
