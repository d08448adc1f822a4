/*
 * Dialog that demands a corporation name. OK passes the text to the controller's ok and closes
 * only when ok returns true; the window's close request is ignored, and the empty reject makes
 * Escape do nothing too.
 */
#include "shell/corporation_name_dialog.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/messages.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

CorporationNameDialog::CorporationNameDialog(shell::CorporationNameController& controller, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), controller_(controller) {
  setWindowTitle(qs(shell::msg::kCorporationNameCaption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  box_ = new QLineEdit;
  box_->setObjectName(QStringLiteral("name"));
  // Made wide enough for a long sample name in the box's own font.
  box_->setMinimumWidth(box_->fontMetrics().horizontalAdvance(QStringLiteral("社会福祉法人○○○○○○○○会")));
  form->addRow(QStringLiteral("法人名"), box_);
  form->addRow(QStringLiteral("例）"), new QLabel(qs(shell::CorporationNameController::kExample)));
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &CorporationNameDialog::accept);
  layout->addWidget(buttons);
  box_->setFocus();
}

void CorporationNameDialog::accept() {
  // On refusal the dialog stays open with the typed text unchanged.
  if (controller_.ok(ui::ss(box_->text()))) QDialog::accept();
}

// Ignoring the event keeps the window open when the user tries to close it from the title bar or
// the system.
void CorporationNameDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace y5::app
