#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace y5 {

// What a screen's grid shows, seen from the engine: a controller exposes its rows through this
// interface and the desktop program's one grid widget draws and edits them. Rows are asked for
// one cell at a time, so a source over a whole year's lines can fetch lazily.

enum class Align { Left, Right, Center };

// How a cell's text is typed and shown; the grid picks the matching edit box.
enum class CellKind {
  Text,     // free text (length checked by the source)
  Code,     // digits and letters of a fixed width (account and sub-account codes)
  Integer,  // whole number (flags, numbers)
  Amount,   // whole yen with thousands separators, typed without them
  Date,     // a date in era or western form
  Check,    // a box ticked or not ("True"/"False")
};

struct GridColumn {
  std::string key;      // the field or name the column stands for
  std::string caption;  // heading text
  int width = 10;       // in half-width characters
  Align align = Align::Left;
  CellKind kind = CellKind::Text;
  bool readOnly = false;
  int maxLength = 0;    // typed characters allowed (0: no limit)

  // A column with the usual alignment of its kind: numbers and amounts right, the rest left.
  static GridColumn of(std::string key, std::string caption, int width, CellKind kind, bool readOnly = false,
                       int maxLength = 0) {
    GridColumn c;
    c.key = std::move(key);
    c.caption = std::move(caption);
    c.width = width;
    c.kind = kind;
    c.readOnly = readOnly;
    c.maxLength = maxLength;
    c.align = kind == CellKind::Integer || kind == CellKind::Amount ? Align::Right : Align::Left;
    return c;
  }
};

// Colours as 0xRRGGBB.
struct CellStyle {
  std::optional<std::uint32_t> background;
  std::optional<std::uint32_t> foreground;
  bool bold = false;
};

// Where the cursor goes after Enter in a cell.
struct CellPos {
  int row = 0;
  int column = 0;
};

class GridSource {
 public:
  virtual ~GridSource() = default;

  virtual const std::vector<GridColumn>& columns() const = 0;
  virtual int rowCount() const = 0;
  // The text shown in a cell.
  virtual std::string text(int row, int column) const = 0;
  // The text an edit box starts with (amounts without separators, for example).
  virtual std::string editText(int row, int column) const { return text(row, column); }
  virtual bool readOnly(int /*row*/, int column) const {
    return columns().at(static_cast<std::size_t>(column)).readOnly;
  }
  virtual CellStyle style(int /*row*/, int /*column*/) const { return {}; }

  // Every row in order in one pass (a copy of the whole grid to a file): `visit` gets each row's
  // index and its cells as editText gives them. The default asks cell by cell; a source over a
  // long query reads it once instead of a page at a time.
  using RowCells = std::function<std::string(int column)>;
  virtual void forEachRowCells(const std::function<void(int row, const RowCells& cells)>& visit) const;

  // Takes a typed value. Returns the message to show when it is refused (the cell keeps its old
  // value); empty when taken.
  virtual std::string setText(int row, int column, const std::string& text) = 0;
  // The cursor leaves a row whose cells were edited: the checks before the row is stored. Returns
  // the message when refused (the cursor stays on the row); empty when stored.
  virtual std::string postRow(int /*row*/) { return {}; }
  // Escape on an edited row: its cells go back to the stored values.
  virtual void cancelRow(int /*row*/) {}

  // Row insertion and deletion (Insert / Ctrl+Delete in the grid); refused by default.
  virtual bool canInsertRows() const { return false; }
  virtual std::string insertRow(int /*before*/) { return {}; }
  virtual bool canDeleteRows() const { return false; }
  virtual std::string deleteRow(int /*row*/) { return {}; }

  // Enter in a cell: where the cursor goes next. The default moves right, then to the first
  // editable column of the next row.
  virtual std::optional<CellPos> nextOnEnter(int row, int column) const;

  // The source tells the grid when rows changed behind its back (after an action of the screen).
  std::function<void()> onReset;
  std::function<void(int row)> onRowChanged;

 protected:
  void reset() const {
    if (onReset) onReset();
  }
  void rowChanged(int row) const {
    if (onRowChanged) onRowChanged(row);
  }
};

}  // namespace y5
