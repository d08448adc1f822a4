#pragma once

#include <QDialog>

#include "statements/grant_lists.h"
#include "ui/qt_ask.h"

class QButtonGroup;
class QPushButton;

namespace y5::app {

// `TKmeisai` ("付属明細表(一部)"): the choice of the donation or the subsidy list of the
// consolidated total, the warning and the instructions, "実　　行".
class GrantListsDialog : public QDialog {
  Q_OBJECT
 public:
  GrantListsDialog(statements::GrantListsScreen& controller, QWidget* parent = nullptr);
  QButtonGroup* kindGroup() const { return kind_; }
  QPushButton* executeButton() const { return execute_; }

 private:
  statements::GrantListsScreen& controller_;
  QButtonGroup* kind_;
  QPushButton* execute_;
};

// "付属明細表(一部)" of the statements screen (division 0 only).
void RunGrantLists(session::Session& s, QWidget* parent);

}  // namespace y5::app
