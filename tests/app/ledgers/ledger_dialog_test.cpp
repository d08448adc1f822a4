#include "ledgers/ledger_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "../report_dialogs.h"
#include "../totals/small_books.h"
#include "fixtures/screenshots.h"
#include "journal/input3_dialog.h"
#include "ledgers/fund_ledger_dialog.h"
#include "ledgers/ledger_print_dialog.h"
#include "master/picker_dialogs.h"
#include "print/preview_dialog.h"
#include "shell/main_window.h"
#include "totals/kikan_dialog.h"
#include "totals/period_dialog.h"
#include "ui/data_grid.h"
#include "ui/edits.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

void confirmPeriod(QDialog* dialog, const char* from, const char* to) {
  auto* d = qobject_cast<KikanDialog*>(dialog);
  ASSERT_NE(d, nullptr);
  d->fromBox()->setText(QString::fromUtf8(from));
  d->toBox()->setText(QString::fromUtf8(to));
  d->runButton()->click();
}

// Runs `then` once `ready` holds, looking every 20 ms. `then` runs as a posted call, not inside
// the timer, so the modal dialogs it opens still see the watcher's timer.
void When(std::function<bool()> ready, std::function<void()> then) {
  QTimer::singleShot(20, [ready, then] {
    if (ready()) {
      QMetaObject::invokeMethod(qApp, then, Qt::QueuedConnection);
    } else {
      When(ready, then);
    }
  });
}

// Types digits and Enter into a picker: the first Enter jumps to the code, the second chooses it.
void pick(QDialog* dialog, const char* digits) {
  auto* p = qobject_cast<PickerDialog*>(dialog);
  ASSERT_NE(p, nullptr);
  QTest::keyClicks(p->grid(), QString::fromLatin1(digits));
  QTest::keyClick(p->grid(), Qt::Key_Return);
  QTest::keyClick(p->grid(), Qt::Key_Return);
}

std::string text(QLineEdit* e) {
  return e->text().toStdString();
}

class LedgerRoute : public ::testing::Test {
 protected:
  LedgerRoute() {
    testing::BuildSmallBooks(f);
    ui::QtAsk::setOverride(&f.ask());
    f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
    f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = 'みどりの里' WHERE "code" = 1)");
  }
  ~LedgerRoute() override { ui::QtAsk::setOverride(nullptr); }
  testing::SessionFixture f;
};

// 総勘定元帳 → Tkikan1B → the account picker by keyboard → the ledger of 11100.
TEST_F(LedgerRoute, Button22OpensThePeriodDialogThenTheLedger) {
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt}));
  ASSERT_TRUE(w.button("Button22")->isEnabled());
  w.divisionGroup()->button(1)->click();

  struct Seen {
    std::string account, count, debit, credit, balance, firstRow;
  } seen;
  ModalWatcher watcher([&](QDialog* d) {
    if (d->objectName() == QStringLiteral("Tkikan1B")) {
      confirmPeriod(d, "2025/04/01", "2025/06/30");
    } else if (qobject_cast<PickerDialog*>(d)) {
      pick(d, "11100");
    } else if (auto* ledger = qobject_cast<LedgerDialog*>(d)) {
      // The picker opens over it by itself; read the ledger once the choice is made.
      When(
          [ledger] {
            return QApplication::activeModalWidget() == ledger && !ledger->accountBox()->text().isEmpty();
          },
          [&seen, ledger] {
            seen.account = text(ledger->accountBox());
            seen.count = text(ledger->countBox());
            seen.debit = text(ledger->debitBox());
            seen.credit = text(ledger->creditBox());
            seen.balance = text(ledger->balanceBox());
            seen.firstRow = cell(ledger->grid(), 0, 4) + "|" + cell(ledger->grid(), 0, 8);
            testing::SaveScreenshot(*ledger, QStringLiteral("general-ledger"));
            ledger->accept();
          });
    } else {
      d->reject();
    }
  });
  w.pressButton("Button22");
  EXPECT_EQ(watcher.seen.front(), "Tkikan1B");
  EXPECT_EQ(seen.account, "現金預金");
  EXPECT_EQ(seen.count, "8");
  EXPECT_EQ(seen.debit, "560,000");
  EXPECT_EQ(seen.credit, "577,000");
  EXPECT_EQ(seen.balance, "1,183,000");
  EXPECT_EQ(seen.firstRow, "繰り越し|1,200,000");
  EXPECT_EQ(f.session().adjustmentOption, 0);
}

// 資金収支元帳 → Tkikan1B → the fund-account picker by SNo → the ledger of 施設介護料収入.
TEST_F(LedgerRoute, Button5OpensTheFundLedger) {
  // The picker lists the data folder's fund chart.
  f.db().exec(R"(INSERT INTO "data"."kamoku2" ("SNo", "code", "科目名", "FlgA", "FlgB", "FlgC")
                 SELECT "SNo", "code", "科目名", "FlgA", "FlgB", "FlgC" FROM "data"."Mkamoku2" WHERE "B_ID" = 1)");
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt}));
  ASSERT_TRUE(w.button("Button5")->isEnabled());
  w.divisionGroup()->button(1)->click();
  std::string name, count, credit, balance, firstEntry;
  ModalWatcher watcher([&](QDialog* d) {
    if (d->objectName() == QStringLiteral("Tkikan1B")) {
      confirmPeriod(d, "2025/04/01", "2025/06/30");
    } else if (qobject_cast<PickerDialog*>(d)) {
      pick(d, "200");
    } else if (auto* ledger = qobject_cast<FundLedgerDialog*>(d)) {
      When(
          [ledger] {
            return QApplication::activeModalWidget() == ledger && !ledger->nameBox()->text().isEmpty();
          },
          [&, ledger] {
            name = text(ledger->nameBox());
            count = text(ledger->countBox());
            credit = text(ledger->creditBox());
            balance = text(ledger->balanceBox());
            firstEntry = cell(ledger->grid(), 1, 0) + "|" + cell(ledger->grid(), 1, 5);
            testing::SaveScreenshot(*ledger, QStringLiteral("fund-ledger"));
            ledger->accept();
          });
    } else {
      d->reject();
    }
  });
  w.pressButton("Button5");
  EXPECT_EQ(name, "施設介護料収入");
  EXPECT_EQ(count, "2");
  EXPECT_EQ(credit, "510,000");
  EXPECT_EQ(balance, "510,000");
  EXPECT_EQ(firstEntry, "1|250,000");
}

// "伝票の訂正": nothing on the carry-forward row; on a line the voucher screen in correction mode,
// then the rebuilt ledger on the same row.
TEST_F(LedgerRoute, CorrectionOpensTheVoucherAndRebuildsTheLedger) {
  f.session().currentDivision = 1;
  totals::PeriodDialog period(f.session(), f.ask(), totals::PeriodDialogKind::Tkikan1B);
  period.activate();
  period.setTo(*Date::fromYmd(2025, 6, 30));
  ASSERT_TRUE(period.execute()) << f.ask().last();
  ledgers::Tmotocyou controller(f.session());
  ASSERT_TRUE(controller.chooseAccount("11100"));
  LedgerDialog d(f.session(), f.ask(), controller);

  d.grid()->setCurrentIndex(d.grid()->model()->index(0, 0));
  d.button(QStringLiteral("伝票の訂正"))->click();
  EXPECT_EQ(f.ask().last(), "選択行には伝票が存在しません。");

  // The voucher screen is shown maximized before it runs, so it is not the application's modal
  // widget: it is looked for among the top-level windows.
  int corrected = -1;
  bool correctionMode = false;
  QTimer watcher;
  watcher.setInterval(20);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* entry = qobject_cast<Input3Dialog*>(w);
      if (!entry || !entry->isVisible()) continue;
      correctionMode = entry->screen().mode() == journal::TInput3::Mode::Correction;
      corrected = entry->numberField()->text().toInt();
      entry->reject();
    }
  });
  watcher.start();
  // Row 2 is voucher 2 (the April salary).
  d.grid()->setCurrentIndex(d.grid()->model()->index(2, 0));
  d.button(QStringLiteral("伝票の訂正"))->click();
  EXPECT_TRUE(correctionMode);
  EXPECT_EQ(corrected, 2);
  EXPECT_EQ(d.grid()->currentIndex().row(), 2);
  EXPECT_EQ(text(d.countBox()), "8");
  EXPECT_EQ(f.session().currentDivision, 1);
  EXPECT_TRUE(d.button(QStringLiteral("伝票の訂正"))->isEnabled());
  EXPECT_FALSE(d.button(QStringLiteral("CSV出力"))->isVisibleTo(&d));
  QTest::mouseDClick(d.csvLabel(), Qt::LeftButton);
  EXPECT_TRUE(d.button(QStringLiteral("CSV出力"))->isVisibleTo(&d));
}

// "印　　刷": the bounds show only for the ranged items and the "no lines" choice only for the
// range items; a range without both ends is not printed; the ends are picked by keyboard; the
// preview holds one block per account of the range, each from a new page; the ledger comes back
// with its account.
TEST_F(LedgerRoute, PrintDialogPrintsTheChosenRange) {
  f.session().currentDivision = 1;
  totals::PeriodDialog period(f.session(), f.ask(), totals::PeriodDialogKind::Tkikan1B);
  period.activate();
  period.setTo(*Date::fromYmd(2025, 6, 30));
  ASSERT_TRUE(period.execute()) << f.ask().last();
  ledgers::Tmotocyou controller(f.session());
  ASSERT_TRUE(controller.chooseAccount("11100"));
  LedgerDialog d(f.session(), f.ask(), controller);

  // Per page: the texts of the account title and the page number.
  std::vector<std::vector<std::string>> pages;
  print::SetPreviewOverride([&](const report::DisplayList& list) {
    for (const report::Page& page : list.pages()) {
      auto& texts = pages.emplace_back();
      for (const report::Item& item : page.items) {
        const auto* t = std::get_if<report::TextItem>(&item);
        if (t && (t->text.find("総勘定元帳") != std::string::npos || t->text.find("/ ") != std::string::npos))
          texts.push_back(t->text);
      }
    }
  });
  struct Shown {
    bool bounds = false, inactive = false;
  };
  std::vector<Shown> shown;  // items 0, 1, 3
  bool keptOpenWithoutEnds = false;
  std::string firstEnd, lastEnd;
  int pickers = 0;
  ModalWatcher watcher([&](QDialog* dialog) {
    if (qobject_cast<PickerDialog*>(dialog)) {
      pick(dialog, ++pickers == 1 ? "11100" : "11200");
      return;
    }
    auto* p = qobject_cast<LedgerPrintDialog*>(dialog);
    if (!p) {
      dialog->reject();
      return;
    }
    auto see = [&] {
      shown.push_back({p->firstButton()->isVisibleTo(p), p->inactiveGroup()->button(0)->isVisibleTo(p)});
    };
    see();
    p->rangeGroup()->button(3)->click();
    see();
    p->rangeGroup()->button(1)->click();
    see();
    p->printButton()->click();
    keptOpenWithoutEnds = p->isVisible() && p->result() != QDialog::Accepted;
    p->firstButton()->click();
    p->lastButton()->click();
    firstEnd = p->options().first;
    lastEnd = p->options().last;
    p->inactiveGroup()->button(1)->click();
    p->printButton()->click();
  });
  d.button(QStringLiteral("印　　刷"))->click();
  print::SetPreviewOverride(nullptr);

  ASSERT_EQ(shown.size(), 3u);
  EXPECT_FALSE(shown[0].bounds);
  EXPECT_FALSE(shown[0].inactive);
  EXPECT_FALSE(shown[1].bounds);
  EXPECT_TRUE(shown[1].inactive);
  EXPECT_TRUE(shown[2].bounds);
  EXPECT_TRUE(shown[2].inactive);
  EXPECT_TRUE(keptOpenWithoutEnds);
  EXPECT_EQ(firstEnd, "11100");
  EXPECT_EQ(lastEnd, "11200");
  // 11100 and 11200 both have lines: a block each, the second from a new page, numbered.
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_FALSE(pages[0].empty());
  ASSERT_FALSE(pages[1].empty());
  EXPECT_NE(pages[0].front().find("現金預金"), std::string::npos) << pages[0].front();
  EXPECT_NE(pages[1].front().find("事業未収金"), std::string::npos) << pages[1].front();
  EXPECT_NE(std::find(pages[1].begin(), pages[1].end(), "2/ 2"), pages[1].end());
  // Back on the ledger of the account shown before.
  EXPECT_EQ(text(d.accountBox()), "現金預金");
  EXPECT_EQ(text(d.countBox()), "8");
}

// The fund ledger's "印　　刷": the bounds only for the range item, the "no entries" choice for the
// range and all-lines items; a range picked by SNo prints one block per fund line with entries in
// it, each from a new page, and the fund-line choice opens again afterwards.
TEST_F(LedgerRoute, FundLedgerPrintDialogPrintsTheChosenRange) {
  f.db().exec(R"(INSERT INTO "data"."kamoku2" ("SNo", "code", "科目名", "FlgA", "FlgB", "FlgC")
                 SELECT "SNo", "code", "科目名", "FlgA", "FlgB", "FlgC" FROM "data"."Mkamoku2" WHERE "B_ID" = 1)");
  f.session().currentDivision = 1;
  totals::PeriodDialog period(f.session(), f.ask(), totals::PeriodDialogKind::Tkikan1B);
  period.activate();
  period.setTo(*Date::fromYmd(2025, 6, 30));
  ASSERT_TRUE(period.execute()) << f.ask().last();
  ledgers::Tmotocyou2 controller(f.session());
  ASSERT_TRUE(controller.chooseFundLine(200));
  FundLedgerDialog d(f.session(), f.ask(), controller);

  // Per page: the block title.
  std::vector<std::string> titles;
  print::SetPreviewOverride([&](const report::DisplayList& list) {
    for (const report::Page& page : list.pages()) {
      std::string title;
      for (const report::Item& item : page.items) {
        const auto* t = std::get_if<report::TextItem>(&item);
        if (t && title.empty() && t->text.find("資金収支元帳") != std::string::npos) title = t->text;
      }
      titles.push_back(title);
    }
  });
  struct Shown {
    bool bounds = false, inactive = false;
  };
  std::vector<Shown> shown;  // items 0, 2, 1
  std::string firstEnd, lastEnd;
  int pickers = 0;
  ModalWatcher watcher([&](QDialog* dialog) {
    if (qobject_cast<PickerDialog*>(dialog)) {
      ++pickers;
      if (pickers <= 2) {
        pick(dialog, pickers == 1 ? "200" : "500");
      } else {
        dialog->reject();  // the fund-line choice after the print: keep the line shown
      }
      return;
    }
    auto* p = qobject_cast<LedgerPrintDialog*>(dialog);
    if (!p) {
      dialog->reject();
      return;
    }
    auto see = [&] {
      shown.push_back({p->firstButton()->isVisibleTo(p), p->inactiveGroup()->button(0)->isVisibleTo(p)});
    };
    see();
    p->rangeGroup()->button(2)->click();
    see();
    p->rangeGroup()->button(1)->click();
    see();
    p->firstButton()->click();
    p->lastButton()->click();
    firstEnd = p->options().first;
    lastEnd = p->options().last;
    p->inactiveGroup()->button(1)->click();
    p->printButton()->click();
  });
  d.button(QStringLiteral("印　　刷"))->click();
  print::SetPreviewOverride(nullptr);

  ASSERT_EQ(shown.size(), 3u);
  EXPECT_FALSE(shown[0].bounds);
  EXPECT_FALSE(shown[0].inactive);
  EXPECT_FALSE(shown[1].bounds);
  EXPECT_TRUE(shown[1].inactive);
  EXPECT_TRUE(shown[2].bounds);
  EXPECT_TRUE(shown[2].inactive);
  EXPECT_EQ(firstEnd, "200");
  EXPECT_EQ(lastEnd, "500");
  // 200, 300 and 500 have entries in the period (400 is a total line): three blocks, in order.
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_NE(titles[0].find("施設介護料収入"), std::string::npos) << titles[0];
  EXPECT_NE(titles[1].find("利用者負担金収入"), std::string::npos) << titles[1];
  EXPECT_NE(titles[2].find("職員給料支出"), std::string::npos) << titles[2];
  EXPECT_EQ(pickers, 3);
  EXPECT_EQ(text(d.nameBox()), "施設介護料収入");
}

}  // namespace
}  // namespace y5::app
