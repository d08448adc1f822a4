/*
 * Builds a modal screen over a TBumonM3 controller: a DataGrid bound to controller_.divisions()
 * and a two-button switch that mirrors controller_.enforcement. The dialog filters its grid's
 * viewport so that each line edit polished there for column kCodeColumn echoes as a password.
 * Every way of closing goes through done, which posts the grid's pending edit, copies the switch
 * back into the controller and lets controller_.close() refuse. Only when all three steps succeed
 * does the dialog close. RunAccessCodes keeps the controller on its stack for as long as the
 * dialog runs.
 */
#include "master/access_code_dialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "master/messages.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

namespace {
// The model column whose edit boxes are masked; eventFilter compares the index stored on each
// editor with it.
constexpr int kCodeColumn = 2;
}

AccessCodeDialog::AccessCodeDialog(master::TBumonM3& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(master::kAccessCaption));
  setObjectName(QStringLiteral("TBumonM3"));

  auto* panel = new QGroupBox(qs(master::kAccessPanel));
  auto* panelLayout = new QVBoxLayout(panel);
  grid_ = new ui::DataGrid;
  grid_->setSource(&controller_.divisions());
  grid_->verticalHeader()->setVisible(false);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->fitRows(21);
  // The edit boxes of the grid are children of its viewport: a code's box echoes asterisks.
  grid_->viewport()->installEventFilter(this);
  panelLayout->addWidget(grid_, 1);

  auto* switchBox = new QGroupBox(qs(master::kAccessSwitchCaption));
  switchBox->setObjectName(QStringLiteral("RadioGroup1"));
  auto* switchLayout = new QHBoxLayout(switchBox);
  enforcement_ = new QButtonGroup(this);
  auto* off = new QRadioButton(qs(master::kAccessOff));
  auto* on = new QRadioButton(qs(master::kAccessOn));
  enforcement_->addButton(off, 0);
  enforcement_->addButton(on, 1);
  (controller_.enforcement == 1 ? on : off)->setChecked(true);
  switchLayout->addWidget(off);
  switchLayout->addWidget(on);
  switchLayout->addStretch();
  panelLayout->addWidget(switchBox);

  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &AccessCodeDialog::accept);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel, 1);
  layout->addLayout(bottom);
  // Starts the cursor on row 0, column 1, so the grid has a current cell when it takes focus.
  grid_->setCurrentIndex(grid_->model()->index(0, 1));
  grid_->setFocus();
}

bool AccessCodeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport() && event->type() == QEvent::ChildPolished) {
    // A ChildPolished event carries the newly polished child widget, here the grid's editor.
    auto* child = static_cast<QChildEvent*>(event)->child();
    if (auto* edit = qobject_cast<QLineEdit*>(child)) {
      // The y5index property is read as a persistent model index; an editor without it yields an
      // invalid index and keeps normal echo.
      const auto index = edit->property("y5index").value<QPersistentModelIndex>();
      if (index.isValid() && index.column() == kCodeColumn) edit->setEchoMode(QLineEdit::Password);
    }
  }
  // No event is consumed here; each one goes on to the base filter.
  return QDialog::eventFilter(watched, event);
}

void AccessCodeDialog::done(int result) {
  // A pending edit that fails to post keeps the dialog open before the switch is read.
  if (!grid_->postPending()) return;
  controller_.enforcement = enforcement_->checkedId() == 1 ? 1 : 0;
  // When the controller refuses, the dialog stays open, and the switch value is already stored in
  // the controller.
  if (!controller_.close()) return;
  QDialog::done(result);
}

void RunAccessCodes(session::Session& s, Ask& ask, QWidget* parent) {
  master::TBumonM3 controller(s, ask);
  AccessCodeDialog dialog(controller, parent);
  dialog.exec();
}

}  // namespace y5::app
