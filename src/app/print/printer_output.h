#pragma once

#include <QPrinter>

#include "report/display_list.h"

class QWidget;

namespace y5::print {

// Draws the pages on a printer (or the preview's printer), each page in its own paper size and
// orientation. `from`/`to` are 1-based indexes into the job's pages; 0 means all.
void PrintPages(QPrinter& printer, const report::DisplayList& pages, int from = 0, int to = 0);

// Asks for a printer with the system dialog and prints. False when the user cancels.
bool PrintWithDialog(QWidget* parent, const report::DisplayList& pages);

}  // namespace y5::print
