/*
 * Declares the login password prompt. outcome stays Wrong unless OK was pressed, because only
 * accept sets it.
 */
#pragma once

#include <QDialog>

#include "shell/login.h"

class QLineEdit;

namespace y5::app {

// `TPW` ("ユーザーパスワード入力").
class LoginDialog : public QDialog {
  Q_OBJECT
 public:
  LoginDialog(shell::LoginController& login, QWidget* parent = nullptr);
  shell::LoginOutcome outcome() const { return outcome_; }
  QLineEdit* passwordBox() const { return box_; }

 public:
  void accept() override;

 private:
  shell::LoginController& login_;
  QLineEdit* box_;
  // Also the result when the dialog is cancelled.
  shell::LoginOutcome outcome_ = shell::LoginOutcome::Wrong;
};

}  // namespace y5::app
