// The budget and revision statements: which rows print, the four layouts (golden display-list
// dumps in tests/fixtures/report/budget_*.txt; Y5_UPDATE_GOLDEN=1 rewrites them) and the two print
// dialogs.
#include "budget/budget_print.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/report/report_fixture.h"
#include "fixtures/session_fixture.h"
#include "store/settings_row.h"
#include "store/sqlite.h"

namespace y5::testing {
namespace {

using budget::BudgetLayout;
using budget::BudgetPrintJob;
using budget::BudgetTab;
using report::testing::ExpectGolden;

struct FundRow {
  int sno;
  std::optional<int> flgA;
  int flgC;
  std::optional<int> flgE, flgG;
  std::string name;
  std::optional<std::int64_t> initial, rev1, rev2, rev3, prior, next;
  std::string note, note2;
};

Money yen(const std::optional<std::int64_t>& v) {
  return v ? Money::yen(*v) : Money::blank();
}

const Date kToday = *Date::fromYmd(2025, 9, 5);

class BudgetPrint : public ::testing::Test {
 protected:
  BudgetPrint() {
    s().corporationName = "社会福祉法人　テスト会";
    s().currentDivision = 1;
    s().currentDivisionName = "本部";
    s().fiscalStart = Date::fromYmd(2025, 4, 1);
    fx.db().exec(R"(INSERT INTO "work"."Head" ("自期日", "至期日") VALUES ('2025-05-01', '2025-05-31'))");
  }
  session::Session& s() { return fx.session(); }

  void add(const FundRow& r, int division = 1) {
    fx.db()
        .prepare(R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "科目名", "FlgA", "FlgB", "FlgC", "FlgE",
                    "FlgG", "当初予算", "補正額１", "補正額２", "補正額３", "前年度予算", "次年度予算", "注記",
                    "注記２") VALUES (?1, ?2, ?3, ?4, 2, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15))")
        .bind(1, division)
        .bind(2, r.sno)
        .bind(3, r.name)
        .bind(4, store::flagValue(r.flgA))
        .bind(5, r.flgC)
        .bind(6, store::flagValue(r.flgE))
        .bind(7, store::flagValue(r.flgG))
        .bind(8, yen(r.initial))
        .bind(9, yen(r.rev1))
        .bind(10, yen(r.rev2))
        .bind(11, yen(r.rev3))
        .bind(12, yen(r.prior))
        .bind(13, yen(r.next))
        .bind(14, r.note)
        .bind(15, r.note2)
        .run();
  }

  // A small fund chart: a heading, a major income subtotal over a mid subtotal of two minor rows
  // and a plain row with a double name, an expense block, a zero row with a note, a hidden row
  // and the difference; rolled up with the second revision switched off.
  void chart() {
    const std::vector<FundRow> rows = {
        {1, 9, 1, {}, {}, "【事業活動による収支】", {}, {}, {}, {}, {}, {}, "", ""},
        {2, 3, 1, {}, {}, "介護保険事業収入", {}, {}, {}, {}, {}, {}, "", ""},
        {3, 1, 1, {}, {}, "　施設介護料収入", {}, {}, {}, {}, {}, {}, "", ""},
        {4,
         0,
         1,
         1,
         {},
         "　　介護報酬収入",
         12000000,
         500000,
         300000,
         200000,
         11800000,
         12500000,
         "定員増",
         ""},
        {5, 0, 1, 1, {}, "　　利用者負担金収入", 1500000, {}, {}, {}, 1400000, 1600000, "", "値上げ"},
        {6, 0, 1, {}, {}, "　経常経費寄附金収入／寄附金収益", 300000, {}, 50000, {}, 250000, {}, "", ""},
        {7, 0, 1, {}, {}, "　受取利息配当金収入", {}, {}, {}, {}, {}, {}, "", ""},
        {8, 0, 1, {}, {}, "　雑収入", {}, {}, {}, {}, {}, {}, "未定", ""},
        {9, 4, 1, {}, {}, "事業活動収入計（１）", {}, {}, {}, {}, {}, {}, "", ""},
        {10, 3, 0, {}, {}, "人件費支出", {}, {}, {}, {}, {}, {}, "", ""},
        {11, 0, 0, {}, {}, "　職員給料支出", 9000000, 200000, {}, 100000, 8700000, 9300000, "", ""},
        {12, 0, 0, {}, 999, "　（予備）", 10, {}, {}, {}, {}, {}, "", ""},
        {13, 4, 0, {}, {}, "事業活動支出計（２）", {}, {}, {}, {}, {}, {}, "", ""},
        {14, 6, 1, {}, {}, "事業活動資金収支差額", {}, {}, {}, {}, {}, {}, "", ""},
    };
    for (const FundRow& r : rows) add(r);
    budget::RollUpBudget(s(), 1, kSecondOff);
  }

  static BudgetPrintJob job(BudgetLayout layout) {
    BudgetPrintJob j;
    j.layout = layout;
    j.switches = kSecondOff;
    return j;
  }

  std::vector<std::string> printed(const BudgetPrintJob& j) {
    const auto r = budget::PrepareBudgetPrint(s(), j, kToday);
    const int sno = r.fields.at("SNo"), name = r.fields.at("name");
    std::vector<std::string> out;
    for (const report::Row& row : r.rows) {
      out.push_back(fmt::format("{}:{}", std::get<std::int64_t>(row[static_cast<std::size_t>(sno)]),
                                std::get<std::string>(row[static_cast<std::size_t>(name)])));
    }
    return out;
  }

  std::vector<std::string> period() { return fx.rows(R"(SELECT "自期日", "至期日" FROM "work"."Head")"); }

  static constexpr budget::RevisionSwitches kSecondOff{true, false, true, true};
  SessionFixture fx;
};

// Which rows print, by the zero option, the threshold, the minor filter and the layout: FlgG 999
// never, a level-3 zero row only under threshold 3, a zero row with a note always, a row without
// FlgE survives the minor filter, the double name prints its second part except on the revision
// statement, which reads the level-9 heading's blank amounts as zeros like any other.
TEST_F(BudgetPrint, PrintedRowsFollowTheOptions) {
  const std::vector<FundRow> rows = {
      {1, 9, 1, {}, {}, "【収入】", {}, {}, {}, {}, {}, {}, "", ""},
      {2, 3, 1, {}, {}, "空の大科目", {}, {}, {}, {}, {}, {}, "", ""},
      {3, 4, 1, {}, {}, "空の計", {}, {}, {}, {}, {}, {}, "", ""},
      {4, 0, 1, 1, {}, "小科目", 100, {}, {}, {}, {}, {}, "", ""},
      {5, 0, 1, {}, {}, "表示名／活動名", 200, 30, {}, {}, {}, {}, "", ""},
      {6, 0, 1, {}, {}, "空の科目", {}, {}, {}, {}, {}, {}, "", ""},
      {7, 0, 1, {}, {}, "注記だけ", {}, {}, {}, {}, {}, {}, "注", "注２"},
      {8, 0, 1, {}, 999, "隠す", 500, {}, {}, {}, {}, {}, "", ""},
      {9, 0, 1, {}, 510, "小科目扱い", 50, {}, {}, {}, {}, {}, "", ""},
      {10, 4, 1, {}, {}, "計", {}, {}, {}, {}, {}, {}, "", ""},
  };
  for (const FundRow& r : rows) add(r);
  budget::RollUpBudget(s(), 1, kSecondOff);

  struct Case {
    BudgetLayout layout;
    bool zeroHidden, minorHidden;
    int threshold;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {BudgetLayout::CurrentYearA,
       false,
       false,
       4,
       {"1:【収入】", "2:空の大科目", "3:空の計", "4:小科目", "5:活動名", "6:空の科目", "7:注記だけ",
        "9:小科目扱い", "10:計"}},
      {BudgetLayout::CurrentYearA,
       true,
       false,
       4,
       {"1:【収入】", "3:空の計", "4:小科目", "5:活動名", "7:注記だけ", "9:小科目扱い", "10:計"}},
      {BudgetLayout::CurrentYearA,
       true,
       false,
       3,
       {"1:【収入】", "2:空の大科目", "3:空の計", "4:小科目", "5:活動名", "7:注記だけ", "9:小科目扱い",
        "10:計"}},
      {BudgetLayout::CurrentYearA,
       true,
       true,
       4,
       {"1:【収入】", "3:空の計", "5:活動名", "7:注記だけ", "10:計"}},
      // TPyosan2 tests no note: the row with only a note drops.
      {BudgetLayout::CurrentYearB, true, true, 4, {"1:【収入】", "3:空の計", "5:活動名", "10:計"}},
      // Next year: 当初予算 counts although it is not printed; the second note is the one tested.
      {BudgetLayout::NextYearA, true, true, 4, {"1:【収入】", "3:空の計", "5:活動名", "7:注記だけ", "10:計"}},
      {BudgetLayout::Revision,
       true,
       true,
       4,
       {"1:【収入】", "3:空の計", "5:表示名／活動名", "7:注記だけ", "10:計"}},
  };
  for (const Case& c : cases) {
    BudgetPrintJob j = job(c.layout);
    j.zeroRowsHidden = c.zeroHidden;
    j.minorRowsHidden = c.minorHidden;
    j.threshold = c.threshold;
    EXPECT_EQ(printed(j), c.expected) << budget::LayoutName(c.layout) << " zero " << c.zeroHidden << " minor "
                                      << c.minorHidden << " threshold " << c.threshold;
  }
}

TEST_F(BudgetPrint, CurrentYearWithRemarksShadingAndPageNumbers) {
  chart();
  BudgetPrintJob j = job(BudgetLayout::CurrentYearA);
  j.remarks = true;
  j.shading = 1;
  j.sizes.firstPage = 5;
  ExpectGolden("budget_tpyosan1", report::Dump(budget::PrepareBudgetPrint(s(), j, kToday).layOut()));
  // The statement is for the fiscal year, whatever period the work header held.
  EXPECT_EQ(period(), std::vector<std::string>{"2025-04-01|2026-03-31"});
}

TEST_F(BudgetPrint, CurrentYearRevisionsWithASwitchedOffColumn) {
  chart();
  BudgetPrintJob j = job(BudgetLayout::CurrentYearB);
  j.pageNumbers = false;
  j.sizes.rowHeight = 20;
  j.sizes.nameFont = 9;
  const auto r = budget::PrepareBudgetPrint(s(), j, kToday);
  // The second revision is entered but switched off: its column stays blank.
  const std::size_t rev2 = static_cast<std::size_t>(r.fields.at("補正額２"));
  for (const report::Row& row : r.rows) EXPECT_TRUE(report::IsBlank(row[rev2]));
  ExpectGolden("budget_tpyosan2", report::Dump(r.layOut()));
}

TEST_F(BudgetPrint, NextYearWithoutRemarks) {
  chart();
  BudgetPrintJob j = job(BudgetLayout::NextYearA);
  j.shading = 3;
  ExpectGolden("budget_tpyosan1b", report::Dump(budget::PrepareBudgetPrint(s(), j, kToday).layOut()));
  EXPECT_EQ(period(), std::vector<std::string>{"2026-04-01|2027-03-31"});
}

TEST_F(BudgetPrint, ThirdRevisionCountsTheSwitchedOffSecond) {
  chart();
  BudgetPrintJob j = job(BudgetLayout::Revision);
  j.revision = 3;
  j.remarks = true;
  j.minorRowsHidden = false;
  j.printDate = kToday;
  const auto r = budget::PrepareBudgetPrint(s(), j, kToday);
  EXPECT_EQ(r.layout.title, "2025 年度 ３次補正予算書");
  ExpectGolden("budget_tpyosansyo2", report::Dump(r.layOut()));
  // 補正前予算 of the fees row: 当初予算 12,000,000 + 500,000 + 300,000 (switched off, still counted).
  const auto fees = std::find_if(r.rows.begin(), r.rows.end(), [&](const report::Row& row) {
    return std::get<std::int64_t>(row[static_cast<std::size_t>(r.fields.at("SNo"))]) == 4;
  });
  ASSERT_NE(fees, r.rows.end());
  EXPECT_EQ(std::get<Money>((*fees)[static_cast<std::size_t>(r.fields.at("kin1"))]), Money::yen(12800000));
  EXPECT_EQ(std::get<Money>((*fees)[static_cast<std::size_t>(r.fields.at("kin3"))]), Money::yen(13000000));
}

TEST_F(BudgetPrint, PrintDateFollowsTheDateDisplayMode) {
  s().dateDisplayMode = 1;
  EXPECT_EQ(budget::PrintDateText(s(), kToday), "2025年09月05日");
  s().dateDisplayMode = 0;
  EXPECT_EQ(budget::PrintDateText(s(), kToday), "令和07年09月05日");
}

// The dialog: options from row 203 with the statement preset, "印　刷　Ｂ" this year only, a bad
// size refused by name with nothing printed, the period lent only while the preview shows (also
// when the preview fails), the options stored on close.
TEST_F(BudgetPrint, BudgetDialogLendsThePeriodAndStoresItsRow) {
  chart();
  budget::BudgetPrintDialog d(s(), fx.ask(), BudgetTab::NextYear, kSecondOff);
  d.show();
  EXPECT_EQ(d.options().statement, BudgetTab::NextYear);
  EXPECT_FALSE(d.printBVisible());
  EXPECT_TRUE(d.majorZeroVisible());
  int previews = 0;
  std::vector<std::string> during;
  auto preview = [&](const statements::StatementReport& r) {
    ++previews;
    EXPECT_EQ(r.layout.title, budget::kBudgetTitle);
    during = period();
  };
  EXPECT_FALSE(d.print(true, preview, kToday));
  EXPECT_EQ(previews, 0);

  const std::vector<std::string> before = period();
  d.options().nameFont = "x";
  EXPECT_FALSE(d.print(false, preview, kToday));
  EXPECT_EQ(previews, 0);
  EXPECT_NE(fx.ask().last().find("科目名"), std::string::npos) << fx.ask().last();
  EXPECT_EQ(period(), before);

  d.options().nameFont = "10";
  d.options().zeroRows = 0;
  EXPECT_TRUE(d.print(false, preview, kToday));
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(during, std::vector<std::string>{"2026-04-01|2027-03-31"});
  EXPECT_EQ(period(), before);
  EXPECT_TRUE(d.printEnabled());

  EXPECT_FALSE(d.print(
      false, [](const statements::StatementReport&) { throw std::runtime_error("印刷できません"); }, kToday));
  EXPECT_EQ(fx.ask().last(), "印刷できません");
  EXPECT_EQ(period(), before);
  EXPECT_TRUE(d.printEnabled());

  d.close();
  const auto row = store::SettingsRow::Load(fx.db(), budget::kBudgetPrintSettingsRow);
  EXPECT_EQ(row.integer("P1", -1), 0);
  EXPECT_EQ(row.text("S2", ""), "10");
  EXPECT_EQ(row.text("S5", ""), "9");
  budget::BudgetPrintDialog again(s(), fx.ask(), BudgetTab::CurrentYear, kSecondOff);
  again.show();
  EXPECT_EQ(again.options().zeroRows, 0);
  EXPECT_EQ(again.options().nameFont, "10");
  EXPECT_TRUE(again.printBVisible());
}

// Row 204 keeps its sizes in other fields than row 203: S2 the amount size, S3 the name size, S4
// the first page.
TEST_F(BudgetPrint, RevisionDialogRunsAndStoresItsOwnFields) {
  chart();
  budget::RevisionPrintDialog d(s(), fx.ask());
  d.show(kToday);
  EXPECT_EQ(d.options().revision, 1);
  EXPECT_EQ(d.options().printDate, kToday);
  d.options().revision = 2;
  d.options().amountFont = "11";
  d.options().nameFont = "7";
  d.options().firstPage = "3";
  // A print date that is to print must be a date.
  d.options().printDate.reset();
  EXPECT_FALSE(d.run([](const statements::StatementReport&) { FAIL() << "printed without a date"; }, kToday));
  EXPECT_EQ(fx.ask().last(), budget::kMsgPrintDate);
  d.options().datePrinted = 1;
  std::optional<statements::StatementReport> shown;
  EXPECT_TRUE(d.run([&](const statements::StatementReport& r) { shown = r; }, kToday));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->layout.title, "2025 年度 ２次補正予算書");
  EXPECT_EQ(shown->layout.firstPageNumber, 3);
  EXPECT_EQ(shown->table.font.size, 11);
  d.close();
  const auto row = store::SettingsRow::Load(fx.db(), budget::kRevisionPrintSettingsRow);
  EXPECT_EQ(row.text("S2", ""), "11");
  EXPECT_EQ(row.text("S3", ""), "7");
  EXPECT_EQ(row.text("S4", ""), "3");
  EXPECT_EQ(row.integer("P6", -1), 1);
  // Row 203 is not touched by the revision dialog.
  EXPECT_FALSE(store::SettingsRow::Load(fx.db(), budget::kBudgetPrintSettingsRow).exists());
}

}  // namespace
}  // namespace y5::testing
