/*
 * Turns a report band's cells into page items. Each cell's look is its own style with the band
 * format's entry for that cell laid over it. Its text becomes lines by splitting, wrapping or
 * shrinking. PaintBand adds band shading, cell fills, boxes, texts, frames and lines in that
 * order, so texts lie over fills and rules over texts. BandHeight grows the designed height to fit
 * wrapped cells, and cells reaching the band's bottom stretch to the painted height. SplitBand
 * paints a band once at the origin into a Page of its own, records where its text lines lie, and
 * then chooses cut points and copies any slice onto a real page, clipping boxes and rules to that
 * slice.
 */
#include "report/band_painter.h"

#include <algorithm>
#include <cmath>

namespace y5::report {
namespace {

// Tolerance in millimetres for comparing positions, so rounding does not decide whether two edges
// meet.
constexpr double kEps = 1e-6;
// Shrunk text never goes below this size in points.
constexpr double kMinShrinkPoints = 4.0;

// A cell reaching down to the band's designed bottom follows the band when it grows or shrinks,
// so row frames and shading stay whole.
RectMm CellBox(const Band& band, const Cell& cell, double height) {
  RectMm r = cell.box;
  // Only a cell whose bottom meets the designed bottom stretches. For example, with a band
  // designed 10 mm tall, a cell at y 6 with h 4 painted at height 14 gets h 8; a height above the
  // cell's top clamps h to 0.
  if (r.bottom() >= band.height - kEps) r.h = std::max(0.0, height - r.y);
  return r;
}

struct CellLook {
  Font font;
  Align align;
  unsigned frame;
  std::optional<Color> fill;
};

CellLook LookOf(const Cell& cell, const CellFormat* f) {
  CellLook look{cell.style.font, cell.style.align, cell.style.frame, cell.style.fill};
  if (f) {
    if (f->font) look.font = *f->font;
    if (f->align) look.align = *f->align;
    if (f->frame) look.frame = *f->frame;
    // The format's rules are added to whatever frame was chosen, so a format can add sides even
    // when it also replaces the frame.
    look.frame |= f->rules;
    if (f->fill) look.fill = *f->fill;
  }
  return look;
}

const CellFormat* FormatOf(const BandFormat& format, std::size_t i) {
  // A cell past the end of the format's list has no override and keeps its designed look.
  return i < format.cells.size() ? &format.cells[i] : nullptr;
}

// Always returns at least one line, and a trailing CR is removed from each. For example,
// "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (;;) {
    std::size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) return lines;
    pos = nl + 1;
  }
}

// The lines a cell prints and the height of each.
struct CellLines {
  std::vector<std::string> lines;
  double lineHeight = 0;
  Font font;
};

CellLines LinesOf(const Cell& cell, const CellLook& look, const std::string& text, const TextMeasure& m) {
  CellLines out{{}, LineHeightMm(look.font), look.font};
  double inner = std::max(0.0, cell.box.w - 2 * cell.style.padding);
  if (cell.style.vertical) {
    out.lines = SplitChars(text);
    out.lineHeight = look.font.size * kMmPerPoint * 1.05;
  } else if (cell.style.fit == Fit::Wrap) {
    out.lines = WrapText(text, inner, look.font, m);
  } else {
    out.lines = SplitLines(text);
    if (cell.style.fit == Fit::Shrink) {
      double widest = 0;
      for (const auto& l : out.lines) widest = std::max(widest, m.widthMm(l, look.font));
      // Shrinks only when the widest line overflows the padded width. For example, a 10 pt font,
      // 20 mm inside and a 40 mm widest line give 5 pt; a 100 mm line would give 2 pt, raised to
      // the 4 pt floor.
      if (widest > inner && widest > 0) {
        out.font.size = std::max(kMinShrinkPoints, look.font.size * inner / widest);
        out.lineHeight = LineHeightMm(out.font);
      }
    }
  }
  return out;
}

void AddFrame(const RectMm& r, unsigned sides, double width, Page& page) {
  if (sides == kAllSides) {  // one item instead of four lines: grids have many cells
    page.items.emplace_back(BoxItem{r, std::nullopt, width});
    return;
  }
  if (sides & kTop) page.items.emplace_back(LineItem{r.x, r.y, r.right(), r.y, width});
  if (sides & kBottom) page.items.emplace_back(LineItem{r.x, r.bottom(), r.right(), r.bottom(), width});
  if (sides & kLeft) page.items.emplace_back(LineItem{r.x, r.y, r.x, r.bottom(), width});
  if (sides & kRight) page.items.emplace_back(LineItem{r.right(), r.y, r.right(), r.bottom(), width});
}

void AddText(const Cell& cell, const CellLook& look, const CellLines& cl, const RectMm& box, Page& page) {
  const double pad = cell.style.padding;
  // Padding narrows the box only at the sides; the text's vertical place comes from the full box.
  RectMm inner{box.x + pad, box.y, std::max(0.0, box.w - 2 * pad), box.h};
  std::uint16_t font = page.fontIndex(cl.font);
  Align align = cell.style.vertical ? Align::Center : look.align;
  // A single line gets the whole box and the cell's own vertical alignment.
  if (cl.lines.size() == 1) {
    page.items.emplace_back(
        TextItem{inner, cl.lines[0], font, align, cell.style.valign, cell.style.underline, cell.style.color});
    return;
  }
  double block = cl.lineHeight * static_cast<double>(cl.lines.size());
  double y = box.y;
  // Several lines are placed as one block; the block's offset comes from the cell's vertical
  // alignment.
  if (cell.style.valign == VAlign::Middle) y += (box.h - block) / 2;
  if (cell.style.valign == VAlign::Bottom) y += box.h - block;
  // A block taller than the box starts at the box's top and runs past its bottom, never above it.
  y = std::max(y, box.y);
  for (const auto& line : cl.lines) {
    // Empty lines add no item but still take their height, so blank lines keep the lines after
    // them in place.
    if (!line.empty()) {
      page.items.emplace_back(TextItem{{inner.x, y, inner.w, cl.lineHeight},
                                       line,
                                       font,
                                       align,
                                       VAlign::Middle,
                                       cell.style.underline,
                                       cell.style.color});
    }
    y += cl.lineHeight;
  }
}

}  // namespace

// Only wrapping cells with text can raise the height, and never below the format's height. For
// example, a cell at y 2 wrapping into 3 lines of 4 mm needs 14, so a 10 mm format gives 14.
double BandHeight(const BandPlacement& p) {
  double h = p.format.height;
  for (std::size_t i = 0; i < p.band.cells.size(); ++i) {
    const Cell& cell = p.band.cells[i];
    if (cell.style.fit != Fit::Wrap || i >= p.texts.size() || p.texts[i].empty()) continue;
    CellLines cl = LinesOf(cell, LookOf(cell, FormatOf(p.format, i)), p.texts[i], p.measure);
    double needed = cell.box.y + cl.lineHeight * static_cast<double>(cl.lines.size());
    h = std::max(h, needed);
  }
  return h;
}

void PaintBand(const BandPlacement& p, double left, double top, double width, double height, Page& page) {
  const Band& band = p.band;
  // The format's shade replaces the band's own fill when it has one.
  auto shade = p.format.shade ? p.format.shade : band.fill;
  if (shade) page.items.emplace_back(BoxItem{{left, top, width, height}, shade, 0});

  std::vector<CellLook> looks;
  looks.reserve(band.cells.size());
  for (std::size_t i = 0; i < band.cells.size(); ++i)
    looks.push_back(LookOf(band.cells[i], FormatOf(p.format, i)));

  auto placed = [&](std::size_t i) {
    RectMm r = CellBox(band, band.cells[i], height);
    r.x += left;
    r.y += top;
    return r;
  };
  auto hidden = [&](std::size_t i) {
    const CellFormat* f = FormatOf(p.format, i);
    return f && f->hidden;
  };

  // Hidden cells lose their fill, text and frame; the band's boxes and lines are still added.
  for (std::size_t i = 0; i < band.cells.size(); ++i) {
    if (!hidden(i) && looks[i].fill) page.items.emplace_back(BoxItem{placed(i), looks[i].fill, 0});
  }
  for (const auto& b : band.boxes) {
    BoxItem moved = b;
    moved.box.x += left;
    moved.box.y += top;
    page.items.emplace_back(moved);
  }
  for (std::size_t i = 0; i < band.cells.size(); ++i) {
    if (hidden(i) || i >= p.texts.size() || p.texts[i].empty()) continue;
    const Cell& cell = band.cells[i];
    RectMm box = placed(i);
    // When the band is cut over pages, non-wrapping texts keep their designed box and do not move
    // with the stretched cell.
    if (p.textsAtDesignedBox && cell.style.fit != Fit::Wrap)
      box = {cell.box.x + left, cell.box.y + top, cell.box.w, cell.box.h};
    AddText(cell, looks[i], LinesOf(cell, looks[i], p.texts[i], p.measure), box, page);
  }
  for (std::size_t i = 0; i < band.cells.size(); ++i) {
    if (!hidden(i) && looks[i].frame)
      AddFrame(placed(i), looks[i].frame, band.cells[i].style.frameWidth, page);
  }
  for (const auto& l : band.lines) {
    page.items.emplace_back(LineItem{l.x1 + left, l.y1 + top, l.x2 + left, l.y2 + top, l.width, l.color});
  }
}

SplitBand::SplitBand(const BandPlacement& p, double width, double height) : height_(height) {
  BandPlacement anchored = p;
  anchored.textsAtDesignedBox = true;
  // The whole band is painted once at 0, 0 into painted_, and later parts are copied from it.
  PaintBand(anchored, 0, 0, width, height, painted_);
  std::vector<Span> spans;
  std::vector<double> lineEnds;  // of the wrapped lines: texts in boxes of one line's height
  for (const auto& item : painted_.items) {
    const auto* t = std::get_if<TextItem>(&item);
    if (!t) continue;
    spans.push_back(extentOf(*t));
    // Texts in boxes no taller than one line are the individual wrapped lines, and their bottoms
    // are kept for choosing the first part's end.
    if (t->box.h <= LineHeightMm(painted_.fontOf(*t)) + kEps) lineEnds.push_back(t->box.bottom());
  }
  // Extents are sorted by top and overlapping ones merged. For example, [0,4], [3,6] and [6,9]
  // become [0,6] and [6,9].
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.top < b.top; });
  for (const Span& s : spans) {
    // Lines that only touch (one ends where the next begins) stay apart: the cut goes between them.
    if (!lines_.empty() && s.top < lines_.back().bottom - kEps) {
      lines_.back().bottom = std::max(lines_.back().bottom, s.bottom);
    } else {
      lines_.push_back(s);
    }
  }
  // The first part keeps two lines, and whatever prints beside them (a caption): the end of
  // the merged extent holding the second line's end.
  firstPartEnd_ = height_;
  if (lineEnds.size() >= 2) {
    // Puts the second-smallest line end at index 1; the first merged extent that reaches it fixes
    // the first part's end.
    std::nth_element(lineEnds.begin(), lineEnds.begin() + 1, lineEnds.end());
    for (const Span& s : lines_) {
      if (s.bottom >= lineEnds[1] - kEps) {
        firstPartEnd_ = s.bottom;
        break;
      }
    }
  }
}

SplitBand::Span SplitBand::extentOf(const TextItem& t) const {
  // A one-line text in a taller box prints where its alignment puts it; the rest of the box is blank.
  const double line = LineHeightMm(painted_.fontOf(t));
  // A text whose box is one line tall fills that box; in a taller box only the one line its
  // vertical alignment places is counted.
  if (t.box.h <= line + kEps) return {t.box.y, t.box.bottom()};
  if (t.valign == VAlign::Top) return {t.box.y, t.box.y + line};
  if (t.valign == VAlign::Bottom) return {t.box.bottom() - line, t.box.bottom()};
  const double top = t.box.y + (t.box.h - line) / 2;
  return {top, top + line};
}

double SplitBand::cutBefore(double from, double limit) const {
  // A limit at or past the band's end takes the whole band. Otherwise the cut is the bottom of the
  // last extent that ends by the limit. For example, with extents [0,6], [6,9] and [9,13], from 0
  // and limit 10 the cut is 9.
  if (limit >= height_ - kEps) return height_;
  double cut = from;
  for (const Span& s : lines_) {
    if (s.bottom > limit + kEps) break;
    cut = std::max(cut, s.bottom);
  }
  return cut;
}

double SplitBand::nextPartStart(double cut) const {
  for (const Span& s : lines_) {
    // Extents ending at or above the cut are past; an extent that starts above the cut but ends
    // below it is the clipped one and is skipped too.
    if (s.bottom <= cut + kEps) continue;
    if (s.top < cut - kEps) continue;  // the line clipped at the cut is not printed again
    return s.top;
  }
  return height_;
}

void SplitBand::paintPart(double from, double to, double left, double top, Page& page) const {
  const double dy = top - from;
  for (const auto& item : painted_.items) {
    if (const auto* t = std::get_if<TextItem>(&item)) {
      const Span e = extentOf(*t);
      // Each text belongs to the part in which its printed line begins, so it is printed in one
      // part only.
      if (e.top < from - kEps || e.top >= to - kEps) continue;  // in an earlier or a later part
      TextItem moved = *t;
      if (t->box.y < from - kEps || t->box.bottom() > to + kEps) {
        // Only the printed line is kept, clipped at the part's end when it is taller than the part.
        moved.box.y = e.top;
        moved.box.h = std::min(e.bottom, to) - e.top;
        // A clipped line is aligned to the top so its beginning shows.
        moved.valign = e.bottom > to + kEps ? VAlign::Top : VAlign::Middle;
      }
      moved.box.x += left;
      moved.box.y += dy;
      // Font indices refer to painted_'s font table and are mapped into the page's own table.
      moved.font = page.fontIndex(painted_.fonts[t->font]);
      page.items.emplace_back(std::move(moved));
    } else if (const auto* b = std::get_if<BoxItem>(&item)) {
      // Boxes are cut to the slice vertically and dropped when nothing of them is left.
      const double y0 = std::max(b->box.y, from), y1 = std::min(b->box.bottom(), to);
      if (y1 - y0 <= kEps) continue;
      BoxItem moved = *b;
      moved.box = {b->box.x + left, y0 + dy, b->box.w, y1 - y0};
      page.items.emplace_back(moved);
    } else if (const auto* l = std::get_if<LineItem>(&item)) {
      LineItem moved = *l;
      if (std::abs(l->y1 - l->y2) <= kEps) {
        // A horizontal rule is kept only when it lies within the slice.
        if (l->y1 < from - kEps || l->y1 > to + kEps) continue;
      } else {
        // Rules running down the band are cut at the part's ends.
        const bool down = l->y1 < l->y2;
        const double a = down ? l->y1 : l->y2, b2 = down ? l->y2 : l->y1;
        const double y0 = std::max(a, from), y1 = std::min(b2, to);
        if (y1 - y0 <= kEps) continue;
        // The end points are moved along the rule, so a sloping rule keeps its angle; the rule is
        // not horizontal here, so the division is never by zero.
        auto xAt = [&](double y) { return l->x1 + (l->x2 - l->x1) * (y - l->y1) / (l->y2 - l->y1); };
        moved.x1 = xAt(y0);
        moved.x2 = xAt(y1);
        moved.y1 = y0;
        moved.y2 = y1;
        // The rule's original drawing direction is restored after clipping.
        if (!down) {
          std::swap(moved.x1, moved.x2);
          std::swap(moved.y1, moved.y2);
        }
      }
      moved.x1 += left;
      moved.x2 += left;
      moved.y1 += dy;
      moved.y2 += dy;
      page.items.emplace_back(moved);
    }
  }
}

}  // namespace y5::report
