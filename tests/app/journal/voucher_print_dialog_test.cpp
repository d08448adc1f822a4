/*
 * Tests VoucherPrintDialog for the voucher and journal kinds over a single April line in division
 * 1. Preview is turned off, and the pages of the last run are read from lastPages(). execute()
 * returns whether a run printed.
 */
#include "journal/voucher_print_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "engine/journal/journal_fixture.h"
#include "fixtures/screenshots.h"
#include "journal/messages.h"
#include "store/settings_row.h"

namespace y5::app {
namespace {

using journal::testing::JournalFixture;

class VoucherPrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Adds a work.Head row with an empty 施設名 only when the table has none, so reruns never add a
    // second row.
    f.db().exec(
        R"(INSERT INTO "work"."Head" ("施設名") SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM "work"."Head"))");
    f.addLine(10001, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
    options.division = 1;
    // fromYmd returns an optional; these dates are valid, so dereferencing is fine.
    options.from = *Date::fromYmd(2025, 4, 1);
    options.to = *Date::fromYmd(2025, 4, 30);
  }
  JournalFixture f;
  journal::VoucherPrintOptions options;
};

// A font size outside 1–99 and a subtotal division are refused with a message; the dialog stays
// and nothing prints. A good run prints and keeps the settings.
TEST_F(VoucherPrintDialogTest, RefusalsKeepTheDialogAndARunStoresTheSettings) {
  VoucherPrintDialog dialog(f.session(), f.ask(), VoucherPrintDialog::Kind::Vouchers, options);
  dialog.setPreview(false);
  dialog.show();
  testing::SaveScreenshot(dialog, QStringLiteral("voucher-print-dialog"));
  dialog.fontSizeField()->setText(QStringLiteral("0"));
  // A font size of 0 lies outside 1–99: execute() refuses, shows the message, prints nothing and
  // leaves the dialog open.
  EXPECT_FALSE(dialog.execute());
  EXPECT_EQ(f.ask().last(), journal::msg::kPrintFontSize);
  EXPECT_TRUE(dialog.lastPages().pages().empty());
  EXPECT_TRUE(dialog.isVisible());

  dialog.divisionBox()->setCurrentIndex(4);
  // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the handler,
  // which refuses index 4 and puts the box back at index 1.
  emit dialog.divisionBox()->activated(4);
  EXPECT_EQ(f.ask().last(), journal::msg::kPrintSubtotal);
  EXPECT_EQ(dialog.divisionBox()->currentIndex(), 1);

  dialog.fontSizeField()->setText(QStringLiteral("10"));
  dialog.layoutBox()->setCurrentIndex(5);
  EXPECT_TRUE(dialog.execute());
  EXPECT_EQ(dialog.lastPages().pages().size(), 1u);
  const auto row = store::SettingsRow::Load(f.db(), 1);
  // A successful run stores the layout index (5) in P1 and the font size text ("10") in S3 of
  // settings row 1.
  EXPECT_EQ(row.integer("P1", -1), 5);
  EXPECT_EQ(row.text("S3", ""), "10");
}

TEST_F(VoucherPrintDialogTest, TheJournalDialogPrintsTheJournal) {
  VoucherPrintDialog dialog(f.session(), f.ask(), VoucherPrintDialog::Kind::Journal, options);
  dialog.setPreview(false);
  EXPECT_TRUE(dialog.execute());
  ASSERT_EQ(dialog.lastPages().pages().size(), 1u);
  // The dumped page text must contain the journal title.
  EXPECT_NE(report::Dump(dialog.lastPages()).find(journal::msg::kJournalTitle), std::string::npos);
}

}  // namespace
}  // namespace y5::app
