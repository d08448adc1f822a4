/*
 * Checks the previous-year results screen: amounts typed with Enter, subtotals filled by the
 * recalculate button, the printed report, the expense filter, and the total division refusing
 * input. SetUp seeds nine FlgB 2 accounts for division 0, named as the total, and for division 1,
 * then selects division 1. Each test builds a Tzenjitu controller and the dialog on the fixture's
 * session, and TearDown clears the message and preview overrides.
 */
#include "budget/results_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <optional>

#include "fixtures/screenshots.h"
#include "fixtures/session_fixture.h"
#include "print/pdf_file.h"
#include "print/preview_dialog.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

// Grid column holding the amount, read by cell() and targeted by each setCurrentIndex.
constexpr int kAmount = 2;

class ResultsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::QtAsk::setOverride(&f.ask());
    f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '合　計' WHERE "code" = 0;
                   UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部', "F1" = 1 WHERE "code" = 1)");
    f.session().rowKind[1] = 1;
    f.session().corporationName = "社会福祉法人　見本会";
    struct Row {
      const char* code;
      int flgA, flgC;
      const char* name;
    };
    // Grid rows follow this order. Rows 2, 3 and 5 (41110, 41120, 42100) take input; rows 1 and 4
    // are subtotals, row 7 the expense total and row 8 the net. FlgC 0 marks the four expense rows
    // 42000 to 43000.
    const Row rows[] = {{"41000", 9, 1, "【サービス活動増減の部】"},
                        {"41100", 3, 1, "介護保険事業収益"},
                        {"41110", 0, 1, "　施設介護料収益"},
                        {"41120", 0, 1, "　居宅介護料収益"},
                        {"42000", 3, 0, "人件費"},
                        {"42100", 0, 0, "　職員給料"},
                        {"42200", 0, 0, "　職員賞与"},
                        {"43000", 4, 0, "サービス活動費用計"},
                        {"44000", 6, 1, "サービス活動増減差額"}};
    // Both divisions get the same chart, so the switch to division 0 in TotalRefusesTyping finds
    // the same rows.
    for (int d = 0; d <= 1; ++d) {
      for (const Row& r : rows) {
        f.db()
            .prepare(R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC")
                        VALUES (?1, ?2, ?3, ?4, 2, ?5))")
            .bind(1, d)
            .bind(2, r.code)
            .bind(3, r.name)
            .bind(4, r.flgA)
            .bind(5, r.flgC)
            .run();
      }
    }
    f.session().currentDivision = 1;
    f.session().currentDivisionName = "法人本部";
  }
  void TearDown() override {
    ui::QtAsk::setOverride(nullptr);
    print::SetPreviewOverride(nullptr);
  }
  // The first key goes to the grid only when no editor is open, since Enter may leave one open on
  // the next row. processEvents lets the move and store finish before checks.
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
  // Display text, so amounts carry separators and an unfilled cell reads as an empty string.
  static QString cell(ui::DataGrid* g, int row) { return g->model()->index(row, kAmount).data().toString(); }

  testing::SessionFixture f;
};

// Results typed with Enter only; the subtotals follow on "再計算"; "印　　刷" shows the report.
TEST_F(ResultsDialogTest, EnterRecalculateAndPrint) {
  budget::Tzenjitu controller(f.session(), f.ask());
  ResultsDialog dialog(controller, f.session(), f.ask());
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ui::DataGrid* g = dialog.grid();
  g->setFocus();
  g->setCurrentIndex(g->model()->index(2, kAmount));
  type(g, QStringLiteral("52000000"));
  // Enter moved down one row, so the next amount lands on 41120.
  EXPECT_EQ(g->currentIndex().row(), 3);
  type(g, QStringLiteral("8000000"));
  g->setCurrentIndex(g->model()->index(5, kAmount));
  type(g, QStringLiteral("30000000"));
  // The subtotal stays empty until the roll-up runs.
  EXPECT_EQ(cell(g, 1), QString());
  QTest::mouseClick(dialog.recalcButton(), Qt::LeftButton);
  // Row 1 is 52,000,000 + 8,000,000, row 4 holds the one salary typed, and row 8 nets 60,000,000
  // against row 7's −30,000,000.
  EXPECT_EQ(cell(g, 1), QStringLiteral("60,000,000"));
  EXPECT_EQ(cell(g, 4), QStringLiteral("30,000,000"));
  EXPECT_EQ(cell(g, 7), QStringLiteral("-30,000,000"));  // a debit-side total turns the net back
  EXPECT_EQ(cell(g, 8), QStringLiteral("30,000,000"));
  testing::SaveScreenshot(dialog, QStringLiteral("results-division"));

  std::optional<report::DisplayList> shown;
  // The report is captured instead of previewed; the print button must yield exactly one page.
  print::SetPreviewOverride([&](const report::DisplayList& pages) { shown = pages; });
  QTest::mouseClick(dialog.printButton(), Qt::LeftButton);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pages().size(), 1u);
  if (const char* dir = std::getenv("Y5_SCREENSHOT_DIR"))
    print::WritePdf(*shown, std::filesystem::path(dir) / "previous_year_results.pdf");

  // The expense filter keeps the four FlgC 0 rows: 42000, 42100, 42200 and 43000.
  dialog.filterButton(budget::SideFilter::Expense)->click();
  EXPECT_EQ(g->model()->rowCount(), 4);
}

// The total takes no typing and warns that "再計算" fills it.
TEST_F(ResultsDialogTest, TotalRefusesTyping) {
  budget::Tzenjitu controller(f.session(), f.ask());
  ResultsDialog dialog(controller, f.session(), f.ask());
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // Qt emits activated only for user choices, so it is raised by hand to move the controller to
  // division 0.
  dialog.divisions()->setCurrentIndex(dialog.divisions()->findData(0));
  emit dialog.divisions()->activated(dialog.divisions()->currentIndex());
  QApplication::processEvents();
  ASSERT_EQ(controller.division(), 0);
  EXPECT_EQ(dialog.totalLabel()->text().toStdString(), budget::kTotalDivisionLabel);
  ui::DataGrid* g = dialog.grid();
  g->setFocus();
  g->setCurrentIndex(g->model()->index(2, kAmount));
  // Row 2 is 41110, which takes input in division 1 but not in the total division.
  QTest::keyClicks(g, QStringLiteral("5"));
  QApplication::processEvents();
  EXPECT_FALSE(g->editing());
  testing::SaveScreenshot(dialog, QStringLiteral("results-total"));
}

}  // namespace
}  // namespace y5::app
