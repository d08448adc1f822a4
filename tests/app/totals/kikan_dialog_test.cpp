/*
 * Tests the period dialog over a session built from the small books. Each test creates a
 * totals::PeriodDialog of one kind and calls activate() on it, and only then wraps it in a
 * KikanDialog, whose boxes, button groups and run button are then driven directly. The fixture
 * sends every QtAsk message to the fixture's recorder, so warnings are checked as strings such as
 * "warn: …". It also reads the work Head period and the work chart's row count through SQL, to
 * show that a refused run leaves both as they were.
 */
#include "totals/kikan_dialog.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "fixtures/screenshots.h"
#include "small_books.h"
#include "ui/edits.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

class KikanDialogTest : public ::testing::Test {
 protected:
  KikanDialogTest() {
    testing::BuildSmallBooks(f);
    // From here on, messages are recorded in f.ask().shown rather than shown in a box. The
    // override is set through a static call, so the destructor resets it to null.
    ui::QtAsk::setOverride(&f.ask());
  }
  ~KikanDialogTest() override { ui::QtAsk::setOverride(nullptr); }
  // Returns the stored from-date and to-date of work.Head as one row string, for example
  // "2025-04-01|2025-06-30" after a successful run.
  std::vector<std::string> storedPeriod() {
    return f.rows(R"(SELECT "自期日", "至期日" FROM "work"."Head")");
  }
  // Row count of the work chart. It is compared before and after each refused run, together with
  // storedPeriod().
  std::vector<std::string> workChart() { return f.rows(R"(SELECT count(*) FROM "work"."kamoku")"); }

  testing::SessionFixture f;
};

TEST_F(KikanDialogTest, AnImpossibleDateKeepsTheDialogOpenAndChangesNothing) {
  // The controller is activated before the KikanDialog is built over it; the opening box texts are
  // checked right after show().
  totals::PeriodDialog c(f.session(), f.ask(), totals::PeriodDialogKind::Tkikan1B);
  c.activate();
  KikanDialog d(c, false);
  d.show();
  EXPECT_EQ(d.fromBox()->text().toStdString(), "2025/04/01");
  EXPECT_EQ(d.toBox()->text().toStdString(), "2026/03/31");
  const auto period = storedPeriod();
  const auto chart = workChart();

  const std::string june31 = "至の日付（2025年6月31日）はありません。正しい日付を入力してください。";
  const struct {
    const char* from;
    const char* to;
    std::string message;
    bool calendar;  // a year, month and day that make no date: also shown beside the fields
  } cases[] = {
      {"2025/04/01", "2025/06/31", june31, true},
      {"R7/4/1", "R7/6/31", june31, true},  // era form
      {"2025/2/29", "2025/06/30", "自の日付（2025年2月29日）はありません。正しい日付を入力してください。",
       true},
      {"20250431", "2025/06/30", "自の日付（2025年4月31日）はありません。正しい日付を入力してください。",
       true},
      {"2025/04/01", "６月末", fmt::format(fmt::runtime(totals::kMsgDateText), "至"), false},
      {"1989/04/01", "2025/06/30", fmt::format(fmt::runtime(totals::kMsgDateText), "自"), false},
      {"2025/04/01", "2025/06/32", fmt::format(fmt::runtime(totals::kMsgDateText), "至"), false},
  };
  // Calendar cases put their message in problemLabel as soon as the text is set, before any click.
  // The other cases leave the label empty and warn only on run. Either way the click must record
  // exactly one warning, keep the dialog open and the run button enabled, and leave the period and
  // the chart unchanged.
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.from) + " - " + k.to);
    d.fromBox()->setText(QString::fromUtf8(k.from));
    d.toBox()->setText(QString::fromUtf8(k.to));
    EXPECT_EQ(d.problemLabel()->text().toStdString(), k.calendar ? k.message : std::string());
    if (k.calendar) testing::SaveScreenshot(d, QStringLiteral("tkikan1b-impossible"));
    // Cleared on each pass so the equality below sees only this click's warning.
    f.ask().shown.clear();
    d.runButton()->click();
    EXPECT_EQ(f.ask().shown, std::vector<std::string>{"warn: " + k.message});
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.runButton()->isEnabled());
    EXPECT_EQ(storedPeriod(), period);
    EXPECT_EQ(workChart(), chart);
  }

  // Corrected, with "整理伝票を除く": stored, computed, closed with OK.
  d.fromBox()->setText(QStringLiteral("2025/04/01"));
  d.toBox()->setText(QStringLiteral("2025/06/30"));
  EXPECT_TRUE(d.problemLabel()->text().isEmpty());
  // Button 1 of both groups is chosen; after the run, the session's adjustmentOption and
  // unsettledOption are both expected to be 1.
  d.adjustmentGroup()->button(1)->click();
  d.unsettledGroup()->button(1)->click();
  testing::SaveScreenshot(d, QStringLiteral("tkikan1b"));
  f.ask().shown.clear();
  d.runButton()->click();
  EXPECT_TRUE(f.ask().shown.empty()) << f.ask().last();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(storedPeriod(), (std::vector<std::string>{"2025-04-01|2025-06-30"}));
  EXPECT_EQ(f.session().adjustmentOption, 1);
  EXPECT_EQ(f.session().unsettledOption, 1);
  // Cash 11100: opening 1,200,000, plus receipts 250,000+260,000+50,000 = 560,000, minus payments
  // 150,000+150,000+22,000+155,000+100,000 = 577,000, gives 1,183,000.
  EXPECT_EQ(f.rows(R"(SELECT "残高合計" FROM "work"."kamoku" WHERE "code" = '11100')"),
            std::vector<std::string>{"1183000"});
}

TEST_F(KikanDialogTest, EnterInTheFirstBoxMovesOnAndRunsOnlyFromTheLastField) {
  totals::PeriodDialog c(f.session(), f.ask(), totals::PeriodDialogKind::Tkikan1B);
  c.activate();
  KikanDialog d(c, false);
  d.show();
  d.activateWindow();
  // Focus moves can only be seen in an active window; the ASSERT ends the test if activation never
  // happens.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  const auto period = storedPeriod();
  d.fromBox()->setFocus();
  d.fromBox()->setText(QStringLiteral("2025/05/01"));
  // Return in the from-box only moves focus to the to-box; the stored period stays as it was.
  QTest::keyClick(d.fromBox(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.toBox());
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(storedPeriod(), period);  // nothing run yet
  d.toBox()->setText(QStringLiteral("2025/05/31"));
  QTest::keyClick(d.toBox(), Qt::Key_Return);
  // Return in the to-box moves to the checked adjustment button, and Return there moves to the
  // checked unsettled button. Only Return on that last field runs and accepts.
  EXPECT_EQ(QApplication::focusWidget(), d.adjustmentGroup()->checkedButton());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d.unsettledGroup()->checkedButton());
  EXPECT_EQ(storedPeriod(), period);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the last field: "実    行"
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(storedPeriod(), (std::vector<std::string>{"2025-05-01|2025-05-31"}));
}

TEST_F(KikanDialogTest, TheDialogsByKind) {
  // The era display of the year; the monthly totals' dialog shows the fiscal start as its from-date
  // and takes only the to-date.
  const struct {
    totals::PeriodDialogKind kind;
    const char* name;
    int adjustmentItems;
    bool fromTaken;
  } kinds[] = {{totals::PeriodDialogKind::Tkikan, "Tkikan", 2, true},
               {totals::PeriodDialogKind::Tkikan1B, "Tkikan1B", 3, true},
               {totals::PeriodDialogKind::TkikanD, "TkikanD", 2, false}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    totals::PeriodDialog c(f.session(), f.ask(), k.kind);
    c.activate();
    // Built with true and never shown; only widget state is read.
    KikanDialog d(c, true);
    EXPECT_EQ(d.objectName().toStdString(), k.name);
    EXPECT_EQ(d.windowTitle().toStdString(), "集計期間");
    EXPECT_EQ(d.adjustmentGroup()->buttons().size(), k.adjustmentItems);
    EXPECT_TRUE(d.adjustmentGroup()->button(0)->isChecked());
    EXPECT_TRUE(d.unsettledGroup()->button(0)->isChecked());
    // Every kind shows the same era-form from-date "R07/04/01"; only TkikanD makes it read-only.
    EXPECT_EQ(d.fromBox()->text().toStdString(), "R07/04/01");
    EXPECT_EQ(d.fromBox()->isReadOnly(), !k.fromTaken);
    if (k.kind == totals::PeriodDialogKind::TkikanD)
      testing::SaveScreenshot(d, QStringLiteral("tkikand-era"));
  }
}

}  // namespace
}  // namespace y5::app
