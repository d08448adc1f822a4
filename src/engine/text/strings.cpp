/*
 * Space and name helpers for UTF-8 text. Space stripping scans bytes and matches U+3000 as its
 * whole byte sequence. The double-name helpers cut at the first full-width slash. WholeNumberText
 * checks a short digit string.
 */
#include "text/strings.h"

#include <algorithm>
#include <cstdint>

#include "text/cp932.h"

namespace y5::text {
namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";
constexpr std::string_view kFullWidthSlash = "\uFF0F";

}  // namespace

std::string StripSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text.substr(i, kIdeographicSpace.size()) == kIdeographicSpace) {
      i += kIdeographicSpace.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::u16string StripSpacesWide(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c != u' ' && c != u'\u3000') out += c;
  }
  return out;
}

std::string NameAfterSlash(std::string_view text) {
  std::size_t slash = text.find(kFullWidthSlash);
  if (slash == std::string_view::npos) return std::string(text);
  // The spaces keep the indentation the name had in its list.
  std::string half, full;
  // Spaces are gathered from the whole text, including the part after the slash, and put ahead of
  // the cut name.
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      half += ' ';
      ++i;
    } else if (text.substr(i, kIdeographicSpace.size()) == kIdeographicSpace) {
      full += kIdeographicSpace;
      i += kIdeographicSpace.size();
    } else {
      ++i;
    }
  }
  return half + full + cutToBytes(text.substr(slash + kFullWidthSlash.size()), 100);
}

std::string IndentedNameAfterSlash(std::string_view text) {
  const std::size_t slash = text.find(kFullWidthSlash);
  if (slash == std::string_view::npos) return std::string(text);
  // The slash's position counted in bytes from 1, as the schedules' names were cut.
  const std::size_t position = cp932Length(text.substr(0, slash)) + 1;
  // Example: "ABCDEF／x" has the slash at byte position 7, giving 2 spaces before "x". A part of
  // four bytes or fewer gives no indent.
  std::string out(position > 5 ? position - 5 : 0, ' ');
  out += text.substr(slash + kFullWidthSlash.size());
  return out;
}

std::optional<int> WholeNumberText(std::string_view text, bool signedValue) {
  std::size_t i = 0;
  const bool minus = signedValue && !text.empty() && text[0] == '-';
  if (minus) i = 1;
  // At most six digits keep n at or below 999999, so the int cannot overflow. An empty text or a
  // lone "-" gives nullopt, and a "-" without signedValue fails the digit check.
  if (i >= text.size() || text.size() - i > 6) return std::nullopt;
  int n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    n = n * 10 + (text[i] - '0');
  }
  return minus ? -n : n;
}

}  // namespace y5::text
