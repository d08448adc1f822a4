#pragma once

#include <QPageLayout>
#include <QPainter>

#include "report/display_list.h"

namespace y5::print {
class TextMapFix;
}

namespace y5::print {

// Draws one page of a display list. The painter works in device pixels of a device whose
// resolution is `dpi`; the page's millimetres are scaled to it here, so font point sizes stay
// true to the device.
// `drawn`, when given, records the characters drawn (for PDF files).
void PaintPage(QPainter& painter, const report::Page& page, double dpi, TextMapFix* drawn = nullptr);

// The device page of a report page: the portrait sheet plus an orientation (so viewers and
// printers rotate landscape pages the usual way), no margins (the layout places everything).
QPageLayout PageLayoutOf(const report::PageSetup& setup);

}  // namespace y5::print
