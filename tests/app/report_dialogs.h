#pragma once

#include <QDialog>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "ui/data_grid.h"

namespace y5::app {

// Answers the modal dialogs as they open: each one seen is recorded by its name and handed to
// `act`, which closes it.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::function<void(QDialog*)> act);
  std::vector<std::string> seen;

 private:
  std::function<void(QDialog*)> act_;
  QTimer timer_;
};

// The files the program hands to the desktop to open.
class OpenedFiles : public QObject {
  Q_OBJECT
 public:
  OpenedFiles();
  ~OpenedFiles() override;
  std::vector<std::string> paths;
 public slots:
  void open(const QUrl& url);
};

// A cell of a report grid as shown, and the row of an account code ("-1" when none).
std::string cell(ui::DataGrid* g, int row, int column, int role = Qt::DisplayRole);
int rowOf(ui::DataGrid* g, const std::string& code);

}  // namespace y5::app
