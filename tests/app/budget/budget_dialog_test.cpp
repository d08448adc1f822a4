#include "budget/budget_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

constexpr int kInitial = 2, kRev1 = 3, kBudget = 7, kPrior = 8, kChange = 9;

class BudgetDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::QtAsk::setOverride(&f.ask());
    f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '合　計' WHERE "code" = 0;
                   UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部', "F1" = 1 WHERE "code" = 1;
                   UPDATE "data"."Head" SET "chk1" = 1, "chk2" = 1, "chk3" = 1, "chk4" = 1;
                   INSERT INTO "work"."Head" ("自期日", "至期日") VALUES ('2025-04-01', '2026-03-31'))");
    f.session().rowKind[1] = 1;
    struct Row {
      int sno, flgA, flgC;
      const char* name;
      int flgE;
    };
    const Row rows[] = {
        {1, 9, 1, "【事業活動による収支】", 0}, {2, 3, 1, "寄附金収入", 0}, {3, 0, 1, "　寄附金収入", 1},
        {4, 0, 1, "　受取利息配当金収入", 1},   {5, 3, 0, "人件費支出", 0}, {6, 0, 0, "　職員給料支出", 0},
        {7, 6, 1, "事業活動資金収支差額", 0}};
    for (int d = 0; d <= 1; ++d) {
      for (const Row& r : rows) {
        f.db()
            .prepare(
                R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "code")
                        VALUES (?1, ?2, ?3, ?4, 2, ?5, ?6, ?7))")
            .bind(1, d)
            .bind(2, r.sno)
            .bind(3, r.name)
            .bind(4, r.flgA)
            .bind(5, r.flgC)
            .bind(6, r.flgE)
            .bind(7, std::to_string(40000 + r.sno * 10))
            .run();
      }
    }
    f.session().currentDivision = 1;
    f.session().currentDivisionName = "法人本部";
  }
  void TearDown() override { ui::QtAsk::setOverride(nullptr); }

  static void type(ui::DataGrid* g, const QString& text) {
    QString rest = text;
    if (!g->editing()) {
      QTest::keyClicks(g, text.left(1));
      rest = text.mid(1);
    }
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClicks(editor, rest);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  static QString cell(ui::DataGrid* g, int row, int column) {
    return g->model()->index(row, column).data().toString();
  }

  testing::SessionFixture f;
};

// Amounts typed with Enter only: the row's 予算 and 予算増減額 follow on Enter, the cursor goes
// down the column, and the subtotal follows after a tab change and after "再計算".
TEST_F(BudgetDialogTest, EnterComputesTheRowAndTheRollUpTheSubtotals) {
  budget::Tyosan controller(f.session(), f.ask());
  BudgetDialog dialog(controller, f.session(), f.ask());
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ui::DataGrid* g = dialog.grid();
  g->setFocus();
  g->setCurrentIndex(g->model()->index(2, kInitial));
  type(g, QStringLiteral("1000000"));
  EXPECT_EQ(g->currentIndex().row(), 3);
  EXPECT_EQ(cell(g, 2, kBudget), QStringLiteral("1,000,000"));
  EXPECT_EQ(cell(g, 2, kChange), QStringLiteral("1,000,000"));
  type(g, QStringLiteral("250000"));
  g->setCurrentIndex(g->model()->index(2, kRev1));
  type(g, QStringLiteral("50000"));
  EXPECT_EQ(cell(g, 2, kBudget), QStringLiteral("1,050,000"));
  g->setCurrentIndex(g->model()->index(2, kPrior));
  type(g, QStringLiteral("1050000"));
  EXPECT_EQ(cell(g, 2, kChange), QString());  // a computed 0 is blank
  EXPECT_EQ(cell(g, 1, kBudget), QString());  // the subtotal waits for the roll-up

  dialog.tabs()->setCurrentIndex(1);
  dialog.tabs()->setCurrentIndex(0);
  EXPECT_EQ(cell(g, 1, kBudget), QStringLiteral("1,300,000"));
  EXPECT_EQ(cell(g, 6, kBudget), QStringLiteral("1,300,000"));

  g->setCurrentIndex(g->model()->index(5, kInitial));
  type(g, QStringLiteral("300000"));
  QTest::mouseClick(dialog.recalcButton(), Qt::LeftButton);
  EXPECT_EQ(cell(g, 4, kBudget), QStringLiteral("300,000"));
  EXPECT_EQ(cell(g, 6, kBudget), QStringLiteral("1,000,000"));
  testing::SaveScreenshot(dialog, QStringLiteral("budget-current-year"));
  dialog.tabs()->setCurrentIndex(1);
  testing::SaveScreenshot(dialog, QStringLiteral("budget-next-year"));
}

// The total takes no typing: its amount cells stay closed and the warning shows.
TEST_F(BudgetDialogTest, TotalRefusesTyping) {
  budget::Tyosan controller(f.session(), f.ask());
  BudgetDialog dialog(controller, f.session(), f.ask());
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  dialog.divisions()->setCurrentIndex(dialog.divisions()->findData(0));
  emit dialog.divisions()->activated(dialog.divisions()->currentIndex());
  QApplication::processEvents();
  ASSERT_EQ(controller.division(), 0);
  EXPECT_EQ(dialog.totalLabel()->text().toStdString(), budget::kTotalDivisionLabel);
  ui::DataGrid* g = dialog.grid();
  g->setFocus();
  g->setCurrentIndex(g->model()->index(2, kInitial));
  QTest::keyClicks(g, QStringLiteral("5"));
  QApplication::processEvents();
  EXPECT_FALSE(g->editing());
  EXPECT_EQ(f.rows(R"(SELECT "当初予算" FROM "data"."Mkamoku2" WHERE "B_ID" = 0 AND "SNo" = 3)"),
            std::vector<std::string>{"0"});
  testing::SaveScreenshot(dialog, QStringLiteral("budget-total"));
}

}  // namespace
}  // namespace y5::app
