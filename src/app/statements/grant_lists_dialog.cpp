#include "statements/grant_lists_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "print/preview_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

GrantListsDialog::GrantListsDialog(statements::GrantListsScreen& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName(QStringLiteral("TKmeisai"));
  setWindowTitle(QStringLiteral("付属明細表(一部)"));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("明細表の種類"));
  box->setObjectName(QStringLiteral("RadioGroup1"));
  auto* boxLayout = new QVBoxLayout(box);
  kind_ = new QButtonGroup(this);
  // No list is chosen at first: "実　　行" prints nothing until one is.
  for (int i = 0; i < statements::kGrantLists; ++i) {
    auto* r = new QRadioButton(qs(statements::GrantListNames()[static_cast<std::size_t>(i)]));
    // Id i is the index of the name in GrantListNames(), and the click handler casts it to
    // GrantList, so the names must keep the enum's order.
    kind_->addButton(r, i);
    boxLayout->addWidget(r);
  }
  connect(kind_, &QButtonGroup::idClicked, this,
          [this](int id) { controller_.choose(static_cast<statements::GrantList>(id)); });
  layout->addWidget(box);
  auto* warning = new QLabel(qs(statements::GrantListsScreen::Warning()));
  warning->setObjectName(QStringLiteral("warning"));
  warning->setStyleSheet(QStringLiteral("color: #c00000;"));
  layout->addWidget(warning);
  for (const char* text : {statements::GrantListsScreen::DonationInstruction(),
                           statements::GrantListsScreen::SubsidyInstruction()}) {
    auto* label = new QLabel(qs(text));
    // The instructions wrap, so they fit the width chosen below and do not widen the dialog.
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  auto* row = new QHBoxLayout;
  execute_ = new QPushButton(QStringLiteral("実　　行"));
  execute_->setObjectName(QStringLiteral("execute"));
  execute_->setAutoDefault(false);
  connect(execute_, &QPushButton::clicked, this, [this] {
    controller_.execute([this](const statements::GrantReport& r) { print::ShowPreview(this, r.layOut()); });
  });
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(execute_);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
  // The width is 90 digit widths; the height comes from the layout's size hint, worked out after
  // the wrapped labels are added, so every row fits.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 90, sizeHint().height());
}

void RunGrantLists(session::Session& s, QWidget* parent) {
  ui::QtAsk ask(parent);
  statements::GrantListsScreen controller(s, ask);
  GrantListsDialog dialog(controller, parent);
  ask.setParent(&dialog);
  dialog.exec();
}

}  // namespace y5::app
