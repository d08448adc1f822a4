/*
 * Tests the statements screen after a June totals run on the sample chart and vouchers. It checks
 * the caption, the period, the column captions, which rows each of the three tabs shows, the
 * zero-row filter, the buttons and tab switching. The fixture opens the screen once after the run,
 * and a test that edits the work tables opens it again to see the change. A separate test builds
 * the demo corporation on every template. It checks, for each division, that the balance sheet,
 * the fund statement and the two-column table agree.
 */
#include "statements/statements_screen.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../demo/template_folder.h"
#include "../totals/totals_fixture.h"
#include "demo/demo_corporation.h"
#include "session/init.h"
#include "statements/print_options.h"
#include "statements/two_column_sheet.h"
#include "totals/period_dialog.h"

namespace y5::testing {
namespace {

using statements::ScreenButton;
using statements::StatementsScreen;

// Builds the sample chart and vouchers, adds account 12300 with an April move in and a June move
// out, runs the totals over June and only then opens the screen.
class StatementsScreenTest : public TotalsFixture {
 protected:
  StatementsScreenTest() {
    BuildSampleChart(*this);
    BuildSampleVouchers(*this);
    // Moved in before the period and out within it: a balance before the period, none at its
    // start or end of the year.
    account({"12300", "車輌運搬具", 0, 1, 0});
    line({30001, 1, "2025-04-10", "12300", "11100", 5000, 5000});
    line({30002, 1, "2025-06-05", "11100", "12300", 5000, 5000});
    // The screen is opened after this run, so its grids show what the run left in the work tables.
    run("2025-06-01", "2025-06-30", 0, 0, true);
    screen.open();
  }
  // Scans the first column of a tab for the code and returns the first matching row, or -1, so a
  // test can also assert that a row is absent.
  int rowOf(int tab, const std::string& code) {
    auto& g = screen.grid(tab);
    for (int i = 0; i < g.rowCount(); ++i) {
      if (g.text(i, 0) == code) return i;
    }
    return -1;
  }
  // Returns the tab's column captions in grid order, for whole-list comparison.
  std::vector<std::string> captions(int tab) {
    std::vector<std::string> out;
    for (const GridColumn& c : screen.grid(tab).columns()) out.push_back(c.caption);
    return out;
  }
  // Initialised before the constructor body runs, so it is the open() call at the end of the
  // constructor, not construction, that comes after the totals run.
  StatementsScreen screen{session()};
};

// The caption is the data path label followed by 本部, and the period matches the June range given
// to the run.
TEST_F(StatementsScreenTest, CaptionPeriodAndColumns) {
  EXPECT_EQ(screen.caption(), session::DataPathLabel(session()) + "本部");
  EXPECT_EQ(screen.periodFrom(), D("2025-06-01"));
  EXPECT_EQ(screen.periodTo(), D("2025-06-30"));
  EXPECT_EQ(captions(0),
            (std::vector<std::string>{"code", "科　目　名", "当年度末", "前年度末", "増    減"}));
  EXPECT_EQ(captions(1),
            (std::vector<std::string>{"code", "科目名", "本年度決算", "前年度決算", "増　　　　減", "比"}));
  EXPECT_EQ(captions(2),
            (std::vector<std::string>{"code", "科目名", "予    算", "決    算", "差    異", "比", "注記"}));
}

TEST_F(StatementsScreenTest, RowsAndAmountsAsTheTotalsLeftThem) {
  // The balance sheet runs debit side first, each side in code order.
  const int cash = rowOf(0, "11100"), payable = rowOf(0, "21100");
  ASSERT_NE(cash, -1);
  EXPECT_LT(cash, payable);
  EXPECT_EQ(screen.grid(0).text(cash, 3), "100,000");  // 前年度末 = 期首繰越
  // Caption row 10000 carries no amount, so its 当年度末 cell is empty.
  EXPECT_EQ(screen.grid(0).text(rowOf(0, "10000"), 2), "");
  // Account 41100 is absent from the balance sheet tab but present on tab 1.
  EXPECT_EQ(rowOf(0, "41100"), -1);
  EXPECT_NE(rowOf(1, "41100"), -1);
  // Writing a note and a ratio for SNo 600 straight into kamoku2 and reopening shows that open()
  // rereads the work table; the ratio 12.34 is expected to be shown as 12.3.
  db().exec(R"(UPDATE "work"."kamoku2" SET "注記" = '借入先：A銀行', "比" = 12.34 WHERE "SNo" = 600)");
  screen.open();
  int fundRow = -1;
  // Rows on the fund tab are found by SNo rather than by code.
  for (int i = 0; i < screen.grid(2).rowCount(); ++i) {
    if (screen.grid(2).row(i).sno == 600) fundRow = i;
  }
  ASSERT_NE(fundRow, -1);
  EXPECT_EQ(screen.grid(2).text(fundRow, 6), "借入先：A銀行");
  EXPECT_EQ(screen.grid(2).text(fundRow, 5), "12.3");
}

TEST_F(StatementsScreenTest, ZeroRowFilterReadsTheStatementsColumns) {
  // Unfiltered row counts per tab, kept so that switching the filter off can be checked to restore
  // every row.
  const int all[] = {screen.grid(0).rowCount(), screen.grid(1).rowCount(), screen.grid(2).rowCount()};
  screen.setZeroRows(1);
  // No balance at the start or end of the year: hidden here although the trial balance shows
  // it for its balance before the period.
  EXPECT_EQ(rowOf(0, "12300"), -1);
  EXPECT_EQ(rowOf(0, "10000"), -1);  // a caption has no amounts
  EXPECT_NE(rowOf(0, "11100"), -1);
  EXPECT_EQ(rowOf(1, "59500"), -1);
  EXPECT_NE(rowOf(1, "41200"), -1);  // 予算 (前年度決算) without a result
  // Opened on the same session with the same filter setting, to compare its treatment of 12300.
  totals::TrialBalance tb(session());
  tb.open();
  tb.setZeroRows(1);
  bool trialShows = false;
  for (int i = 0; i < tb.grid(0).rowCount(); ++i) trialShows = trialShows || tb.grid(0).text(i, 0) == "12300";
  EXPECT_TRUE(trialShows);
  // Setting 0 must bring back exactly the counts taken before filtering, on all kStatements tabs.
  screen.setZeroRows(0);
  for (int tab = 0; tab < statements::kStatements; ++tab) EXPECT_EQ(screen.grid(tab).rowCount(), all[tab]);
}

TEST_F(StatementsScreenTest, ButtonsAndThePrintStatement) {
  EXPECT_EQ(screen.button(ScreenButton::Print).hint, "貸借対照表は小科目以上、収支計算書は中科目以上の印刷");
  EXPECT_TRUE(screen.button(ScreenButton::BalanceSheetNote).enabled);
  EXPECT_TRUE(screen.button(ScreenButton::Inventory).enabled);
  EXPECT_TRUE(screen.button(ScreenButton::CostSchedules).enabled);
  EXPECT_TRUE(screen.button(ScreenButton::Schedules).enabled);
  // Hidden for the fixture's division; setting currentDivision to 0 makes it visible without
  // reopening the screen.
  EXPECT_FALSE(screen.button(ScreenButton::Schedules).visible);
  session().currentDivision = 0;
  EXPECT_TRUE(screen.button(ScreenButton::Schedules).visible);
  screen.setActiveTab(2);
  EXPECT_EQ(screen.printStatement(), statements::Statement::Funds);
  // An out-of-range tab index is ignored and tab 2 stays active.
  screen.setActiveTab(7);
  EXPECT_EQ(screen.activeTab(), 2);
}

// On every template and division of the demo, the statements tie out: assets equal liabilities
// and net assets, on the screen and in the two-column table, and the fund statement's closing
// funds equal the balance sheet's current assets less current liabilities.
TEST(StatementsTieOut, DemoCorporationOnEveryTemplate) {
  // A fresh SessionFixture per template, so each demo corporation is built in its own folder.
  for (int item = 0; item < master::kTemplateCount; ++item) {
    SessionFixture fx;
    session::Session& s = fx.session();
    demo::BuildDemoCorporation(s, ShippedTemplate(fx.dir() / "templates", item), {item, 0, 7}, fx.ask());
    for (int d = 1; d <= demo::kDemoDivisions; ++d) {
      const std::string where = fmt::format("Data{} division {}", item + 1, d);
      s.currentDivision = d;
      // statementsFlag is 1 only while the period dialog runs the totals, and it is reset to 0
      // before the screen is built.
      s.statementsFlag = 1;
      totals::PeriodDialog dialog(s, fx.ask(), totals::PeriodDialogKind::Tkikan);
      dialog.activate();
      ASSERT_TRUE(dialog.setFrom(demo::DemoFiscalStart()) && dialog.setTo(demo::DemoFiscalEnd()));
      ASSERT_TRUE(dialog.execute()) << where;
      s.statementsFlag = 0;
      StatementsScreen screen(s);
      screen.open();
      // Zero rows are hidden before the rows are read.
      screen.setZeroRows(1);

      Money assets = Money::blank(), liabilities = Money::blank(), closingFunds = Money::blank();
      // Assets come from the closing amount of the FlgC 0, FlgA 4 row. Liabilities and net assets
      // come from the FlgC 1, FlgA 5 row. If several rows match, the last visible one wins.
      for (const totals::ChartRow* r : screen.grid(0).visibleRows()) {
        if (totals::Is(r->flgC, "0") && totals::Is(r->flgA, "4")) assets = (*r)[totals::Col::Closing];
        if (totals::Is(r->flgC, "1") && totals::Is(r->flgA, "5")) liabilities = (*r)[totals::Col::Closing];
      }
      for (const totals::ChartRow* r : screen.grid(2).visibleRows()) {
        // Row #0020 on the fund tab holds the closing funds, which are compared with paymentFunds
        // from the check figures.
        if (r->code == "#0020") closingFunds = (*r)[totals::Col::Closing];
      }
      // Blank would mean no matching row was found, and the non-zero check keeps a 0 = 0 match
      // from passing.
      ASSERT_FALSE(assets.isBlank()) << where;
      EXPECT_FALSE(assets.isZero()) << where;
      EXPECT_EQ(assets, liabilities) << where;
      EXPECT_EQ(closingFunds, totals::ComputeCheckFigures(s.db()).paymentFunds) << where;

      statements::BuildTwoColumnBalanceSheet(s, 0, true);
      EXPECT_EQ(fx.rows(R"(SELECT "Lkin1" = "Rkin1", "Lkin1" FROM "work"."kessansyo1" WHERE "SNo" = 1000)"),
                (std::vector<std::string>{"1|" + assets.plainText()}))
          << where;
    }
    // Stops after the first template with a failure instead of repeating it for the rest.
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace y5::testing
