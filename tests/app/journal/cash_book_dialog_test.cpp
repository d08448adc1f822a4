#include "journal/cash_book_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <deque>
#include <regex>

#include "engine/journal/journal_fixture.h"
#include "fixtures/files.h"
#include "fixtures/screenshots.h"
#include "fixtures/temp_dir.h"
#include "journal/desktop_entry_dialogs.h"
#include "journal/messages.h"
#include "journal/tekiyou_dialog.h"
#include "master/picker_dialogs.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"

namespace y5::app {
namespace {

using journal::BookColumn;
using journal::testing::JournalFixture;

void pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QWidget* focused() {
  return QApplication::focusWidget();
}

// The screen under test: the offscreen platform does not hand the activation back to it when a
// modal box closes, as a desktop does.
QPointer<QWidget> gScreen;

void press(int key) {
  ASSERT_TRUE(focused());
  QTest::keyClick(focused(), static_cast<Qt::Key>(key));
  pump();
  if (!focused() && gScreen) {
    QApplication::setActiveWindow(gScreen);
    pump();
  }
}

void enter(const QString& text = {}) {
  for (QChar c : text) QTest::keyClick(focused(), c.toLatin1());
  press(Qt::Key_Return);
}

// Answers the modal windows as they open, in order, each with its keys; records what opened
// ("box: text" for message boxes, the class name for the others).
class Modals {
 public:
  struct Answer {
    const char* kind;  // "QMessageBox", "y5::app::PickerDialog", "y5::app::TekiyouDialog"
    std::vector<int> keys;
  };
  Modals() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || w == last_) return;
      if (answers.empty() || answers.front().kind != std::string(w->metaObject()->className())) {
        // A window nobody expected: recorded and closed, so the test fails instead of waiting.
        opened.push_back(std::string("unexpected ") + w->metaObject()->className());
        if (auto* box = qobject_cast<QMessageBox*>(w)) opened.back() += ": " + box->text().toStdString();
        last_ = w;
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        return;
      }
      // The keys go to the window's own focus once it has it.
      QWidget* target = QApplication::focusWidget();
      if (!target || !w->isAncestorOf(target)) {
        if (++waited_ < 50) return;
        target = w;
      }
      waited_ = 0;
      last_ = w;
      if (auto* box = qobject_cast<QMessageBox*>(w))
        opened.push_back("box: " + box->text().toStdString());
      else
        opened.push_back(w->metaObject()->className());
      const auto keys = answers.front().keys;
      answers.pop_front();
      for (int k : keys) QTest::keyClick(target, static_cast<Qt::Key>(k));
    });
    timer_.start(10);
  }
  std::deque<Answer> answers;
  std::vector<std::string> opened;

 private:
  QTimer timer_;
  QPointer<QWidget> last_;
  int waited_ = 0;
};

class CashBookDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.db().exec(R"(UPDATE "data"."kamoku" SET "FlgG" = 1 WHERE "code" IN ('11100', '11200');
                   UPDATE "data"."Mkamoku" SET "FlgG" = 1 WHERE "code" IN ('11100', '11200');
                   UPDATE "data"."Mkamoku" SET "期首繰越" = 1000 WHERE "code" = '11100' AND "B_ID" = 1;
                   UPDATE "data"."kamoku" SET "B01" = 1)");
    f.db().exec(R"(INSERT INTO "work"."TEKIYOU" ("code1", "code2", "RenNo", "摘要名", "BMNFlg") VALUES
                   ('11100', '71100', 1, '利用料', 1), ('51200', '11100', 1, '文具代', 1))");
    f.session().fiscalStart = Date::fromYmd(2025, 4, 1);
  }
  void TearDown() override {
    dialog.reset();
    book.reset();
  }
  void open() {
    book = std::make_unique<journal::Tinput4>(f.session(), ask, boxes, Date::fromYmd(2025, 6, 30));
    dialog = std::make_unique<CashBookDialog>(*book, [] {});
    boxes.setParent(dialog.get());
    ask.setParent(dialog.get());
    dialog->resize(1400, 700);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    gScreen = dialog.get();
    pump();
  }
  std::pair<int, int> cell() const {
    const QModelIndex at = dialog->grid()->currentIndex();
    return {at.row(), at.column()};
  }
  static int c(BookColumn column) { return static_cast<int>(column); }

  JournalFixture f;
  ui::QtAsk ask;
  DesktopEntryDialogs boxes{f.session(), ask};
  std::unique_ptr<journal::Tinput4> book;
  std::unique_ptr<CashBookDialog> dialog;
};

// A receipt of two lines (the second added with Yes to the question) and a payment, typed with the
// keyboard through the real pickers, learning box and question box, then closed with the keyboard.
TEST_F(CashBookDialogTest, TwoLineReceiptAndAPaymentByKeyboard) {
  open();
  Modals modals;
  // The empty book: one empty row, where Enter asks; No starts a new voucher.
  ASSERT_EQ(cell(), std::pair(0, c(BookColumn::Number)));
  modals.answers = {{"QMessageBox", {Qt::Key_Escape}}};
  press(Qt::Key_Return);
  EXPECT_EQ(modals.opened.back(), std::string("box: ") + journal::msg::kAskAddLine);
  auto checkOpened = qScopeGuard([&] {
    for (const auto& o : modals.opened) EXPECT_EQ(o.rfind("unexpected", 0), std::string::npos) << o;
  });
  ASSERT_EQ(cell(), std::pair(0, c(BookColumn::Date)));
  EXPECT_EQ(book->cellText(0, BookColumn::Number), "10001");
  enter();  // the date as it is (today)
  ASSERT_EQ(cell(), std::pair(0, c(BookColumn::Counter)));
  enter(QStringLiteral("71100"));  // income (FlgC 1): on to the receipt
  ASSERT_EQ(cell(), std::pair(0, c(BookColumn::Receipt)));
  enter(QStringLiteral("5000"));
  enter();  // no payment
  ASSERT_EQ(cell(), std::pair(0, c(BookColumn::Desc1)));
  modals.answers = {{"y5::app::TekiyouDialog", {Qt::Key_Return}}};
  press(Qt::Key_Return);  // the learning box of cash / income
  EXPECT_EQ(book->cellText(0, BookColumn::Desc1), "利用料");
  ASSERT_EQ(cell(), std::pair(0, c(BookColumn::Desc2)));
  enter();
  ASSERT_EQ(cell(), std::pair(1, c(BookColumn::Number)));

  // Yes: a line added to voucher 10001; the picker opens on the last counter account.
  modals.answers = {{"QMessageBox", {Qt::Key_Y}}};
  press(Qt::Key_Return);
  ASSERT_EQ(cell(), std::pair(1, c(BookColumn::Counter)));
  EXPECT_EQ(book->cellText(1, BookColumn::Line), "2");
  modals.answers = {{"y5::app::PickerDialog", {Qt::Key_Return}}};
  enter();
  EXPECT_EQ(book->cellText(1, BookColumn::Counter), "71100");
  ASSERT_EQ(cell(), std::pair(1, c(BookColumn::Receipt)));
  enter(QStringLiteral("2000"));
  enter();
  modals.answers = {{"y5::app::TekiyouDialog", {Qt::Key_Escape}}};
  enter();
  enter();
  ASSERT_EQ(cell(), std::pair(2, c(BookColumn::Number)));

  // No: a payment on a new voucher.
  modals.answers = {{"QMessageBox", {Qt::Key_Escape}}};
  press(Qt::Key_Return);
  ASSERT_EQ(cell(), std::pair(2, c(BookColumn::Date)));
  EXPECT_EQ(book->cellText(2, BookColumn::Number), "10002");
  enter();
  enter(QStringLiteral("51200"));  // an expense: on to the payment
  ASSERT_EQ(cell(), std::pair(2, c(BookColumn::Payment)));
  enter(QStringLiteral("300"));
  modals.answers = {{"y5::app::TekiyouDialog", {Qt::Key_Return}}};
  enter();  // the learning box of expense / cash
  EXPECT_EQ(book->cellText(2, BookColumn::Desc1), "文具代");
  testing::SaveScreenshot(*dialog, QStringLiteral("cash-book"));

  // Closed by the keyboard: the book is saved on the way out.
  for (int i = 0; i < 3 && dialog->isVisible(); ++i) press(Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(f.rows(R"(SELECT "SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "tekiyou1", "FlgT"
                      FROM "data"."denpyou1" ORDER BY 1, 2)"),
            (std::vector<std::string>{"10001|1|2025-06-30|11100|71100|5000|利用料|1",
                                      "10001|2|2025-06-30|11100|71100|2000||1",
                                      "10002|1|2025-06-30|51200|11100|300|文具代|1"}));

  // Opened again: the figures of the book.
  dialog.reset();
  open();
  EXPECT_EQ(dialog->figure(QStringLiteral("繰越金"))->text(), QStringLiteral("1,000"));
  EXPECT_EQ(dialog->figure(QStringLiteral("収入"))->text(), QStringLiteral("7,000"));
  EXPECT_EQ(dialog->figure(QStringLiteral("支出"))->text(), QStringLiteral("300"));
  EXPECT_EQ(dialog->figure(QStringLiteral("残高"))->text(), QStringLiteral("7,700"));
  EXPECT_EQ(dialog->figure(QStringLiteral("件数"))->text(), QStringLiteral("3"));
  EXPECT_EQ(cell(), std::pair(2, c(BookColumn::Date)));  // the last row
}

// A row the save refuses keeps the screen open; the selector goes back to the book's account.
TEST_F(CashBookDialogTest, ARefusedSaveKeepsTheScreenAndTheSelector) {
  open();
  ui::QtAsk::setOverride(&f.ask());
  dialog->button(QStringLiteral("新規伝票"))->click();
  pump();
  dialog->accountBox()->setCurrentIndex(1);
  emit dialog->accountBox()->activated(1);
  pump();
  EXPECT_EQ(f.ask().last(), "10001-1は伝票が不備です。");
  EXPECT_EQ(dialog->accountBox()->currentData().toString(), QStringLiteral("11100"));
  dialog->reject();
  EXPECT_TRUE(dialog->isVisible());
  ui::QtAsk::setOverride(nullptr);
  EXPECT_EQ(f.count(), 0);
}

// The first worksheet of an .xlsx as texts, row by row, `columns` cells a row (numbers as written).
std::vector<std::vector<std::string>> SheetCells(const std::filesystem::path& xlsx, std::size_t columns) {
  std::vector<std::string> strings;
  const std::string shared = y5::testing::ZipMember(xlsx, "xl/sharedStrings.xml");
  const std::regex si(R"re(<si><t[^>]*>([^<]*)</t></si>)re");
  for (auto it = std::sregex_iterator(shared.begin(), shared.end(), si); it != std::sregex_iterator(); ++it)
    strings.push_back((*it)[1]);
  std::vector<std::vector<std::string>> out;
  const std::string sheet = y5::testing::ZipMember(xlsx, "xl/worksheets/sheet1.xml");
  const std::regex cell(R"re(<c r="([A-Z])([0-9]+)"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v></c>)re");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell); it != std::sregex_iterator(); ++it) {
    const auto row = std::stoul((*it)[2]) - 1;
    const auto column = static_cast<std::size_t>((*it)[1].str()[0] - 'A');
    if (out.size() <= row) out.resize(row + 1, std::vector<std::string>(columns));
    const std::string v = (*it)[4];
    out[row].at(column) =
        (*it)[3].str().find(R"(t="s")") != std::string::npos ? strings.at(std::stoul(v)) : v;
  }
  return out;
}

// "エクセル出力" of a book longer than the grid's pages, with a row typed into and not yet saved:
// the sheet holds the grid's captions and then exactly the rows and cells the grid shows.
TEST_F(CashBookDialogTest, TheSheetHoldsTheGridsRows) {
  {
    store::Transaction tx(f.db());
    for (int i = 0; i < journal::PagedGrid::kPageRows + 30; ++i)
      f.addLine(10001 + i, 1, "2025-06-01", i % 3 ? "11100" : "51200", i % 3 ? "71100" : "11100", 100 + i,
                100 + i, 1);
    tx.commit();
  }
  open();
  const int last = book->rowCount() - 1;
  ASSERT_GT(last, journal::PagedGrid::kPageRows);
  ASSERT_EQ(book->setField(last, BookColumn::Desc1, "点検済"), "");
  y5::testing::TempDir dir;
  const auto file = dir / "book.xlsx";
  dialog->grid()->exportTo(QString::fromStdString(file.string()), QStringLiteral("現預金入力"));

  const GridSource& source = *dialog->grid()->source();
  std::vector<std::vector<std::string>> expected{{}};
  for (const auto& column : source.columns()) expected[0].push_back(column.caption);
  for (auto& row : journal::testing::CellsOneByOne(source)) expected.push_back(std::move(row));
  const auto sheet = SheetCells(file, source.columns().size());
  EXPECT_EQ(sheet, expected);
  ASSERT_EQ(sheet.size(), static_cast<std::size_t>(book->rowCount()) + 1);
  EXPECT_EQ(sheet.back()[c(BookColumn::Desc1)], "点検済");
  EXPECT_EQ(sheet[1][c(BookColumn::Payment)], "100");  // 51200 <- 11100: a payment
  EXPECT_EQ(f.count(R"("tekiyou1" = '点検済')"), 0);   // the copy does not save the book
}

}  // namespace
}  // namespace y5::app
