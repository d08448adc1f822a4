/*
 * Label factories: a heading at 1.4 times the default point size in bold, and a bold, sunken,
 * right-aligned figure panel sized for a digit count.
 */
#include "ui/labels.h"

#include <QFont>

namespace y5::ui {

QLabel* HeadingLabel(const QString& text) {
  auto* heading = new QLabel(text);
  QFont big = heading->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  heading->setFont(big);
  return heading;
}

QLabel* FigureLabel(int digits) {
  auto* l = new QLabel;
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // For example, 10 digits gives ten widths of "0" plus 12 px.
  l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('0')) * digits + 12);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace y5::ui
