/*
 * Declares the inventory dialog, which keeps the inventory controller and the Ask by reference, so
 * both must outlive it. It also keeps pointers to its grid, the row-height and first-page edits,
 * the three radio groups and the print button. The accessors hand these widgets out as they are,
 * and `RunInventory` opens the dialog from the statements screen.
 */
#pragma once

#include <QDialog>

#include "statements/inventory.h"
#include "ui/qt_ask.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace y5::ui {
class DataGrid;
}  // namespace y5::ui

namespace y5::app {

class RecordNavigator;

// `Tzaisan` ("財産目録"): the inventory's lines with the user's notes, the print options and the
// spreadsheet copy.
class InventoryDialog : public QDialog {
  Q_OBJECT
 public:
  // `controller` and `ask` are stored as references, not copied, so the caller keeps them alive
  // for the dialog's whole life.
  InventoryDialog(statements::InventoryScreen& controller, Ask& ask, QWidget* parent = nullptr);

  ui::DataGrid* grid() const { return grid_; }
  QLineEdit* rowHeight() const { return rowHeight_; }
  QButtonGroup* pageNumbers() const { return pageNumbers_; }
  QLineEdit* firstPage() const { return firstPage_; }
  QButtonGroup* zeroWithNotes() const { return zeroWithNotes_; }
  QButtonGroup* notes() const { return notes_; }
  QPushButton* printButton() const { return print_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Overrides `QDialog::done`, which accept, reject and closing the window all pass through.
  void done(int result) override;

 private:
  void takeOptions();

  statements::InventoryScreen& controller_;
  Ask& ask_;
  ui::DataGrid* grid_;
  QLineEdit* rowHeight_;
  QButtonGroup* pageNumbers_;
  QLabel* firstPageLabel_;
  QLineEdit* firstPage_;
  QButtonGroup* zeroWithNotes_;
  QButtonGroup* notes_;
  QPushButton* print_;
};

// "財産目録印刷" of the statements screen.
void RunInventory(session::Session& s, QWidget* parent);

}  // namespace y5::app
