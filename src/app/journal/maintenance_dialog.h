#pragma once

#include <QDialog>
#include <QString>

#include "core/ask.h"
#include "journal/entry_dialogs.h"
#include "journal/input_work2.h"
#include "session/session.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace y5::app {

// `TInput_Work2` ("補助作業"): the maintenance window of the transfer-voucher screen. The fields go
// to the controller before a command runs; a command that closes the window closes it.
class MaintenanceDialog : public QDialog {
  Q_OBJECT
 public:
  MaintenanceDialog(session::Session& s, journal::TInput_Work2& controller, Ask& ask,
                    QWidget* parent = nullptr);

  // Buttons by caption (the hidden CSV voucher import included).
  QPushButton* button(const QString& caption) const;
  QButtonGroup* numberingGroup() const { return numbering_; }
  QButtonGroup* scopeGroup() const { return scope_; }
  QButtonGroup* taxActionGroup() const { return taxAction_; }
  QLineEdit* deleteFrom() const { return deleteFrom_; }
  QLineEdit* deleteTo() const { return deleteTo_; }
  QLineEdit* accountField() const { return account_; }
  QLabel* accountName() const { return accountName_; }
  QLineEdit* taxFrom() const { return taxFrom_; }
  QLineEdit* taxTo() const { return taxTo_; }
  QLineEdit* taxLo() const { return taxLo_; }
  QLineEdit* taxHi() const { return taxHi_; }
  QLineEdit* replaceFrom() const { return replaceFrom_; }
  QLineEdit* replaceTo() const { return replaceTo_; }
  // The blank label whose double click shows or hides the CSV voucher import button.
  QLabel* blankLabel() const { return blank_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void take();  // the fields into the controller
  void run(journal::TInput_Work2::After (journal::TInput_Work2::*command)());

  session::Session& s_;
  journal::TInput_Work2& controller_;
  Ask& ask_;
  QButtonGroup* numbering_ = nullptr;
  QButtonGroup* scope_ = nullptr;
  QButtonGroup* taxAction_ = nullptr;
  QLineEdit* deleteFrom_ = nullptr;
  QLineEdit* deleteTo_ = nullptr;
  QLineEdit* account_ = nullptr;
  QLabel* accountName_ = nullptr;
  QLineEdit* taxFrom_ = nullptr;
  QLineEdit* taxTo_ = nullptr;
  QLineEdit* taxLo_ = nullptr;
  QLineEdit* taxHi_ = nullptr;
  QLineEdit* replaceFrom_ = nullptr;
  QLineEdit* replaceTo_ = nullptr;
  QLabel* blank_ = nullptr;
  QPushButton* csvVouchers_ = nullptr;
};

// Opens the window modally over the entry screen. True when a command changed the vouchers.
bool RunMaintenance(session::Session& s, Ask& ask, journal::EntryDialogs& dialogs, QWidget* parent);

}  // namespace y5::app
