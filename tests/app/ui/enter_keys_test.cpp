#include "ui/enter_keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace y5::ui {
namespace {

// A form as the program's dialogs build them: boxes, a read-only box, an option group with a
// choice, a check box, a combo box, a last box and a default button.
class Form : public QDialog {
 public:
  Form() {
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{first, shown, radios[0], radios[1], radios[2], check,
                                                      combo, table, last, ok}) {
      layout->addWidget(w);
    }
    shown->setReadOnly(true);
    for (int i = 0; i < 3; ++i) options.addButton(radios[i], i);
    radios[1]->setChecked(true);
    combo->addItems({QStringLiteral("する"), QStringLiteral("しない")});
    table->setRowCount(2);
    table->setColumnCount(2);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  }
  QLineEdit* first = new QLineEdit;
  QLineEdit* shown = new QLineEdit;
  QRadioButton* radios[3] = {new QRadioButton(QStringLiteral("A")), new QRadioButton(QStringLiteral("B")),
                             new QRadioButton(QStringLiteral("C"))};
  QButtonGroup options{this};
  QCheckBox* check = new QCheckBox(QStringLiteral("確認"));
  QComboBox* combo = new QComboBox;
  QTableWidget* table = new QTableWidget;
  QLineEdit* last = new QLineEdit;
  QPushButton* ok = new QPushButton(QStringLiteral("ＯＫ"));
};

void Open(QDialog& d) {
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

void Enter() {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

TEST(EnterMovesOn, EnterWalksTheFieldsAndOnlyTheLastRunsTheDefaultButton) {
  Form d;
  Open(d);
  d.first->setFocus();
  // The read-only box, the other options of the group and the grid are passed over; the keypad's
  // Enter moves as well.
  for (QWidget* expected : std::initializer_list<QWidget*>{d.radios[1], d.check, d.combo, d.last}) {
    Enter();
    EXPECT_EQ(QApplication::focusWidget(), expected);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
  }
  d.first->setFocus();
  QTest::keyClick(d.first, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(QApplication::focusWidget(), d.radios[1]);

  d.last->setFocus();
  Enter();
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(EnterMovesOn, AFieldsOwnEnterRuleAndAClosingWindowKeepTheirWays) {
  {
    // A code box whose Enter looks the code up and moves on by itself: one step, not two.
    Form d;
    int lookups = 0;
    QObject::connect(d.first, &QLineEdit::returnPressed, &d, [&] {
      ++lookups;
      d.check->setFocus();
    });
    Open(d);
    d.first->setFocus();
    Enter();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(QApplication::focusWidget(), d.check);
    EXPECT_NE(d.result(), QDialog::Accepted);
  }
  {
    // A notice that closes on Enter by design closes from any field.
    Form d;
    SetClosesOnEnter(&d);
    Open(d);
    d.first->setFocus();
    Enter();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  {
    // Without a choice in the group, Enter leaves the group from any of its options.
    Form d;
    d.options.setExclusive(false);
    d.radios[1]->setChecked(false);
    Open(d);
    d.first->setFocus();
    Enter();
    EXPECT_EQ(QApplication::focusWidget(), d.radios[0]);
    Enter();
    EXPECT_EQ(QApplication::focusWidget(), d.check);
  }
}

TEST(EnterMovesOn, DisabledAndHiddenFieldsArePassedOver) {
  Form d;
  d.check->setEnabled(false);
  d.combo->hide();
  Open(d);
  d.radios[1]->setFocus();
  Enter();
  EXPECT_EQ(QApplication::focusWidget(), d.last);
  EXPECT_EQ(NextEnterField(d.last), nullptr);
}

}  // namespace
}  // namespace y5::ui
