/*
 * Declares the division import/export dialog. It keeps the DivisionExchangeController by
 * reference, so the controller must outlive the dialog. Accessors expose the grid, the folder box
 * and both buttons. done is overridden so every way of closing ends the controller's session.
 */
#pragma once

#include <QDialog>

#include "datafolder/division_exchange.h"

class QLineEdit;
class QPushButton;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// "部門データの入力・出力" `TBumonInOut`: a thin form over DivisionExchangeController.
class DivisionExchangeDialog : public QDialog {
  Q_OBJECT
 public:
  DivisionExchangeDialog(datafolder::DivisionExchangeController& controller, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  QLineEdit* folderBox() const { return folder_; }
  QPushButton* exportButton() const { return export_; }
  QPushButton* importButton() const { return import_; }

  void done(int result) override;

 private:
  void browse();
  void run(bool exporting);

  datafolder::DivisionExchangeController& controller_;
  ui::DataGrid* grid_;
  QLineEdit* folder_;
  QPushButton* export_;
  QPushButton* import_;
};

}  // namespace y5::app
