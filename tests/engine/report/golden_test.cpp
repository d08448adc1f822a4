// Golden display-list dumps of small reports that exercise each part of the layout engine.
// Y5_UPDATE_GOLDEN=1 rewrites the files under tests/fixtures/report.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/report/report_fixture.h"
#include "engine/report/sample_ledger.h"
#include "report/report_runner.h"
#include "report/table.h"

namespace y5::report {
namespace {

using testing::ExpectGolden;
using testing::LedgerRow;

PageSetup A5() {
  PageSetup p;
  p.paper = Paper::A5;
  return p;
}

// Ledger rows for three accounts in order, with first, second and third rows each. Row i's amount
// is base × i, negated on every fourth row, so 現金's fourth row is −4,800.
std::vector<Row> ThreeAccounts(int first, int second, int third) {
  std::vector<Row> rows;
  auto add = [&](const char* code, const char* name, int n, std::int64_t base) {
    for (int i = 1; i <= n; ++i) {
      rows.push_back(
          LedgerRow(code, name, i, fmt::format("{} 第{}回", name, i), base * i * (i % 4 == 0 ? -1 : 1)));
    }
  };
  add("11100", "現金", first, 1200);
  add("11200", "普通預金", second, 35000);
  add("21100", "事業未払金", third, 980);
  return rows;
}

// 9 + 14 + 6 = 29 rows in three groups, laid out on A5 across several pages with group footers and
// a summary.
TEST(ReportGolden, GroupedListWithFootersAndSummaryOverPages) {
  VectorRowSource rows(testing::LedgerFields(), ThreeAccounts(9, 14, 6));
  ExpectGolden("grouped_list", Dump(LayOut(testing::LedgerLayout(A5(), 8), rows)));
}

TEST(ReportGolden, GroupsStartOnOddPages) {
  Layout l = testing::LedgerLayout(A5(), 8);
  // oddPage is set on the first group only, which is the grouping by account in this layout.
  l.groups[0].oddPage = true;
  // Each account fits on one page, so pages 2 and 4 are the blank backs of 現金 and 普通預金.
  VectorRowSource rows(testing::LedgerFields(), ThreeAccounts(3, 16, 2));
  ExpectGolden("odd_page_groups", Dump(LayOut(l, rows)));
}

TEST(ReportGolden, HookHidesShadesAndRestylesRows) {
  Layout l = testing::LedgerLayout(A5(), 6);
  // Runs once per detail row and edits only that row's BandFormat. Of the six rows, the two zeros
  // are hidden, 120,000 is highlighted, −800 is relabelled, and 3,000 and 420 print unchanged.
  l.detail.hook = [](const BandContext& ctx, BandFormat& f) {
    const Money amount = std::get<Money>(ctx.value("amount"));
    if (amount.isZero()) {
      f.visible = false;  // takes no space: the next row moves up
      return;
    }
    if (amount > Money::yen(5000)) {
      f.shade = kLightGrey;
      f.height = 8;
      f.cells[1].font = Font{kGothic, 10, true};
      f.cells[1].frame = kTop | kBottom;  // rules above and below, no sides
    }
    if (amount < Money::zero()) {
      // Cell 1 gets the memo again with a prefix, replacing whatever text it would otherwise
      // print.
      f.cells[1].text = "（戻）" + std::get<std::string>(ctx.value("memo"));
      f.cells[0].frame = kNoSide;
    }
  };
  std::vector<Row> rows = {
      LedgerRow("11100", "現金", 1, "小口現金補充", 3000), LedgerRow("11100", "現金", 2, "取消済", 0),
      LedgerRow("11100", "現金", 3, "事務用品", -800),     LedgerRow("11100", "現金", 4, "取消済", 0),
      LedgerRow("11100", "現金", 5, "利用料入金", 120000), LedgerRow("11100", "現金", 6, "切手代", 420),
  };
  VectorRowSource source(testing::LedgerFields(), rows);
  ExpectGolden("hidden_rows", Dump(LayOut(l, source)));
}

TEST(ReportGolden, RunTimeColumnsSplitOverTwoReports) {
  // One amount column per division, decided at run time, five divisions at three per report.
  std::vector<std::string> names = {"科目名", "合計"};
  std::vector<std::string> divisions = {"本部", "特養", "デイ", "居宅", "保育所"};
  // Field names are 科目名, 合計, d1…d5, so division d's column reads names[d + 2].
  for (std::size_t d = 0; d < divisions.size(); ++d) names.push_back(fmt::format("d{}", d + 1));
  std::vector<TableColumn> columns = {{{"科　　目"}, "科目名", 40}};
  const Format amount = Format::number("#,0");
  // The heading has two rows: the first is left blank for the span below, and the second carries
  // the column's own caption.
  columns.push_back({{"", "合計"}, "合計", 22, amount, Align::Right, Fit::Clip, true});
  for (std::size_t d = 0; d < divisions.size(); ++d) {
    columns.push_back({{"", divisions[d]}, names[d + 2], 22, amount, Align::Right, Fit::Clip, true});
  }
  std::vector<Row> rows;
  const char* accounts[] = {"介護保険事業収益", "利用者等利用料収益", "人件費"};
  for (int a = 0; a < 3; ++a) {
    Row r = {std::string(accounts[a])};
    std::int64_t total = 0;
    for (std::size_t d = 0; d < divisions.size(); ++d)
      total += (a + 1) * 100000 * static_cast<std::int64_t>(d + 1);
    r.push_back(Money::yen(total));
    for (std::size_t d = 0; d < divisions.size(); ++d)
      r.push_back(Money::yen((a + 1) * 100000 * static_cast<std::int64_t>(d + 1)));
    rows.push_back(std::move(r));
  }

  // The seven columns must come back as two parts, as the comment above describes.
  auto parts = SplitColumns(columns, 1, 3);
  ASSERT_EQ(parts.size(), 2u);
  std::vector<Layout> layouts;
  std::vector<VectorRowSource> sources;
  for (const auto& part : parts) {
    TableSpec t;
    t.columns = part;
    t.headingRows = 2;
    // The span's end is taken from this part's own size, because the two parts can differ in
    // width.
    t.spans = {{0, 1, part.size() - 1, "部　　　　門"}};
    Layout l;
    l.title = "事業活動内訳表";
    l.page = A5();
    l.page.orientation = Orientation::Landscape;
    l.columnHeader = TableHeader(t);
    l.detail = TableDetail(t);
    l.summary = TableTotals(t, "合　計");
    layouts.push_back(std::move(l));
    // Each report gets its own source over the same rows and the full field list, so its columns
    // find their fields by name.
    sources.emplace_back(Fields(names), rows);
  }
  DisplayList list;
  // Both vectors are fully built before this call takes elements from them, so their growth inside
  // the loop cannot affect what RunJob receives. Both reports are written into the one display
  // list.
  RunJob({{layouts[0], sources[0]}, {layouts[1], sources[1]}}, list);
  ExpectGolden("split_columns", Dump(list));
}

TEST(ReportGolden, PageNumbersWithTotalAndFirstPageOffset) {
  Layout l = testing::LedgerLayout(A5(), 10);
  // Numbering starts at 5. [TOTALPAGES] is placed both in the page header and in the footer.
  l.firstPageNumber = 5;
  l.pageHeader.cells.push_back(Cell::label({0, 19, 40, 5}, "[PAGE] / [TOTALPAGES]"));
  l.pageFooter.cells.push_back(Cell::label({88, 2, 40, 5}, "[PAGE] of [TOTALPAGES]"));
  VectorRowSource rows(testing::LedgerFields(), ThreeAccounts(8, 6, 2));
  ExpectGolden("total_pages", Dump(LayOut(l, rows)));
}

// The fund statement's left label column: a caption row is not printed but fills a buffer, and
// each printed row takes the next two characters of it, so the label reads downwards.
TEST(ReportGolden, VerticalSectionLabel) {
  // The state is shared through a shared_ptr so that the onStart lambda and the hook both see the
  // same buffer.
  struct Labels {
    std::string buffer;
  };
  auto state = std::make_shared<Labels>();
  Layout l;
  l.title = "資金収支計算書";
  l.page = A5();
  // Clearing at the start of each pass keeps characters left over from one pass out of the next.
  l.onStart = [state] { state->buffer.clear(); };
  CellStyle label;
  label.vertical = true;
  label.align = Align::Center;
  label.frame = kLeft | kRight;
  label.padding = 0;
  CellStyle name;
  name.frame = kAllSides;
  CellStyle amount = name;
  amount.align = Align::Right;
  l.detail.height = 9;
  l.detail.cells = {Cell::label({0, 0, 6, 9}, "", label), Cell::value({6, 0, 60, 9}, "name", {}, name),
                    Cell::value({66, 0, 28, 9}, "amount", Format::number("#,0;△#,0;#,0"), amount)};
  l.detail.hook = [state](const BandContext& ctx, BandFormat& f) {
    const auto& kind = std::get<std::string>(ctx.value("kind"));
    if (kind == "caption") {
      std::string n = std::get<std::string>(ctx.value("name"));
      for (const char* bracket : {"【", "】"}) {
        // Each full-width bracket is three bytes in UTF-8, so erasing three bytes removes it
        // whole. 【施設整備等】 becomes 施設整備等.
        if (auto p = n.find(bracket); p != std::string::npos) n.erase(p, 3);
      }
      state->buffer = n;
      f.visible = false;
      return;
    }
    // SplitChars counts characters, not bytes. With 事業活動による収支, the four rows that follow take 事業,
    // 活動, によ and る収. The remaining 支 is dropped when the next caption replaces the buffer.
    auto chars = SplitChars(state->buffer);
    std::string take;
    for (std::size_t i = 0; i < 2 && i < chars.size(); ++i) take += chars[i];
    // This erases the byte length of the characters taken, which keeps the buffer aligned on
    // character boundaries.
    state->buffer.erase(0, take.size());
    f.cells[0].text = take;
    // A total row closes its section with a rule under its label cell.
    if (kind == "total") f.cells[0].rules = kBottom;
  };
  auto row = [](const char* rowKind, const char* rowName, std::int64_t yen) {
    // A zero amount gives an empty Value rather than a zero Money. Caption rows therefore carry no
    // amount.
    return Row{std::string(rowKind), std::string(rowName), yen ? Value(Money::yen(yen)) : Value()};
  };
  std::vector<Row> rows = {
      row("caption", "【事業活動による収支】", 0),    row("line", "介護保険事業収入", 52000000),
      row("line", "利用者等利用料収入", 8300000),     row("line", "人件費支出", -31000000),
      row("total", "事業活動資金収支差額", 29300000), row("caption", "【施設整備等】", 0),
      row("line", "施設整備等補助金収入", 1500000),   row("total", "施設整備等資金収支差額", 1500000),
  };
  VectorRowSource source(Fields({"kind", "name", "amount"}), rows);
  ExpectGolden("vertical_label", Dump(LayOut(l, source)));
}

}  // namespace
}  // namespace y5::report
