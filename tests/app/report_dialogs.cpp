/*
 * Helpers for GUI tests: ModalWatcher answers modal dialogs as they appear, OpenedFiles collects
 * file URLs handed to the desktop instead of opening them, and cell and rowOf read a report grid's
 * model.
 */
#include "report_dialogs.h"

#include <QApplication>
#include <QDesktopServices>

namespace y5::app {

ModalWatcher::ModalWatcher(std::function<void(QDialog*)> act) : act_(std::move(act)) {
  timer_.setInterval(20);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // The property marks each dialog, so one that stays active across many 20 ms ticks is recorded
    // and acted on once; act is deferred with w as context, so it is dropped if w is destroyed
    // first.
    auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!w || w->property("seenByWatcher").toBool()) return;
    w->setProperty("seenByWatcher", true);
    seen.push_back(w->objectName().toStdString());
    QTimer::singleShot(0, w, [this, w] { act_(w); });
  });
  timer_.start();
}

OpenedFiles::OpenedFiles() {
  // Routes file URLs passed to QDesktopServices::openUrl to this object's open slot until the
  // destructor unsets it.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}
OpenedFiles::~OpenedFiles() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}
void OpenedFiles::open(const QUrl& url) {
  paths.push_back(url.toLocalFile().toStdString());
}

std::string cell(ui::DataGrid* g, int row, int column, int role) {
  return g->model()->data(g->model()->index(row, column), role).toString().toStdString();
}

int rowOf(ui::DataGrid* g, const std::string& code) {
  for (int r = 0; r < g->model()->rowCount(); ++r) {
    // Matches the display text of column 0; the first matching row wins.
    if (cell(g, r, 0) == code) return r;
  }
  return -1;
}

}  // namespace y5::app
