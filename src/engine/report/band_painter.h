#pragma once

#include <string>
#include <vector>

#include "report/display_list.h"
#include "report/layout.h"
#include "report/text_measure.h"

namespace y5::report {

// Geometry of one band at one place on a page. The texts are already resolved (one per cell,
// empty for a hidden cell); this part only decides where things go.
struct BandPlacement {
  const Band& band;
  const BandFormat& format;
  const std::vector<std::string>& texts;
  const TextMeasure& measure;
};

// The height the band takes: the format's height, grown when a wrapped cell needs more lines.
double BandHeight(const BandPlacement& p);

// Adds the band's fills, texts and rules to the page, with its top at `top` and its left edge at
// `left`; `width` is the width of the shading, `height` what BandHeight gave.
void PaintBand(const BandPlacement& p, double left, double top, double width, double height, Page& page);

}  // namespace y5::report
