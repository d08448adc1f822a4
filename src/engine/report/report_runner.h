#pragma once

#include <vector>

#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"

namespace y5::report {

// Lays out a report from its rows and hands each finished page to the sink. A report that prints
// "[TOTALPAGES]" is run twice: a first pass only counts its pages. Throws std::invalid_argument
// when the layout names a field the rows do not have or cannot place a band at all.
void RunReport(const Layout& layout, RowSource& rows, PageSink& sink);

// Several reports in one print job (the chained print of the statements); each numbers its own
// pages.
struct JobPart {
  const Layout& layout;
  RowSource& rows;
};
void RunJob(const std::vector<JobPart>& parts, PageSink& sink);

// Convenience for the preview and for tests: the whole report in memory.
DisplayList LayOut(const Layout& layout, RowSource& rows);

}  // namespace y5::report
