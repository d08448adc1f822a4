/*
 * Default behaviour of GridSource for Enter and whole-grid reads, both built on the virtual cell
 * queries.
 */
#include "core/grid.h"

namespace y5 {

// With column 0 read-only, Enter in the last column of row 4 goes to row 5, column 1; on the last
// row it gives nullopt.
std::optional<CellPos> GridSource::nextOnEnter(int row, int column) const {
  const int n = static_cast<int>(columns().size());
  for (int c = column + 1; c < n; ++c) {
    if (!readOnly(row, c)) return CellPos{row, c};
  }
  if (row + 1 >= rowCount()) return std::nullopt;
  for (int c = 0; c < n; ++c) {
    if (!readOnly(row + 1, c)) return CellPos{row + 1, c};
  }
  return std::nullopt;
}

void GridSource::forEachRowCells(const std::function<void(int row, const RowCells& cells)>& visit) const {
  const int rows = rowCount();
  // Each row's callable reads editText for that row only when asked for a column.
  for (int r = 0; r < rows; ++r) visit(r, [this, r](int column) { return editText(r, column); });
}

}  // namespace y5
