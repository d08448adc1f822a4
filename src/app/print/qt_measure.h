#pragma once

#include "report/text_measure.h"

namespace y5::print {

// Text widths from the faces the renderer will really use, for layouts laid out for printing
// (Layout::measure). Needs a QGuiApplication.
class QtTextMeasure : public report::TextMeasure {
 public:
  double widthMm(std::string_view utf8, const report::Font& font) const override;
};

}  // namespace y5::print
