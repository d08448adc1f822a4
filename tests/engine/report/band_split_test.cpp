// A summary band stretched by a long wrapped text (the statements' footnote) that does not fit in
// the space left on its page: it continues on the following pages between its lines.
// Y5_UPDATE_GOLDEN=1 rewrites the golden files under tests/fixtures/report.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/report/report_fixture.h"
#include "report/report_runner.h"
#include "report/table.h"

namespace y5::report {
namespace {

using testing::ExpectGolden;
using testing::FindText;
using testing::Texts;

constexpr double kPageTop = 10, kFooterTop = 210 - 10 - 8;  // A5 portrait, 10 mm margins
constexpr double kHeaderEnd = kPageTop + 20 + 6;            // page header, column header
const Font kNoteFont{kMincho, 9, false};

// One table row of `rowHeight` mm ("事業未払金"), then the footnote: the caption "脚注" beside the
// text, which wraps at 112 mm (34 full-width characters at 9 points).
Layout FootnoteLayout(double rowHeight) {
  Layout l;
  l.title = "貸借対照表";
  l.page.paper = Paper::A5;
  CellStyle title;
  title.font = {kGothic, 12, true};
  title.align = Align::Center;
  l.pageHeader.height = 20;
  l.pageHeader.cells = {Cell::label({0, 2, 128, 8}, "貸　借　対　照　表", title)};
  TableSpec table;
  table.columns = {{{"勘　定　科　目"}, "name", 88}, {{"当年度末"}, "amount", 40, Format::number("#,0")}};
  l.columnHeader = TableHeader(table);
  l.detail = TableDetail(table);
  l.detail.height = rowHeight;
  for (auto& c : l.detail.cells) c.box.h = rowHeight;
  CellStyle caption;
  caption.frame = kAllSides;
  caption.align = Align::Center;
  CellStyle text;
  text.frame = kAllSides;
  text.fit = Fit::Wrap;
  text.font = kNoteFont;
  l.summary.height = 5;
  l.summary.cells = {Cell::label({0, 0, 16, 5}, "脚注", caption), Cell::label({16, 0, 112, 5}, "", text)};
  CellStyle centre;
  centre.align = Align::Center;
  l.pageFooter.height = 8;
  l.pageFooter.cells = {Cell::label({0, 2, 128, 5}, "- [PAGE] -", centre)};
  return l;
}

// A footnote of `paragraphs` numbered notes: headings, indented text with leading full-width
// spaces, a paragraph longer than a line and an empty line now and then.
std::string FootnoteText(int paragraphs) {
  std::string out;
  for (int i = 1; i <= paragraphs; ++i) {
    out += fmt::format("{}．重要な会計方針 その{}\n", i, i);
    out += "　　有価証券の評価基準及び評価方法は移動平均法による原価法によっている。";
    if (i % 3 == 0) out += "固定資産の減価償却の方法は定額法によっている。";
    out += "\n";
    if (i % 4 == 0) out += "\n";
  }
  out.pop_back();  // a line break at the very end would add an empty line
  return out;
}

DisplayList Print(double rowHeight, const std::string& note) {
  Layout l = FootnoteLayout(rowHeight);
  l.summary.cells[1].text = note;
  VectorRowSource rows(Fields({"name", "amount"}), {Row{std::string("事業未払金"), Money::yen(1250000)}});
  return LayOut(l, rows);
}

double LineHeight() {
  return LineHeightMm(kNoteFont);
}

// The footnote's lines in print order over all pages, with the page each is on.
std::vector<std::pair<std::string, int>> NoteLines(const DisplayList& list) {
  std::vector<std::pair<std::string, int>> out;
  for (const Page& page : list.pages()) {
    for (const auto& item : page.items) {
      const auto* t = std::get_if<TextItem>(&item);
      if (t && std::abs(t->box.x - (10 + 16 + 0.8)) < 1e-6) out.emplace_back(t->text, page.number);
    }
  }
  return out;
}

TEST(BandSplit, FootnotesOverPagesGolden) {
  // 28 notes (91 lines): 25 on the first page, 42 on the second, the rest on the third.
  ExpectGolden("footnote_three_pages", Dump(Print(60, FootnoteText(28))));
  // Six lines ending exactly at the page footer: not cut.
  ExpectGolden("footnote_fits_exactly",
               Dump(Print(kFooterTop - kHeaderEnd - 6 * LineHeight(), FootnoteText(2))));
  // Room for the caption and two lines: the rest follows on page 2.
  ExpectGolden("footnote_near_bottom",
               Dump(Print(kFooterTop - kHeaderEnd - 2 * LineHeight() - 1, FootnoteText(3))));
}

TEST(BandSplit, TheTextIsCutOnlyBetweenItsLinesAndKeepsTwoLinesWithItsCaption) {
  const std::string note = FootnoteText(12);
  const auto whole = NoteLines(Print(5, note));  // the page has room for all of it
  ASSERT_EQ(whole.back().second, 1);
  struct Case {
    double linesOfRoom;     // space left for the footnote, in lines
    int captionPage;        // where "脚注" and the first line print
    std::size_t firstPage;  // lines on that page
  } cases[] = {{0.5, 2, whole.size()}, {1.9, 2, whole.size()}, {2.0, 1, 2}, {2.6, 1, 2}, {7.2, 1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linesOfRoom);
    const double room = c.linesOfRoom * LineHeight();
    DisplayList list = Print(kFooterTop - kHeaderEnd - room, note);
    const auto lines = NoteLines(list);
    // Every line once, in order, with its leading full-width spaces.
    std::vector<std::string> texts, expected;
    for (const auto& [t, p] : lines) texts.push_back(t);
    for (const auto& [t, p] : whole) expected.push_back(t);
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(texts[1].rfind("　　有価証券", 0), 0u);
    const auto onCaptionPage =
        std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.second == c.captionPage; });
    EXPECT_EQ(static_cast<std::size_t>(onCaptionPage), c.firstPage);
    EXPECT_EQ(lines.front().second, c.captionPage);
    const Page& captionPage = list.pages().at(static_cast<std::size_t>(c.captionPage - 1));
    ASSERT_NE(FindText(captionPage, "脚注"), nullptr);
    // The caption stands beside the first line, not in the middle of the stretched band.
    EXPECT_LT(std::abs(FindText(captionPage, "脚注")->box.y - FindText(captionPage, texts[0])->box.y), 5.0);
    for (const Page& page : list.pages()) {
      bool continuationOnly = page.number > 1 && page.number != c.captionPage;
      EXPECT_EQ(FindText(page, "勘　定　科　目") == nullptr, continuationOnly) << "page " << page.number;
      EXPECT_NE(FindText(page, "貸　借　対　照　表"), nullptr);
      for (const auto& item : page.items) {
        const auto* t = std::get_if<TextItem>(&item);
        if (t && t->text.find("- ") != 0) {
          EXPECT_LE(t->box.bottom(), kFooterTop + 1e-6) << t->text;
        }
      }
    }
  }
}

TEST(BandSplit, ALineTallerThanAPageGetsAPageOfItsOwnAndIsClipped) {
  Layout l = FootnoteLayout(5);
  l.summary.cells[1].style.font.size = 600;  // one character a line, 254 mm high
  l.summary.cells[1].text = "大\n小";
  VectorRowSource rows(Fields({"name", "amount"}), {});
  DisplayList list = LayOut(l, rows);
  ASSERT_EQ(list.pages().size(), 2u);
  for (const char* text : {"大", "小"}) {
    const Page& page = list.pages()[std::string(text) == "大" ? 0 : 1];
    const TextItem* t = FindText(page, text);
    ASSERT_NE(t, nullptr) << text;
    EXPECT_LE(t->box.bottom(), kFooterTop + 1e-6);
    EXPECT_EQ(t->valign, VAlign::Top);
    EXPECT_NE(FindText(page, "- " + std::to_string(page.number) + " -"), nullptr);
  }
}

TEST(BandSplit, ADetailRowContinuesUnderTheColumnHeaderAndTheNextRowsFollowIt) {
  Layout l = FootnoteLayout(5);
  l.detail.cells[0].style.fit = Fit::Wrap;
  l.summary = {};
  std::vector<Row> rows;
  for (int i = 1; i <= 28; ++i) rows.push_back({fmt::format("科目{}", i), Money::yen(i)});
  std::string memo;
  for (int i = 1; i <= 8; ++i) memo += fmt::format("長い科目名の{}行目\n", i);
  rows.push_back({memo + "終わり", Money::yen(100)});
  rows.push_back({std::string("次の科目"), Money::yen(200)});
  VectorRowSource source(Fields({"name", "amount"}), rows);
  DisplayList list = LayOut(l, source);
  ASSERT_EQ(list.pages().size(), 2u);
  const Page& first = list.pages()[0];
  const Page& second = list.pages()[1];
  // 28 rows of 5 mm leave 16 mm: four lines of the memo and its amount on page 1.
  EXPECT_NE(FindText(first, "長い科目名の4行目"), nullptr);
  EXPECT_NE(FindText(first, "100"), nullptr);
  EXPECT_EQ(FindText(first, "長い科目名の5行目"), nullptr);
  ASSERT_NE(FindText(second, "長い科目名の5行目"), nullptr);
  EXPECT_EQ(FindText(second, "100"), nullptr);
  ASSERT_NE(FindText(second, "勘　定　科　目"), nullptr);
  EXPECT_GT(FindText(second, "長い科目名の5行目")->box.y, FindText(second, "勘　定　科　目")->box.y);
  EXPECT_GT(FindText(second, "次の科目")->box.y, FindText(second, "終わり")->box.y);
}

}  // namespace
}  // namespace y5::report
