/*
 * Checks that main window buttons open their dialogs in the right order when the user is not
 * present. ModalWatcher polls the active modal widget every 20 ms. It marks each new one with a
 * dynamic property so it is handled only once, records its object name, and passes it to a
 * callback. The callbacks close each dialog with a zero-delay timer tied to that dialog, so the
 * close runs inside the dialog's own modal loop. Because those loops nest, pressButton returns
 * only after the last dialog has closed, and the list of seen names can then be compared in full.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "fixtures/session_fixture.h"
#include "master/chart_dialog.h"
#include "master/division_dialog.h"
#include "shell/head_dialog.h"
#include "shell/main_window.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

// Answers the modal screens the main window opens: each one seen is recorded by its name and then
// handled by `act` (which closes it).
class ModalWatcher {
 public:
  // The timer starts in the constructor. It is a member, so it stops when the watcher goes out of
  // scope at the end of the test.
  explicit ModalWatcher(std::function<void(QWidget*)> act) : act_(std::move(act)) { connect(); }
  std::vector<std::string> seen;

 private:
  void connect() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      // Without the mark, the same modal would be recorded and acted on again at every 20 ms tick.
      if (!w || w->property("seenByWatcher").toBool()) return;
      w->setProperty("seenByWatcher", true);
      seen.push_back(w->objectName().toStdString());
      act_(w);
    });
    timer_.start();
  }
  // act_ is declared before timer_, so it is built before the timer can start and call it.
  std::function<void(QWidget*)> act_;
  QTimer timer_;
};

TEST(MenuRoutes, DivisionRegistryReportsTheChartStepAndTheChartOpens) {
  testing::SessionFixture f;
  ui::QtAsk::setOverride(&f.ask());
  f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
  f.addAccount("11100", "現金預金", 0, 1, 0);  // a chart is there: "実　行" only hands over
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = '法人本部' WHERE "code" = 1)");
  MainWindow w(f.session());
  // A non-interactive start with no password lets the window come up without any prompt.
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt}));
  for (const char* b : {"BitBtn12", "BitBtn13"}) EXPECT_TRUE(w.button(b)->isEnabled()) << b;

  ModalWatcher watcher([](QWidget* modal) {
    if (auto* d = qobject_cast<DivisionDialog*>(modal)) {
      QTimer::singleShot(0, d, [d] { d->button(QStringLiteral("Button2"))->click(); });
    } else if (auto* c = qobject_cast<ChartDialog*>(modal)) {
      QTimer::singleShot(0, c, [c] { c->done(QDialog::Accepted); });
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    }
  });
  w.pressButton("BitBtn12");
  // Only the registry and the chart dialog were opened, in that order.
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"TBumonM", "Tkamoku"}));
  // The chart closed with its synchronisation: the named divisions (0 was named "合　計" by the
  // registry) have the account.
  EXPECT_EQ(f.rows(R"(SELECT "B_ID", "code" FROM "data"."Mkamoku" ORDER BY 1)"),
            (std::vector<std::string>{"0|11100", "1|11100"}));
  ui::QtAsk::setOverride(nullptr);
}

TEST(MenuRoutes, TheHeaderScreensCaptionlessLabelOpensTheAccessCodes) {
  testing::SessionFixture f;
  ui::QtAsk::setOverride(&f.ask());
  f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt}));
  ModalWatcher watcher([](QWidget* modal) {
    if (auto* head = qobject_cast<HeadDialog*>(modal)) {
      QTimer::singleShot(0, head, [head] {
        // The header dialog's Label11 double-click opens the access code dialog modally from
        // inside the header dialog's loop.
        QTest::mouseDClick(head->findChild<QLabel*>(QStringLiteral("Label11")), Qt::LeftButton);
      });
    } else if (modal->objectName() == QStringLiteral("TBumonM3")) {
      auto* d = qobject_cast<QDialog*>(modal);
      QTimer::singleShot(0, d, [d] {
        // Accepting the access code dialog returns to the header dialog's loop. The 50 ms timer
        // then closes the header dialog too.
        d->accept();
        // Back on the header screen: close it too.
        QTimer::singleShot(50, [] {
          if (auto* headDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) headDialog->accept();
        });
      });
    }
  });
  w.pressButton("Button11");
  // Exactly two modals: the header dialog first, then TBumonM3.
  ASSERT_EQ(watcher.seen.size(), 2u);
  EXPECT_EQ(watcher.seen[1], "TBumonM3");
  ui::QtAsk::setOverride(nullptr);
}

}  // namespace
}  // namespace y5::app
