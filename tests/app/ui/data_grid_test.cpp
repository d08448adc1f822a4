#include "ui/data_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "fixtures/scripted_ask.h"
#include "fixtures/temp_dir.h"
#include "ui/qt_ask.h"

namespace y5::ui {
namespace {

// Two columns, a code and an amount; a row without a code may not be stored.
class Rows : public GridSource {
 public:
  struct Row {
    std::string code, amount;
  };
  std::vector<Row> rows{{"11100", "1000"}, {"", ""}, {"21100", "5"}};
  std::vector<Row> stored = rows;
  int posts = 0;

  const std::vector<GridColumn>& columns() const override { return cols_; }
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string text(int r, int c) const override {
    const Row& row = rows[static_cast<std::size_t>(r)];
    return c == 0 ? row.code : row.amount;
  }
  std::string setText(int r, int c, const std::string& t) override {
    if (c == 1 && t.find_first_not_of("0123456789") != std::string::npos) return "金額は数字で入力してください。";
    (c == 0 ? rows[static_cast<std::size_t>(r)].code : rows[static_cast<std::size_t>(r)].amount) = t;
    return {};
  }
  std::string postRow(int r) override {
    ++posts;
    if (rows[static_cast<std::size_t>(r)].code.empty()) return "科目コードを入力してください。";
    stored[static_cast<std::size_t>(r)] = rows[static_cast<std::size_t>(r)];
    return {};
  }
  void cancelRow(int r) override {
    rows[static_cast<std::size_t>(r)] = stored[static_cast<std::size_t>(r)];
    rowChanged(r);
  }

 private:
  std::vector<GridColumn> cols_{{"code", "科目コード", 6, Align::Left, CellKind::Code, false, 5},
                                {"amount", "金額", 12, Align::Right, CellKind::Amount, false, 0}};
};

class DataGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QtAsk::setOverride(&ask);
    grid.setSource(&rows);
    grid.resize(400, 300);
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
  }
  void TearDown() override { QtAsk::setOverride(nullptr); }
  // Types into the current cell (opening its edit box as F2 does) and presses Enter.
  void type(const QString& text) {
    if (!grid.editing()) QTest::keyClick(&grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    qobject_cast<QLineEdit*>(editor)->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  testing::ScriptedAsk ask;
  Rows rows;
  DataGrid grid;
};

TEST_F(DataGridTest, EnterMovesOnAndTheRowIsCheckedWhenLeft) {
  grid.setCurrentIndex(grid.model()->index(1, 0));
  type(QStringLiteral("31100"));  // code, Enter: on to the amount
  EXPECT_EQ(grid.currentIndex().column(), 1);
  type(QStringLiteral("250"));  // amount, Enter: on to the next row, which stores this one
  EXPECT_EQ(grid.currentIndex().row(), 2);
  EXPECT_EQ(rows.stored[1].code, "31100");
  EXPECT_EQ(rows.stored[1].amount, "250");
  EXPECT_TRUE(ask.shown.empty());
}

TEST_F(DataGridTest, RefusedValuesAndRowsKeepTheCursor) {
  grid.setCurrentIndex(grid.model()->index(0, 1));
  type(QStringLiteral("12a"));  // the edit box takes no letters in an amount
  EXPECT_EQ(rows.rows[0].amount, "12");
  grid.setCurrentIndex(grid.model()->index(0, 1));
  type(QStringLiteral("1,2"));  // the box allows separators; the source refuses this one
  EXPECT_EQ(ask.last(), "金額は数字で入力してください。");
  EXPECT_EQ(rows.rows[0].amount, "12");

  rows.rows[1] = {"", ""};
  grid.setCurrentIndex(grid.model()->index(1, 1));
  type(QStringLiteral("99"));  // the row still has no code
  QApplication::processEvents();
  EXPECT_EQ(ask.last(), "科目コードを入力してください。");
  EXPECT_EQ(grid.currentIndex().row(), 1);
  QTest::keyClick(&grid, Qt::Key_Escape);  // undo the row's edits
  EXPECT_EQ(rows.rows[1].amount, "");
}

TEST_F(DataGridTest, CopiesToASpreadsheetAndCsv) {
  testing::TempDir dir;
  const QString csv = QString::fromStdString((dir / "grid.csv").string());
  const QString xlsx = QString::fromStdString((dir / "grid.xlsx").string());
  grid.exportTo(csv, QStringLiteral("科目"));
  grid.exportTo(xlsx, QStringLiteral("科目"));
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("\""));  // header line of captions, CP932
  EXPECT_TRUE(bytes.contains("\"11100\",1000\r\n"));
  EXPECT_GT(QFile(xlsx).size(), 1000);
}

}  // namespace
}  // namespace y5::ui
