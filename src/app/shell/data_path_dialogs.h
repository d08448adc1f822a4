/*
 * Declares the dialog that sets the data path and the dialog that picks from recorded paths. Each
 * holds a reference to a controller that must outlive it, and exposes its main widget to callers.
 */
#pragma once

#include <QDialog>

#include "shell/data_folders.h"

class QLineEdit;
class QLabel;

namespace y5::ui {
class DataGrid;
}

namespace y5::app {

// `TDataPath` ("データパス名の設定"): left only through a successful "OK".
class DataPathDialog : public QDialog {
  Q_OBJECT
 public:
  DataPathDialog(shell::DataPathController& controller, QWidget* parent = nullptr);
  QLineEdit* pathBox() const { return box_; }

 public:
  void accept() override;
  // An empty reject makes Escape do nothing. Together with the ignored closeEvent, the dialog can
  // be left only through accept.
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void browse();
  shell::DataPathController& controller_;
  QLineEdit* box_;
};

// `TPathRec` ("データパス名の記録").
class PathRegistryDialog : public QDialog {
  Q_OBJECT
 public:
  PathRegistryDialog(shell::PathRegistryController& controller, QWidget* parent = nullptr);
  ui::DataGrid* grid() const { return grid_; }

 public:
  // Overridden so that every way of closing the dialog stores a pending grid edit first.
  void done(int result) override;

 private:
  void syncCursor();
  shell::PathRegistryController& controller_;
  ui::DataGrid* grid_;
};

}  // namespace y5::app
