#pragma once

#include <QDialog>

#include "shell/header_settings.h"

class QLineEdit;

namespace y5::app {

// `TSetUphoujinmei` ("法人名登録"): no close button and no cancel: a name must be given.
class CorporationNameDialog : public QDialog {
  Q_OBJECT
 public:
  CorporationNameDialog(shell::CorporationNameController& controller, QWidget* parent = nullptr);
  QLineEdit* nameBox() const { return box_; }

 public:
  void accept() override;
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  shell::CorporationNameController& controller_;
  QLineEdit* box_;
};

}  // namespace y5::app
