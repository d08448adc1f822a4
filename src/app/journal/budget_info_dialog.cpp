/*
 * Shows one account's budget figures in a read-only window. At the top are the division and
 * account labels, below them a framed grid of three caption, amount and 円 rows, and at the bottom
 * a note and a close button. Every text is taken from the TInput_Work3 while the constructor runs.
 * ShowBudgetInfo builds that info from the session and runs the window modally.
 */
#include "journal/budget_info_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "journal/messages.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

BudgetInfoDialog::BudgetInfoDialog(const journal::TInput_Work3& info, QWidget* parent) : QDialog(parent) {
  setWindowTitle(qs(journal::msg::kBudgetInfoCaption));
  auto* layout = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  auto* division = new QLabel(qs(info.divisionLabel));
  auto* account = new QLabel(qs(info.accountLabel));
  QFont bold = account->font();
  bold.setBold(true);
  // The account name is set bold at 1.2 times the label font so it stands out over the division
  // line.
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  account->setFont(bold);
  head->addWidget(new QLabel(QStringLiteral("部門")), 0, 0);
  head->addWidget(division, 0, 1);
  head->addWidget(new QLabel(QStringLiteral("科目")), 1, 0);
  head->addWidget(account, 1, 1);
  head->setColumnStretch(1, 1);
  layout->addLayout(head);

  auto* box = new QFrame;
  box->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(box);
  QFont big = font();
  big.setPointSizeF(big.pointSizeF() * 1.3);
  // The three rows match the three-slot amounts_ array, and row i reads captions[i] and
  // amountText(i).
  for (int i = 0; i < 3; ++i) {
    auto* caption = new QLabel(qs(info.captions[i]));
    caption->setFont(big);
    amounts_[i] = new QLabel(qs(info.amountText(i)));
    amounts_[i]->setFont(big);
    amounts_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The width of the grouped sample "0,000,000,000,000" (thirteen digits) in the enlarged font
    // keeps every amount column equally wide, whatever the values.
    amounts_[i]->setMinimumWidth(
        amounts_[i]->fontMetrics().horizontalAdvance(QStringLiteral("0,000,000,000,000")));
    amounts_[i]->setFrameShape(QFrame::Panel);
    amounts_[i]->setFrameShadow(QFrame::Sunken);
    grid->addWidget(caption, i, 0);
    grid->addWidget(amounts_[i], i, 1);
    grid->addWidget(new QLabel(QStringLiteral("円")), i, 2);
  }
  layout->addWidget(box);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(qs(journal::msg::kBudgetInfoNote)));
  bottom->addStretch();
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(close);
  layout->addLayout(bottom);
}

void BudgetInfoDialog::keyPressEvent(QKeyEvent* event) {
  // Both the main Return key and the keypad Enter close the window. Every other key, including
  // Escape, goes to QDialog, which rejects on Escape.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ShowBudgetInfo(session::Session& s, int division, const std::string& code, QWidget* parent) {
  // The info is local to this function; the dialog copies its texts into labels while it is being
  // built.
  journal::TInput_Work3 info(s, division, code);
  BudgetInfoDialog dialog(info, parent);
  dialog.exec();
}

}  // namespace y5::app
