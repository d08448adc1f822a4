#include "totals/trial_balance_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "../report_dialogs.h"
#include "fixtures/files.h"
#include "fixtures/screenshots.h"
#include "fixtures/temp_dir.h"
#include "print/pdf_file.h"
#include "print/preview_dialog.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "small_books.h"
#include "totals/check_list_dialog.h"
#include "totals/kikan_dialog.h"
#include "ui/data_grid.h"
#include "ui/edits.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using y5::testing::ZipMember;

using totals::TrialButton;

// Fills in a period dialog and confirms it.
void confirmPeriod(QDialog* dialog, const char* from, const char* to, int adjustment = 0) {
  auto* d = qobject_cast<KikanDialog*>(dialog);
  ASSERT_NE(d, nullptr);
  d->fromBox()->setText(QString::fromUtf8(from));
  d->toBox()->setText(QString::fromUtf8(to));
  d->adjustmentGroup()->button(adjustment)->click();
  d->runButton()->click();
}

class TrialBalanceDialogTest : public ::testing::Test {
 protected:
  TrialBalanceDialogTest() {
    testing::BuildSmallBooks(f);
    ui::QtAsk::setOverride(&f.ask());
    totals::PeriodDialog period(f.session(), f.ask(), totals::PeriodDialogKind::Tkikan1B);
    period.activate();
    period.setTo(*Date::fromYmd(2025, 6, 30));
    EXPECT_TRUE(period.execute()) << f.ask().last();
    tb.open();
  }
  ~TrialBalanceDialogTest() override { ui::QtAsk::setOverride(nullptr); }

  struct Bottom {
    std::string leftLabel, left, rightLabel, right;
    friend bool operator==(const Bottom&, const Bottom&) = default;
  };
  static Bottom bottom(const TrialBalanceDialog& d) {
    return {d.leftLabel()->text().toStdString(), d.leftValue()->text().toStdString(),
            d.rightLabel()->text().toStdString(), d.rightValue()->text().toStdString()};
  }

  testing::SessionFixture f;
  totals::TrialBalance tb{f.session()};
};

TEST_F(TrialBalanceDialogTest, TheThreeTabsWithTheirCheckFigures) {
  TrialBalanceDialog d(f.session(), tb);
  d.resize(1280, 760);
  EXPECT_EQ(d.periodFrom()->text().toStdString(), "2025/04/01");
  EXPECT_EQ(d.periodTo()->text().toStdString(), "2025/06/30");
  EXPECT_EQ(d.windowTitle().toStdString(),
            "データパス名【" + f.session().dataFolder.string() + "】特別養護老人ホーム　みどりの里");

  const Bottom expected[] = {
      {"借方合計", "6,883,000", "貸方合計", "6,883,000"},
      {"次期繰越活動収支差額（B/S）", "1,653,000", "次期繰越活動収支差額（P/L）", "1,653,000"},
      {"流動資産－流動負債（B/S）", "1,653,000", "当期末支払資金残高（C/F）", "1,653,000"}};
  const char* shots[] = {"trial-balance-bs", "trial-balance-pl", "trial-balance-cf"};
  for (int tab = 0; tab < totals::kTrialTabs; ++tab) {
    d.tabs()->setCurrentIndex(tab);
    EXPECT_EQ(bottom(d), expected[tab]) << tab;
    testing::SaveScreenshot(d, QString::fromLatin1(shots[tab]));
  }

  // Amounts right-aligned with separators, zero blank; the closing column of the cash account; the
  // account with sub-accounts in red.
  ui::DataGrid* bs = d.grid(0);
  const int cash = rowOf(bs, "11100");
  ASSERT_GE(cash, 0);
  EXPECT_EQ(cell(bs, cash, 2), "1,200,000");
  EXPECT_EQ(cell(bs, cash, 3), "560,000");
  EXPECT_EQ(cell(bs, cash, 5), "1,183,000");
  EXPECT_EQ(bs->model()->data(bs->model()->index(cash, 5), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
            Qt::AlignRight);
  EXPECT_EQ(cell(bs, rowOf(bs, "12100"), 3), "");
  const auto red = bs->model()->data(bs->model()->index(rowOf(bs, "11200"), 1), Qt::ForegroundRole);
  EXPECT_EQ(red.value<QBrush>().color(), QColor(Qt::red));
  // The fund tab's ratio with one decimal: 510,000 of 3,000,000.
  ui::DataGrid* cf = d.grid(2);
  EXPECT_EQ(cell(cf, rowOf(cf, "41100"), 8), "17.0");

  // "しない" drops the rows without a balance (captions, the empty header of fixed liabilities'
  // neighbours); "する" brings them back.
  const int all = bs->model()->rowCount();
  d.zeroRowGroup()->button(1)->click();
  EXPECT_EQ(rowOf(bs, "10000"), -1);
  EXPECT_GE(rowOf(bs, "12100"), 0);
  EXPECT_LT(bs->model()->rowCount(), all);
  d.zeroRowGroup()->button(0)->click();
  EXPECT_EQ(bs->model()->rowCount(), all);

  // The print is open to use; the hidden wage button shows on a double click.
  EXPECT_TRUE(d.button(TrialButton::Print)->isEnabled());
  EXPECT_EQ(d.button(TrialButton::Print)->toolTip().toStdString(), "貸借形式での印刷をします。");
  EXPECT_FALSE(d.button(TrialButton::Wages)->isVisibleTo(&d));
  QTest::mouseDClick(d.wagesLabel(), Qt::LeftButton);
  EXPECT_TRUE(d.button(TrialButton::Wages)->isVisibleTo(&d));
  EXPECT_TRUE(d.button(TrialButton::Wages)->isEnabled());

  // The active tab's rows as a spreadsheet.
  d.tabs()->setCurrentIndex(1);
  const auto sheet = f.dir() / "試算表.xlsx";
  d.exportActiveTab(sheet);
  std::ifstream in(sheet, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "PK");
}

// A home folder of its own, with a documents folder, for the save dialog's proposal.
class HomeFolder {
 public:
  HomeFolder() : old_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
    std::filesystem::create_directories(dir_ / "Documents");
    qputenv("HOME", QByteArray::fromStdString(dir_.path().string()));
    qunsetenv("XDG_CONFIG_HOME");
  }
  ~HomeFolder() {
    qputenv("HOME", old_);
    if (!oldConfig_.isEmpty()) qputenv("XDG_CONFIG_HOME", oldConfig_);
  }
  std::filesystem::path documents() const { return dir_ / "Documents"; }

 private:
  testing::TempDir dir_;
  QByteArray old_, oldConfig_;
};

TEST_F(TrialBalanceDialogTest, ExportAsksWhereToSaveWritesTheHeadingAndOpensTheSheet) {
  HomeFolder home;
  OpenedFiles opened;
  TrialBalanceDialog d(f.session(), tb);
  d.tabs()->setCurrentIndex(1);
  const std::string name = "事業活動収支計算書（試算表）_特別養護老人ホームみどりの里_20250401-20250630.xlsx";

  // Cancelled: nothing written, nothing opened.
  {
    ModalWatcher watcher([](QDialog* dialog) { dialog->reject(); });
    d.button(TrialButton::Export)->click();
    ASSERT_EQ(watcher.seen.size(), 1u);
  }
  EXPECT_FALSE(std::filesystem::exists(home.documents() / name));
  EXPECT_TRUE(opened.paths.empty());

  // The desktop's save dialog proposes the documents folder and a name that says what it holds.
  const auto target = home.documents() / "4月-6月.xlsx";
  QString proposed;
  {
    ModalWatcher watcher([&](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
      proposed = files->selectedFiles().value(0);
      // The user types another name into the file-name box and saves.
      auto* box = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(box, nullptr);
      box->setText(QString::fromStdString(target.filename().string()));
      dialog->accept();
    });
    d.button(TrialButton::Export)->click();
    ASSERT_EQ(watcher.seen.size(), 1u);
  }
  EXPECT_EQ(proposed.toStdString(), (home.documents() / name).string());
  ASSERT_TRUE(std::filesystem::exists(target)) << f.ask().last();
  EXPECT_EQ(opened.paths, std::vector<std::string>{target.string()});
  // Title, corporation, division and period above the grid, whose headings are on row 6.
  const std::string strings = ZipMember(target, "xl/sharedStrings.xml");
  for (const char* line : {"事業活動収支計算書（試算表）", "社会福祉法人　みどり会",
                           "特別養護老人ホーム　みどりの里", "自 2025/04/01　至 2025/06/30"}) {
    EXPECT_NE(strings.find(line), std::string::npos) << line;
  }
  const std::string sheet = ZipMember(target, "xl/worksheets/sheet1.xml");
  for (const char* cell : {"<c r=\"A1\"", "<c r=\"A4\"", "<c r=\"A6\"", "<c r=\"A7\""}) {
    EXPECT_NE(sheet.find(cell), std::string::npos) << cell;
  }
  EXPECT_EQ(sheet.find("<c r=\"A5\""), std::string::npos) << "one empty row between heading and grid";
  testing::SaveScreenshot(d, QStringLiteral("trial-balance-export"));
}

TEST_F(TrialBalanceDialogTest, ChangingThePeriodRefreshesWhateverTheDialogAnswers) {
  TrialBalanceDialog d(f.session(), tb);
  d.tabs()->setCurrentIndex(0);
  {
    ModalWatcher watcher([](QDialog* dialog) { confirmPeriod(dialog, "2025/04/01", "2025/05/31"); });
    d.button(TrialButton::ChangePeriod)->click();
    EXPECT_EQ(watcher.seen, std::vector<std::string>{"Tkikan1B"});
  }
  EXPECT_EQ(d.periodTo()->text().toStdString(), "2025/05/31");
  // May: cash 1,388,000, receivables 850,000, building 5,000,000.
  EXPECT_EQ(bottom(d), (Bottom{"借方合計", "7,238,000", "貸方合計", "7,238,000"}));
  EXPECT_EQ(cell(d.grid(0), rowOf(d.grid(0), "11100"), 5), "1,388,000");

  // Cancelled: nothing is computed, but the screen reads the work chart again.
  f.db().exec(R"(DELETE FROM "work"."kamoku" WHERE "FlgG" = 110)");
  d.tabs()->setCurrentIndex(1);
  {
    ModalWatcher watcher([](QDialog* dialog) { dialog->reject(); });
    d.button(TrialButton::ChangePeriod)->click();
    EXPECT_EQ(watcher.seen, std::vector<std::string>{"Tkikan1B"});
  }
  EXPECT_EQ(d.periodTo()->text().toStdString(), "2025/05/31");
  EXPECT_EQ(d.leftValue()->text().toStdString(), "0");
  EXPECT_EQ(rowOf(d.grid(0), "35000"), -1);
}

TEST_F(TrialBalanceDialogTest, TheCheckListAndItsPrint) {
  TrialBalanceDialog d(f.session(), tb);
  std::vector<std::string> depreciation, salaries;
  report::DisplayList pages;
  ModalWatcher watcher([&](QDialog* dialog) {
    auto* list = qobject_cast<CheckListDialog*>(dialog);
    ASSERT_NE(list, nullptr);
    ui::DataGrid* g = list->grid();
    for (int c = 2; c < 8; ++c) depreciation.push_back(cell(g, rowOf(g, "53100"), c));
    for (int c = 2; c < 8; ++c) salaries.push_back(cell(g, rowOf(g, "51100"), c));
    // As it opens, every column is in view, the last one (the differences) too.
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    const int last = g->model()->columnCount() - 1;
    EXPECT_LE(g->columnViewportPosition(last) + g->columnWidth(last), g->viewport()->width());
    testing::SaveScreenshot(*list, QStringLiteral("check-list-opening"));
    list->resize(1100, 640);
    testing::SaveScreenshot(*list, QStringLiteral("check-list"));
    pages = list->report().layOut();
    dialog->accept();
  });
  d.button(TrialButton::PlCfCheck)->click();
  EXPECT_EQ(watcher.seen, std::vector<std::string>{"Tshisanhyou_CHK"});
  // Depreciation has no fund line: its debit shows as the difference. Salaries agree.
  EXPECT_EQ(depreciation, (std::vector<std::string>{"100,000", "", "100,000", "", "", ""}));
  EXPECT_EQ(salaries, (std::vector<std::string>{"455,000", "455,000", "", "", "", ""}));
  EXPECT_EQ(f.rows(R"(SELECT "kamoku_ID", "kin1", "kin2", "kin3" FROM "work"."WK05" WHERE "code" = '53100')"),
            std::vector<std::string>{"53100|100000||100000"});

  // The print: title, corporation, period and page numbers on its one page.
  ASSERT_EQ(pages.pages().size(), 1u);
  const std::string dump = report::Dump(pages);
  for (const char* text : {"損益科目(PL)と資金科目(CF)の金額チェック表", "社会福祉法人　みどり会",
                           "集計期間　2025年4月1日　～　2025年6月30日", "1 / 1 頁", "減価償却費"}) {
    EXPECT_NE(dump.find(text), std::string::npos) << text;
  }
  if (const char* dir = std::getenv("Y5_SCREENSHOT_DIR")) {
    print::WritePdf(pages, std::filesystem::path(dir) / "check-list.pdf");
  }
}

// "印　　刷" opens the print dialog on the active tab's statement; "印　刷　Ｂ", "印　刷　Ｃ" and
// "印　刷　Ａ" preview their pages, the buttons come back, and the options reach row 202 when the dialog
// closes.
TEST_F(TrialBalanceDialogTest, ThePrintDialog) {
  TrialBalanceDialog d(f.session(), tb);
  d.tabs()->setCurrentIndex(1);
  std::vector<std::size_t> previews;
  print::SetPreviewOverride(
      [&](const report::DisplayList& pages) { previews.push_back(pages.pages().size()); });
  ModalWatcher watcher([&](QDialog* dialog) {
    auto* form = qobject_cast<TrialPrintForm*>(dialog);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->group(TrialPrintForm::Statement)->button(1)->isChecked());
    EXPECT_TRUE(form->group(TrialPrintForm::ZeroRows)->button(1)->isChecked());
    EXPECT_TRUE(form->groupBox(TrialPrintForm::MajorZero)->isVisible());
    EXPECT_EQ(form->edit(TrialPrintForm::RowHeight)->text().toStdString(), "16");
    EXPECT_EQ(form->edit(TrialPrintForm::RowHeight)->maxLength(), 2);
    form->button(TrialPrintForm::PrintB)->click();
    EXPECT_TRUE(form->button(TrialPrintForm::PrintB)->isEnabled());
    EXPECT_TRUE(form->button(TrialPrintForm::PrintC)->isVisible());
    form->button(TrialPrintForm::PrintC)->click();
    EXPECT_TRUE(form->button(TrialPrintForm::PrintC)->isEnabled());
    form->group(TrialPrintForm::Statement)->button(3)->click();
    EXPECT_FALSE(form->button(TrialPrintForm::PrintC)->isVisible());
    form->group(TrialPrintForm::ZeroRows)->button(0)->click();
    EXPECT_FALSE(form->groupBox(TrialPrintForm::MajorZero)->isVisible());
    form->group(TrialPrintForm::Range)->button(2)->click();
    form->group(TrialPrintForm::Shading)->button(1)->click();
    testing::SaveScreenshot(*form, QStringLiteral("trial-print-dialog"));
    form->button(TrialPrintForm::PrintA)->click();
    EXPECT_TRUE(form->button(TrialPrintForm::PrintA)->isEnabled());
    // A size the layouts cannot use: a message, no preview, the button back.
    QLineEdit* height = form->edit(TrialPrintForm::RowHeight);
    height->clear();
    QTest::keyClicks(height, QStringLiteral("1"));
    form->button(TrialPrintForm::PrintA)->click();
    EXPECT_EQ(f.ask().last(), totals::kMsgTrialPrintSizes);
    EXPECT_TRUE(form->button(TrialPrintForm::PrintA)->isEnabled());
    height->clear();
    QTest::keyClicks(height, QStringLiteral("18"));
    dialog->accept();
  });
  d.button(TrialButton::Print)->click();
  print::SetPreviewOverride(nullptr);
  EXPECT_EQ(watcher.seen, std::vector<std::string>{"Tshisanhyou1PForm"});
  // The three statements, each on its own pages.
  ASSERT_EQ(previews.size(), 3u);
  EXPECT_GE(previews[0], 1u);  // B of the activity statement
  EXPECT_GE(previews[1], 1u);  // C of the activity statement
  EXPECT_GE(previews[2], 3u);
  EXPECT_EQ(f.rows(R"(SELECT "P1", "P2", "P7", "P8", "S1", "S2", "S5" FROM "Regist" WHERE "ID" = 202)"),
            std::vector<std::string>{"0|2|1|1|18|8|9"});
}

TEST(TrialBalanceRoute, Button23OpensThePeriodDialogThenTheTrialBalance) {
  testing::SessionFixture f;
  testing::BuildSmallBooks(f);
  ui::QtAsk::setOverride(&f.ask());
  f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = 'みどりの里' WHERE "code" = 1)");
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt}));
  EXPECT_TRUE(w.button("Button23")->isEnabled());
  w.divisionGroup()->button(1)->click();

  // Cancelled: the screen does not open; the statements' dialog also clears the statements flag.
  const struct {
    const char* button;
    const char* dialog;
  } cancels[] = {{"Button23", "Tkikan1B"}, {"Button25", "Tkikan"}};
  for (const auto& c : cancels) {
    ModalWatcher watcher([](QDialog* dialog) { dialog->reject(); });
    w.pressButton(c.button);
    EXPECT_EQ(watcher.seen, std::vector<std::string>{c.dialog});
    EXPECT_EQ(f.session().statementsFlag, 0);
  }

  // Confirmed with "整理伝票のみ": the screen opens over the new totals; the option is back to 0
  // once it closes.
  std::string debitTotal;
  int optionOnScreen = -1;
  ModalWatcher watcher([&](QDialog* dialog) {
    if (dialog->objectName() == QStringLiteral("Tkikan1B")) {
      confirmPeriod(dialog, "2025/04/01", "2025/06/30", 2);
    } else {
      auto* screen = qobject_cast<TrialBalanceDialog*>(dialog);
      ASSERT_NE(screen, nullptr);
      debitTotal = screen->leftValue()->text().toStdString();
      optionOnScreen = f.session().adjustmentOption;
      dialog->accept();
    }
  });
  w.pressButton("Button23");
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"Tkikan1B", "Tshisanhyou1"}));
  // No adjustment vouchers: everything lies before the period, the balances are the same.
  EXPECT_EQ(debitTotal, "6,883,000");
  EXPECT_EQ(optionOnScreen, 2);
  EXPECT_EQ(f.session().adjustmentOption, 0);
  ui::QtAsk::setOverride(nullptr);
}

}  // namespace
}  // namespace y5::app
