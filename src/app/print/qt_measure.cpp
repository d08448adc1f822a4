#include "print/qt_measure.h"

#include <QFontMetricsF>

#include "print/font_map.h"

namespace y5::print {

double QtTextMeasure::widthMm(std::string_view utf8, const report::Font& font) const {
  // Measured at a large pixel size and scaled: the metrics of small sizes are rounded.
  constexpr double kPixels = 1000;
  QFont f = ToQFont(font);
  f.setPixelSize(static_cast<int>(kPixels));
  QFontMetricsF m(f);
  const double em = font.size * report::kMmPerPoint;
  return m.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) / kPixels *
         em;
}

}  // namespace y5::print
