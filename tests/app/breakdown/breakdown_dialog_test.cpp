/*
 * Widget tests of the breakdown dialog, its print form, the period dialog and the detail schedule
 * dialog. The fixture builds the sample, adds two schedule accounts and a header row, and runs the
 * breakdown before each test. Each test then builds its own screen and dialog, checks headings,
 * tinting, the zero-row filter and print behaviour, and saves screenshots.
 */
#include "breakdown/breakdown_dialog.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "../../engine/breakdown/breakdown_fixture.h"
#include "../report_dialogs.h"
#include "fixtures/screenshots.h"
#include "print/preview_dialog.h"
#include "totals/kikan_dialog.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using breakdown::PrintBox;
using breakdown::PrintOption;

// Reads a horizontal heading through the grid's model.
std::string header(ui::DataGrid* g, int column) {
  return g->model()->headerData(column, Qt::Horizontal).toString().toStdString();
}

// The sample breakdown for May 2025 with division 2 as a subtotal column over division 3.
class BreakdownDialogTest : public testing::BreakdownFixture {
 protected:
  void SetUp() override {
    // Messages go to the fixture's ask from the start; TearDown clears the override so later tests
    // are unaffected.
    ui::QtAsk::setOverride(&ask());
    session().dateDisplayMode = 1;
    buildSample();
    marks({"1", "2", "1"});
    // Two lines of the manufacturing-cost schedule (no statement shows them).
    using V = std::vector<std::optional<std::int64_t>>;
    account({"71100", "材料費／原材料費", 0, {}, 0, {}, {}, 1, V{1000, {}, 2000}});
    account({"71900", "当期材料費", 100, {}, 0, {}, {}, 1});
    db().exec(
        R"(INSERT INTO "work"."Head" ("法人名", "施設名") VALUES ('社会福祉法人　みどり会', '法人　合計'))");
    // Every test reads the breakdown's result, so a failed run stops here.
    ASSERT_TRUE(execute("2025-05-01", "2025-05-31"));
  }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }
};

// Checks the five tab captions and the sheet headings. Only the subtotal column is tinted. The しない
// zero-row choice hides rows such as 21000, and the other choice restores the full count.
TEST_F(BreakdownDialogTest, TabsHeadingsColoursAndTheZeroRowFilter) {
  breakdown::BreakdownScreen screen(session(), ask());
  screen.activate();
  BreakdownDialog d(session(), screen);
  d.resize(1280, 760);
  ASSERT_EQ(d.tabs()->count(), 5);
  const char* captions[] = {"貸借対照表統括表", "事業活動収支内訳表", "資金収支決算内訳表",
                            "資金収支予算内訳表", "次年度予算書内訳表"};
  for (int t = 0; t < 5; ++t) EXPECT_EQ(d.tabs()->tabText(t).toStdString(), captions[t]);
  ui::DataGrid* sheet = d.grid(0);
  EXPECT_EQ(header(sheet, 0), "科目ｺｰﾄﾞ");
  EXPECT_EQ(header(sheet, 2), "法人　合計");
  EXPECT_EQ(header(sheet, 3), "部門1");
  EXPECT_EQ(header(sheet, 4), "部門2");
  // The subtotal column is tinted; the plain ones are not.
  const int cash = rowOf(sheet, "11100");
  ASSERT_GE(cash, 0);
  EXPECT_EQ(sheet->model()->data(sheet->model()->index(cash, 4), Qt::BackgroundRole).value<QColor>(),
            QColor(0xDF, 0xFF, 0xDA));
  EXPECT_NE(sheet->model()->data(sheet->model()->index(cash, 3), Qt::BackgroundRole).value<QColor>(),
            QColor(0xDF, 0xFF, 0xDA));
  EXPECT_EQ(cell(sheet, cash, 3), "120,000");

  const int all = sheet->model()->rowCount();
  d.zeroRowGroup()->button(1)->click();  // "しない"
  EXPECT_LT(sheet->model()->rowCount(), all);
  EXPECT_EQ(rowOf(sheet, "21000"), -1);
  // Button 0 brings back every row, compared with the count taken before filtering.
  d.zeroRowGroup()->button(0)->click();
  EXPECT_EQ(sheet->model()->rowCount(), all);
  EXPECT_EQ(d.detailButton()->toolTip().toStdString(), "この処理は、自立支援会計専用の機能です。");

  // Saves one screenshot per tab, named breakdown-tab1 to breakdown-tab5.
  for (int t = 0; t < 5; ++t) {
    d.tabs()->setCurrentIndex(t);
    testing::SaveScreenshot(d, QStringLiteral("breakdown-tab%1").arg(t + 1));
  }
}

// The print button must open TBumonPForm first; any other dialog is rejected and recorded in
// inner. A non-numeric font size gives no preview and leaves the button enabled; 9 gives one
// preview and is stored as S5 of Regist ID 205.
TEST_F(BreakdownDialogTest, PrintDialogPresetsAndPreviewsOneJob) {
  breakdown::BreakdownScreen screen(session(), ask());
  screen.activate();
  BreakdownDialog d(session(), screen);
  d.tabs()->setCurrentIndex(1);
  std::string columns, statement;
  bool pageBreakShown = true, majorZeroShown = false;
  std::vector<std::string> inner;
  std::vector<std::size_t> previews;  // reports per preview
  // Each preview records how many reports it holds instead of showing a window.
  print::SetPreviewOverride(
      [&](const report::DisplayList& pages) { previews.push_back(pages.reports().size()); });
  {
    ModalWatcher watcher([&](QDialog* dialog) {
      auto* form = qobject_cast<BreakdownPrintForm*>(dialog);
      if (!form) {
        inner.push_back(dialog->objectName().toStdString());
        dialog->reject();
        return;
      }
      columns = form->box(PrintBox::Columns)->text().toStdString();
      statement = form->statementGroup()->checkedButton()->text().toStdString();
      pageBreakShown = form->optionBox(PrintOption::PageBreak)->isVisibleTo(form);
      majorZeroShown = form->optionBox(PrintOption::MajorZero)->isVisibleTo(form);
      testing::SaveScreenshot(*form, QStringLiteral("breakdown-print"));
      form->box(PrintBox::AmountFont)->setText(QStringLiteral("x"));
      // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to act like
      // typing.
      emit form->box(PrintBox::AmountFont)->textEdited(QStringLiteral("x"));
      form->printButton()->click();  // refused: a message, nothing previewed
      EXPECT_TRUE(form->printButton()->isEnabled());
      form->box(PrintBox::AmountFont)->setText(QStringLiteral("9"));
      emit form->box(PrintBox::AmountFont)->textEdited(QStringLiteral("9"));
      form->printButton()->click();
      form->reject();
    });
    d.printButton()->click();
    ASSERT_FALSE(watcher.seen.empty());
    EXPECT_EQ(watcher.seen.front(), "TBumonPForm");
  }
  EXPECT_EQ(columns, "4");  // the total and three entries
  EXPECT_EQ(statement, "事業活動収支内訳表");
  EXPECT_FALSE(pageBreakShown);
  EXPECT_TRUE(majorZeroShown);
  // The override is cleared before the remaining checks.
  print::SetPreviewOverride({});
  EXPECT_TRUE(inner.empty());
  EXPECT_EQ(previews, std::vector<std::size_t>{1});  // one preview job for the click
  EXPECT_EQ(rows(R"(SELECT "S5" FROM "Regist" WHERE "ID" = 205)"), (std::vector<std::string>{"9"}));
}

TEST_F(BreakdownDialogTest, PeriodDialogAndDetailSchedules) {
  {
    breakdown::Tkikan3C controller(session(), ask());
    controller.activate();
    KikanDialog dialog(controller, false);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "部門集計");
    EXPECT_EQ(dialog.objectName().toStdString(), "Tkikan3C");
    testing::SaveScreenshot(dialog, QStringLiteral("breakdown-period"));
  }
  breakdown::DetailScheduleScreen screen(session(), ask());
  screen.open();
  DetailScheduleDialog d(screen);
  d.resize(1000, 500);
  ASSERT_EQ(d.tabs()->count(), 2);
  EXPECT_EQ(d.tabs()->tabText(1).toStdString(), "販売費及び一般管理費");
  EXPECT_EQ(cell(d.grid(0), 1, 2), "3,000");
  // The subtotal column (division 2, kind 2) is tinted.
  EXPECT_EQ(d.grid(0)->model()->data(d.grid(0)->model()->index(1, 4), Qt::BackgroundRole).value<QColor>(),
            QColor(0xE6, 0xF4, 0xFB));
  testing::SaveScreenshot(d, QStringLiteral("breakdown-detail"));
}

}  // namespace
}  // namespace y5::app
