#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/style.h"

namespace y5::report {

inline constexpr double kMmPerPoint = 25.4 / 72.0;

// Width of a text in a font, for wrapping and shrinking. The printer side can supply the real
// metrics of the installed faces; the default estimate keeps layouts (and their tests)
// independent of what fonts a machine has.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual double widthMm(std::string_view utf8, const Font& font) const = 0;
};

// Full-width characters one em wide, the others half an em: true of the Japanese faces' kana, kanji
// and digits, and close enough for Latin letters.
class EstimateMeasure : public TextMeasure {
 public:
  double widthMm(std::string_view utf8, const Font& font) const override;
};
const TextMeasure& DefaultMeasure();

// Height of one line of text in a font (1.2 em).
double LineHeightMm(const Font& font);

// The characters (code points) of a UTF-8 text, each as its own UTF-8 string.
std::vector<std::string> SplitChars(std::string_view utf8);

// Lines of a text wrapped to a width: at line breaks, and else at the last character that fits
// (Japanese text has no spaces to break at). A single character wider than the width gets a line
// of its own.
std::vector<std::string> WrapText(std::string_view utf8, double widthMm, const Font& font,
                                  const TextMeasure& measure);

}  // namespace y5::report
