#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "report/display_list.h"
#include "report/paper.h"
#include "report/style.h"
#include "report/text_measure.h"
#include "report/value.h"

namespace y5::report {

class BandContext;
struct BandFormat;

// What a cell prints.
enum class Content {
  Text,   // `text` as it stands; "[PAGE]" and "[TOTALPAGES]" become page numbers
  Field,  // the value of `field` in the current row
  Sum,    // the sum of `field` over the rows of the band's scope (group, page or report)
  Count,  // the number of rows printed in the band's scope
};

struct Cell {
  RectMm box;  // within the band: x from the left margin, y from the band top
  Content content = Content::Text;
  std::string text;
  std::string field;
  Format format;
  CellStyle style;
  bool suppressRepeats = false;  // blank when the same text printed in the row above on this page

  static Cell label(RectMm box, std::string text, CellStyle style = {}) {
    Cell c;
    c.box = box;
    c.text = std::move(text);
    c.style = std::move(style);
    return c;
  }
  static Cell value(RectMm box, std::string field, Format format = {}, CellStyle style = {}) {
    Cell c;
    c.box = box;
    c.content = Content::Field;
    c.field = std::move(field);
    c.format = std::move(format);
    c.style = std::move(style);
    return c;
  }
  static Cell sum(RectMm box, std::string field, Format format = {}, CellStyle style = {}) {
    Cell c = value(box, std::move(field), std::move(format), std::move(style));
    c.content = Content::Sum;
    return c;
  }
};

// Runs before a band is placed and may change how it prints (the print events of the layouts).
using BandHook = std::function<void(const BandContext&, BandFormat&)>;

struct Band {
  double height = 0;  // mm; 0 with no cells = the band is absent
  std::vector<Cell> cells;
  std::vector<LineItem> lines;  // fixed rules, relative to the band like the cells
  std::vector<BoxItem> boxes;   // fixed boxes (seal boxes), drawn first
  std::optional<Color> fill;
  BandHook hook;

  bool empty() const { return height <= 0 && cells.empty(); }
};

struct Group {
  std::string field;  // rows with the same value of this field form a group
  Band header;
  Band footer;
  bool newPage = false;       // each group starts on a new page
  bool oddPage = false;       // each group starts on an odd page (a blank page is put in between)
  bool repeatHeader = false;  // the header prints again at the top of each continued page
};

// A banded report: data plus hooks. Each page gets the page header, the column header and any
// repeated group headers at the top and the page footer at the bottom; rows fill the space between.
struct Layout {
  std::string title;  // the print job's name
  PageSetup page;
  Band pageHeader;
  Band columnHeader;
  std::vector<Group> groups;  // outermost first
  Band detail;
  Band summary;
  Band pageFooter;
  int firstPageNumber = 1;
  // Called before each pass over the rows; stateful hooks (running labels) reset themselves here.
  std::function<void()> onStart;
  // Wrapping and shrinking use these metrics (DefaultMeasure() when null).
  const TextMeasure* measure = nullptr;
};

// Per-print changes of one cell, made by a hook.
struct CellFormat {
  std::optional<std::string> text;  // replaces what the cell would print
  std::optional<Font> font;
  std::optional<Align> align;
  std::optional<Color> fill;
  std::optional<unsigned> frame;  // replaces the cell's frame sides
  unsigned rules = kNoSide;       // added to the frame: kTop is a rule above, kBottom one below
  bool hidden = false;
};

struct BandFormat {
  bool visible = true;  // a hidden band takes no space
  double height = 0;    // preset to the band's height
  std::optional<Color> shade;
  std::vector<CellFormat> cells;  // one per cell of the band, in order
};

// What a hook sees: the row being printed (the group's last row in a group footer; none in the
// page bands and the summary), the page number and the sums of the band's scope.
class BandContext {
 public:
  virtual ~BandContext() = default;
  virtual const Row* row() const = 0;
  virtual const Value& value(std::string_view field) const = 0;  // blank without a row
  virtual Value sum(std::string_view field) const = 0;
  virtual int pageNumber() const = 0;
};

}  // namespace y5::report
