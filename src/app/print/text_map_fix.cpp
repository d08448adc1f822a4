/*
 * Records, per font family, which UTF-16 units were drawn, then patches the character maps of a
 * written PDF so that each glyph points back to a character that was really drawn. Call noteText
 * for every drawn run before calling apply. apply reads the whole file, builds an alias table from
 * the recorded faces, rewrites the four-digit destinations in every bfrange and bfchar section,
 * and writes the file back only when a byte changed. A replacement always has four hex digits, so
 * the file keeps its length.
 */
#include "print/text_map_fix.h"

#include <QFont>
#include <QRawFont>
#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace y5::print {
namespace {

// One flag, and one glyph slot, for each UTF-16 unit from 0x0000 to 0xFFFF; the two halves of a
// surrogate pair count as separate units.
constexpr std::size_t kUnits = 0x10000;

// For each code point sharing a glyph with a drawn character but not drawn itself: that character.
std::unordered_map<char16_t, char16_t> Aliases(const QHash<QString, std::vector<bool>>& drawn) {
  std::unordered_map<char16_t, char16_t> alias;
  // The whole range as one QChar array, so that a single glyphIndexesForChars call finds the glyph
  // of every unit in this face.
  std::vector<QChar> all(kUnits);
  for (std::size_t u = 0; u < kUnits; ++u) all[u] = QChar(static_cast<char16_t>(u));
  for (auto it = drawn.begin(); it != drawn.end(); ++it) {
    // The face is found by its family name alone; a family that gives no valid raw font adds no
    // aliases.
    QRawFont raw = QRawFont::fromFont(QFont(it.key()));
    if (!raw.isValid()) continue;
    std::vector<quint32> glyphs(kUnits);
    int n = static_cast<int>(kUnits);
    if (!raw.glyphIndexesForChars(all.data(), n, glyphs.data(), &n)) continue;
    std::unordered_map<quint32, char16_t> byGlyph;
    const auto& used = it.value();
    for (std::size_t u = 0; u < kUnits; ++u) {
      // Glyph 0 is left out. emplace keeps the first entry, so when two drawn units share a glyph,
      // the lower unit stands for it.
      if (used[u] && glyphs[u] != 0) byGlyph.emplace(glyphs[u], static_cast<char16_t>(u));
    }
    // For example, if drawn unit A and undrawn unit B both map to glyph 37, B is aliased to A.
    // Faces are visited in QHash order, and the first face that aliases a unit wins.
    for (std::size_t u = 0; u < kUnits; ++u) {
      if (used[u] || glyphs[u] == 0) continue;
      auto g = byGlyph.find(glyphs[u]);
      if (g != byGlyph.end()) alias.emplace(static_cast<char16_t>(u), g->second);
    }
  }
  return alias;
}

// Returns -1 for a byte that is not a hex digit, so the caller can reject that token.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Rewrites the 4-digit destination values of one bfrange/bfchar section.
void FixSection(std::string& data, std::size_t begin, std::size_t end, bool ranges,
                const std::unordered_map<char16_t, char16_t>& alias) {
  std::size_t line = begin;
  while (line < end) {
    // find returns npos past the last newline, and min clips it to the section end, so the last
    // line also ends at `end`.
    std::size_t eol = std::min(data.find('\n', line), end);
    // In a bfrange line only the values inside [ ] are characters; in a bfchar line the second.
    std::size_t from = ranges ? data.find('[', line) : data.find('>', line);
    // A bfrange line without `[` (the plain <lo> <hi> <start> form) fails this test, and its
    // destination is left unchanged.
    if (from != std::string::npos && from < eol) {
      // Every `<` on the line after `from` starts a candidate. Only exactly four hex digits
      // followed by `>` count, so a longer token such as <00410042> fails the check at p+5.
      for (std::size_t p = data.find('<', from); p != std::string::npos && p + 5 < eol + 1;
           p = data.find('<', p + 1)) {
        if (p + 5 >= data.size() || data[p + 5] != '>') continue;
        int v = 0;
        bool ok = true;
        for (int k = 1; k <= 4; ++k) {
          int h = HexValue(data[p + static_cast<std::size_t>(k)]);
          ok = ok && h >= 0;
          // Big-endian accumulation: <00E9> gives 0xE9. A bad digit adds -1, but `ok` then rejects
          // the token.
          v = v * 16 + h;
        }
        if (!ok) continue;
        auto a = alias.find(static_cast<char16_t>(v));
        if (a == alias.end()) continue;
        static const char* digits = "0123456789ABCDEF";
        // Digits are written from the last position backwards, so an alias of 0x1234 writes `4` at
        // p+4 and then `3`, `2` and `1`. The token stays four digits long.
        for (int k = 0; k < 4; ++k)
          data[p + 4 - static_cast<std::size_t>(k)] = digits[(a->second >> (4 * k)) & 0xF];
      }
    }
    line = eol + 1;
  }
}

}  // namespace

void TextMapFix::noteText(const QString& family, const QString& text) {
  auto it = drawn_.find(family);
  // The first text of a family allocates its 65536 flags; later calls for that family only set
  // flags.
  if (it == drawn_.end()) it = drawn_.insert(family, std::vector<bool>(kUnits, false));
  auto& used = it.value();
  for (QChar c : text) used[c.unicode()] = true;
}

void TextMapFix::apply(const std::filesystem::path& pdf) const {
  // With nothing recorded, the file is not opened at all.
  if (drawn_.isEmpty()) return;
  std::string data;
  {
    std::ifstream in(pdf, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the PDF file " + pdf.string());
    std::ostringstream s;
    s << in.rdbuf();
    data = s.str();
  }
  const auto alias = Aliases(drawn_);
  // This copy lets an unchanged file be left untouched.
  const std::string original = data;
  for (bool ranges : {true, false}) {
    const std::string open = ranges ? "beginbfrange" : "beginbfchar";
    const std::string close = ranges ? "endbfrange" : "endbfchar";
    for (std::size_t p = data.find(open); p != std::string::npos; p = data.find(open, p + 1)) {
      std::size_t e = data.find(close, p);
      // A begin marker with no matching end stops the scan for that kind of section.
      if (e == std::string::npos) break;
      FixSection(data, p + open.size(), e, ranges, alias);
    }
  }
  if (data == original) return;
  std::ofstream out(pdf, std::ios::binary | std::ios::trunc);
  out << data;
  if (!out) throw std::runtime_error("cannot write the PDF file " + pdf.string());
}

}  // namespace y5::print
