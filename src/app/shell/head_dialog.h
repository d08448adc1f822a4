#pragma once

#include <QDialog>
#include <array>

#include "shell/header_settings.h"

class QButtonGroup;
class QLineEdit;

namespace y5::ui {
class DateEdit;
}

namespace y5::app {

// `Thead` ("初期設定１"): the fiscal start, seal labels, display and tax modes, the cash-book
// button and the passwords. Closing the screen stores it; a refused value keeps it open.
class HeadDialog : public QDialog {
  Q_OBJECT
 public:
  HeadDialog(shell::HeadSettingsController& controller, QWidget* parent = nullptr);

  ui::DateEdit* fiscalStartBox() const { return fiscalStart_; }
  QLineEdit* sealBox(int i) const { return seals_.at(static_cast<std::size_t>(i)); }
  QButtonGroup* dateModeGroup() const { return dateMode_; }
  QButtonGroup* taxMethodGroup() const { return taxMethod_; }
  QButtonGroup* cashButtonGroup() const { return cashButton_; }
  QLineEdit* userPasswordBox() const { return userPassword_; }
  QLineEdit* viewPasswordBox() const { return viewPassword_; }

  // Stores the form; false when a value is refused (the message has been shown).
  bool store();

 signals:
  // A double click on the caption-less label: the access-code screen.
  void accessCodesRequested();

 public:
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  shell::HeadSettingsController& controller_;
  ui::DateEdit* fiscalStart_;
  std::array<QLineEdit*, 5> seals_{};
  QButtonGroup* dateMode_;
  QButtonGroup* taxMethod_;
  QButtonGroup* cashButton_;
  QLineEdit* userPassword_;
  QLineEdit* viewPassword_;
  QWidget* label11_;
};

}  // namespace y5::app
