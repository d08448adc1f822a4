/*
 * Tests the statement layouts that MakeStatementReport builds from a PrintJob, a heading, report
 * rows and a footnote. Chart rows are turned into report rows by ChartReportRows under the job's
 * options, while the two-column sheet is fed ready-made report rows. The helpers build ChartRows
 * from text flags and optional yen, so blanks and zeros can be told apart. The checks cover golden
 * dumps, titles and periods, switches, amount masks, name rewriting, row visibility, text offsets,
 * section labels and shading.
 */
#include "statements/statement_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/report/report_fixture.h"

namespace y5::statements {
namespace {

using report::DisplayList;
using report::Page;
using report::TextItem;
using report::testing::ExpectGolden;
using report::testing::FindText;
using report::testing::Texts;
using totals::ChartRow;
using totals::Col;

// Empty text gives a blank Flag, and anything else is parsed as an integer.
Flag F(const char* text) {
  return *text ? Flag(std::stoll(text)) : Flag();
}
// A missing value gives a blank amount, not zero.
Money Yen(std::optional<std::int64_t> v) {
  return v ? Money::yen(*v) : Money::blank();
}

// A chart row: level, side and minor flag as text ("" is blank), result, budget (the activity
// statement's 前年度決算), opening balance and the initial budget.
ChartRow Row(std::string code, std::string name, const char* a, const char* c,
             std::optional<std::int64_t> closing = {}, std::optional<std::int64_t> budget = {},
             std::optional<std::int64_t> opening = {}, std::optional<std::int64_t> initial = {},
             const char* e = "") {
  // Difference is closing minus opening when an opening is given, otherwise closing minus budget.
  // It is closing alone when both are missing, and it is left untouched when there is no closing.
  // For example, 現金 gives 234,000 − 300,000 = −66,000.
  ChartRow r;
  r.code = std::move(code);
  r.name = std::move(name);
  r.flgA = F(a);
  r.flgC = F(c);
  r.flgE = F(e);
  r[Col::Closing] = Yen(closing);
  r[Col::Budget] = Yen(budget);
  r[Col::Opening] = Yen(opening);
  r[Col::InitialBudget] = Yen(initial);
  if (closing) {
    r[Col::Difference] = r[Col::Closing] - (opening ? r[Col::Opening] : r[Col::Budget]);
    if (!budget && !opening) r[Col::Difference] = r[Col::Closing];
  }
  return r;
}

// In option order the values mean zero rows printed, range 0, PageBreak 1, PageNumbers 0,
// MajorShading 1, MajorZero 1, Shading 1, CorporationName 0 and PrintDate 0. The sizes are
// value-initialised.
PrintJob Job(Statement statement, PrintButton button) {
  PrintJob job{statement, button, SourceOf(statement, button), {}, {}};
  job.options.statement = statement;
  // Everything printed and switched on, shading of the major accounts.
  job.options.options = {0, 0, 1, 0, 1, 1, 1, 0, 0};
  return job;
}

// Tests look for these exact strings on the page.
StatementHeading Heading() {
  return {"社会福祉法人　見本会", "2025 年度",          "特別養護老人ホーム　見本の里",
          "(自)2025年 4月 1日",   "(至)2026年 3月31日", "2026年5月20日 09:30"};
}

// Converts the chart rows under the job's options and lays out the whole report.
DisplayList LayOut(const PrintJob& job, const std::vector<ChartRow>& rows, const std::string& footnote = "") {
  return MakeStatementReport(job, Heading(), ChartReportRows(job, rows), footnote).layOut();
}

// A printed name, whatever its indentation.
const TextItem* FindName(const Page& page, const std::string& name) {
  for (const auto& item : page.items) {
    const auto* t = std::get_if<TextItem>(&item);
    if (t && t->text.size() >= name.size() &&
        t->text.compare(
            t->text.find_first_not_of(' ') == std::string::npos ? 0 : t->text.find_first_not_of(' '),
            std::string::npos, name) == 0)
      return t;
  }
  return nullptr;
}

// True when any page has a text item that FindName matches.
bool Prints(const DisplayList& list, const std::string& text) {
  for (const Page& p : list.pages()) {
    if (FindName(p, text)) return true;
  }
  return false;
}

// The asset rows have side 0 and the liability rows side 1; 普通預金 carries the minor flag.
std::vector<ChartRow> BalanceSheet() {
  return {Row("10000", "資産の部", "9", "0"),
          Row("10010", "流動資産", "3", "0", 1'234'000, {}, 1'000'000),
          Row("10100", "現　　金", "0", "0", 234'000, {}, 300'000),
          Row("10200", "普通預金", "0", "0", 1'000'000, {}, 700'000, {}, "1"),
          Row("19990", "資産の部合計", "4", "0", 1'234'000, {}, 1'000'000),
          Row("20000", "負債の部", "9", "1"),
          Row("20010", "流動負債", "3", "1", 34'000, {}, 0),
          Row("20100", "事業未払金", "0", "1", 34'000, {}, 0),
          Row("30100", "次期繰越活動増減差額", "1", "1", 1'200'000, {}, 1'000'000),
          Row("39990", "負債及び純資産の部合計", "5", "1", 1'234'000, {}, 1'000'000)};
}

// Budget holds the previous year's result here, so Difference is result minus previous year.
std::vector<ChartRow> Activity() {
  return {Row("40000", "【サービス活動増減の部】", "9", "1"),
          Row("41100", "介護保険事業収益", "3", "1", 5'100'000, 4'800'000),
          Row("41110", "施設介護料収益／介護報酬収益", "0", "1", 5'100'000, 4'800'000),
          Row("41900", "サービス活動収益計(1)", "4", "1", 5'100'000, 4'800'000),
          Row("51100", "人件費", "3", "0", 3'900'000, 3'700'000),
          Row("51110", "職員給料", "0", "0", 3'900'000, 3'700'000),
          Row("51900", "サービス活動費用計(2)", "4", "0", 3'900'000, 3'700'000),
          Row("59000", "サービス活動増減差額(3)=(1)-(2)", "6", "0", 1'200'000, 1'100'000)};
}

// A fund statement with five sections, the last with a half-width heading.
std::vector<ChartRow> Funds() {
  // Each section adds seven rows. For income, the budget is the result minus 1,000 and the initial
  // budget the result minus 1,200; expenses use the result for all three.
  std::vector<ChartRow> rows;
  auto section = [&](const std::string& heading, std::int64_t in, std::int64_t out) {
    rows.push_back(Row("", heading, "9", "1"));
    rows.push_back(Row("", "介護保険事業収入", "3", "1", in, in - 1000, {}, in - 1200));
    rows.push_back(Row("", "施設介護料収入", "0", "1", in, in - 1000, {}, in - 1200, "1"));
    rows.push_back(Row("", "収入計(1)", "4", "1", in, in - 1000, {}, in - 1200));
    rows.push_back(Row("", "人件費支出", "3", "0", out, out, {}, out));
    rows.push_back(Row("", "支出計(2)", "4", "0", out, out, {}, out));
    rows.push_back(
        Row("", "資金収支差額(3)=(1)-(2)", "6", "0", in - out, in - 1000 - out, {}, in - 1200 - out));
  };
  section("【事業活動による収支】", 9'000'000, 8'400'000);
  section("【施設整備等による収支】", 200'000, 1'500'000);
  section("【その他の活動による収支】", 0, 100'000);
  // The reserve section has a heading and one level-7 row with no result.
  rows.push_back(Row("", "【予備費】", "9", "1"));
  rows.push_back(Row("", "予備費支出", "7", "0", {}, 0, {}, 0));
  section("【ABC収支】", 1'000, 500);
  // SNo is numbered from 1 after the rows are built, in build order.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].sno = static_cast<std::int64_t>(i + 1);
  return rows;
}

// The two-column sheet's rows as its work table holds them.
std::vector<report::Row> TwoColumnRows() {
  // Builds five values: the rewritten name, both amounts, their difference, and the level as text.
  // A blank second amount counts as 0, and the difference is empty when the first amount is
  // missing.
  auto half = [](const char* name, const char* level, const char* minor, std::optional<std::int64_t> kin1,
                 std::optional<std::int64_t> kin2) {
    const Flag l = F(level);
    return std::vector<report::Value>{
        TwoColumnName(name, l, F(minor)), Yen(kin1), Yen(kin2),
        kin1 ? report::Value(Yen(*kin1) - Yen(kin2.value_or(0))) : report::Value(), flagText(l)};
  };
  // Each row is SNo followed by the left five values and then the right five. An empty side is
  // padded to five empty values, which gives the 11 values per row the two-column layout reads.
  auto line = [](std::int64_t sno, std::vector<report::Value> l, std::vector<report::Value> r) {
    report::Row row{sno};
    if (l.empty()) l.resize(5);
    if (r.empty()) r.resize(5);
    row.insert(row.end(), l.begin(), l.end());
    row.insert(row.end(), r.begin(), r.end());
    return row;
  };
  // A blank separator sits at SNo 999 and the totals at 1000, the same numbering the two-column
  // print writes.
  return {line(1, half("流動資産", "3", "0", 1'234'000, 1'000'000), half("流動負債", "3", "0", 34'000, 0)),
          line(2, half("   現金", "0", "0", 234'000, 300'000), half("   事業未払金", "0", "1", 34'000, 0)),
          line(3, half("   普通預金", "0", "1", 1'000'000, 700'000),
               half("  次期繰越活動増減差額", "1", "0", -5'000, 0)),
          line(999, {}, {}),
          line(1000, half("資産の部合計", "4", "0", 1'234'000, 1'000'000),
               half("負債及び純資産の部合計", "5", "0", 1'234'000, 1'000'000))};
}

// The seven chart layouts are built from chart rows, while the two-column sheet is built straight
// from TwoColumnRows.
TEST(StatementLayouts, GoldenDumpsOfTheEightLayouts) {
  const std::string footnote =
      "１．重要な会計方針\n　（１）有価証券の評価基準\n　　該当なし\n２．事後に生じた事象\n　　該当なし";
  const struct {
    Statement statement;
    PrintButton button;
    const char* golden;
  } cases[] = {{Statement::BalanceSheet, PrintButton::A, "statement_1"},
               {Statement::Activity, PrintButton::A, "statement_2"},
               {Statement::Activity, PrintButton::B, "statement_2A"},
               {Statement::Funds, PrintButton::A, "statement_3"},
               {Statement::Funds, PrintButton::B, "statement_3A"},
               {Statement::Funds, PrintButton::D, "statement_3D"},
               {Statement::Funds, PrintButton::E, "statement_3E"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const PrintJob job = Job(c.statement, c.button);
    const std::vector<ChartRow> rows = c.statement == Statement::BalanceSheet ? BalanceSheet()
                                       : c.statement == Statement::Activity   ? Activity()
                                                                              : Funds();
    ExpectGolden(c.golden, report::Dump(LayOut(job, rows, footnote)));
  }
  const PrintJob twoColumn = Job(Statement::BalanceSheet, PrintButton::B);
  ExpectGolden("statement_1C",
               report::Dump(MakeStatementReport(twoColumn, Heading(), TwoColumnRows(), footnote).layOut()));
}

// Cases other than Funds reuse the activity rows, since only the page headings are checked. The
// footnote prints only for balance sheet A and Funds A and B, and only Funds D is landscape.
TEST(StatementLayouts, TitlesPeriodUnitAndFootnotePerLayout) {
  const struct {
    Statement statement;
    PrintButton button;
    const char* title;
    bool footnote;
    bool landscape;
  } cases[] = {{Statement::BalanceSheet, PrintButton::A, "貸  借  対  照  表", true, false},
               {Statement::Activity, PrintButton::A, "事 業 活 動 収 支 計 算 書", false, false},
               {Statement::Activity, PrintButton::B, "事 業 活 動 収 支 計 算 書", false, false},
               {Statement::Funds, PrintButton::A, "資 金 収 支 計 算 書", true, false},
               {Statement::Funds, PrintButton::B, "資 金 収 支 計 算 書", true, false},
               {Statement::Funds, PrintButton::D, "資 金 収 支 計 算 書", false, true},
               {Statement::Funds, PrintButton::E, "資 金 収 支 計 算 書", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + std::to_string(static_cast<int>(c.button)));
    const PrintJob job = Job(c.statement, c.button);
    const DisplayList list =
        LayOut(job, c.statement == Statement::Funds ? Funds() : Activity(), "注記の本文");
    const Page& first = list.pages().front();
    ASSERT_NE(FindText(first, c.title), nullptr);
    EXPECT_TRUE(FindText(first, c.title)->underline);
    EXPECT_NE(FindText(first, "（単位　　円）"), nullptr);
    EXPECT_NE(FindText(first, "2025 年度"), nullptr);
    EXPECT_NE(FindText(first, "特別養護老人ホーム　見本の里"), nullptr);
    EXPECT_EQ(list.reports().front().title, job.source->jobTitle);
    // The balance sheet shows only the end date, marked 現在, while the other statements show both
    // dates.
    if (c.statement == Statement::BalanceSheet) {
      EXPECT_NE(FindText(first, "(至)2026年 3月31日現在"), nullptr);
      EXPECT_EQ(FindText(first, "(自)2025年 4月 1日"), nullptr);
    } else {
      EXPECT_NE(FindText(first, "(自)2025年 4月 1日"), nullptr);
      EXPECT_NE(FindText(first, "(至)2026年 3月31日"), nullptr);
    }
    EXPECT_EQ(Prints(list, "脚注"), c.footnote);
    EXPECT_EQ(Prints(list, "注記の本文"), c.footnote);
    EXPECT_EQ(first.setup.orientation == report::Orientation::Landscape, c.landscape);
  }
  // An empty footnote (no file, or only blanks) prints no lone label.
  for (const char* empty : {"", "\n　 \n"}) {
    EXPECT_FALSE(Prints(LayOut(Job(Statement::BalanceSheet, PrintButton::A), BalanceSheet(), empty), "脚注"));
  }
}

// FirstPage 5 makes the first page number "- 5 -". For page numbers, corporation name and print
// date, the value 0 prints the item and 1 leaves it out.
TEST(StatementLayouts, SwitchesForCorporationDateAndPageNumberFromFive) {
  PrintJob job = Job(Statement::Funds, PrintButton::A);
  job.sizes.firstPage = 5;
  DisplayList list = LayOut(job, Funds());
  EXPECT_NE(FindText(list.pages().front(), "- 5 -"), nullptr);
  EXPECT_NE(FindText(list.pages().front(), "社会福祉法人　見本会"), nullptr);
  EXPECT_NE(FindText(list.pages().front(), "2026年5月20日 09:30"), nullptr);

  job.options.options[static_cast<std::size_t>(PrintOption::PageNumbers)] = 1;
  job.options.options[static_cast<std::size_t>(PrintOption::CorporationName)] = 1;
  job.options.options[static_cast<std::size_t>(PrintOption::PrintDate)] = 1;
  list = LayOut(job, Funds());
  EXPECT_EQ(FindText(list.pages().front(), "- 5 -"), nullptr);
  EXPECT_EQ(FindText(list.pages().front(), "社会福祉法人　見本会"), nullptr);
  EXPECT_EQ(FindText(list.pages().front(), "2026年5月20日 09:30"), nullptr);
}

// Negative amounts print with △ on balance sheet, activity and Funds A and B, but with a minus
// sign on D and E. Zero prints "0", and a blank prints nothing.
TEST(StatementLayouts, MasksForPlusMinusZeroAndBlank) {
  const struct {
    Statement statement;
    PrintButton button;
    std::optional<std::int64_t> value;
    const char* printed;  // "" = nothing
  } cases[] = {
      {Statement::BalanceSheet, PrintButton::A, 1'234'567, "1,234,567"},
      {Statement::BalanceSheet, PrintButton::A, -1'234'567, "△1,234,567"},
      {Statement::BalanceSheet, PrintButton::A, 0, "0"},
      {Statement::BalanceSheet, PrintButton::A, {}, ""},
      {Statement::Activity, PrintButton::A, -5, "△5"},
      {Statement::Activity, PrintButton::B, -5, "△5"},
      {Statement::Funds, PrintButton::A, -5, "△5"},
      {Statement::Funds, PrintButton::B, 0, "0"},
      {Statement::Funds, PrintButton::D, -1'234'567, "-1,234,567"},
      {Statement::Funds, PrintButton::D, 0, "0"},
      {Statement::Funds, PrintButton::E, -5, "-5"},
      {Statement::Funds, PrintButton::E, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SourceOf(c.statement, c.button)->layout) + " " + c.printed);
    PrintJob job = Job(c.statement, c.button);
    ChartRow r = Row("10100", "見本科目", "0", "1");
    r[Col::Closing] = Yen(c.value);
    const std::vector<std::string> texts = Texts(LayOut(job, {r}).pages().front());
    // The name is matched at the end of the text because it may be indented.
    const auto name = std::find_if(texts.begin(), texts.end(),
                                   [](const std::string& t) { return t.ends_with("見本科目"); });
    ASSERT_NE(name, texts.end());
    // What the row prints after its name (the page's footnote label and number aside).
    std::vector<std::string> amounts;
    // Collects every text after the name except the footnote label and "- n -" page numbers.
    for (auto t = name + 1; t != texts.end(); ++t) {
      if (*t != "脚注" && t->rfind("- ", 0) != 0) amounts.push_back(*t);
    }
    if (*c.printed) {
      EXPECT_EQ(amounts, std::vector<std::string>{c.printed});
    } else {
      EXPECT_TRUE(amounts.empty());
    }
  }
  // The two-column sheet: minus sign, blank zero.
  report::Row line{std::int64_t{1}, std::string("  現金"), Money::yen(-5),  Money::yen(0),
                   Money::blank(),  std::string("0"),      report::Value(), report::Value(),
                   report::Value(), report::Value(),       report::Value()};
  const Page page = MakeStatementReport(Job(Statement::BalanceSheet, PrintButton::B), Heading(), {line}, "")
                        .layOut()
                        .pages()
                        .front();
  EXPECT_NE(FindText(page, "-5"), nullptr);
  EXPECT_EQ(FindText(page, "0"), nullptr);
}

TEST(StatementLayouts, NamesRevisionAndIndentation) {
  // ActivityName keeps only the part after "／" and keeps the leading indentation.
  EXPECT_EQ(ActivityName("施設介護料収益／介護報酬収益"), "介護報酬収益");
  EXPECT_EQ(ActivityName("　　施設介護料収益／介護報酬収益"), "　　介護報酬収益");
  EXPECT_EQ(ActivityName("職員給料"), "職員給料");
  // TwoColumnName drops the spaces inside the name and rebuilds the indent from the level and
  // minor flags: level 2 gives one space, and level 4 with a blank minor gives none.
  EXPECT_EQ(TwoColumnName("   現 金", F("0"), F("1")), "　  現金");
  EXPECT_EQ(TwoColumnName("流動　資産", F("2"), F("0")), " 流動資産");
  EXPECT_EQ(TwoColumnName("資産の部合計", F("4"), F("")), "資産の部合計");
  const struct {
    const char* level;
    const char* minor;
    const char* name;
  } funds[] = {{"0", "1", "   給料"}, {"0", "0", "  給料"}, {"1", "", "  給料"},
               {"2", "", " 給料"},    {"3", "", "給料"},    {"10", "", "給料"}};
  // IndentedFundName removes the inner spaces. Level 0 with the minor flag gets three spaces,
  // level 0 without it or level 1 gets two, level 2 gets one, and level 3 or 10 gets none.
  for (const auto& f : funds) {
    EXPECT_EQ(IndentedFundName(Row("", "給　 料", f.level, "0", {}, {}, {}, {}, f.minor)), f.name) << f.level;
  }

  // Revision is budget minus initial budget: 1,200 − 1,000 = 200. It is blank for a level-9
  // heading and for a blank level.
  EXPECT_EQ(Revision(Row("", "収入", "0", "1", 0, 1'200, {}, 1'000)), Money::yen(200));
  EXPECT_TRUE(Revision(Row("", "【見出し】", "9", "1", {}, 0, {}, 0)).isBlank());
  EXPECT_TRUE(Revision(Row("", "見出し", "", "1", {}, 0, {}, 0)).isBlank());
  EXPECT_EQ(Revision(Row("", "特別", "10", "1", {}, 300, {}, 100)), Money::yen(200));  // "10" < "9" as text

  // On paper: layout D prints the revision, and the activity statement the name after the slash.
  const DisplayList d = LayOut(Job(Statement::Funds, PrintButton::D),
                               {Row("", "【事業活動による収支】", "9", "1", {}, 0, {}, 0),
                                Row("", "介護保険収入", "3", "1", 1'300, 1'200, {}, 1'000)});
  const std::vector<std::string> texts = Texts(d.pages().front());
  const auto heading = std::find(texts.begin(), texts.end(), "【事業活動による収支】");
  ASSERT_NE(heading, texts.end());
  // The heading: 当初予算 and 補正後予算 0, no 補正額; then the row with its 補正額 200.
  EXPECT_EQ(std::vector<std::string>(heading + 1, heading + 9),
            (std::vector<std::string>{"0", "0", "介護保険収入", "1,000", "200", "1,200", "1,300", "100"}));
  const DisplayList pl = LayOut(Job(Statement::Activity, PrintButton::A), Activity());
  EXPECT_TRUE(Prints(pl, "介護報酬収益"));
  EXPECT_FALSE(Prints(pl, "施設介護料収益／介護報酬収益"));
}

// Each case row sits between a FlgH 999 row and a trailing row, all on the same side. This lets
// the spacing show that the hidden row takes no space. The ZeroRows option is set to 1 so zero
// rows are not printed.
TEST(StatementLayouts, RowVisibilityPerLayout) {
  // "印刷しない" zero rows; threshold 3 ("大科目の0円" printed) or 4.
  const struct {
    Statement statement;
    PrintButton button;
    int majorZero;
    ChartRow row;
    bool printed;
  } cases[] = {
      {Statement::BalanceSheet, PrintButton::A, 0, Row("1", "零円の大科目", "3", "0", 0, {}, 0), true},
      {Statement::BalanceSheet, PrintButton::A, 1, Row("1", "零円の大科目", "3", "0", 0, {}, 0), false},
      {Statement::BalanceSheet, PrintButton::A, 1, Row("1", "零円の合計", "4", "0", 0, {}, 0), true},
      {Statement::BalanceSheet, PrintButton::A, 0, Row("1", "零円の科目", "0", "0", 0, {}, 0), false},
      // Only a previous-year balance: printed, the layout shows it in 前年度末.
      {Statement::BalanceSheet, PrintButton::A, 0, Row("1", "前年度だけ", "0", "0", 0, {}, 500), true},
      {Statement::Activity, PrintButton::A, 0, Row("1", "前年度決算だけ", "0", "1", 0, 500), true},
      {Statement::Activity, PrintButton::B, 0, Row("1", "零円の科目", "0", "1", 0, 0), false},
      {Statement::Funds, PrintButton::A, 0, Row("1", "零円の科目", "0", "1", 0, 0, {}, 700), false},
      {Statement::Funds, PrintButton::D, 0, Row("1", "当初予算だけ", "0", "1", 0, 0, {}, 700), true},
      {Statement::Funds, PrintButton::E, 0, Row("1", "零円の科目", "0", "1", 0, 0, {}, 0), false},
      {Statement::Funds, PrintButton::B, 0, Row("1", "【見出し】", "9", "1"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.name + " " + SourceOf(c.statement, c.button)->layout);
    PrintJob job = Job(c.statement, c.button);
    job.options.options[static_cast<std::size_t>(PrintOption::ZeroRows)] = 1;
    job.options.options[static_cast<std::size_t>(PrintOption::MajorZero)] = c.majorZero;
    // Five in every amount, so only FlgH can hide this row.
    ChartRow hidden999 = Row("2", "非表示", "0", c.row.flgC == Flag(1) ? "1" : "0", 5, 5, 5, 5);
    hidden999.flgH = 999;
    const DisplayList list = LayOut(
        job, {hidden999, c.row, Row("3", "末尾の科目", "0", c.row.flgC == Flag(1) ? "1" : "0", 1, 1, 1, 1)});
    EXPECT_EQ(Prints(list, c.row.name), c.printed);
    EXPECT_FALSE(Prints(list, "非表示"));
    // A hidden row takes no space: the last row follows the name row or the header directly.
    const TextItem* last = FindName(list.pages().front(), "末尾の科目");
    ASSERT_NE(last, nullptr);
    const TextItem* shown = FindName(list.pages().front(), c.row.name);
    if (shown) {
      // The trailing row is exactly one 16-unit row below the case row.
      EXPECT_NEAR(last->box.y - shown->box.y, UnitsToMm(16), 1e-6);
    }
  }
}

// The offset is 1 unit at a row height of 16, 3 at 20, and 0 at 13 or below.
TEST(StatementLayouts, TextOffsetFromTheRowHeight) {
  EXPECT_EQ(TextOffsetUnits(16), 1);
  EXPECT_EQ(TextOffsetUnits(13), 0);
  EXPECT_EQ(TextOffsetUnits(12), 0);
  EXPECT_EQ(TextOffsetUnits(20), 3);
  EXPECT_EQ(TextOffsetUnits(5), 0);  // clamped: never above the row top
  EXPECT_NEAR(UnitsToMm(16), 4.2333, 1e-4);
  for (int h : {16, 13, 12}) {
    SCOPED_TRACE(h);
    PrintJob job = Job(Statement::Funds, PrintButton::A);
    job.sizes.rowHeight = h;
    const Page page =
        LayOut(job, {Row("", "一行目", "0", "1", 1, 1), Row("", "二行目", "0", "1", 1, 1)}).pages().front();
    const TextItem* first = FindText(page, "一行目");
    const TextItem* second = FindText(page, "二行目");
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(second->box.y - first->box.y, UnitsToMm(h), 1e-6);
    // The row's rule cell starts at the row top; the text sits the offset below it.
    double rowTop = -1;
    // Takes the stroked box that contains the first row's text top as the row top.
    for (const auto& item : page.items) {
      const auto* box = std::get_if<report::BoxItem>(&item);
      if (box && box->stroke > 0 && box->box.y <= first->box.y + 1e-9 && box->box.bottom() > first->box.y)
        rowTop = box->box.y;
    }
    EXPECT_NEAR(first->box.y - rowTop, UnitsToMm(TextOffsetUnits(h)), 1e-6);
  }
}

// read() is fed every row, including rows that do not print, so each heading still starts its
// section. print() is called only for printed rows. The section name is spelled two characters per
// printed row, and the sides 収入 and 支出 one character per row. Each rule flag is shown as S, s or B
// when it is set.
TEST(SectionLabelerTest, FiveSectionsOfAFundStatement) {
  PrintJob job = Job(Statement::Funds, PrintButton::B);
  const std::vector<ChartRow> rows = Funds();
  SectionLabeler labeler;
  labeler.reset();
  std::vector<std::string> seen;
  for (const ChartRow& r : rows) {
    labeler.read(flagText(r.flgA), flagText(r.flgC), r.name);
    if (!LayoutPrintsRow(job.statement, job.button, job.options, r)) continue;
    const SectionLabeler::Labels l = labeler.print(flagText(r.flgA));
    seen.push_back(l.section + "|" + l.side + "|" + (l.sectionRule ? "S" : "") + (l.sideRule ? "s" : "") +
                   (l.bodyRule ? "B" : ""));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      // 事業活動による収支: the income side is cut short by the first expense row.
                      "　　|　|", "事業|収|", "活動|入|sB", "によ|支|", "る収|出|sB", "支||SsB", "　　|　|",
                      "施設|収|", "整備|入|sB", "等に|支|", "よる|出|sB", "収支||SsB", "　　|　|", "その|収|",
                      "他の|入|sB", "活動|支|", "によ|出|sB", "る収||SsB",
                      // The fourth section prints no side and no rule under the labels.
                      "　　||B",
                      // A fifth heading brings them back; its half-width name fills four bytes.
                      "　　|　|", "ABC|収|", "収支|入|sB", "|支|", "|出|sB", "||SsB"}));
  // The reserve heading counts too, so five headings give five sections.
  EXPECT_EQ(labeler.sections(), 5);
  // After reset() there are no sections, and print() gives an empty section label.
  labeler.reset();
  EXPECT_EQ(labeler.sections(), 0);
  EXPECT_EQ(labeler.print("0").section, "");
}

// Laying out twice gives the same dump, so the labels are reset at the start of each layout.
TEST(SectionLabelerTest, LabelsAreCellsOfTheLayoutAndASecondPassRepeatsThem) {
  const StatementReport r =
      MakeStatementReport(Job(Statement::Funds, PrintButton::B), Heading(),
                          ChartReportRows(Job(Statement::Funds, PrintButton::B), Funds()), "");
  const std::string first = report::Dump(r.layOut());
  EXPECT_EQ(report::Dump(r.layOut()), first);  // onStart resets the labels
  const DisplayList list = r.layOut();
  const Page& page = list.pages().front();
  const TextItem* label = FindText(page, "事業");
  const TextItem* name = FindText(page, "介護保険事業収入");
  ASSERT_TRUE(label && name);
  // The section label is printed left of the account names, and the heading itself prints no row.
  EXPECT_LT(label->box.x, name->box.x);
  EXPECT_EQ(FindText(page, "【事業活動による収支】"), nullptr);  // the heading is a label, not a row
}

// A Shading value of n shades n of the four rows (levels 3, 2, 1 and 0) in light grey. On the
// two-column sheet, Shading 1 or more sets the major and total names in Gothic, while posting rows
// stay Mincho at size 6.
TEST(StatementLayouts, ShadingAndTwoColumnGothicNamesByLevel) {
  for (int shading = 0; shading <= 3; ++shading) {
    SCOPED_TRACE(shading);
    PrintJob job = Job(Statement::Funds, PrintButton::A);
    job.options.options[static_cast<std::size_t>(PrintOption::Shading)] = shading;
    const std::vector<ChartRow> rows{Row("", "大", "3", "1", 1, 1), Row("", "準大", "2", "1", 1, 1),
                                     Row("", "小計", "1", "1", 1, 1), Row("", "小", "0", "1", 1, 1)};
    const Page page = LayOut(job, rows).pages().front();
    int shaded = 0;
    for (const auto& item : page.items) {
      const auto* box = std::get_if<report::BoxItem>(&item);
      if (box && box->fill && box->fill->rgb == report::kLightGrey.rgb) ++shaded;
    }
    EXPECT_EQ(shaded, shading);

    PrintJob two = Job(Statement::BalanceSheet, PrintButton::B);
    two.options.options[static_cast<std::size_t>(PrintOption::Shading)] = shading;
    const Page sheet = MakeStatementReport(two, Heading(), TwoColumnRows(), "").layOut().pages().front();
    const TextItem* major = FindText(sheet, "流動資産");
    const TextItem* total = FindText(sheet, "資産の部合計");
    const TextItem* posting = FindText(sheet, "  現金");
    ASSERT_TRUE(major && total && posting);
    EXPECT_EQ(sheet.fontOf(*major).family, shading >= 1 ? report::kGothic : report::kMincho);
    EXPECT_EQ(sheet.fontOf(*total).family, shading >= 1 ? report::kGothic : report::kMincho);
    EXPECT_EQ(sheet.fontOf(*posting).family, report::kMincho);
    EXPECT_EQ(sheet.fontOf(*posting).size, 6);
  }
}

}  // namespace
}  // namespace y5::statements
