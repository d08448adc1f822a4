/*
 * Checks how LayOut paginates ledger reports. It covers empty input, pages that fill up to the
 * footer with group and grand totals, groups forced onto new pages, and repeat suppression that
 * restarts on each page. It also covers each fit mode keeping text inside its cell, hooks seeing
 * sums, page numbers and both passes, refused layouts, and paper dimensions. Most tests feed rows
 * through VectorRowSource and inspect the text items of each returned page.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/report/report_fixture.h"
#include "engine/report/sample_ledger.h"
#include "report/report_runner.h"

namespace y5::report {
namespace {

using testing::FindText;
using testing::LedgerRow;
using testing::Texts;

PageSetup A5() {
  PageSetup p;
  p.paper = Paper::A5;
  return p;
}

// Code and name are both the account name, and the memo name-i is unique. Amount i × 100 makes a
// group's sum 100 × n(n + 1)/2.
std::vector<Row> Accounts(const std::vector<std::pair<std::string, int>>& accounts) {
  std::vector<Row> rows;
  for (const auto& [name, n] : accounts) {
    for (int i = 1; i <= n; ++i)
      rows.push_back(LedgerRow(name, name, 1 + i % 28, fmt::format("{}-{}", name, i), i * 100));
  }
  return rows;
}

// With no rows, one page still carries the title, column header, a zero grand total and the
// footer.
TEST(Pagination, EmptyReportPrintsItsHeadersAndSummary) {
  VectorRowSource none(testing::LedgerFields(), {});
  DisplayList list = LayOut(testing::LedgerLayout(A5()), none);
  ASSERT_EQ(list.pages().size(), 1u);
  auto texts = Texts(list.pages()[0]);
  for (const char* expected : {"総　勘　定　元　帳", "摘　　　要", "総 合 計", "0", "- 1 -"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
}

TEST(Pagination, RowsFillPagesWithoutCrossingTheFooterAndSumPerGroup) {
  auto rows = Accounts({{"現金", 7}, {"普通預金", 45}, {"未払金", 3}});
  VectorRowSource source(testing::LedgerFields(), rows);
  Layout layout = testing::LedgerLayout(A5());
  DisplayList list = LayOut(layout, source);
  ASSERT_GE(list.pages().size(), 2u);

  // 210 is the A5 height and 10 the bottom margin, so this is the top edge of the page footer.
  const double footerTop = 210 - 10 - layout.pageFooter.height;
  std::map<std::string, int> seen;
  for (const Page& page : list.pages()) {
    for (const auto& item : page.items) {
      auto* t = std::get_if<TextItem>(&item);
      // Page-number texts start with "- " and sit inside the footer, so they are left out of the
      // check.
      if (!t || t->text.starts_with("- ")) continue;
      EXPECT_LE(t->box.bottom(), footerTop + 1e-9) << t->text << " on page " << page.number;
      ++seen[t->text];
    }
  }
  // r[3] is the memo. Each must appear exactly once, so no row is lost or repeated across pages.
  for (const auto& r : rows) EXPECT_EQ(seen[std::get<std::string>(r[3])], 1) << std::get<std::string>(r[3]);
  // 普通預金 continues on page 2 under its repeated header, above its first row there.
  const Page& second = list.pages()[1];
  const TextItem* header = FindText(second, "普通預金");
  ASSERT_NE(header, nullptr);
  const TextItem* firstRow = nullptr;
  // Which 普通預金 row opens page 2 is not fixed, so the test searches all 45 memos.
  for (int i = 1; i <= 45 && !firstRow; ++i) firstRow = FindText(second, fmt::format("普通預金-{}", i));
  ASSERT_NE(firstRow, nullptr);
  EXPECT_LT(header->box.y, firstRow->box.y);
  // Group sums: 100 × (1 + … + n) per account, and all of them in the summary.
  std::vector<std::string> all;
  for (const Page& page : list.pages()) {
    auto t = Texts(page);
    all.insert(all.end(), t.begin(), t.end());
  }
  // Returns the text that follows the nth occurrence of label across all pages, or "(none)". The
  // bound i + 1 < size keeps all[i + 1] in range.
  auto after = [&](const std::string& label, std::size_t nth) {
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
      if (all[i] == label && k++ == nth) return all[i + 1];
    }
    return std::string("(none)");
  };
  // 現金 has 7 rows: 100 × 28 = 2,800. 普通預金 has 45 rows: 100 × 1035 = 103,500. 未払金 has 3 rows: 600.
  // Together they make 106,900.
  EXPECT_EQ(after("合　計", 0), "2,800");
  EXPECT_EQ(after("合　計", 1), "103,500");
  EXPECT_EQ(after("合　計", 2), "600");
  EXPECT_EQ(after("総 合 計", 0), "106,900");
}

TEST(Pagination, GroupOnNewPageStartsAtTheTopAfterTheHeaders) {
  Layout layout = testing::LedgerLayout(A5());
  layout.groups[0].newPage = true;
  VectorRowSource source(testing::LedgerFields(), Accounts({{"現金", 2}, {"預金", 2}, {"未払金", 2}}));
  DisplayList list = LayOut(layout, source);
  ASSERT_EQ(list.pages().size(), 3u);
  // Each group begins a new page, so its heading lands at the same y as the first group's heading.
  double top = FindText(list.pages()[0], "現金")->box.y;
  EXPECT_EQ(FindText(list.pages()[1], "預金")->box.y, top);
  EXPECT_EQ(FindText(list.pages()[2], "未払金")->box.y, top);
}

TEST(Pagination, RepeatedValuesAreSuppressedWithinAPageOnly) {
  Layout layout;
  layout.page = A5();
  layout.detail.height = 40;  // four rows per page
  Cell code = Cell::value({0, 0, 30, 40}, "code");
  code.suppressRepeats = true;
  layout.detail.cells = {code, Cell::value({30, 0, 60, 40}, "memo")};
  std::vector<Row> rows;
  for (int i = 1; i <= 6; ++i)
    rows.push_back(LedgerRow(i <= 5 ? "11100" : "11200", "", 1, fmt::format("m{}", i), 1));
  VectorRowSource source(testing::LedgerFields(), rows);
  DisplayList list = LayOut(layout, source);
  ASSERT_EQ(list.pages().size(), 2u);
  EXPECT_EQ(Texts(list.pages()[0]), (std::vector<std::string>{"11100", "m1", "m2", "m3", "m4"}));
  // 11100 prints again at the top of page 2 because suppression only compares rows within the same
  // page.
  EXPECT_EQ(Texts(list.pages()[1]), (std::vector<std::string>{"11100", "m5", "11200", "m6"}));
}

TEST(Pagination, TextsNeverLeaveTheirCell) {
  const std::string longText = "社会福祉法人会計基準に基づく長い摘要";  // 20 characters, 63 mm at 9 points
  struct Case {
    Fit fit;
    std::size_t items;  // text items the cell gives
    bool smallerFont;   // shrunk below the 9 points asked for
    bool bandGrows;     // the next row moves down
  } cases[] = {{Fit::Clip, 1, false, false}, {Fit::Shrink, 1, true, false}, {Fit::Wrap, 2, false, true}};
  for (const auto& c : cases) {
    Layout layout;
    layout.page = A5();
    CellStyle style;
    style.fit = c.fit;
    layout.detail.height = 6;
    layout.detail.cells = {Cell::value({0, 0, 40, 6}, "memo", {}, style),
                           Cell::value({40, 0, 30, 6}, "code")};
    VectorRowSource source(testing::LedgerFields(),
                           {LedgerRow("A", "", 1, longText, 0), LedgerRow("B", "", 1, "短い", 0)});
    Page page = LayOut(layout, source).pages().at(0);
    std::size_t pieces = 0;
    for (const auto& item : page.items) {
      auto* t = std::get_if<TextItem>(&item);
      // Only the long memo's pieces are counted. The codes and the short memo are skipped.
      if (!t || t->text == "A" || t->text == "B" || t->text == "短い") continue;
      ++pieces;
      // The cell spans x 0 to 40 inside a 10 mm left margin, so 10 to 50 on the page.
      EXPECT_GE(t->box.x, 10.0);
      EXPECT_LE(t->box.right(), 50.0 + 1e-9) << "spills into the next column";
      double width = DefaultMeasure().widthMm(t->text, page.fontOf(*t));
      // Clip can leave the measured text wider than its box, so the width check applies only to
      // Shrink and Wrap.
      if (c.fit != Fit::Clip) {
        EXPECT_LE(width, t->box.w + 1e-9) << t->text;
      }
      EXPECT_EQ(page.fontOf(*t).size < 9.0, c.smallerFont);
    }
    EXPECT_EQ(pieces, c.items) << static_cast<int>(c.fit);
    // With a 10 mm top margin and a 6 mm row, B starts at y 16 unless the first row grew.
    EXPECT_EQ(FindText(page, "B")->box.y > 16.0 + 1e-9, c.bandGrows) << static_cast<int>(c.fit);
  }
}

TEST(Pagination, HooksSeeSumsRowsAndPageNumbersAndResetForEachPass) {
  Layout layout = testing::LedgerLayout(A5());
  layout.pageFooter.cells[0].text = "[PAGE]/[TOTALPAGES]";
  int counter = 0;
  int starts = 0;
  layout.onStart = [&] {
    counter = 0;
    ++starts;
  };
  layout.detail.hook = [&](const BandContext&, BandFormat& f) {
    f.cells[1].text = fmt::format("行{}", ++counter);
  };
  layout.groups[0].footer.hook = [](const BandContext& ctx, BandFormat& f) {
    f.cells[0].text = fmt::format("{} {} p{}", std::get<std::string>(ctx.value("code")),
                                  std::get<Money>(ctx.sum("amount")).wholeYen(), ctx.pageNumber());
  };
  VectorRowSource source(testing::LedgerFields(), Accounts({{"現金", 30}, {"預金", 2}}));
  DisplayList list = LayOut(layout, source);
  EXPECT_EQ(starts, 2);  // counting pass and printing pass
  ASSERT_EQ(list.pages().size(), 2u);
  EXPECT_NE(FindText(list.pages()[0], "行1"), nullptr);
  // 現金's 30 rows sum to 100 × 465 = 46,500. Its footer falls on page 2, as does 預金's footer (100 +
  // 200 = 300).
  EXPECT_NE(FindText(list.pages()[1], "現金 46500 p2"), nullptr);
  EXPECT_NE(FindText(list.pages()[1], "預金 300 p2"), nullptr);
  EXPECT_NE(FindText(list.pages()[1], "2/2"), nullptr);
}

TEST(Pagination, BadLayoutsAreRefusedWithTheirReason) {
  VectorRowSource rows(testing::LedgerFields(), {});
  Layout unknown = testing::LedgerLayout(A5());
  unknown.detail.cells.push_back(Cell::value({0, 0, 10, 5}, "科目名"));
  try {
    LayOut(unknown, rows);
    ADD_FAILURE() << "unknown field accepted";
  } catch (const std::invalid_argument& e) {
    // The refusal message must name the unknown field.
    EXPECT_NE(std::string(e.what()).find("科目名"), std::string::npos) << e.what();
  }
  Layout noRoom = testing::LedgerLayout(A5());
  noRoom.page.margins.top = 120;
  // Margins of 120 + 90 use up all 210 mm of A5, leaving no room for any band.
  noRoom.page.margins.bottom = 90;
  EXPECT_THROW(LayOut(noRoom, rows), std::invalid_argument);
}

TEST(Pagination, PaperSizes) {
  struct Case {
    Paper paper;
    Orientation o;
    double w, h;
  } cases[] = {{Paper::A4, Orientation::Portrait, 210, 297},  {Paper::A4, Orientation::Landscape, 297, 210},
               {Paper::A3, Orientation::Landscape, 420, 297}, {Paper::A5, Orientation::Portrait, 148, 210},
               {Paper::B5, Orientation::Portrait, 182, 257},  {Paper::B5, Orientation::Landscape, 257, 182}};
  for (const auto& c : cases) {
    // In landscape, width and height swap, as the A4 and B5 pairs show.
    PageSetup p{c.paper, c.o, {}};
    EXPECT_EQ(p.width(), c.w) << PaperName(c.paper);
    EXPECT_EQ(p.height(), c.h) << PaperName(c.paper);
  }
}

}  // namespace
}  // namespace y5::report
