#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/layout.h"

namespace y5::report {

// A report table: columns chosen at run time (one amount column per division, say), turned into
// the column header, detail and totals bands of a layout, and into a spreadsheet.
struct TableColumn {
  std::vector<std::string> headings;  // heading rows from the top; the last one reaches down
  std::string field;
  double width = 20;  // mm
  Format format;
  Align align = Align::Left;
  Fit fit = Fit::Clip;
  bool sum = false;  // summed in group footers and the summary
  bool suppressRepeats = false;
};

// A heading over several neighbouring columns in one heading row.
struct SpanHeading {
  std::size_t row = 0;
  std::size_t first = 0;  // first column it covers
  std::size_t count = 1;
  std::string text;
};

struct TableSpec {
  std::vector<TableColumn> columns;
  std::vector<SpanHeading> spans;
  std::size_t headingRows = 1;
  double headingRowHeight = 6;  // mm per heading row
  double rowHeight = 5;         // mm
  double left = 0;              // mm from the left margin
  Font headingFont{kMincho, 9, false};
  Font font{kMincho, 9, false};
  unsigned grid = kAllSides;  // sides framed on every cell
};

Band TableHeader(const TableSpec& table);
Band TableDetail(const TableSpec& table);
// A totals row: `label` in the first column, the sums of the summed columns in theirs.
Band TableTotals(const TableSpec& table, const std::string& label);

// A list printed across landscape A4 (the journal's list, the voucher history's): 10 mm margins;
// on every page the title centred and underlined in 14-point Gothic, under it the corporation's
// name, the conditions the list was chosen by when there are any, and "[PAGE] / [TOTALPAGES] 頁"
// on the right; then the table's heading and detail bands. Sets `l`'s title, page, page header,
// column header and detail.
void LandscapeList(Layout& l, const TableSpec& table, const std::string& title, const std::string& corporation,
                   const std::string& conditions = {});

// Splits run-time columns over several reports: each part keeps the first `fixed` columns (the
// account name) and takes up to `perPart` of the others, in order.
std::vector<std::vector<TableColumn>> SplitColumns(const std::vector<TableColumn>& columns, std::size_t fixed,
                                                   std::size_t perPart);

}  // namespace y5::report
