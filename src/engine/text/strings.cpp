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

std::string IndentAfterSlash(std::string_view text) {
  const std::size_t slash = text.find(kFullWidthSlash);
  if (slash == std::string_view::npos) return std::string(text);
  const auto p = static_cast<std::int64_t>(cp932Length(text.substr(0, slash))) + 1;
  return std::string(static_cast<std::size_t>(std::max<std::int64_t>(p - 5, 0)), ' ') +
         std::string(text.substr(slash + kFullWidthSlash.size()));
}

}  // namespace y5::text
