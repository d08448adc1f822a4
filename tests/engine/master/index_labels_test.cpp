/*
 * Tests how index labels are chosen and laid out. IndexLabels picks account or fund-line codes
 * from the session's chart according to IndexOptions. IndexLabelSheets places a list of labels
 * onto pages using the kLabelSheets geometry. TIndex combines the two behind print(), which fails
 * and asks kMsgNoLabels when nothing is selected. Each test first fills a ChartFixture, either row
 * by row or from the shipped template, so every expected list follows from known rows.
 */
#include "master/index_labels.h"

#include <gtest/gtest.h>

#include "engine/demo/template_folder.h"
#include "engine/master/chart_fixture.h"
#include "engine/master/work_chart.h"
#include "master/chart_sync.h"
#include "master/picker_messages.h"
#include "master/template_charts.h"
#include "session/division_masters.h"

namespace y5::master {
namespace {

using testing::AddChartRow;

// Reduces labels to their codes in order, so a whole selection, including its order, is compared
// in one EXPECT_EQ.
std::vector<std::string> codes(const std::vector<IndexLabel>& labels) {
  std::vector<std::string> out;
  for (const IndexLabel& l : labels) out.push_back(l.code);
  return out;
}

TEST(IndexLabels, GroupsOfBoxesAndEmptyGroups) {
  testing::ChartFixture f;
  auto& db = f.db();
  // The cases below treat the third value as the level: level0 yields exactly the rows with 0, and
  // level3 or level2 the rows with 3 or 2. The fourth and fifth values give the side: assets picks
  // 11000 and 11110, both with 1 and 0.
  AddChartRow(db, {"11000", "流動資産", 3, 1, 0});
  AddChartRow(db, {"11110", "現　金", 0, 1, 0});  // FlgG blank: an ordinary row
  AddChartRow(db, {"21110", "短期借入金", 0, 1, 1, {}, {}, 0});
  // The trailing 110 makes this the row that no case lists, not even the one with no options set.
  AddChartRow(db, {"31000", "次期繰越活動増減差額", 0, 1, 1, {}, {}, 110});
  AddChartRow(db, {"51000", "介護保険事業収益", 2, 2, 1});
  AddChartRow(db, {"51100", "施設介護料収益", 0, 2, 1});
  AddChartRow(db, {"61100", "給料手当", 0, 2, 0});
  // Only these two accounts have an amount, so usedOnly keeps 11110 and 61100. It also leaves the
  // liabilities case empty, because 21110 has no amount.
  f.set(R"(UPDATE "work"."kamoku" SET "借方" = 100 WHERE "code" IN ('11110', '61100'))");

  struct Case {
    IndexOptions options;
    std::vector<std::string> expected;
  } cases[] = {
      // Nothing ticked: every account but the special rows.
      {{}, {"11000", "11110", "21110", "51000", "51100", "61100"}},
      {{.level0 = true}, {"11110", "21110", "51100", "61100"}},
      {{.level3 = true, .level2 = true}, {"11000", "51000"}},
      {{.level0 = true, .income = true, .expense = true}, {"51100", "61100"}},
      {{.assets = true}, {"11000", "11110"}},
      {{.liabilities = true, .usedOnly = true}, {}},
      {{.usedOnly = true}, {"11110", "61100"}},
  };
  for (const Case& c : cases) {
    // On failure, the IndexLabelQuery output for the options is printed, not just the option set.
    SCOPED_TRACE(IndexLabelQuery(c.options));
    EXPECT_EQ(codes(IndexLabels(f.session(), c.options)), c.expected);
  }
  EXPECT_EQ(IndexLabels(f.session(), {})[1].name, "現金");

  // These options select no row, so print returns nothing and the last message asked is
  // kMsgNoLabels.
  TIndex none(f.session(), f.ask(), false);
  none.options.liabilities = true;
  none.options.usedOnly = true;
  EXPECT_FALSE(none.print());
  EXPECT_EQ(f.ask().last(), kMsgNoLabels);
}

TEST(IndexLabels, FundLabelsComeFromTheSpecialFundLines) {
  testing::ChartFixture f;
  // The three lines differ only in FlgC and FlgG. The funds option drops 61100, the one whose FlgG
  // is NULL.
  f.set(R"(INSERT INTO "work"."kamoku2" ("SNo", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgG") VALUES
           (100, '51100', '施設介護料収入', 0, 2, 1, 505), (200, '61100', '給料手当支出', 0, 2, 0, NULL),
           (300, '61200', '賞与支出', 0, 2, 0, 510))");
  IndexOptions o;
  o.funds = true;
  EXPECT_EQ(codes(IndexLabels(f.session(), o)), (std::vector<std::string>{"51100", "61200"}));
  // Adding income keeps only 51100, the one remaining line with FlgC 1.
  o.income = true;
  EXPECT_EQ(codes(IndexLabels(f.session(), o)), (std::vector<std::string>{"51100"}));
}

TEST(IndexLabels, FortyTwoLabelsFillOneSheetOfEitherType) {
  std::vector<IndexLabel> labels;
  // Forty-three labels, one more than a sheet holds: codes 10000 to 10042, named 科目0 to 科目42.
  for (int i = 0; i < 43; ++i) labels.push_back({std::to_string(10000 + i), "科目" + std::to_string(i)});
  for (int sheet : {0, 1}) {
    SCOPED_TRACE(sheet);
    IndexOptions o;
    o.sheet = sheet;
    // The first 42 labels fill exactly one page, and the full list spills onto a second.
    std::vector<IndexLabel> full(labels.begin(), labels.begin() + 42);
    report::DisplayList one = IndexLabelSheets(full, o);
    ASSERT_EQ(one.pages().size(), 1u);
    report::DisplayList two = IndexLabelSheets(labels, o);
    ASSERT_EQ(two.pages().size(), 2u);

    // The last label of the first sheet sits in its bottom right corner.
    const LabelSheet& s = kLabelSheets[sheet];
    const report::TextItem* last = nullptr;
    for (const report::Item& item : one.pages()[0].items) {
      // 科目41 is the 42nd label, the last one placed on the first page.
      if (auto t = std::get_if<report::TextItem>(&item); t && t->text == "科目41") last = t;
    }
    ASSERT_NE(last, nullptr);
    // The 0.01 slack absorbs floating-point error in the column and row arithmetic.
    EXPECT_GE(last->box.x, s.left + (s.columns - 1) * s.labelWidth);
    EXPECT_LE(last->box.right(), s.left + s.columns * s.labelWidth + 0.01);
    EXPECT_GE(last->box.y, s.top + (s.rows - 1) * s.labelHeight - 0.01);
    EXPECT_LE(last->box.bottom(), s.top + s.rows * s.labelHeight + 0.01);
    // Equal margins on both sides plus the label grid add up to 210 by 297, the A4 size.
    EXPECT_NEAR(s.left * 2 + s.columns * s.labelWidth, 210.0, 0.01);
    EXPECT_NEAR(s.top * 2 + s.rows * s.labelHeight, 297.0, 0.01);
  }
}

// The fund ledger's "インデックス" on the demo corporation's chart: a label for every line of the
// fund statement, the posting lines alone with "入力科目", no totals or captions.
TEST(IndexLabels, TheStandardChartGivesTheFundLedgerItsLabels) {
  testing::ChartFixture f;
  auto& s = f.session();
  // The template is copied, division 1 is named and synced, then made current with its masters
  // loaded. Only after these steps do the counts of data.kamoku2 below apply.
  ASSERT_TRUE(CopyTemplateChart(s, y5::testing::ShippedTemplate(f.dir() / "templates", 0)));
  f.nameDivision(1, "本部");
  SyncDivisionMasters(s, false, f.ask());
  s.currentDivision = 1;
  session::LoadDivisionMasters(s);
  auto count = [&](const char* where) {
    return static_cast<std::size_t>(std::get<std::int64_t>(
        f.db().scalar(std::string(R"(SELECT COUNT(*) FROM "data"."kamoku2" WHERE )") + where)));
  };
  const auto all = IndexLabels(s, {.funds = true});
  // All fund labels correspond to the FlgA 0 to 3 lines, so lines with any other FlgA get no
  // label.
  EXPECT_EQ(all.size(), count(R"("FlgA" BETWEEN 0 AND 3)"));
  const auto posting = IndexLabels(s, {.funds = true, .level0 = true});
  ASSERT_EQ(posting.size(), count(R"("FlgA" = 0)"));
  EXPECT_GT(posting.size(), 100u);
  EXPECT_EQ(posting.front().name, "介護報酬収入");  // its indent gone
  // No label name may contain "計（", the total lines' marker.
  for (const IndexLabel& l : all) EXPECT_EQ(l.name.find("計（"), std::string::npos) << l.name;
  // Posting income lines of the standard chart must print at least one page.
  TIndex labels(s, f.ask(), true);
  labels.options.level0 = true;
  labels.options.income = true;
  auto sheets = labels.print();
  ASSERT_TRUE(sheets);
  EXPECT_FALSE(sheets->pages().empty());
}

}  // namespace
}  // namespace y5::master
