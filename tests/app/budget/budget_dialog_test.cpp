/*
 * Widget tests of the budget dialog over a seven-row chart inserted into data.Mkamoku2 for
 * division 0 (the total) and division 1. Amounts are typed with real key clicks, so editor
 * opening, Enter, cursor movement and the commit run as in use. The print test replaces the
 * preview with a collector of page texts and answers each modal form inside a ModalWatcher
 * callback.
 */
#include "budget/budget_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>

#include "app/report_dialogs.h"
#include "budget/budget_print_form.h"
#include "engine/report/report_fixture.h"
#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "print/preview_dialog.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/edits.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

// Grid column indexes the tests address. The expectations tie them together: 予算 is kInitial plus
// the revisions, and kChange is 予算 minus kPrior.
constexpr int kInitial = 2, kRev1 = 3, kBudget = 7, kPrior = 8, kChange = 9;

class BudgetDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::QtAsk::setOverride(&f.ask());
    // Names divisions 0 and 1 and sets the work header's period.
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
    // The same rows go in for both divisions, with code 40000 + SNo×10, so SNo 3 gets 40030.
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

  // If the grid is not editing, the first character opens the editor from the grid. The rest goes
  // to whichever widget then has focus, Enter commits, and processEvents lets queued updates run
  // before cells are read.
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
  // Display text of a cell, read through the model.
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
  // Row 2 (SNo 3) has no revision or prior amount, so 予算 and 予算増減額 both equal 1,000,000; Enter
  // moves to row 3.
  type(g, QStringLiteral("1000000"));
  EXPECT_EQ(g->currentIndex().row(), 3);
  EXPECT_EQ(cell(g, 2, kBudget), QStringLiteral("1,000,000"));
  EXPECT_EQ(cell(g, 2, kChange), QStringLiteral("1,000,000"));
  // Goes into row 3, where Enter left the cursor.
  type(g, QStringLiteral("250000"));
  g->setCurrentIndex(g->model()->index(2, kRev1));
  type(g, QStringLiteral("50000"));
  // 1,000,000 + 50,000 = 1,050,000.
  EXPECT_EQ(cell(g, 2, kBudget), QStringLiteral("1,050,000"));
  g->setCurrentIndex(g->model()->index(2, kPrior));
  type(g, QStringLiteral("1050000"));
  EXPECT_EQ(cell(g, 2, kChange), QString());  // a computed 0 is blank
  EXPECT_EQ(cell(g, 1, kBudget), QString());  // the subtotal waits for the roll-up

  // Leaving the tab and coming back runs the roll-up: row 1 becomes 1,050,000 + 250,000 =
  // 1,300,000, and row 6 shows the same.
  dialog.tabs()->setCurrentIndex(1);
  dialog.tabs()->setCurrentIndex(0);
  EXPECT_EQ(cell(g, 1, kBudget), QStringLiteral("1,300,000"));
  EXPECT_EQ(cell(g, 6, kBudget), QStringLiteral("1,300,000"));

  g->setCurrentIndex(g->model()->index(5, kInitial));
  type(g, QStringLiteral("300000"));
  // After 300,000 in row 5, 再計算 makes row 4 300,000 and row 6 1,300,000 − 300,000 = 1,000,000.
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
  // setCurrentIndex does not emit activated, so the signal is sent by hand as a user's choice
  // would send it.
  dialog.divisions()->setCurrentIndex(dialog.divisions()->findData(0));
  emit dialog.divisions()->activated(dialog.divisions()->currentIndex());
  QApplication::processEvents();
  ASSERT_EQ(controller.division(), 0);
  EXPECT_EQ(dialog.totalLabel()->text().toStdString(), budget::kTotalDivisionLabel);
  ui::DataGrid* g = dialog.grid();
  g->setFocus();
  g->setCurrentIndex(g->model()->index(2, kInitial));
  // No editor opens on the total, and the stored 当初予算 for division 0 stays 0.
  QTest::keyClicks(g, QStringLiteral("5"));
  QApplication::processEvents();
  EXPECT_FALSE(g->editing());
  EXPECT_EQ(f.rows(R"(SELECT "当初予算" FROM "data"."Mkamoku2" WHERE "B_ID" = 0 AND "SNo" = 3)"),
            std::vector<std::string>{"0"});
  testing::SaveScreenshot(dialog, QStringLiteral("budget-total"));
}

// The two print buttons: "予算書印刷" opens the statement dialog on the active tab's statement
// ("印　刷　Ｂ" this year only) and prints what was typed; a bad size is refused by name with
// nothing printed; "補正予算書印刷" shows on the current-year tab only and prints the chosen revision.
TEST_F(BudgetDialogTest, PrintButtonsPrintTheActiveTabAndTheRevision) {
  f.session().fiscalStart = Date::fromYmd(2025, 4, 1);
  f.session().corporationName = "社会福祉法人　テスト会";
  // SNo 3 gets 1,000,000 initial and 40,000 as the second revision, so its 予算 is 1,040,000.
  f.db().exec(R"(UPDATE "data"."Mkamoku2" SET "当初予算" = 1000000, "補正額２" = 40000 WHERE "SNo" = 3)");
  budget::Tyosan controller(f.session(), f.ask());
  BudgetDialog dialog(controller, f.session(), f.ask());
  dialog.show();
  std::vector<std::vector<std::string>> previews;
  // Each preview is stored as the flat list of every page's texts.
  print::SetPreviewOverride([&](const report::DisplayList& pages) {
    std::vector<std::string> texts;
    for (const auto& page : pages.pages()) {
      for (const std::string& t : report::testing::Texts(page)) texts.push_back(t);
    }
    previews.push_back(texts);
  });
  auto has = [](const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  };
  EXPECT_TRUE(dialog.printButton()->isEnabled());
  EXPECT_TRUE(dialog.revisionPrintButton()->isEnabled());

  {
    ModalWatcher watcher([&](QDialog* d) {
      auto* form = qobject_cast<BudgetPrintForm*>(d);
      ASSERT_NE(form, nullptr);
      EXPECT_TRUE(form->group(BudgetPrintForm::Statement)->button(0)->isChecked());
      EXPECT_TRUE(form->printB()->isVisible());
      EXPECT_TRUE(form->groupBox(BudgetPrintForm::MajorZero)->isVisible());
      // Zero-rows choice 0 hides the major-zero option.
      form->group(BudgetPrintForm::ZeroRows)->button(0)->click();
      EXPECT_FALSE(form->groupBox(BudgetPrintForm::MajorZero)->isVisible());
      testing::SaveScreenshot(*form, QStringLiteral("budget-print-dialog"));
      form->printB()->click();
      form->accept();
    });
    dialog.printButton()->click();
    EXPECT_EQ(watcher.seen, std::vector<std::string>{"TyosanPForm"});
  }
  ASSERT_EQ(previews.size(), 1U);
  EXPECT_TRUE(has(previews[0], "資金収支予算書"));
  EXPECT_TRUE(has(previews[0], "1,040,000"));  // 予算 with the second revision
  EXPECT_TRUE(has(previews[0], "40,000"));
  EXPECT_EQ(f.rows(R"(SELECT "P1" FROM "Regist" WHERE "ID" = 203)"), std::vector<std::string>{"0"});

  dialog.tabs()->setCurrentIndex(1);
  EXPECT_FALSE(dialog.revisionPrintButton()->isVisible());
  {
    ModalWatcher watcher([&](QDialog* d) {
      auto* form = qobject_cast<BudgetPrintForm*>(d);
      ASSERT_NE(form, nullptr);
      EXPECT_TRUE(form->group(BudgetPrintForm::Statement)->button(1)->isChecked());
      EXPECT_FALSE(form->printB()->isVisible());
      QLineEdit* height = form->edit(BudgetPrintForm::RowHeight);
      // An invalid row height is refused: printA stays enabled, no preview is added, and the
      // message names 行間隔.
      height->clear();
      QTest::keyClicks(height, QStringLiteral("x"));
      form->printA()->click();
      EXPECT_TRUE(form->printA()->isEnabled());
      form->accept();
    });
    dialog.printButton()->click();
  }
  EXPECT_EQ(previews.size(), 1U);
  EXPECT_NE(f.ask().last().find("行間隔"), std::string::npos) << f.ask().last();

  dialog.tabs()->setCurrentIndex(0);
  EXPECT_TRUE(dialog.revisionPrintButton()->isVisible());
  {
    ModalWatcher watcher([&](QDialog* d) {
      auto* form = qobject_cast<RevisionPrintForm*>(d);
      ASSERT_NE(form, nullptr);
      EXPECT_TRUE(form->group(RevisionPrintForm::Revision)->button(0)->isChecked());
      EXPECT_FALSE(form->printDate()->text().isEmpty());
      // Choosing the second revision makes the print show the amounts before and after it.
      form->group(RevisionPrintForm::Revision)->button(1)->click();
      testing::SaveScreenshot(*form, QStringLiteral("budget-revision-print-dialog"));
      form->runButton()->click();  // prints and closes
    });
    dialog.revisionPrintButton()->click();
    EXPECT_EQ(watcher.seen, std::vector<std::string>{"Tyosansyo2"});
  }
  print::SetPreviewOverride(nullptr);
  ASSERT_EQ(previews.size(), 2U);
  EXPECT_TRUE(has(previews[1], "2025 年度 ２次補正予算書"));
  EXPECT_TRUE(has(previews[1], "1,000,000"));  // before the second revision
  EXPECT_TRUE(has(previews[1], "1,040,000"));  // after it
}

}  // namespace
}  // namespace y5::app
