/*
 * Tests the voucher history dialog and the history list dialog on one voucher that is saved,
 * corrected twice and deleted through the voucher store. The history dialog is checked for a
 * six-column grid with a changed cell that is both marked and coloured. It is also checked for its
 * notice when a voucher number has no history. The list dialog is driven by Enter through its
 * filter fields to a search, printed through a preview override that captures the pages, and then
 * filtered by act.
 */
#include "history/history_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <cstdlib>

#include "engine/journal/journal_fixture.h"
#include "fixtures/screenshots.h"
#include "journal/voucher_store.h"
#include "print/pdf_file.h"
#include "print/preview_dialog.h"
#include "ui/data_grid.h"
#include "ui/edits.h"
#include "ui/qt_text.h"

namespace y5::app {
namespace {

using journal::testing::JournalFixture;

// Several passes are used, since events handled in one pass can post more.
void pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Fills one slot as a balanced line with the same yen on both sides and description 1 set. Other
// fields of the slot are left as they were.
void simple(journal::VoucherSlot& slot, const std::string& debit, const std::string& credit, std::int64_t yen,
            const std::string& text) {
  slot.debit.code = debit;
  slot.credit.code = credit;
  slot.debit.amount = Money::yen(yen);
  slot.credit.amount = Money::yen(yen);
  slot.desc1 = text;
}

// A voucher of division 1 entered, corrected twice (an amount, then a line added) and deleted.
int correctedTwiceAndDeleted(JournalFixture& f) {
  journal::VoucherStore store(f.session());
  journal::TransferSave in;
  in.year = "2025", in.month = "5", in.day = "10";
  in.division = 1;
  // For a new voucher the number comes from shownNumber(1), and the number saveTransfer returns is
  // used for every later call.
  in.number = store.shownNumber(1);
  journal::VoucherBuffer b;
  journal::ResetBuffer(b, 0, std::nullopt, "", "");
  simple(b[0], "51200", "11100", 1000, "コピー用紙");
  const int number = *store.saveTransfer(in, b, f.ask());
  // From here each save is a correction of the stored voucher in division 1. The buffer is
  // reloaded before each change, so it holds the stored lines.
  in.newMode = false;
  in.number = number;
  in.storedDivision = 1;
  store.load(number, 1, b);
  simple(b[0], "51200", "11100", 1200, "コピー用紙");
  store.saveTransfer(in, b, f.ask());
  store.load(number, 1, b);
  simple(b[1], "51200", "11100", 300, "トナー");
  store.saveTransfer(in, b, f.ask());
  store.deleteVoucher(number, 1);
  return number;
}

TEST(VoucherHistoryDialog, ShowsTheVersionsSideBySideOrSaysThereAreNone) {
  JournalFixture f;
  const int number = correctedTwiceAndDeleted(f);
  history::VoucherHistory h(f.session(), 1, number);
  VoucherHistoryDialog dialog(h);
  dialog.show();
  pump();
  auto* grid = dialog.grid();
  ASSERT_EQ(grid->model()->columnCount(), 6);
  EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("Notice"))->isVisible());
  // A changed cell: the mark in its text and a colour behind it.
  bool colouredMark = false;
  for (int r = 0; r < grid->model()->rowCount(); ++r) {
    // Only column 3 is scanned. A cell counts if its text starts with the full-width mark and it
    // also carries a background role.
    const QModelIndex at = grid->model()->index(r, 3);
    if (at.data().toString().startsWith(QStringLiteral("＊")) && at.data(Qt::BackgroundRole).isValid())
      colouredMark = true;
  }
  EXPECT_TRUE(colouredMark);
  testing::SaveScreenshot(dialog, QStringLiteral("voucher_history"));

  // Only one voucher was saved, so number + 5 has no history and the notice is expected.
  history::VoucherHistory none(f.session(), 1, number + 5);
  VoucherHistoryDialog empty(none);
  empty.show();
  pump();
  auto* notice = empty.findChild<QLabel*>(QStringLiteral("Notice"));
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), ui::qs(history::msg::kNoVoucherHistory));
  testing::SaveScreenshot(empty, QStringLiteral("voucher_history_empty"));
}

TEST(HistoryListDialog, EnterMovesThroughTheFiltersAndSearchesThenPrints) {
  JournalFixture f;
  const int number = correctedTwiceAndDeleted(f);
  HistoryListDialog dialog(f.session(), f.ask());
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  pump();
  // Period, division and act stay as they are; the voucher number is typed; Enter from field to
  // field ends in the search.
  dialog.fromEdit()->setFocus();
  pump();
  // Four Enters walk from the first filter field to the voucher number field, asserted next.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    pump();
  }
  ASSERT_EQ(QApplication::focusWidget(), dialog.numberEdit());
  QTest::keyClicks(dialog.numberEdit(), QString::number(number));
  // Enter in the number field runs the search.
  QTest::keyClick(dialog.numberEdit(), Qt::Key_Return);
  pump();
  EXPECT_GT(dialog.list().historyRows(), 0);
  EXPECT_EQ(dialog.grid()->model()->rowCount(), dialog.list().rowCount());
  // The count label shows historyRows, not rowCount.
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Count"))->text(),
            QString::number(dialog.list().historyRows()));
  testing::SaveScreenshot(dialog, QStringLiteral("history_list"));

  report::DisplayList shown;
  print::SetPreviewOverride([&](const report::DisplayList& pages) { shown = pages; });
  // The guard clears the override even when the ASSERT below returns early.
  auto restore = qScopeGuard([] { print::SetPreviewOverride(nullptr); });
  dialog.print();
  ASSERT_FALSE(shown.pages().empty());
  // With Y5_SCREENSHOT_DIR set, the captured pages are also written as a PDF there.
  if (const char* dir = std::getenv("Y5_SCREENSHOT_DIR"))
    print::WritePdf(shown, std::filesystem::path(dir) / "history_list.pdf");

  // The act "削除" only: the deleted lines.
  dialog.actBox()->setCurrentIndex(1 + 2);
  dialog.search();
  // Column 6 of every remaining row must read kBefore.
  for (int r = 0; r < dialog.grid()->model()->rowCount(); ++r)
    EXPECT_EQ(dialog.grid()->model()->index(r, 6).data().toString(), ui::qs(history::msg::kBefore));
}

}  // namespace
}  // namespace y5::app
