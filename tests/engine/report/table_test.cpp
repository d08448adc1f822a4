/*
 * Tests SplitColumns, which divides columns into parts that each repeat the leading fixed columns,
 * and TableHeader's placement of stacked and spanned headings. Named builds n columns, each 10
 * wide with heading cN and field fN, so every expected x and width is a multiple of 10.
 */
#include "report/table.h"

#include <gtest/gtest.h>

namespace y5::report {
namespace {

std::vector<TableColumn> Named(std::size_t n) {
  std::vector<TableColumn> cols;
  for (std::size_t i = 0; i < n; ++i)
    cols.push_back({{"c" + std::to_string(i)}, "f" + std::to_string(i), 10});
  return cols;
}

TEST(Table, SplitColumnsKeepsTheFixedOnesInEveryPart) {
  struct Case {
    std::size_t columns, fixed, perPart;
    std::vector<std::vector<std::string>> fields;
  } cases[] = {
      {7, 1, 3, {{"f0", "f1", "f2", "f3"}, {"f0", "f4", "f5", "f6"}}},
      {8, 1, 3, {{"f0", "f1", "f2", "f3"}, {"f0", "f4", "f5", "f6"}, {"f0", "f7"}}},
      {3, 2, 6, {{"f0", "f1", "f2"}}},
      {1, 1, 6, {{"f0"}}},  // no run-time columns still prints one report
  };
  // perPart counts only the non-fixed columns. With 7 columns and 1 fixed, f1..f6 fall into two
  // parts of 3, each led by f0. With 8 columns, f7 is left alone in a third part. With 3 columns
  // and 2 fixed, the single free column fits in one part.
  for (const auto& c : cases) {
    auto parts = SplitColumns(Named(c.columns), c.fixed, c.perPart);
    std::vector<std::vector<std::string>> fields;
    for (const auto& p : parts) {
      fields.emplace_back();
      for (const auto& col : p) fields.back().push_back(col.field);
    }
    EXPECT_EQ(fields, c.fields) << c.columns << " columns, " << c.perPart << " per part";
  }
  EXPECT_THROW(SplitColumns(Named(3), 1, 0), std::invalid_argument);
}

TEST(Table, StackedAndSpannedHeadings) {
  TableSpec t;
  t.columns = Named(4);
  t.columns[0].headings = {"科目"};      // one heading over both rows
  t.columns[1].headings = {"", "本部"};  // under the span
  t.columns[2].headings = {"", "特養"};
  t.columns[3].headings = {"備考", ""};  // two rows of its own
  t.headingRows = 2;
  t.headingRowHeight = 5;
  t.spans = {{0, 1, 2, "部門"}};
  // Two heading rows of 5 give height 10. 科目 has no second heading, so it fills both rows (h 10).
  // The "" first headings of columns 1 and 2 leave row 0 to the span 部門 (x 10, w 20). 備考 with an
  // empty second heading takes only row 0.
  Band band = TableHeader(t);
  EXPECT_EQ(band.height, 10);
  auto find = [&](const std::string& text) -> const Cell* {
    for (const auto& c : band.cells) {
      if (c.text == text) return &c;
    }
    return nullptr;
  };
  struct Case {
    const char* text;
    double x, y, w, h;
  } cases[] = {{"部門", 10, 0, 20, 5},
               {"科目", 0, 0, 10, 10},
               {"本部", 10, 5, 10, 5},
               {"特養", 20, 5, 10, 5},
               {"備考", 30, 0, 10, 5}};
  for (const auto& c : cases) {
    const Cell* cell = find(c.text);
    ASSERT_NE(cell, nullptr) << c.text;
    EXPECT_EQ(cell->box.x, c.x) << c.text;
    EXPECT_EQ(cell->box.y, c.y) << c.text;
    EXPECT_EQ(cell->box.w, c.w) << c.text;
    EXPECT_EQ(cell->box.h, c.h) << c.text;
  }
  // Where {0, 1, 2} placed 部門 over columns 1 and 2, {0, 3, 2} cannot be placed over these four
  // columns, so TableHeader must throw rather than draw it.
  t.spans = {{0, 3, 2, "外"}};
  EXPECT_THROW(TableHeader(t), std::invalid_argument);
}

}  // namespace
}  // namespace y5::report
