/*
 * Password prompt shown at login. The box starts with the controller's default password, selected
 * so typing replaces it. OK stores the controller's login result in outcome_ and then closes as
 * accepted, so the caller reads outcome after exec.
 */
#include "shell/login_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/messages.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

LoginDialog::LoginDialog(shell::LoginController& login, QWidget* parent) : QDialog(parent), login_(login) {
  setWindowTitle(qs(shell::msg::kLoginCaption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(qs(shell::msg::kLoginPrompt)));
  layout->addWidget(new QLabel(qs(login.hint())));
  box_ = new QLineEdit(qs(login.defaultPassword()));
  box_->setObjectName(QStringLiteral("password"));
  box_->setEchoMode(QLineEdit::Password);
  // Five characters, the longer of the two password lengths used on the settings screen.
  box_->setMaxLength(5);
  box_->selectAll();
  layout->addWidget(box_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &LoginDialog::accept);
  layout->addWidget(buttons);
  box_->setFocus();
}

void LoginDialog::accept() {
  outcome_ = login_.login(ui::ss(box_->text()));
  // The dialog closes as accepted even for a wrong password; the caller must check outcome.
  QDialog::accept();
}

}  // namespace y5::app
