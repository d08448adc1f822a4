/*
 * Builds the header, detail and totals bands of a layout from a TableSpec, and a landscape list
 * layout around them. Column edges come from `left` plus the running widths, and every cell takes
 * the spec's grid frame. Spanning headings are placed first, then column headings fill the heading
 * rows those spans leave free. SplitColumns cuts a wide column list into several tables that share
 * the leading fixed columns.
 */
#include "report/table.h"

#include <stdexcept>

namespace y5::report {
namespace {

// Returns one more edge than there are columns, so a span's width is x[first + count] - x[first]:
// left 0 with widths 20 and 30 gives {0, 20, 50}.
std::vector<double> ColumnLefts(const TableSpec& t) {
  std::vector<double> x;
  double at = t.left;
  for (const auto& c : t.columns) {
    x.push_back(at);
    at += c.width;
  }
  x.push_back(at);
  return x;
}

CellStyle GridStyle(const TableSpec& t, const Font& font, Align align) {
  CellStyle s;
  s.font = font;
  s.align = align;
  s.frame = t.grid;
  return s;
}

// The first span covering that column in that heading row, or null.
const SpanHeading* SpanAt(const TableSpec& t, std::size_t row, std::size_t column) {
  for (const auto& s : t.spans) {
    if (s.row == row && column >= s.first && column < s.first + s.count) return &s;
  }
  return nullptr;
}

}  // namespace

Band TableHeader(const TableSpec& t) {
  // Every span is checked before any cell is made, so a bad one throws with its text.
  if (t.headingRows == 0) throw std::invalid_argument("a report table needs at least one heading row");
  for (const auto& s : t.spans) {
    if (s.row >= t.headingRows || s.count == 0 || s.first + s.count > t.columns.size()) {
      throw std::invalid_argument("spanned heading outside the table: " + s.text);
    }
  }
  Band band;
  // Example: three heading rows of 6 mm make an 18 mm band.
  band.height = t.headingRowHeight * static_cast<double>(t.headingRows);
  auto x = ColumnLefts(t);
  const double rh = t.headingRowHeight;
  for (const auto& s : t.spans) {
    band.cells.push_back(
        Cell::label({x[s.first], rh * static_cast<double>(s.row), x[s.first + s.count] - x[s.first], rh},
                    s.text, GridStyle(t, t.headingFont, Align::Center)));
  }
  for (std::size_t c = 0; c < t.columns.size(); ++c) {
    const auto& col = t.columns[c];
    // A column with no headings still gets one empty cell, so the grid stays framed.
    std::size_t own = std::max<std::size_t>(1, col.headings.size());
    // Headings beyond `headingRows` are dropped.
    for (std::size_t r = 0; r < t.headingRows && r < own; ++r) {
      if (SpanAt(t, r, c)) continue;
      // The column's last heading reaches down to the detail rows, unless a span sits below it.
      std::size_t bottom = r + 1;
      // Example: with two heading rows, {"科目"} and no span below gives one 12 mm cell; {"", "金額"}
      // under a span in row 0 gives only "金額" in row 1.
      if (r + 1 == own) {
        while (bottom < t.headingRows && !SpanAt(t, bottom, c)) ++bottom;
      }
      std::string text = r < col.headings.size() ? col.headings[r] : std::string();
      band.cells.push_back(
          Cell::label({x[c], rh * static_cast<double>(r), col.width, rh * static_cast<double>(bottom - r)},
                      std::move(text), GridStyle(t, t.headingFont, Align::Center)));
    }
  }
  return band;
}

Band TableDetail(const TableSpec& t) {
  Band band;
  band.height = t.rowHeight;
  auto x = ColumnLefts(t);
  for (std::size_t c = 0; c < t.columns.size(); ++c) {
    const auto& col = t.columns[c];
    CellStyle style = GridStyle(t, t.font, col.align);
    style.fit = col.fit;
    // Each detail cell reads the row field named by its column, with the column's format, fit and
    // repeat suppression.
    Cell cell = Cell::value({x[c], 0, col.width, t.rowHeight}, col.field, col.format, style);
    cell.suppressRepeats = col.suppressRepeats;
    band.cells.push_back(std::move(cell));
  }
  return band;
}

Band TableTotals(const TableSpec& t, const std::string& label) {
  Band band;
  band.height = t.rowHeight;
  auto x = ColumnLefts(t);
  for (std::size_t c = 0; c < t.columns.size(); ++c) {
    const auto& col = t.columns[c];
    CellStyle style = GridStyle(t, t.font, col.align);
    style.fit = Fit::Shrink;  // a total is wider than the rows above it
    RectMm box{x[c], 0, col.width, t.rowHeight};
    if (col.sum) {
      band.cells.push_back(Cell::sum(box, col.field, col.format, style));
    } else {
      style.align = Align::Center;
      // The label shows only when the first column is not summed.
      band.cells.push_back(Cell::label(box, c == 0 ? label : std::string(), style));
    }
  }
  return band;
}

std::vector<std::vector<TableColumn>> SplitColumns(const std::vector<TableColumn>& columns, std::size_t fixed,
                                                   std::size_t perPart) {
  if (perPart == 0) throw std::invalid_argument("columns per report must be at least 1");
  if (fixed > columns.size()) throw std::invalid_argument("more fixed columns than columns");
  std::vector<std::vector<TableColumn>> parts;
  std::size_t i = fixed;
  // The do-while gives at least one part even when every column is fixed.
  do {
    std::vector<TableColumn> part(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(fixed));
    // Example: 2 fixed and 7 other columns at 3 per part give parts of 5, 5 and 3 columns.
    for (std::size_t k = 0; k < perPart && i < columns.size(); ++k, ++i) part.push_back(columns[i]);
    parts.push_back(std::move(part));
  } while (i < columns.size());
  return parts;
}

void LandscapeList(Layout& l, const TableSpec& table, const std::string& title, const std::string& corporation,
                   const std::string& conditions) {
  l.title = title;
  l.page.paper = Paper::A4;
  l.page.orientation = Orientation::Landscape;
  l.page.margins = {10, 10, 10, 10};
  // The header cells below are placed as fractions of this width.
  const double w = l.page.contentWidth();
  CellStyle heading;
  heading.font = Font{kGothic, 14, true};
  heading.align = Align::Center;
  heading.underline = true;
  CellStyle small;
  small.font = Font{kMincho, 9, false};
  CellStyle right = small;
  right.align = Align::Right;
  l.pageHeader.height = 17;
  l.pageHeader.cells = {Cell::label({0, 0, w, 9}, title, heading)};
  // Without conditions, the corporation takes 60% of the second line and the page count 40%; with
  // conditions, the split is 30%, 55% and 15%.
  if (conditions.empty()) {
    l.pageHeader.cells.push_back(Cell::label({0, 11, w * 0.6, 5}, corporation, small));
    l.pageHeader.cells.push_back(Cell::label({w * 0.6, 11, w * 0.4, 5}, "[PAGE] / [TOTALPAGES] 頁", right));
  } else {
    l.pageHeader.cells.push_back(Cell::label({0, 11, w * 0.3, 5}, corporation, small));
    l.pageHeader.cells.push_back(Cell::label({w * 0.3, 11, w * 0.55, 5}, conditions, small));
    l.pageHeader.cells.push_back(Cell::label({w * 0.85, 11, w * 0.15, 5}, "[PAGE] / [TOTALPAGES] 頁", right));
  }
  l.columnHeader = TableHeader(table);
  l.detail = TableDetail(table);
}

}  // namespace y5::report
