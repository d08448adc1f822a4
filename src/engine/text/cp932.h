#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace y5::text {

// Text inside the program is UTF-8; files exchanged with other programs are CP932 (Windows-31J).
// Byte rules ("40 bytes") count the CP932 form.

class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Input methods outside Windows type a few characters as the Unicode look-alikes of CP932's own:
// U+301C 〜, U+2212 −, U+2016 ‖, U+00A2 ¢, U+00A3 £, U+00AC ¬ and U+2014 —, where CP932 has U+FF5E ～,
// U+FF0D －, U+2225 ∥, U+FFE0 ￠, U+FFE1 ￡, U+FFE2 ￢ and U+2015 ―. The text with each of these
// replaced by its CP932 form (everything else unchanged); typed and imported text is checked and
// stored in this form. The functions below read the look-alikes as their CP932 forms too.
std::string ToCp932Form(std::string_view utf8);

// UTF-8 -> CP932 bytes. Throws EncodingError naming the first character CP932 cannot hold.
std::string toCp932(std::string_view utf8);
// The same, appended to `out` (which is left as it was when it throws).
void AppendCp932(std::string_view utf8, std::string& out);
// CP932 bytes -> UTF-8. Throws EncodingError on bytes that are not valid CP932.
std::string fromCp932(std::string_view cp932);
// True when every character of the text can be written in CP932.
bool fitsCp932(std::string_view utf8);
// The first character CP932 cannot hold, or empty when the whole text fits.
std::string firstNonCp932(std::string_view utf8);
// Length of the CP932 form in bytes (a character CP932 cannot hold counts 2).
std::size_t cp932Length(std::string_view utf8);
// The longest leading part of the text whose CP932 form has at most maxBytes bytes; never splits
// a character (a double-byte character that would straddle the limit is dropped whole).
std::string cutToBytes(std::string_view utf8, std::size_t maxBytes);

}  // namespace y5::text
