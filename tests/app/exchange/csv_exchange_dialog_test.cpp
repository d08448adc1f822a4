/*
 * Tests the CSV exchange dialog, which exports a voucher-number range and imports it back, and the
 * external CSV dialog, which reads another layout into a chosen division. The fixture holds three
 * lines: two on voucher 10001 in division 1 and one on 20001 in division 2. Every file dialog is
 * replaced by a chooser that returns a fixed path and records the caption, the direction and the
 * proposed name. The exchange mode is read from a settings row and is checked there after the
 * dialog closes. The session's numbering mode decides whether the division field exists.
 */
#include "exchange/csv_exchange_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>

#include "engine/journal/journal_fixture.h"
#include "fixtures/files.h"
#include "fixtures/screenshots.h"
#include "store/settings_row.h"
#include "text/cp932.h"

namespace y5::app {
namespace {

using journal::testing::JournalFixture;

class CsvExchangeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument is the division, counted later by lines() through FlgT.
    f.addLine(10001, 1, "2025-04-10", "51200", "11100", 100, 100, 1);
    f.addLine(10001, 2, "2025-04-10", "51100", "11100", 20, 20, 1);
    f.addLine(20001, 1, "2025-04-11", "51200", "11100", 7, 7, 2);
  }
  // Answers every file dialog with `path` and records the captions asked with.
  FileChooser answer(const std::filesystem::path& path) {
    // The directory argument is ignored. An empty proposed name leaves a trailing space, as in
    // "CSV出力 save ".
    return [this, path](const QString& caption, const QString&, const QString& proposed, bool save) {
      asked.push_back(caption.toStdString() + (save ? " save " : " open ") + proposed.toStdString());
      return QString::fromStdString(path.string());
    };
  }
  std::int64_t lines(int division) { return f.count("\"FlgT\" = " + std::to_string(division)); }

  JournalFixture f;
  std::vector<std::string> asked;
};

TEST_F(CsvExchangeDialogTest, ExportsARangeAndAppendsItBackInTheStoredMode) {
  f.session().numberingMode = 1;
  // P1 holds the stored mode: it is set to 1 here and expected to read 0 after button 0 is clicked
  // and the dialog rejected.
  auto row = store::SettingsRow::Load(f.db(), journal::kExchangeSettingsId);
  row.setInteger("P1", 1);
  row.store(f.db());

  const auto file = f.dir() / "out.csv";
  {
    CsvExchangeDialog dialog(f.session(), f.ask(), 1, "本部");
    dialog.setFileChooser(answer(file));
    dialog.show();
    testing::SaveScreenshot(dialog, QStringLiteral("csv-exchange-dialog"));
    ASSERT_NE(dialog.divisionField(), nullptr);
    EXPECT_TRUE(dialog.divisionField()->isVisible());
    EXPECT_TRUE(dialog.divisionField()->isReadOnly());
    EXPECT_EQ(dialog.divisionField()->text(), QStringLiteral("本部"));
    EXPECT_EQ(dialog.modeGroup()->checkedId(), 1);  // as stored
    EXPECT_EQ(dialog.fromField()->maxLength(), 6);

    // The range 10001 to 29999 covers both vouchers, so the file also holds division 2's line,
    // found by its CP932 bytes after a CRLF.
    dialog.fromField()->setText(QStringLiteral("10001"));
    dialog.toField()->setText(QStringLiteral("29999"));
    dialog.exportButton()->click();
    EXPECT_EQ(f.ask().last(), journal::kMsgExportDone);
    EXPECT_NE(y5::testing::FileBytes(file).find(text::toCp932("\r\n20001,1,")), std::string::npos);

    dialog.importButton()->click();  // appends division 1's two lines as a new voucher
    EXPECT_EQ(f.ask().last(), journal::kMsgImportDone);
    // Division 1 grows from 2 to 4 lines and division 2 stays at 1, so the import keeps to the
    // dialog's division although the file holds voucher 20001 too.
    EXPECT_EQ(lines(1), 4);
    EXPECT_EQ(lines(2), 1);

    dialog.modeGroup()->button(0)->click();
    // The dialog is rejected, not accepted, yet the check after the block expects mode 0 to be
    // stored.
    dialog.reject();
  }
  EXPECT_EQ(store::SettingsRow::Load(f.db(), journal::kExchangeSettingsId).integer("P1", -1), 0);
  EXPECT_EQ(asked, (std::vector<std::string>{"CSV出力 save ", "ＣＳＶ入力 open "}));
}

TEST_F(CsvExchangeDialogTest, NoFileChosenReadsNothingAndCorporationNumberingHidesTheDivision) {
  f.session().numberingMode = 0;
  CsvExchangeDialog dialog(f.session(), f.ask(), 1, "本部");
  // An empty path is what the chooser returns when no file is chosen.
  dialog.setFileChooser(answer(""));
  dialog.show();
  EXPECT_EQ(dialog.divisionField(), nullptr);
  const std::size_t shown = f.ask().shown.size();
  dialog.importButton()->click();
  // The import with no file shows no message, so the count of shown messages is unchanged.
  EXPECT_EQ(f.ask().shown.size(), shown);
  dialog.fromField()->setText(QStringLiteral("1"));
  dialog.toField()->setText(QStringLiteral("2"));
  dialog.exportButton()->click();  // the message all the same
  EXPECT_EQ(f.ask().last(), journal::kMsgExportDone);
  // Still three lines: nothing was imported.
  EXPECT_EQ(f.count(), 3);
}

TEST_F(CsvExchangeDialogTest, TheExternalImportReadsIntoTheChosenDivisionAndCloses) {
  f.session().numberingMode = 1;
  f.session().corporationName = "福祉会";
  const auto file = f.dir() / "ext.csv";
  {
    std::ofstream out(file, std::ios::binary);
    out << text::toCp932("部門,x,日付,借方\r\n2,,2025/5/1,51200,,30,11100,,30,文具,\r\n");
  }
  CsvExternalDialog dialog(f.session(), f.ask());
  dialog.setFileChooser(answer(file));
  dialog.show();
  testing::SaveScreenshot(dialog, QStringLiteral("csv-external-dialog"));
  EXPECT_EQ(dialog.divisionBox()->currentData().toInt(), 1);  // the current division

  const int subtotal = dialog.divisionBox()->findData(4);
  dialog.divisionBox()->setCurrentIndex(subtotal);
  emit dialog.divisionBox()->activated(subtotal);
  // After data 4 is activated, the box is expected to go back to 1, the division it showed before.
  EXPECT_EQ(dialog.divisionBox()->currentData().toInt(), 1);

  const int two = dialog.divisionBox()->findData(2);
  dialog.divisionBox()->setCurrentIndex(two);
  emit dialog.divisionBox()->activated(two);
  dialog.runButton()->click();
  EXPECT_EQ(f.ask().last(), journal::MsgExternalDone(1));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  // The session's current division follows the box to 2, which then holds its original line plus
  // the imported one.
  EXPECT_EQ(f.session().currentDivision, 2);
  EXPECT_EQ(lines(2), 2);
  // The proposed file name is the corporation name with .CSV appended.
  EXPECT_EQ(asked, std::vector<std::string>{"CSV伝票入力 open 福祉会.CSV"});
}

}  // namespace
}  // namespace y5::app
