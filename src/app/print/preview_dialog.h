#pragma once

#include "report/display_list.h"

class QWidget;

namespace y5::print {

// The modal preview every print button opens: zoom, page through, print and save as PDF.
void ShowPreview(QWidget* parent, const report::DisplayList& pages);

}  // namespace y5::print
