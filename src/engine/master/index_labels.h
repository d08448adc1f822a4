#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "session/session.h"

namespace y5::master {

// The two label sheets, each 42 labels on A4 portrait (measures in millimetres):
//   Sheet 0, 3 columns x 14 rows: label 66.0 x 19.0, left margin 6.0, top margin 15.5, no gaps
//            (3 x 66 + 2 x 6 = 210, 14 x 19 + 2 x 15.5 = 297).
//   Sheet 1, 2 columns x 21 rows: label 95.0 x 12.7, left margin 10.0, top margin 15.15, no gaps
//            (2 x 95 + 2 x 10 = 210, 21 x 12.7 + 2 x 15.15 = 297).
// Labels fill a sheet row by row, left to right. Each label prints the account name (spaces
// removed) centred in the font size of the "文字サイズ" box, shrunk when it does not fit, and the
// code small in its top left corner.
struct LabelSheet {
  int columns;
  int rows;
  double labelWidth, labelHeight;
  double left, top;
};
inline constexpr LabelSheet kLabelSheets[2] = {{3, 14, 66.0, 19.0, 6.0, 15.5},
                                               {2, 21, 95.0, 12.7, 10.0, 15.15}};

struct IndexOptions {
  bool funds = false;  // fund accounts (kamoku2) instead of accounts (kamoku)
  // Levels, joined with "or"; none ticked: every level.
  bool level3 = false, level2 = false, level1 = false, level0 = false;
  // Classes, joined with "or"; none ticked: every class.
  bool assets = false, liabilities = false, income = false, expense = false;
  bool usedOnly = false;  // "使用科目のみ": accounts with movements or a balance
  int sheet = 0;          // kLabelSheets
  double fontSize = 10;
};

// The query over the work folder's chart, from fixed fragments only.
std::string IndexLabelQuery(const IndexOptions& options);

struct IndexLabel {
  std::string code;
  std::string name;
};
std::vector<IndexLabel> IndexLabels(session::Session& s, const IndexOptions& options);

// The sheets through the report engine.
report::Layout IndexLabelLayout(const IndexOptions& options);
report::DisplayList IndexLabelSheets(const std::vector<IndexLabel>& labels, const IndexOptions& options);

// `TIndex` ("Index"): the options of the screen and its print; nothing (after the message) when
// no account matches.
class TIndex {
 public:
  TIndex(session::Session& s, Ask& ask, bool funds);
  IndexOptions options;
  std::optional<report::DisplayList> print();

 private:
  session::Session& s_;
  Ask& ask_;
};

}  // namespace y5::master
