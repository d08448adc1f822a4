#pragma once

#include <QDialog>

#include "consolidation/theigou.h"

class QLineEdit;
class QPushButton;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// `Theigou`: the divisions the consolidated total sums, their kinds and hidden marks, and the
// total's name.
class TheigouDialog : public QDialog {
  Q_OBJECT
 public:
  TheigouDialog(consolidation::Theigou& controller, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  QLineEdit* nameEdit() const { return name_; }
  QPushButton* okButton() const { return ok_; }

  void accept() override;

 private:
  consolidation::Theigou& controller_;
  ui::DataGrid* grid_;
  QLineEdit* name_;
  QPushButton* ok_;
};

}  // namespace y5::app
