/*
 * Tests the monthly totals screen and its print form over the small books. The fixture first runs
 * a TkikanD period dialog up to 2025-06-30, so totals through June exist before any MonthlyScreen
 * is activated. Each test then needs MonthlyScreen::activate() to succeed before it builds a
 * dialog over it. Grid cells are read by account code and column index through rowOf and cell.
 * Column 2 is April 2025, column 13 is March 2026 and column 14 is the total.
 */
#include "totals/monthly_dialog.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "../report_dialogs.h"
#include "fixtures/screenshots.h"
#include "print/preview_dialog.h"
#include "small_books.h"
#include "totals/period_dialog.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

class MonthlyDialogTest : public ::testing::Test {
 protected:
  MonthlyDialogTest() {
    testing::BuildSmallBooks(f);
    ui::QtAsk::setOverride(&f.ask());
    totals::PeriodDialog period(f.session(), f.ask(), totals::PeriodDialogKind::TkikanD);
    period.activate();
    period.setTo(*Date::fromYmd(2025, 6, 30));
    // execute() gives false when it refuses; the streamed f.ask().last() then shows the reason.
    EXPECT_TRUE(period.execute()) << f.ask().last();
  }
  ~MonthlyDialogTest() override { ui::QtAsk::setOverride(nullptr); }
  // The header text of a grid column in its display role.
  static std::string heading(ui::DataGrid* g, int column) {
    return g->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
  }

  testing::SessionFixture f;
};

TEST_F(MonthlyDialogTest, BothModesOverTheThreeTabs) {
  totals::MonthlyScreen screen(f.session(), f.ask());
  ASSERT_TRUE(screen.activate()) << f.ask().last();
  MonthlyDialog d(screen);
  d.resize(1600, 760);
  ASSERT_EQ(d.tabs()->count(), 3);
  EXPECT_EQ(d.tabs()->tabText(0).toStdString(), "貸借対照表");
  EXPECT_EQ(d.tabs()->tabText(1).toStdString(), "事業活動計算書");
  EXPECT_EQ(d.tabs()->tabText(2).toStdString(), "資金収支計算書");
  EXPECT_TRUE(d.modeGroup()->button(0)->isChecked());
  EXPECT_EQ(d.modeGroup()->button(0)->text().toStdString(), "当月増減");
  EXPECT_EQ(d.modeGroup()->button(1)->text().toStdString(), "累　計");

  ui::DataGrid* bs = d.grid(0);
  EXPECT_EQ(heading(bs, 0), "code");
  EXPECT_EQ(heading(bs, 1), "科目名");
  // The twelve month columns run from April to March, so the year changes between column 10
  // (December) and column 11 (January).
  EXPECT_EQ(heading(bs, 2), " 25年04月");
  EXPECT_EQ(heading(bs, 10), " 25年12月");
  EXPECT_EQ(heading(bs, 11), " 26年01月");
  EXPECT_EQ(heading(bs, 13), " 26年03月");
  EXPECT_EQ(heading(bs, 14), "合　　計");
  EXPECT_EQ(heading(d.grid(2), 2), " 25年04月");

  // "当月増減": cash ends June 17,000 below its opening balance of 1,200,000; the basic fund has
  // no movement, the building its depreciation in June.
  const int cash = rowOf(bs, "11100");
  ASSERT_GE(cash, 0);
  // The total column shows -17,000: 560,000 received minus 577,000 paid over April–June. July,
  // column 5, has no vouchers and stays blank.
  EXPECT_EQ(cell(bs, cash, 14), "-17,000");
  EXPECT_EQ(cell(bs, cash, 5), "");
  EXPECT_EQ(cell(bs, rowOf(bs, "31100"), 2), "");
  // June is column 4; the building's only movement is the 100,000 depreciation voucher.
  EXPECT_EQ(cell(bs, rowOf(bs, "12100"), 4), "-100,000");
  const char* changeShots[] = {"monthly-bs-change", "monthly-pl-change", "monthly-cf-change"};
  for (int tab = 0; tab < 3; ++tab) {
    d.tabs()->setCurrentIndex(tab);
    testing::SaveScreenshot(d, QString::fromLatin1(changeShots[tab]));
  }

  // "累　計": the balances at each month end up to June, the trial balance's 1,183,000 in June.
  d.modeGroup()->button(1)->click();
  EXPECT_EQ(screen.mode(), totals::MonthlyMode::Cumulative);
  // In cumulative mode June holds the month-end balance 1,200,000 − 17,000 = 1,183,000. Months
  // after June, and the total column, are blank.
  EXPECT_EQ(cell(bs, cash, 4), "1,183,000");
  EXPECT_EQ(cell(bs, cash, 5), "");
  EXPECT_EQ(cell(bs, cash, 14), "");
  EXPECT_EQ(cell(bs, rowOf(bs, "31100"), 2), "3,000,000");
  EXPECT_EQ(cell(bs, rowOf(bs, "31100"), 4), "3,000,000");
  EXPECT_EQ(cell(bs, rowOf(bs, "31100"), 5), "");
  // Building: 5,000,000 opening less 100,000 depreciation in June.
  EXPECT_EQ(cell(bs, rowOf(bs, "12100"), 4), "4,900,000");
  // The asset total equals the liabilities-and-net-assets total, so the June balance sheet
  // balances.
  EXPECT_EQ(cell(bs, rowOf(bs, "19000"), 4), cell(bs, rowOf(bs, "39900"), 4));
  const char* cumulativeShots[] = {"monthly-bs-cumulative", "monthly-pl-cumulative", "monthly-cf-cumulative"};
  for (int tab = 0; tab < 3; ++tab) {
    d.tabs()->setCurrentIndex(tab);
    testing::SaveScreenshot(d, QString::fromLatin1(cumulativeShots[tab]));
  }

  // "しない" keeps captions and rows whose months do not net to 0; back in "当月増減" the basic fund
  // has none.
  d.zeroRowGroup()->button(1)->click();
  EXPECT_GE(rowOf(bs, "10000"), 0);
  EXPECT_GE(rowOf(bs, "31100"), 0);
  d.modeGroup()->button(0)->click();
  // In change mode the basic fund has no movement in any month, so it is dropped. The building's
  // June depreciation keeps its row.
  EXPECT_EQ(rowOf(bs, "31100"), -1);
  EXPECT_GE(rowOf(bs, "12100"), 0);
  d.zeroRowGroup()->button(0)->click();
  EXPECT_GE(rowOf(bs, "31100"), 0);

  EXPECT_TRUE(d.printButton()->isEnabled());
}

// The print dialog over row 210: the active tab preset, "大科目の０円" only with "印刷しない", edits of
// two characters, "印　刷　Ａ" to the preview, the options back to the row on closing.
TEST_F(MonthlyDialogTest, PrintDialogPrintsTheChosenStatement) {
  totals::MonthlyScreen screen(f.session(), f.ask());
  ASSERT_TRUE(screen.activate());
  ASSERT_TRUE(screen.setMode(totals::MonthlyMode::Cumulative));
  // Built on the activity tab in cumulative mode, with the screen's month captions; the form below
  // must start with statement button 1 checked.
  totals::MonthlyPrintDialog c(f.session(), f.ask(), totals::MonthlyTab::Activity, screen.mode(),
                               screen.monthCaptions());
  c.show();
  std::vector<std::string> titles;
  // Records "pages" for each preview that has at least one page, and "" for an empty one, so one
  // entry means exactly one preview.
  print::SetPreviewOverride(
      [&](const report::DisplayList& pages) { titles.push_back(pages.pages().empty() ? "" : "pages"); });
  {
    // The form lives in its own block, so it is gone after accept() before the override is removed
    // and row 210 is read.
    MonthlyPrintForm form(c, f.ask());
    form.show();
    EXPECT_TRUE(form.group(MonthlyPrintForm::Statement)->button(1)->isChecked());
    EXPECT_TRUE(form.group(MonthlyPrintForm::ZeroRows)->button(1)->isChecked());
    EXPECT_TRUE(form.groupBox(MonthlyPrintForm::MajorZero)->isVisible());
    form.group(MonthlyPrintForm::ZeroRows)->button(0)->click();
    // MajorZero is shown only while ZeroRows has button 1 checked.
    EXPECT_FALSE(form.groupBox(MonthlyPrintForm::MajorZero)->isVisible());
    EXPECT_EQ(form.edit(MonthlyPrintForm::Spacing)->maxLength(), 2);
    EXPECT_EQ(form.edit(MonthlyPrintForm::FontSize)->text().toStdString(), "9");
    form.group(MonthlyPrintForm::Range)->button(3)->click();
    testing::SaveScreenshot(form, QStringLiteral("monthly-print-dialog"));
    form.printButton()->click();
    EXPECT_EQ(titles, std::vector<std::string>{"pages"});
    EXPECT_TRUE(form.printButton()->isEnabled());
    form.accept();
  }
  print::SetPreviewOverride(nullptr);
  // Row 210 of Regist is expected to hold the form's options once the form is closed.
  EXPECT_EQ(f.rows(R"(SELECT "P1", "P2", "P8", "S1", "S2" FROM "Regist" WHERE "ID" = 210)"),
            std::vector<std::string>{"0|3|0|5|9"});
}

// Division 0 without a chosen division: the message, no screen.
TEST_F(MonthlyDialogTest, RefusedComputationOpensNothing) {
  // With no division chosen, activate() refuses and leaves a message in the recorder.
  f.session().currentDivision = 0;
  totals::MonthlyScreen screen(f.session(), f.ask());
  EXPECT_FALSE(screen.activate());
  EXPECT_FALSE(f.ask().last().empty());
}

}  // namespace
}  // namespace y5::app
