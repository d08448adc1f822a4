#pragma once

#include <functional>

#include "report/display_list.h"

class QWidget;

namespace y5::print {

// The modal preview every print button opens: zoom, page through, print and save as PDF.
void ShowPreview(QWidget* parent, const report::DisplayList& pages);

// While set, ShowPreview hands the pages to `preview` instead of opening the window (widget tests
// look at what a click would show without a printer behind it).
void SetPreviewOverride(std::function<void(const report::DisplayList&)> preview);

}  // namespace y5::print
