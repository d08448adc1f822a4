#include "report/band_painter.h"

#include <algorithm>

namespace y5::report {
namespace {

constexpr double kEps = 1e-6;
constexpr double kMinShrinkPoints = 4.0;

// A cell reaching down to the band's designed bottom follows the band when it grows or shrinks,
// so row frames and shading stay whole.
RectMm CellBox(const Band& band, const Cell& cell, double height) {
  RectMm r = cell.box;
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
    look.frame |= f->rules;
    if (f->fill) look.fill = *f->fill;
  }
  return look;
}

const CellFormat* FormatOf(const BandFormat& format, std::size_t i) {
  return i < format.cells.size() ? &format.cells[i] : nullptr;
}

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
  RectMm inner{box.x + pad, box.y, std::max(0.0, box.w - 2 * pad), box.h};
  std::uint16_t font = page.fontIndex(cl.font);
  Align align = cell.style.vertical ? Align::Center : look.align;
  if (cl.lines.size() == 1) {
    page.items.emplace_back(
        TextItem{inner, cl.lines[0], font, align, cell.style.valign, cell.style.underline, cell.style.color});
    return;
  }
  double block = cl.lineHeight * static_cast<double>(cl.lines.size());
  double y = box.y;
  if (cell.style.valign == VAlign::Middle) y += (box.h - block) / 2;
  if (cell.style.valign == VAlign::Bottom) y += box.h - block;
  y = std::max(y, box.y);
  for (const auto& line : cl.lines) {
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
    AddText(cell, looks[i], LinesOf(cell, looks[i], p.texts[i], p.measure), placed(i), page);
  }
  for (std::size_t i = 0; i < band.cells.size(); ++i) {
    if (!hidden(i) && looks[i].frame)
      AddFrame(placed(i), looks[i].frame, band.cells[i].style.frameWidth, page);
  }
  for (const auto& l : band.lines) {
    page.items.emplace_back(LineItem{l.x1 + left, l.y1 + top, l.x2 + left, l.y2 + top, l.width, l.color});
  }
}

}  // namespace y5::report
