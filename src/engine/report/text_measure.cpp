/*
 * Estimates text widths in millimetres by counting each code point as one em or half an em, and
 * wraps text to a width one character at a time. Measuring and splitting share a lenient UTF-8
 * decoder, so both see the same characters.
 */
#include "report/text_measure.h"

#include <cstdint>

namespace y5::report {
namespace {

// Decodes the code point starting at s[i] and advances i; invalid bytes count as one narrow char.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte decides the length; a stray continuation byte or invalid lead byte counts as one
  // byte.
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off at the end of the text also reads as a single byte, whose value is returned
  // as it is.
  if (i + len > s.size()) len = 1;
  char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

bool IsWide(char32_t cp) {
  if (cp < 0x1100) return false;
  if (cp >= 0xFF61 && cp <= 0xFF9F) return false;  // half-width katakana
  // Most of the General Punctuation block is narrow; the hyphen, the dashes, quotes and ellipsis
  // from 0x2015 to 0x2026, and the per-mille sign are wide.
  if (cp >= 0x2000 && cp <= 0x206F) return cp == 0x2010 || (cp >= 0x2015 && cp <= 0x2026) || cp == 0x2030;
  return true;
}

}  // namespace

double EstimateMeasure::widthMm(std::string_view utf8, const Font& font) const {
  // At 9 points an em is 3.175 mm, so "ABあ" measures 1.5875 + 1.5875 + 3.175 = 6.35 mm.
  double em = font.size * kMmPerPoint;
  double w = 0;
  for (std::size_t i = 0; i < utf8.size();) w += IsWide(NextCodePoint(utf8, i)) ? em : em / 2;
  return w;
}

const TextMeasure& DefaultMeasure() {
  static const EstimateMeasure measure;
  return measure;
}

double LineHeightMm(const Font& font) {
  // Example: 9 points gives 3.81 mm.
  return font.size * kMmPerPoint * 1.2;
}

std::vector<std::string> SplitChars(std::string_view utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t start = i;
    NextCodePoint(utf8, i);
    out.emplace_back(utf8.substr(start, i - start));
  }
  return out;
}

std::vector<std::string> WrapText(std::string_view utf8, double widthMm, const Font& font,
                                  const TextMeasure& measure) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // The `<=` lets a text ending in a line break, or an empty text, yield a final empty line.
  while (pos <= utf8.size()) {
    std::size_t nl = utf8.find('\n', pos);
    std::string_view para =
        utf8.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // Lets CR LF breaks wrap like LF breaks.
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    std::string line;
    for (const std::string& ch : SplitChars(para)) {
      // The whole line is remeasured with each added character; at 5 mm and 9 points one kana fits
      // per line, so "あいう" gives three lines.
      if (!line.empty() && measure.widthMm(line + ch, font) > widthMm) {
        lines.push_back(std::move(line));
        line.clear();
      }
      line += ch;
    }
    lines.push_back(std::move(line));
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return lines;
}

}  // namespace y5::report
