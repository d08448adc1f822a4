/*
 * Splits one comma-text line into items and builds the quoted form of a single value.
 * SplitCommaText walks the line once with a byte index and, for each item, takes either the quoted
 * branch or the bare branch. The text that QuoteCommaText produces is exactly what the quoted
 * branch reads back.
 */
#include "text/comma_text.h"

#include <fmt/format.h>

#include <stdexcept>

namespace y5::text {
namespace {

// Half-width space and control characters; bytes of multi-byte UTF-8 characters are all >= 0x80.
bool isBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view line, std::size_t maxItems) {
  std::vector<std::string> items;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n && isBlank(line[i])) ++i;
  // Once maxItems items are collected the rest of the line is ignored, with no error.
  while (i < n && items.size() < maxItems) {
    std::string item;
    if (line[i] == '"') {
      std::size_t start = i++;
      for (;;) {
        if (i >= n) {
          // The position in the message is 1-based, so it points at the opening quote.
          throw std::invalid_argument(fmt::format(
              "comma text: the quoted item starting at byte {} has no closing quote: {}", start + 1, line));
        }
        if (line[i] == '"') {
          // A doubled quote adds one quote and stays inside the item; a single quote closes it.
          if (i + 1 < n && line[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += line[i++];
      }
    } else {
      std::size_t start = i;
      while (i < n && !isBlank(line[i]) && line[i] != ',') ++i;
      item.assign(line.substr(start, i - start));
    }
    items.push_back(std::move(item));
    while (i < n && isBlank(line[i])) ++i;
    if (i < n && line[i] == ',') {
      // For example, "a," gives the items "a" and "". Two commas in a row give an empty item
      // through the bare branch instead.
      if (i + 1 == n && items.size() < maxItems) items.emplace_back();
      ++i;
      while (i < n && isBlank(line[i])) ++i;
    }
  }
  return items;
}

std::string QuoteCommaText(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace y5::text
