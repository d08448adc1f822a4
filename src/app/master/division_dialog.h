#pragma once

#include <QDialog>

#include "master/division_registry.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// `TBumonM` ("経理区分登録"): the division names and classes, the template chart of a new data
// folder, and the move, insert and delete of divisions. Accepted when the chart step ran.
class DivisionDialog : public QDialog {
  Q_OBJECT
 public:
  DivisionDialog(master::TBumonM& controller, QWidget* parent = nullptr);

  master::TBumonM& controller() { return controller_; }
  ui::DataGrid* grid() const { return grid_; }
  QButtonGroup* templateGroup() const { return templates_; }
  QGroupBox* templateBox() const { return templateBox_; }
  QLineEdit* bum1() const { return bum1_; }
  QLineEdit* bum2() const { return bum2_; }
  // Controls by their names on the screen ("Button1".."Button6", "BitBtn1").
  QPushButton* button(const QString& name) const;
  QLabel* label2() const { return label2_; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* makeButton(const QString& name, const QString& caption);
  void execute();
  void move();
  void insert();
  void remove();
  void editTemplate();
  void afterMove(bool moved);

  master::TBumonM& controller_;
  ui::DataGrid* grid_ = nullptr;
  QButtonGroup* templates_ = nullptr;
  QGroupBox* templateBox_ = nullptr;
  QLineEdit* bum1_ = nullptr;
  QLineEdit* bum2_ = nullptr;
  QLabel* label2_ = nullptr;
};

// Opens "経理区分登録" modally; true when the chart step ran (the main window then runs Init and
// opens "勘定科目設定").
bool RunDivisionRegistry(session::Session& s, Ask& ask, QWidget* parent);

}  // namespace y5::app
