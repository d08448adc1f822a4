#pragma once

#include <QDialog>

#include "master/allocation_ratios.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// `Tanbunsette`: the allocation ratio grid over its controller. Closing runs the check and stays
// open until every posting account totals 0 or 100.
class AllocationDialog : public QDialog {
  Q_OBJECT
 public:
  AllocationDialog(master::Tanbunsette& controller, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  QLineEdit* divisionBox() const { return division_; }
  QLabel* unlockLabel() const { return unlock_; }
  QPushButton* button(const QString& caption) const;

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void showCursorRow();
  QString chooseCsv(bool save);

  master::Tanbunsette& controller_;
  ui::DataGrid* grid_;
  QLineEdit* division_;
  QLabel* unlock_;
  std::vector<QPushButton*> buttons_;
};

}  // namespace y5::app
