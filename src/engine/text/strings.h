#pragma once

#include <optional>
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
// The detail schedules' form of a double name: what follows the first "／", indented by one
// half-width space for each CP932 byte the part before it reaches beyond the fourth (a text
// without "／" comes back unchanged).
std::string IndentedNameAfterSlash(std::string_view text);

// A print dialog's number box: half-width digits only (an optional minus sign when
// `signedValue`), at most six of them; nullopt otherwise.
std::optional<int> WholeNumberText(std::string_view text, bool signedValue = false);

}  // namespace y5::text
