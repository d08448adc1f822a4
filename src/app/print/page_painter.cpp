/*
 * Paints a report page's items with a QPainter, scaling millimetres to device pixels, and builds
 * the QPageLayout for a page setup. PaintPage first makes one QFont and one set of metrics per
 * page font, then visits each item with Painter. Painter has one overload each for texts, lines
 * and boxes, and text items pick their font by index. The painter's state is saved and restored
 * around the whole page.
 */
#include "print/page_painter.h"

#include <QColor>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageSize>
#include <QPen>
#include <vector>

#include "print/font_map.h"
#include "print/text_map_fix.h"

namespace y5::print {
namespace {

// The colour is built from the packed RGB value.
QColor ToQColor(report::Color c) {
  return QColor::fromRgb(static_cast<QRgb>(c.rgb));
}

// Always single-line. Any alignment other than Left or Center is right-aligned, and any vertical
// alignment other than Top or Middle is bottom-aligned.
int Flags(const report::TextItem& t) {
  int f = Qt::TextSingleLine;
  f |= t.align == report::Align::Left     ? Qt::AlignLeft
       : t.align == report::Align::Center ? Qt::AlignHCenter
                                          : Qt::AlignRight;
  f |= t.valign == report::VAlign::Top      ? Qt::AlignTop
       : t.valign == report::VAlign::Middle ? Qt::AlignVCenter
                                            : Qt::AlignBottom;
  return f;
}

struct Painter {
  QPainter& p;
  const report::Page& page;
  double k;  // pixels per millimetre
  std::vector<QFont> fonts;
  std::vector<QFontMetricsF> metrics;
  TextMapFix* drawn;

  // Scales each edge by k. At 1200 dpi, k is about 47.24, so a 10 mm width becomes about 472
  // pixels.
  QRectF rect(const report::RectMm& r) const { return {r.x * k, r.y * k, r.w * k, r.h * k}; }

  void operator()(const report::TextItem& t) {
    // A copy is made so the underline doesn't stick to the shared font for later items.
    QFont font = fonts[t.font];
    font.setUnderline(t.underline);
    p.setFont(font);
    p.setPen(ToQColor(t.color));
    const QRectF box = rect(t.box);
    const QString text = QString::fromStdString(t.text);
    // Records the face and text when painting for a PDF.
    if (drawn) drawn->noteText(font.family(), text);
    // The box is the cell: a text wider than it is clipped so it never reaches the next column.
    // Only those get a clip path, which keeps the file small.
    if (metrics[t.font].horizontalAdvance(text) <= box.width()) {
      p.drawText(box, Flags(t), text);
      return;
    }
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.drawText(box, Flags(t), text);
    p.restore();
  }
  void operator()(const report::LineItem& l) {
    // Line width is in millimetres, scaled like positions. Square caps extend each end by half the
    // pen width, so lines meet cleanly at corners.
    QPen pen(ToQColor(l.color), l.width * k);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(QPointF(l.x1 * k, l.y1 * k), QPointF(l.x2 * k, l.y2 * k));
  }
  void operator()(const report::BoxItem& b) {
    const QRectF r = rect(b.box);
    // The fill is drawn before the outline so the border sits on top. A stroke of 0 or less draws
    // no outline.
    if (b.fill) p.fillRect(r, ToQColor(*b.fill));
    if (b.stroke > 0) {
      QPen pen(ToQColor(b.strokeColor), b.stroke * k);
      pen.setJoinStyle(Qt::MiterJoin);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
    }
  }
};

}  // namespace

void PaintPage(QPainter& painter, const report::Page& page, double dpi, TextMapFix* drawn) {
  // k = dpi / 25.4, for example 600 dpi gives about 23.62 pixels per millimetre. Metrics are built
  // against the painter's device so measured widths match what is painted.
  Painter draw{painter, page, dpi / 25.4, {}, {}, drawn};
  draw.fonts.reserve(page.fonts.size());
  for (const auto& f : page.fonts) {
    draw.fonts.push_back(ToQFont(f));
    draw.metrics.emplace_back(draw.fonts.back(), painter.device());
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const auto& item : page.items) std::visit(draw, item);
  painter.restore();
}

// If setup.width() is 297 and height() 210 for a landscape page, the page size becomes 210 by 297
// with Landscape orientation.
QPageLayout PageLayoutOf(const report::PageSetup& setup) {
  const bool landscape = setup.orientation == report::Orientation::Landscape;
  const double w = landscape ? setup.height() : setup.width();
  const double h = landscape ? setup.width() : setup.height();
  return QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

}  // namespace y5::print
