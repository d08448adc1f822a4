#include "journal/input3_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "engine/journal/journal_fixture.h"
#include "fixtures/screenshots.h"
#include "journal/desktop_entry_dialogs.h"
#include "journal/entry_grid_view.h"
#include "journal/journal_pages.h"
#include "journal/journal_tabs.h"
#include "journal/messages.h"
#include "journal/tekiyou_dialog.h"
#include "master/picker_dialogs.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using journal::Field;
using journal::testing::JournalFixture;
using journal::testing::ScriptedDialogs;

void pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QWidget* focused() {
  return QApplication::focusWidget();
}

// Types text into whatever has the keyboard focus, one key at a time (also kana and kanji, which
// QTest cannot type).
void type(const QString& text) {
  for (QChar c : text) {
    QWidget* w = focused();
    ASSERT_TRUE(w) << "no focus before " << text.toStdString();
    if (c.unicode() < 128) {
      QTest::keyClick(w, c.toLatin1());
    } else {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
      QApplication::sendEvent(w, &release);
    }
  }
}

void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  ASSERT_TRUE(focused());
  QTest::keyClick(focused(), static_cast<Qt::Key>(key), mods);
  pump();
}

void enter(const QString& text = {}) {
  type(text);
  press(Qt::Key_Return);
}

// Answers the next modal box with keys, once it is open.
template <typename Box>
void answerModal(std::vector<int> keys) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, keys] {
    auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
    if (!box) return;
    timer->stop();
    timer->deleteLater();
    for (int k : keys) QTest::keyClick(box->grid(), static_cast<Qt::Key>(k));
  });
  timer->start(10);
}

class Input3DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::QtAsk::setOverride(&f.ask());
    f.session().fiscalStart = Date::fromYmd(2025, 4, 1);
  }
  void TearDown() override {
    dialog.reset();
    screen.reset();
    ui::QtAsk::setOverride(nullptr);
  }
  void open(journal::EntryDialogs* dialogs = nullptr) {
    screen = std::make_unique<journal::TInput3>(f.session(), f.ask(), dialogs ? *dialogs : d, std::nullopt,
                                                Date::fromYmd(2025, 5, 10));
    dialog = std::make_unique<Input3Dialog>(*screen);
    dialog->resize(1400, 800);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    dialog->refreshEntry();
    pump();
    f.ask().shown.clear();
  }
  // The grid cell under the cursor, with its edit box holding the keyboard.
  std::pair<int, Field> cell() const {
    EntryGridView* g = dialog->entryGrid();
    EXPECT_TRUE(focused() && g->isAncestorOf(focused())) << "the keyboard left the grid";
    return {g->currentLine(), g->currentField()};
  }

  JournalFixture f;
  ScriptedDialogs d;
  std::unique_ptr<journal::TInput3> screen;
  std::unique_ptr<Input3Dialog> dialog;
};

TEST_F(Input3DialogTest, ATwoLineVoucherTypedWithTheKeyboardIsSavedWithF7) {
  open();
  ASSERT_EQ(focused(), dialog->dayField());
  EXPECT_EQ(dialog->modeLabel()->text(), QString::fromUtf8(journal::msg::kNewMode));
  EXPECT_EQ(dialog->numberField()->text(), QStringLiteral("10001"));

  // Day 12, Enter: the first debit code.
  enter(QStringLiteral("12"));
  EXPECT_EQ(cell(), std::pair(0, Field::LCode));
  enter(QStringLiteral("51200"));  // 消耗品費: no sub-accounts, taxable
  EXPECT_EQ(cell(), std::pair(0, Field::LAmount));
  enter(QStringLiteral("1.2/"));  // "." is ignored, "/" stands for 000
  EXPECT_EQ(cell(), std::pair(0, Field::LTax));
  EXPECT_EQ(screen->line(0).debit.amount, Money::yen(12000));
  enter();
  EXPECT_EQ(cell(), std::pair(0, Field::RCode));
  enter(QStringLiteral("11100"));
  EXPECT_EQ(cell(), std::pair(0, Field::RAmount));
  enter();  // empty: the debit amount
  EXPECT_EQ(cell(), std::pair(0, Field::Desc1));
  enter(QStringLiteral("文具代"));
  EXPECT_EQ(cell(), std::pair(0, Field::Desc2));
  enter();
  EXPECT_EQ(cell(), std::pair(1, Field::LCode));

  enter(QStringLiteral("51100"));
  enter(QStringLiteral("3/"));
  enter();
  EXPECT_EQ(cell(), std::pair(1, Field::RCode));
  enter(QStringLiteral("11200"));  // 普通預金 has sub-accounts
  EXPECT_EQ(cell(), std::pair(1, Field::RSub));
  enter(QStringLiteral("002"));
  EXPECT_EQ(cell(), std::pair(1, Field::RAmount));
  enter();
  enter(QStringLiteral("5月分給料"));
  enter(QStringLiteral("ABC"));
  EXPECT_EQ(cell(), std::pair(2, Field::LCode));
  EXPECT_EQ(dialog->debitTotal()->text(), QStringLiteral("15,000"));
  EXPECT_EQ(dialog->creditTotal()->text(), QStringLiteral("15,000"));

  press(Qt::Key_F7);
  EXPECT_EQ(
      f.rows(R"(SELECT "SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "RHcode", "Lkingaku", "Rkingaku", "LflgS",
                             "tekiyou1", "tekiyou2", "FlgT" FROM "data"."denpyou1" ORDER BY 2)"),
      (std::vector<std::string>{"10001|1|2025-05-12|51200|11100||12000|12000|1|文具代||1",
                                "10001|2|2025-05-12|51100|11200|002|3000|3000|1|5月分給料|ABC|1"}));
  // A new voucher follows on the same date; the cursor is back on the day.
  EXPECT_EQ(dialog->numberField()->text(), QStringLiteral("10002"));
  EXPECT_EQ(dialog->noticeLabel()->text(), QStringLiteral("書込完了（10001）"));
  EXPECT_EQ(dialog->dayField()->text(), QStringLiteral("12"));
  EXPECT_EQ(focused(), dialog->dayField());
  EXPECT_EQ(dialog->debitTotal()->text(), QStringLiteral("0"));
  EXPECT_TRUE(f.ask().shown.empty()) << f.ask().last();

  // Page Up opens the stored voucher for correction.
  press(Qt::Key_PageUp);
  EXPECT_EQ(dialog->modeLabel()->text(), QString::fromUtf8(journal::msg::kCorrectionMode));
  EXPECT_EQ(dialog->numberField()->text(), QStringLiteral("10001"));
  EXPECT_EQ(dialog->debitTotal()->text(), QStringLiteral("15,000"));
  EXPECT_EQ(focused(), dialog->dayField());
  // F5 starts a new voucher from correction mode.
  press(Qt::Key_F5);
  EXPECT_EQ(dialog->modeLabel()->text(), QString::fromUtf8(journal::msg::kNewMode));
  EXPECT_EQ(dialog->numberField()->text(), QStringLiteral("10002"));
}

TEST_F(Input3DialogTest, SlashKeysBeyondTwelveDigitsAreRefusedWithAMessage) {
  open();
  enter(QStringLiteral("12"));
  enter(QStringLiteral("51200"));
  ASSERT_EQ(cell(), std::pair(0, Field::LAmount));
  enter(QStringLiteral("1/////"));  // 10^15 yen
  pump();
  EXPECT_EQ(f.ask().last(), kMsgAmountTooLarge);
  EXPECT_TRUE(screen->line(0).debit.amount.isBlank());
  EXPECT_EQ(dialog->debitTotal()->text(), QStringLiteral("0"));
}

// Answers every message box with Enter while it lives, recording the texts in order.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box == last_) return;
      last_ = box;
      texts.push_back(box->text());
      QTest::keyClick(box, Qt::Key_Return);
    });
    timer_.start(20);
  }
  QStringList texts;

 private:
  QTimer timer_;
  QPointer<QMessageBox> last_;
};

TEST_F(Input3DialogTest, AFieldMessageKeepsTheVoucherAndTheCursorOnTheField) {
  open();
  ui::QtAsk::setOverride(nullptr);  // real message boxes, answered with the keyboard
  BoxAnswerer boxes;
  EntryGridView* g = dialog->entryGrid();
  auto typedText = [&] {
    auto* line = qobject_cast<QLineEdit*>(focused());
    return line ? line->text() : QStringLiteral("<no edit box>");
  };
  enter(QStringLiteral("12"));
  enter(QStringLiteral("51200"));
  enter(QStringLiteral("800"));
  enter();
  enter(QStringLiteral("11100"));
  enter();
  enter(QStringLiteral("文具"));
  enter();
  enter(QStringLiteral("51100"));
  ASSERT_EQ(cell(), std::pair(1, Field::LAmount));

  // Full-width digits: the message, then the same field with the typed text selected.
  enter(QStringLiteral("12３４"));
  EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(journal::msg::kAmountNotNumber)});
  EXPECT_EQ(cell(), std::pair(1, Field::LAmount));
  EXPECT_EQ(typedText(), QStringLiteral("12３４"));
  testing::SaveScreenshot(*dialog, QStringLiteral("input3-refused-amount"));
  EXPECT_TRUE(qobject_cast<QLineEdit*>(focused())->hasSelectedText());
  enter(QStringLiteral("1234"));  // typed over the selection
  EXPECT_EQ(screen->line(1).debit.amount, Money::yen(1234));
  EXPECT_EQ(cell(), std::pair(1, Field::LTax));
  enter();
  enter(QStringLiteral("11100"));
  enter();
  ASSERT_EQ(cell(), std::pair(1, Field::Desc1));

  // The wave dash an input method types is taken in its CP932 form; a character CP932 lacks is not.
  enter(QStringLiteral("4月〜6月"));
  EXPECT_EQ(screen->line(1).desc1, "4月～6月");
  ASSERT_EQ(cell(), std::pair(1, Field::Desc2));
  enter(QStringLiteral("한글"));
  EXPECT_EQ(boxes.texts.size(), 2);
  EXPECT_EQ(boxes.texts.value(1), QStringLiteral("「한」は入力できない文字です。"));
  EXPECT_EQ(cell(), std::pair(1, Field::Desc2));
  EXPECT_EQ(typedText(), QStringLiteral("한글"));
  press(Qt::Key_Escape);
  enter();
  EXPECT_EQ(cell(), std::pair(2, Field::LCode));
  EXPECT_EQ(boxes.texts.size(), 2);  // each message once

  // The window lives on with both lines; F7 stores them.
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(screen->line(0).debit.amount, Money::yen(800));
  EXPECT_EQ(screen->line(0).desc1, "文具");
  press(Qt::Key_F7);
  EXPECT_EQ(f.rows(R"(SELECT "Lcode", "Lkingaku", "tekiyou1" FROM "data"."denpyou1" ORDER BY "Sub_No")"),
            (std::vector<std::string>{"51200|800|文具", "51100|1234|4月～6月"}));
  EXPECT_EQ(boxes.texts.size(), 2);
  EXPECT_TRUE(g->isVisible());
}

TEST_F(Input3DialogTest, AnUnknownCodeIsNamedInTheNoticeLine) {
  open();
  enter(QStringLiteral("12"));
  enter(QStringLiteral("99999"));
  EXPECT_EQ(dialog->noticeLabel()->text(), QStringLiteral("【99999】科目コードが科目表にありません。"));
  testing::SaveScreenshot(*dialog, QStringLiteral("input3-unknown-code"));
  EXPECT_EQ(cell(), std::pair(0, Field::LCode));
  EXPECT_TRUE(screen->line(0).debit.code.empty());
  enter(QStringLiteral("52100"));  // a fund-difference row
  EXPECT_EQ(dialog->noticeLabel()->text(), QStringLiteral("【52100】入力できない科目コードです。"));
  enter(QStringLiteral("51200"));
  EXPECT_EQ(dialog->noticeLabel()->text(), QString());
  EXPECT_EQ(cell(), std::pair(0, Field::LAmount));
}

TEST_F(Input3DialogTest, ASavedNewOrRecalledVoucherShowsTheFirstColumn) {
  open();
  dialog->showNormal();
  dialog->resize(640, 600);
  pump();
  EntryGridView* g = dialog->entryGrid();
  QScrollBar* bar = g->horizontalScrollBar();
  auto toDescriptions = [&] {
    enter(QStringLiteral("51200"));
    enter(QStringLiteral("800"));
    enter();
    enter(QStringLiteral("11100"));
    enter();
    ASSERT_EQ(cell(), std::pair(0, Field::Desc1));
  };
  enter(QStringLiteral("12"));
  toDescriptions();
  ASSERT_GT(bar->value(), bar->minimum()) << "the grid fits the window: nothing to scroll back";
  press(Qt::Key_F7);
  EXPECT_EQ(bar->value(), bar->minimum());
  EXPECT_EQ(dialog->numberField()->text(), QStringLiteral("10002"));

  // The stored voucher recalled (Page Up) and a new one ("新規登録") start at the codes too.
  auto scrollRight = [&] {
    g->goTo({journal::Place::Grid, 0, Field::Desc2});
    pump();
    ASSERT_GT(bar->value(), bar->minimum());
  };
  scrollRight();
  press(Qt::Key_PageUp);
  EXPECT_EQ(dialog->numberField()->text(), QStringLiteral("10001"));
  EXPECT_EQ(bar->value(), bar->minimum());
  scrollRight();
  dialog->button(QStringLiteral("新規登録(F5)"))->click();
  pump();
  EXPECT_EQ(bar->value(), bar->minimum());
  EXPECT_EQ(dialog->modeLabel()->text(), QString::fromUtf8(journal::msg::kNewMode));
}

TEST_F(Input3DialogTest, LineKeysCopyInsertRemoveAndLeaveTheGrid) {
  open();
  enter(QStringLiteral("12"));
  enter(QStringLiteral("51200"));
  enter(QStringLiteral("800"));
  enter();
  enter(QStringLiteral("11100"));
  enter();
  enter(QStringLiteral("Pens"));
  enter();
  // "*" on line 2 copies line 1 and lands on description 1; Enter there runs description 1's rule.
  type(QStringLiteral("*"));
  pump();
  EXPECT_EQ(cell(), std::pair(1, Field::Desc1));
  EXPECT_EQ(screen->line(1).credit.code, "11100");
  enter(QStringLiteral("x"));
  EXPECT_EQ(cell(), std::pair(1, Field::Desc2));
  EXPECT_EQ(dialog->debitTotal()->text(), QStringLiteral("1,600"));

  // Escape undoes the field being typed, the cursor stays.
  type(QStringLiteral("oops"));
  press(Qt::Key_Escape);
  EXPECT_EQ(cell(), std::pair(1, Field::Desc2));
  EXPECT_TRUE(dialog->isVisible());
  press(Qt::Key_Return);
  EXPECT_TRUE(screen->line(1).desc2.empty());

  // Insert adds an empty line before the cursor's; Ctrl+Delete takes it away again.
  press(Qt::Key_Up);
  press(Qt::Key_Insert);
  EXPECT_EQ(cell(), std::pair(1, Field::LCode));
  EXPECT_TRUE(screen->line(1).debit.code.empty());
  EXPECT_EQ(screen->line(2).desc1, "x");
  EXPECT_EQ(screen->line(2).debit.code, "51200");
  press(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(screen->line(1).desc1, "x");

  // Up from line 1's debit code goes back to the day; Left walks the date fields.
  press(Qt::Key_Up);
  press(Qt::Key_Up);
  EXPECT_EQ(focused(), dialog->dayField());
  press(Qt::Key_Left);
  EXPECT_EQ(focused(), dialog->monthField());
  press(Qt::Key_Down);
  EXPECT_EQ(cell(), std::pair(0, Field::LCode));
}

TEST_F(Input3DialogTest, TheLearningListsAndTheLearningBoxOpenAsBoxesAndTheCursorComesBack) {
  f.db().exec(R"(INSERT INTO "work"."TEKIYOU" ("code1", "code2", "RenNo", "摘要名", "BMNFlg") VALUES
                 ('51200', '11100', 1, '文具代', 1), ('51200', '11100', 2, 'コピー用紙', 1))");
  DesktopEntryDialogs boxes(f.session(), f.ask());
  open(&boxes);
  boxes.setParent(dialog.get());
  enter(QStringLiteral("12"));
  enter(QStringLiteral("51200"));
  enter(QStringLiteral("800"));
  enter();
  enter(QStringLiteral("11100"));
  enter();
  ASSERT_EQ(cell(), std::pair(0, Field::Desc1));
  // An empty description 1: the learning box of the pair; its second row is chosen with the keys.
  answerModal<TekiyouDialog>({Qt::Key_Down, Qt::Key_Return});
  press(Qt::Key_Return);
  EXPECT_EQ(screen->line(0).desc1, "コピー用紙");
  EXPECT_EQ(cell(), std::pair(0, Field::Desc2));
  enter();
  // An empty debit code: the debit learning list, which learnt 51200 on line 1.
  ASSERT_EQ(cell(), std::pair(1, Field::LCode));
  answerModal<LearningListDialog>({Qt::Key_Return});
  press(Qt::Key_Return);
  EXPECT_EQ(screen->line(1).debit.code, "51200");
  EXPECT_EQ(cell(), std::pair(1, Field::LAmount));
}

TEST_F(Input3DialogTest, F4InTheTaxCategoryOpensThePickerOfTheMethodsCategories) {
  DesktopEntryDialogs boxes(f.session(), f.ask());
  open(&boxes);
  boxes.setParent(dialog.get());
  enter(QStringLiteral("12"));
  enter(QStringLiteral("51200"));
  enter(QStringLiteral("1080"));
  ASSERT_EQ(cell(), std::pair(0, Field::LTax));
  // The picker opens on the side's category; "17", Enter jumps there, Enter chooses it.
  QString opened;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, &opened] {
    auto* box = qobject_cast<PickerDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    timer->stop();
    timer->deleteLater();
    opened = box->grid()->model()->index(box->grid()->currentIndex().row(), 1).data().toString();
    testing::SaveScreenshot(*box, QStringLiteral("input3-tax-category-picker"));
    for (int k : {Qt::Key_1, Qt::Key_7, Qt::Key_Return, Qt::Key_Return})
      QTest::keyClick(box->grid(), static_cast<Qt::Key>(k));
  });
  timer->start(10);
  press(Qt::Key_F4);
  EXPECT_EQ(opened, QStringLiteral("課　税"));
  EXPECT_EQ(screen->line(0).debit.tax, Flag(17));
  EXPECT_EQ(screen->line(0).debit.taxLabel, "非適格軽減");
  EXPECT_EQ(cell(), std::pair(0, Field::RCode));
  // A double click on the label opens it too; Escape leaves the category as it was.
  answerModal<PickerDialog>({Qt::Key_Escape});
  EntryGridView* g = dialog->entryGrid();
  const QModelIndex label = g->model()->index(0, static_cast<int>(Field::LTaxLabel));
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(label).center());
  pump();
  EXPECT_EQ(screen->line(0).debit.tax, Flag(17));
  EXPECT_EQ(cell(), std::pair(0, Field::LTax));
  testing::SaveScreenshot(*dialog, QStringLiteral("input3-tax-category-chosen"));
}

TEST_F(Input3DialogTest, TheSearchGridWritesEditedRowsBackAndRefusesUnknownCodes) {
  f.addLine(10001, 1, "2025-04-10", "51200", "11100", 500, 500, 1);
  f.addLine(10001, 2, "2025-04-10", "51200", "11100", 700, 700, 1);
  f.addLine(10002, 1, "2025-04-11", "71100", "11100", 900, 900, 1);
  open();
  dialog->tabs()->setCurrentIndex(2);
  pump();
  SearchPage* page = dialog->searchPage();
  page->debitCode()->setFocus();
  enter(QStringLiteral("51200"));
  page->runSearch();
  pump();
  ui::DataGrid* grid = page->grid();
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(page->debitTotal()->text(), QStringLiteral("1,200"));

  // The debit amount of the first row, typed and posted by moving to the next row.
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, 5));
  press(Qt::Key_F2);
  type(QStringLiteral("650"));
  press(Qt::Key_Return);  // Enter moves down: the row is posted
  EXPECT_TRUE(page->confirmButton()->isEnabled());
  EXPECT_EQ(
      f.rows(R"(SELECT "Lkingaku", "Rkingaku" FROM "data"."denpyou1" WHERE "SNo" = 10001 AND "Sub_No" = 1)"),
      std::vector<std::string>{"500|500"});

  // An account the chart does not have is refused when the row is posted.
  grid->setCurrentIndex(grid->model()->index(1, 8));
  press(Qt::Key_F2);
  type(QStringLiteral("99999"));
  press(Qt::Key_Return);
  EXPECT_NE(f.ask().last().find(journal::msg::kCodeNotInChart), std::string::npos) << f.ask().last();
  press(Qt::Key_Escape);  // the row goes back to what it held

  f.ask().answers.push_back(Answer::Yes);
  QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
  pump();
  EXPECT_EQ(
      f.rows(
          R"(SELECT "Sub_No", "Lcode", "Lkingaku", "Rkingaku" FROM "data"."denpyou1" WHERE "SNo" = 10001 ORDER BY 1)"),
      (std::vector<std::string>{"1|51200|650|650", "2|51200|700|700"}));
  EXPECT_FALSE(page->confirmButton()->isEnabled());
}

// F5 starts a new voucher in new mode too, after the unsaved-voucher question: Yes stores the
// voucher typed, No lets it go.
TEST_F(Input3DialogTest, F5InNewModeAsksThenStartsANewVoucher) {
  open();
  auto typeLine = [] {
    enter(QStringLiteral("12"));
    enter(QStringLiteral("51200"));
    enter(QStringLiteral("800"));
    enter();
    enter(QStringLiteral("11100"));
    enter();
  };
  typeLine();
  f.ask().answers.push_back(Answer::Yes);
  press(Qt::Key_F5);
  ASSERT_FALSE(f.ask().shown.empty());
  EXPECT_EQ(f.ask().shown.back(), std::string("yesNo: ") + journal::msg::kAskSaveUnsaved);
  EXPECT_EQ(f.count(), 1);
  EXPECT_EQ(dialog->modeLabel()->text(), QString::fromUtf8(journal::msg::kNewMode));
  EXPECT_EQ(dialog->numberField()->text(), QStringLiteral("10002"));
  EXPECT_EQ(dialog->debitTotal()->text(), QStringLiteral("0"));

  typeLine();
  f.ask().answers.push_back(Answer::No);
  press(Qt::Key_F5);
  EXPECT_EQ(f.count(), 1);
  EXPECT_TRUE(screen->line(0).debit.code.empty());
  EXPECT_EQ(dialog->numberField()->text(), QStringLiteral("10002"));
  EXPECT_EQ(focused(), dialog->dayField());
}

// Leaving a code field by Tab, Right or a click learns the code and, with "予算差異等のポップアップ"
// ticked, shows its budget window, as Enter does.
TEST_F(Input3DialogTest, LeavingACodeFieldByTabOrAClickLearnsAndShowsTheBudget) {
  open();
  screen->budgetPopup = true;
  dialog->refreshEntry();
  enter(QStringLiteral("12"));
  ASSERT_EQ(cell(), std::pair(0, Field::LCode));
  type(QStringLiteral("51200"));
  press(Qt::Key_Tab);
  EXPECT_EQ(cell(), std::pair(0, Field::LSub));
  ASSERT_FALSE(d.opened.empty());
  EXPECT_EQ(d.opened.back(), "budget:1/51200");
  EXPECT_EQ(f.rows(R"(SELECT "code1" FROM "work"."WKTBL0" ORDER BY "renNo")"),
            (std::vector<std::string>{"51200"}));

  // The credit code, then a click on the description of line 2.
  EntryGridView* g = dialog->entryGrid();
  g->goTo({journal::Place::Grid, 0, Field::RCode});
  pump();
  type(QStringLiteral("11100"));
  const QRect target = g->visualRect(g->model()->index(1, static_cast<int>(Field::Desc1)));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, target.center());
  pump();
  EXPECT_EQ(screen->line(0).credit.name, "現金");
  EXPECT_EQ(d.opened.back(), "budget:1/11100");
  EXPECT_EQ(f.rows(R"(SELECT "code1", "code2" FROM "work"."WKTBL1")"),
            (std::vector<std::string>{"51200|11100"}));
  EXPECT_EQ(cell(), std::pair(1, Field::Desc1));
  // Passing back through a code field already confirmed opens no window.
  const auto opened = d.opened.size();
  g->goTo({journal::Place::Grid, 0, Field::RCode});
  pump();
  press(Qt::Key_Right);
  EXPECT_EQ(d.opened.size(), opened);
}

// "仕訳一覧表" shows the current lines on every entry to the tab, not only on the first.
TEST_F(Input3DialogTest, TheListTabIsReadAgainOnEveryEntry) {
  f.addLine(10001, 1, "2025-05-10", "51200", "11100", 500, 500, 1);
  open();
  dialog->tabs()->setCurrentIndex(1);
  pump();
  ui::DataGrid* list = dialog->listPage()->grid();
  EXPECT_EQ(list->model()->rowCount(), 1);
  dialog->tabs()->setCurrentIndex(0);
  pump();
  // Back on the entry tab (on the voucher the list's cursor chose), F5 for a new voucher, typed and
  // stored with F7.
  EXPECT_EQ(dialog->modeLabel()->text(), QString::fromUtf8(journal::msg::kCorrectionMode));
  press(Qt::Key_F5);
  ASSERT_EQ(focused(), dialog->dayField());
  enter(QStringLiteral("10"));
  enter(QStringLiteral("51200"));
  enter(QStringLiteral("300"));
  enter();
  enter(QStringLiteral("11100"));
  enter();
  press(Qt::Key_F7);
  ASSERT_EQ(f.count(), 2) << f.ask().last();
  dialog->tabs()->setCurrentIndex(1);
  pump();
  EXPECT_EQ(list->model()->rowCount(), 2);
  EXPECT_TRUE(list->currentIndex().isValid());
}

// On the search tab Enter in an empty code field opens the account picker, in an empty sub-code
// field the sub-account picker of the account.
TEST_F(Input3DialogTest, EnterInAnEmptySearchCodeOpensThePicker) {
  open();
  dialog->tabs()->setCurrentIndex(2);
  pump();
  SearchPage* page = dialog->searchPage();
  d.accounts.push_back("11200");
  d.subAccounts.push_back("002");
  page->debitCode()->setFocus();
  press(Qt::Key_Return);
  EXPECT_EQ(d.opened.back(), "account:");
  EXPECT_EQ(page->debitCode()->text(), QStringLiteral("11200"));
  // The cursor went on to the debit sub-code.
  ASSERT_EQ(focused(), page->debitSubCode());
  press(Qt::Key_Return);
  EXPECT_EQ(d.opened.back(), "sub:11200");
  EXPECT_EQ(page->debitSubCode()->text(), QStringLiteral("002"));
  EXPECT_EQ(d.opened.size(), 2u);
}

}  // namespace
}  // namespace y5::app
