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
  // A band cut over pages: texts that do not wrap stay in the box the layout gave them instead of
  // following the stretched band, so a caption stands beside the first lines of its text.
  bool textsAtDesignedBox = false;
};

// The height the band takes: the format's height, grown when a wrapped cell needs more lines.
double BandHeight(const BandPlacement& p);

// Adds the band's fills, texts and rules to the page, with its top at `top` and its left edge at
// `left`; `width` is the width of the shading, `height` what BandHeight gave.
void PaintBand(const BandPlacement& p, double left, double top, double width, double height, Page& page);

// A band taller than the space left on its page, painted once and handed out in parts. It may be
// cut only where no text line is cut: between the lines of its wrapped cells or in blank space.
class SplitBand {
 public:
  SplitBand(const BandPlacement& p, double width, double height);

  double height() const { return height_; }
  // Where a part starting at `from` ends when it may reach down to `limit`: below its last whole
  // line; `from` when not one line fits (the caller then moves the band or clips the line).
  double cutBefore(double from, double limit) const;
  // Where the part after a cut at `cut` begins: at the next line, so a continuation starts with
  // text and not with the blank space the cut fell in. A line cut through (taller than a page) is
  // not printed again.
  double nextPartStart(double cut) const;
  // Where the first part must reach at least: its first two lines (all of them when fewer).
  double firstPartEnd() const { return firstPartEnd_; }
  // Adds the part [from, to] of the band with that part's top at `top`. A line that reaches below
  // `to` (only when a single line is taller than the space) is clipped at the part's end.
  void paintPart(double from, double to, double left, double top, Page& page) const;

 private:
  struct Span {
    double top, bottom;
  };
  Span extentOf(const TextItem& t) const;

  Page painted_;             // the whole band with its top left corner at 0, 0
  std::vector<Span> lines_;  // vertical extents of the texts, overlapping ones merged, top down
  double height_;
  double firstPartEnd_;
};

}  // namespace y5::report
