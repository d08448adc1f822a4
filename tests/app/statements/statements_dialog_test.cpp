/*
 * Tests the statements dialogs: StatementsDialog's tabs, zero-row filter, export, footnotes and
 * print options; the route from Button25 through the period dialog; and the inventory,
 * detail-schedule and grant-list dialogs with their prints. The fixture builds the small books,
 * runs the Tkikan period dialog up to June 30, and opens the StatementsScreen that each dialog is
 * built over. Modal dialogs are handled in ModalWatcher callbacks that receive each dialog while
 * it is open. Prints are captured through print::SetPreviewOverride as text dumps or text items.
 */
#include "statements/statements_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "../report_dialogs.h"
#include "../totals/small_books.h"
#include "fixtures/files.h"
#include "fixtures/screenshots.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "print/preview_dialog.h"
#include "statements/detail_schedules_dialog.h"
#include "statements/footnote_dialog.h"
#include "statements/grant_lists_dialog.h"
#include "statements/inventory_dialog.h"
#include "statements/print_options_form.h"
#include "totals/kikan_dialog.h"
#include "totals/period_dialog.h"
#include "ui/data_grid.h"
#include "ui/edits.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using y5::testing::FileBytes;
using y5::testing::ZipMember;

using statements::PrintBox;
using statements::PrintButton;
using statements::PrintOption;
using statements::ScreenButton;

// Returns a column's horizontal header text as a std::string so it compares directly with the
// expected captions.
std::string header(ui::DataGrid* g, int column) {
  return g->model()->headerData(column, Qt::Horizontal).toString().toStdString();
}

// The small books' statements for April to June, as the menu leaves them after Tkikan.
class StatementsDialogTest : public ::testing::Test {
 protected:
  StatementsDialogTest() {
    testing::BuildSmallBooks(f);
    ui::QtAsk::setOverride(&f.ask());
    f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
    // The flag is 1 only while the period dialog runs, as Button25 leaves it while the statements
    // screen is open (the route test expects 1 there and 0 afterwards). It is back to 0 before the
    // screen opens.
    f.session().statementsFlag = 1;
    totals::PeriodDialog period(f.session(), f.ask(), totals::PeriodDialogKind::Tkikan);
    period.activate();
    // Only the end date is set here; the tests still expect periodFrom to read 2025/04/01 and
    // periodTo 2025/06/30.
    period.setTo(*Date::fromYmd(2025, 6, 30));
    EXPECT_TRUE(period.execute()) << f.ask().last();
    f.session().statementsFlag = 0;
    // The screen is opened only after the period run has built its tables. Every StatementsDialog
    // in these tests is constructed over this one screen.
    screen.open();
  }
  ~StatementsDialogTest() override { ui::QtAsk::setOverride(nullptr); }

  std::filesystem::path footnote(const char* name) { return f.session().dataFolder / name; }

  testing::SessionFixture f;
  // Declared after f because members are initialised in declaration order and the screen takes its
  // session from it.
  statements::StatementsScreen screen{f.session()};
};

TEST_F(StatementsDialogTest, TabsZeroRowsAndTheScheduleButtons) {
  StatementsDialog d(f.session(), screen);
  d.resize(1280, 760);
  EXPECT_EQ(d.windowTitle().toStdString(),
            "データパス名【" + f.session().dataFolder.string() + "】特別養護老人ホーム　みどりの里");
  EXPECT_EQ(d.periodFrom()->text().toStdString(), "2025/04/01");
  EXPECT_EQ(d.periodTo()->text().toStdString(), "2025/06/30");
  EXPECT_TRUE(d.periodFrom()->isReadOnly());

  // Each tab its statement's columns; switching tabs moves the statement the print starts with.
  const struct {
    const char* caption;
    const char* amountTitle;
    const char* code;
    const char* amount;
    const char* shot;
  } tabs[] = {{"貸借対照表", "当年度末", "11100", "1,183,000", "statements-bs"},
              {"事業活動収支計算書", "本年度決算", "41100", "510,000", "statements-pl"},
              {"資金収支計算書", "予    算", "41100", "3,000,000", "statements-cf"}};
  for (int t = 0; t < 3; ++t) {
    d.tabs()->setCurrentIndex(t);
    EXPECT_EQ(d.tabs()->tabText(t).toStdString(), tabs[t].caption);
    // Changing the tab moves both activeTab and printStatement to the same index. This is why the
    // print form in PrintOptionsFollowTheStatement opens on statement 2 after tab 2 was chosen.
    EXPECT_EQ(screen.activeTab(), t);
    EXPECT_EQ(static_cast<int>(screen.printStatement()), t);
    ui::DataGrid* g = d.grid(t);
    EXPECT_EQ(header(g, 2), tabs[t].amountTitle) << t;
    // rowOf gives -1 when no row has the code, so the ASSERT stops the check before cell reads a
    // row that does not exist.
    const int r = rowOf(g, tabs[t].code);
    ASSERT_GE(r, 0) << t;
    EXPECT_EQ(cell(g, r, 2), tabs[t].amount) << t;
    testing::SaveScreenshot(d, QString::fromLatin1(tabs[t].shot));
  }

  // "しない" hides the rows with neither amount (the headings) in every tab; "する" shows them again.
  std::array<int, 3> all{};
  // Row counts with every row shown, taken before the filter so the hidden and restored counts can
  // be compared.
  for (int t = 0; t < 3; ++t) all[t] = d.grid(t)->model()->rowCount();
  d.zeroRowGroup()->button(1)->click();
  EXPECT_EQ(rowOf(d.grid(0), "10000"), -1);
  EXPECT_GE(rowOf(d.grid(0), "11100"), 0);
  EXPECT_EQ(rowOf(d.grid(1), "40000"), -1);
  for (int t = 0; t < 3; ++t) EXPECT_LT(d.grid(t)->model()->rowCount(), all[t]) << t;
  d.zeroRowGroup()->button(0)->click();
  // Switching back restores exactly the recorded counts, so the filter hides rows without dropping
  // them from the grids.
  for (int t = 0; t < 3; ++t) EXPECT_EQ(d.grid(t)->model()->rowCount(), all[t]) << t;

  // The donation and subsidy lists are offered for division 0 only.
  for (ScreenButton b : {ScreenButton::Inventory, ScreenButton::CostSchedules, ScreenButton::Schedules})
    EXPECT_TRUE(d.button(b)->isEnabled());
  // Schedules is enabled yet not visible to the dialog, while Inventory is both.
  EXPECT_TRUE(d.button(ScreenButton::Inventory)->isVisibleTo(&d));
  EXPECT_FALSE(d.button(ScreenButton::Schedules)->isVisibleTo(&d));
  EXPECT_EQ(d.button(ScreenButton::Print)->text().toStdString(), "印　　刷");
  EXPECT_TRUE(d.button(ScreenButton::Print)->isEnabled());
}

TEST_F(StatementsDialogTest, ExportWritesTheActiveStatementUnderItsHeading) {
  OpenedFiles opened;
  StatementsDialog d(f.session(), screen);
  d.tabs()->setCurrentIndex(2);
  const auto target = f.dir() / "決算.xlsx";
  {
    // The callback fills the name box of the widget-based QFileDialog, found by its object name
    // fileNameEdit, and accepts. Exactly one modal dialog is expected during the export.
    ModalWatcher watcher([&](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      auto* box = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(box, nullptr);
      box->setText(QString::fromStdString(target.string()));
      dialog->accept();
    });
    d.button(ScreenButton::Export)->click();
    ASSERT_EQ(watcher.seen.size(), 1u);
  }
  ASSERT_TRUE(std::filesystem::exists(target)) << f.ask().last();
  // After the write, the workbook is expected to be handed on for opening once, under the path
  // chosen in the dialog.
  EXPECT_EQ(opened.paths, std::vector<std::string>{target.string()});
  // An xlsx file is a zip whose text cells live in xl/sharedStrings.xml. Finding the title,
  // corporation, division name, period and an account name there shows that both the heading and
  // the body were written.
  const std::string strings = ZipMember(target, "xl/sharedStrings.xml");
  for (const char* text : {"資金収支計算書", "社会福祉法人　みどり会", "特別養護老人ホーム　みどりの里",
                           "自 2025/04/01　至 2025/06/30", "施設介護料収入"}) {
    EXPECT_NE(strings.find(text), std::string::npos) << text;
  }
}

TEST_F(StatementsDialogTest, FootnoteSavesOnCloseAndStaysOpenWhenTheSaveFails) {
  StatementsDialog d(f.session(), screen);
  const auto file = footnote("cyuki1.txt");
  // The blocking folder goes at the ".part" path beside cyuki1.txt, the balance sheet's footnote
  // in the data folder.
  const auto blocker = footnote("cyuki1.txt.part");

  // The balance sheet's footnote: typed, the save refused by a folder in the way, then saved.
  std::string label, afterFailure, failure;
  bool openAfterFailure = false;
  {
    ModalWatcher watcher([&](QDialog* dialog) {
      auto* editor = qobject_cast<FootnoteDialog*>(dialog);
      ASSERT_NE(editor, nullptr);
      label = editor->label()->text().toStdString();
      editor->memo()->setPlainText(QStringLiteral("１．重要な会計方針\n①有価証券～なし"));
      testing::SaveScreenshot(*editor, QStringLiteral("statements-footnote"));
      // The child makes the folder non-empty, and the test expects the first close to fail. The
      // dialog must then stay visible with the typed text intact and report the footnote file's
      // path.
      std::filesystem::create_directories(blocker / "x");
      editor->closeButton()->click();
      openAfterFailure = editor->isVisible();
      afterFailure = editor->memo()->toPlainText().toStdString();
      failure = f.ask().last();
      // Removing the folder lets the second close save and end the dialog.
      std::filesystem::remove_all(blocker);
      editor->closeButton()->click();
    });
    d.button(ScreenButton::BalanceSheetNote)->click();
    // Only Tcyuki counts as a modal dialog here; the failure message is read from the ask override
    // instead.
    EXPECT_EQ(watcher.seen, std::vector<std::string>{"Tcyuki"});
  }
  EXPECT_EQ(label, "貸借対照表の脚注");
  EXPECT_TRUE(openAfterFailure);
  EXPECT_EQ(afterFailure, "１．重要な会計方針\n①有価証券～なし");
  EXPECT_NE(failure.find("脚注ファイル【" + file.string() + "】"), std::string::npos) << failure;
  // CP932 with CR LF: "①" is 87 40, "～" 81 60.
  const std::string bytes = FileBytes(file);
  EXPECT_NE(bytes.find("\r\n\x87\x40"), std::string::npos);
  EXPECT_NE(bytes.find("\x81\x60"), std::string::npos);

  // The fund statement's footnote, closed untouched, is written all the same; it reads the
  // balance sheet's text back only from its own file.
  std::string fundLabel;
  {
    ModalWatcher watcher([&](QDialog* dialog) {
      auto* editor = qobject_cast<FootnoteDialog*>(dialog);
      ASSERT_NE(editor, nullptr);
      fundLabel = editor->label()->text().toStdString();
      // Rejected without any typing, yet cyuki3_1.txt is expected to exist afterwards.
      dialog->reject();
    });
    d.button(ScreenButton::FundsNote)->click();
  }
  EXPECT_EQ(fundLabel, "収支計算書の脚注");
  EXPECT_TRUE(std::filesystem::exists(footnote("cyuki3_1.txt")));

  // A view-only session reads the memo and writes nothing.
  f.session().restricted = true;
  // The file is deleted first, so its absence afterwards proves the restricted session wrote
  // nothing, although an untouched close writes it otherwise.
  std::filesystem::remove(file);
  bool readOnly = false;
  {
    ModalWatcher watcher([&](QDialog* dialog) {
      auto* editor = qobject_cast<FootnoteDialog*>(dialog);
      ASSERT_NE(editor, nullptr);
      readOnly = editor->memo()->isReadOnly();
      dialog->reject();
    });
    d.button(ScreenButton::BalanceSheetNote)->click();
  }
  EXPECT_TRUE(readOnly);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(StatementsDialogTest, PrintOptionsFollowTheStatement) {
  StatementsDialog d(f.session(), screen);
  d.tabs()->setCurrentIndex(2);
  struct Seen {
    int statement = -1;
    std::vector<bool> visible, enabled;
    std::vector<std::string> tips;
  };
  // Captures the checked statement and, for each of the kPrintButtons buttons, its visibility,
  // enabled state and tooltip. This lets two states of the form be compared after the watcher
  // returns.
  auto buttons = [](PrintOptionsForm& form) {
    Seen s;
    s.statement = form.statementGroup()->checkedId();
    for (int b = 0; b < statements::kPrintButtons; ++b) {
      QPushButton* p = form.printButton(static_cast<PrintButton>(b));
      s.visible.push_back(p->isVisibleTo(&form));
      s.enabled.push_back(p->isEnabled());
      s.tips.push_back(p->toolTip().toStdString());
    }
    return s;
  };
  Seen funds, sheet;
  bool majorZeroShown = true, majorZeroHidden = false, firstPageShown = false, firstPageHidden = true;
  {
    ModalWatcher watcher([&](QDialog* dialog) {
      auto* form = qobject_cast<PrintOptionsForm*>(dialog);
      ASSERT_NE(form, nullptr);
      funds = buttons(*form);
      testing::SaveScreenshot(*form, QStringLiteral("statements-print-options-cf"));
      // Statement button 0, the balance sheet, leaves only the first two print buttons visible,
      // where the funds statement showed four.
      form->statementGroup()->button(0)->click();
      sheet = buttons(*form);
      // Row 201 missing: "０円の科目" is "印刷しない", so "大科目の0円" shows until it prints zero rows.
      majorZeroShown = form->optionBox(PrintOption::MajorZero)->isVisibleTo(form);
      // Button 0 of the zero-rows group hides the major-account zero option, and page-numbers
      // button 1 hides the first-page box, as the flags read around these clicks show.
      form->optionGroup(PrintOption::ZeroRows)->button(0)->click();
      majorZeroHidden = !form->optionBox(PrintOption::MajorZero)->isVisibleTo(form);
      firstPageShown = form->box(PrintBox::FirstPage)->isVisibleTo(form);
      form->optionGroup(PrintOption::PageNumbers)->button(1)->click();
      firstPageHidden = !form->box(PrintBox::FirstPage)->isVisibleTo(form);
      EXPECT_FALSE(form->optionBox(PrintOption::PageBreak)->isVisibleTo(form));
      // Selecting all, then typing key by key, replaces the row height with 18 as a user edit
      // would.
      form->box(PrintBox::RowHeight)->setFocus();
      form->box(PrintBox::RowHeight)->selectAll();
      QTest::keyClicks(form->box(PrintBox::RowHeight), QStringLiteral("18"));
      testing::SaveScreenshot(*form, QStringLiteral("statements-print-options-bs"));
      dialog->reject();
    });
    d.button(ScreenButton::Print)->click();
    EXPECT_EQ(watcher.seen, std::vector<std::string>{"TkessansyoPForm"});
  }
  EXPECT_EQ(funds.statement, 2);
  EXPECT_EQ(funds.visible, (std::vector<bool>{true, true, false, true, true}));
  EXPECT_EQ(sheet.statement, 0);
  EXPECT_EQ(sheet.visible, (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(funds.enabled, (std::vector<bool>{true, true, false, true, true}));
  EXPECT_EQ(funds.tips, std::vector<std::string>(5, ""));
  EXPECT_TRUE(majorZeroShown);
  EXPECT_TRUE(majorZeroHidden);
  EXPECT_TRUE(firstPageShown);
  EXPECT_TRUE(firstPageHidden);
  // Closed with Esc: the options are kept in row 201 all the same.
  EXPECT_EQ(f.rows(R"(SELECT "P1", "P5", "S1" FROM "main"."Regist" WHERE "ID" = 201)"),
            std::vector<std::string>{"0|1|18"});
}

TEST(StatementsRoute, Button25OpensThePeriodDialogThenTheStatements) {
  testing::SessionFixture f;
  testing::BuildSmallBooks(f);
  ui::QtAsk::setOverride(&f.ask());
  f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = 'みどりの里' WHERE "code" = 1)");
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt})) << f.ask().last();
  EXPECT_TRUE(w.button("Button25")->isEnabled());
  EXPECT_TRUE(w.button("Button25")->toolTip().isEmpty());
  w.divisionGroup()->button(1)->click();

  std::string cash, to;
  int flagOnScreen = -1;
  // One watcher serves both dialogs in turn, told apart by object name. The period dialog gets its
  // dates and runs, which leads to the statements screen; the screen's values are read before it
  // is accepted.
  ModalWatcher watcher([&](QDialog* dialog) {
    if (dialog->objectName() == QStringLiteral("Tkikan")) {
      auto* k = qobject_cast<KikanDialog*>(dialog);
      ASSERT_NE(k, nullptr);
      k->fromBox()->setText(QStringLiteral("2025/04/01"));
      k->toBox()->setText(QStringLiteral("2025/06/30"));
      k->runButton()->click();
    } else {
      auto* screen = qobject_cast<StatementsDialog*>(dialog);
      ASSERT_NE(screen, nullptr);
      EXPECT_TRUE(screen->windowState() & Qt::WindowMaximized);
      ui::DataGrid* bs = screen->grid(0);
      const int r = rowOf(bs, "11100");
      // cash stays empty if row 11100 is absent, so the later check fails on the value instead of
      // on a bad index.
      if (r >= 0) cash = cell(bs, r, 2);
      to = screen->periodTo()->text().toStdString();
      // Read while the screen is open: the flag must be 1 here and 0 once pressButton returns.
      flagOnScreen = f.session().statementsFlag;
      testing::SaveScreenshot(*screen, QStringLiteral("statements-route"));
      dialog->accept();
    }
  });
  w.pressButton("Button25");
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"Tkikan", "Tkessansyo1"})) << f.ask().last();
  EXPECT_EQ(cash, "1,183,000");
  EXPECT_EQ(to, "2025/06/30");
  EXPECT_EQ(flagOnScreen, 1);
  EXPECT_EQ(f.session().statementsFlag, 0);
  ui::QtAsk::setOverride(nullptr);
}

TEST(StatementsRoute, PrintButtonShowsTheLayoutInThePreviewAndComesBack) {
  testing::SessionFixture f;
  testing::BuildSmallBooks(f);
  ui::QtAsk::setOverride(&f.ask());
  f.db().exec(R"(UPDATE "main"."HeadM" SET "法人名" = '社会福祉法人　みどり会')");
  f.db().exec(R"(UPDATE "data"."BUMON" SET "Bumonmei" = 'みどりの里' WHERE "code" = 1)");
  MainWindow w(f.session());
  ASSERT_TRUE(w.startUp({.interactive = false, .password = std::nullopt})) << f.ask().last();
  w.divisionGroup()->button(1)->click();

  std::string previewTitle, refused;
  int pages = 0;
  bool heldWhileShown = false, backAfterPreview = false, backAfterRefusal = false;
  PrintOptionsForm* form = nullptr;
  ModalWatcher watcher([&](QDialog* dialog) {
    const std::string name = dialog->objectName().toStdString();
    if (name == "Tkikan") {
      auto* k = qobject_cast<KikanDialog*>(dialog);
      ASSERT_NE(k, nullptr);
      k->toBox()->setText(QStringLiteral("2025/06/30"));
      k->runButton()->click();
    } else if (name == "Tkessansyo1") {
      auto* screen = qobject_cast<StatementsDialog*>(dialog);
      ASSERT_NE(screen, nullptr);
      // The click happens inside the statements dialog's callback, so the print form's loop runs
      // nested in it. The watcher therefore records the three names in this order.
      screen->button(ScreenButton::Print)->click();  // the balance sheet's tab is active
      dialog->accept();
    } else if (name == "TkessansyoPForm") {
      form = qobject_cast<PrintOptionsForm*>(dialog);
      ASSERT_NE(form, nullptr);
      // By the time this click returns, the preview has been closed by the polling timer, and
      // button A is expected to be enabled again.
      form->printButton(PrintButton::A)->click();
      backAfterPreview = form->printButton(PrintButton::A)->isEnabled();
      // A row height that is no whole number: a message naming the box, no preview.
      form->box(PrintBox::RowHeight)->setText(QStringLiteral("1.5"));
      // setText does not emit textEdited, which Qt sends only for user edits, so the signal is
      // emitted by hand for the form to react as it would to typing.
      emit form->box(PrintBox::RowHeight)->textEdited(QStringLiteral("1.5"));
      form->printButton(PrintButton::A)->click();
      // The refusal's message is read from the ask override, and button A must stay usable after
      // it.
      refused = f.ask().last();
      backAfterRefusal = form->printButton(PrintButton::A)->isEnabled();
      dialog->reject();
    }
  });
  // The preview is a top-level window of its own: found among the top-level widgets.
  QTimer previewWatch;
  previewWatch.setInterval(20);
  QObject::connect(&previewWatch, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(top);
      // The handled property marks a preview already dealt with. Because the reject is deferred,
      // the same preview is still visible on the next ticks and would otherwise be handled twice.
      if (!preview || !preview->isVisible() || preview->property("handled").toBool()) continue;
      preview->setProperty("handled", true);
      previewTitle = preview->windowTitle().toStdString();
      if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) pages = widget->pageCount();
      // Button A is expected to be disabled while the preview is up.
      heldWhileShown = form && !form->printButton(PrintButton::A)->isEnabled();
      // Deferred with preview as the context object, so the reject runs from the preview's own
      // event loop after this slot returns, and is dropped if the preview is gone.
      QTimer::singleShot(0, preview, [preview] { preview->reject(); });
    }
  });
  previewWatch.start();
  w.pressButton("Button25");
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"Tkikan", "Tkessansyo1", "TkessansyoPForm"}))
      << f.ask().last();
  EXPECT_EQ(previewTitle, "決算書（貸借対照表）");
  EXPECT_GE(pages, 1);
  EXPECT_TRUE(heldWhileShown);
  EXPECT_TRUE(backAfterPreview);
  EXPECT_EQ(refused, "「行間隔」には1以上の整数を入力してください。");
  EXPECT_TRUE(backAfterRefusal);
  ui::QtAsk::setOverride(nullptr);
}

// Tzaisan: the lines of the period end, a note typed from the keyboard and kept at the next
// opening, the options as the print reads them.
TEST_F(StatementsDialogTest, InventoryNoteTypedAndKeptAndPrinted) {
  const QString note = QStringLiteral("普通預金　みどり銀行");
  {
    statements::InventoryScreen controller(f.session(), f.ask());
    controller.open();
    InventoryDialog d(controller, f.ask());
    d.resize(1100, 700);
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(d.windowTitle().toStdString(), "データパス名【" + f.session().dataFolder.string() + "】");
    ui::DataGrid* g = d.grid();
    ASSERT_GT(g->model()->rowCount(), 0);
    // The grid opens on the note column, the one the test then types into.
    EXPECT_EQ(g->currentIndex().column(), statements::InventoryGrid::kNoteColumn);
    int cash = -1;
    for (int r = 0; r < g->model()->rowCount(); ++r) {
      // Finds the cash row by the code in column 0; column 3 of that row holds its period-end
      // amount.
      if (g->model()->index(r, 0).data().toString() == QStringLiteral("11100")) cash = r;
    }
    ASSERT_GE(cash, 0);
    EXPECT_EQ(g->model()->index(cash, 3).data().toString().toStdString(), "1,183,000");
    g->setCurrentIndex(g->model()->index(cash, statements::InventoryGrid::kNoteColumn));
    QTest::keyClick(g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    editor->insert(note);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Enter moved on to the balance; from there Enter goes back to the code.
    EXPECT_EQ(g->currentIndex().column(), statements::InventoryGrid::kBalanceColumn);

    // "注記印刷" "しない" also sets "注記あり0円科目印刷" to "しない"; the start page only shows with page numbers.
    d.notes()->button(1)->click();
    EXPECT_EQ(d.zeroWithNotes()->checkedId(), 1);
    d.pageNumbers()->button(1)->click();
    EXPECT_FALSE(d.firstPage()->isVisibleTo(&d));
    d.pageNumbers()->button(0)->click();
    EXPECT_TRUE(d.firstPage()->isVisibleTo(&d));
    // With page numbers on, a start page of 2 is expected to print as "- 2 -".
    d.firstPage()->setText(QStringLiteral("2"));
    testing::SaveScreenshot(d, QStringLiteral("inventory"));
    std::string dump;
    print::SetPreviewOverride([&](const report::DisplayList& pages) { dump = report::Dump(pages); });
    d.printButton()->click();
    print::SetPreviewOverride({});
    EXPECT_NE(dump.find("財　　産　　目　　録"), std::string::npos);
    EXPECT_NE(dump.find("\"- 2 -\""), std::string::npos);
    EXPECT_EQ(dump.find("金　　額"), std::string::npos);  // the arrangement without notes
    d.accept();
  }
  // A fresh screen on the same session reads the note back, which shows that accept stored it.
  statements::InventoryScreen again(f.session(), f.ask());
  again.open();
  bool kept = false;
  for (int r = 0; r < again.grid().rowCount(); ++r)
    kept = kept || again.grid().text(r, statements::InventoryGrid::kNoteColumn) == note.toStdString();
  EXPECT_TRUE(kept);
}

// Tmeisai over the period's work chart: the two schedules, the information tab, the rebuild on
// "補助科目表示" and the print of the active schedule.
TEST_F(StatementsDialogTest, DetailSchedulesTabsRebuildAndPrint) {
  // Three accounts get FlgH 1 and one gets FlgH 2, matching the three rows of the first schedule
  // and the single row of the second. Showing sub-accounts then adds the inserted 51100 line as a
  // fourth row.
  f.db().exec(R"(UPDATE "work"."kamoku" SET "FlgH" = 1 WHERE "code" IN ('50100', '51100', '51200'))");
  f.db().exec(R"(UPDATE "work"."kamoku" SET "FlgH" = 2 WHERE "code" = '52100')");
  f.db().exec(R"(INSERT INTO "work"."hojokamoku" ("kamoku_CD", "hojo_CD", "補助科目名", "残高合計")
                 VALUES ('51100', '010', '指導員', 100000))");
  statements::DetailSchedulesScreen controller(f.session(), f.ask());
  controller.open();
  DetailSchedulesDialog d(controller);
  d.resize(1100, 700);
  d.show();
  ASSERT_EQ(d.tabs()->count(), 3);
  EXPECT_EQ(d.tabs()->tabText(0).toStdString(), "製造原価");
  EXPECT_EQ(d.tabs()->tabText(1).toStdString(), "販売費及び一般管理費");
  EXPECT_EQ(d.grid(0)->model()->rowCount(), 3);
  EXPECT_EQ(d.grid(1)->model()->rowCount(), 1);
  // Both radio groups start on button 1.
  EXPECT_EQ(d.zeroGroup()->checkedId(), 1);
  EXPECT_EQ(d.subAccountGroup()->checkedId(), 1);
  d.subAccountGroup()->button(0)->click();
  EXPECT_EQ(d.grid(0)->model()->rowCount(), 4);  // 51100's own line and its sub-account
  testing::SaveScreenshot(d, QStringLiteral("detail-schedules"));
  d.tabs()->setCurrentIndex(2);
  EXPECT_FALSE(d.webButton()->isEnabled());  // no web manual configured
  EXPECT_FALSE(d.printButton()->isEnabled());
  testing::SaveScreenshot(d, QStringLiteral("detail-schedules-info"));
  // Tab 1 is made active again so that the print takes the second schedule.
  d.tabs()->setCurrentIndex(1);
  std::string dump;
  print::SetPreviewOverride([&](const report::DisplayList& pages) { dump = report::Dump(pages); });
  d.printButton()->click();
  print::SetPreviewOverride({});
  EXPECT_NE(dump.find("販売費及び一般管理費明細表"), std::string::npos);
  EXPECT_NE(dump.find("給食費"), std::string::npos);
}

// TKmeisai: nothing chosen prints nothing; the subsidy list prints the lines of its accounts.
TEST_F(StatementsDialogTest, GrantListsChoiceAndExecute) {
  f.db().exec(R"(UPDATE "data"."kamoku" SET "FlgH" = 5 WHERE "code" = '41100')");
  statements::GrantListsScreen controller(f.session(), f.ask());
  GrantListsDialog d(controller);
  d.show();
  EXPECT_EQ(d.kindGroup()->checkedId(), -1);
  EXPECT_EQ(d.kindGroup()->button(0)->text().toStdString(), "寄附金収入明細表");
  testing::SaveScreenshot(d, QStringLiteral("grant-lists"));
  int previews = 0;
  std::string dump;
  print::SetPreviewOverride([&](const report::DisplayList& pages) {
    ++previews;
    dump = report::Dump(pages);
  });
  d.executeButton()->click();
  // With no kind checked, execute brings no preview at all; the counter tells this apart from an
  // empty print.
  EXPECT_EQ(previews, 0);
  d.kindGroup()->button(1)->click();
  d.executeButton()->click();
  print::SetPreviewOverride({});
  // Exactly one preview after choosing button 1, the subsidy list.
  EXPECT_EQ(previews, 1);
  EXPECT_NE(dump.find("別紙４"), std::string::npos);
  EXPECT_NE(dump.find("合　　計"), std::string::npos);
}

}  // namespace
}  // namespace y5::app
