#pragma once

#include <QLabel>
#include <QString>

namespace y5::ui {

// A screen's own heading at the top left ("試算表", "勘定科目の設定"): larger and bold.
QLabel* HeadingLabel(const QString& text);
// A figure under a grid (totals, counts): sunken, right-aligned, bold, wide enough for `digits`.
QLabel* FigureLabel(int digits);

}  // namespace y5::ui
