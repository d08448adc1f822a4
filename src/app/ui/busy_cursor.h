#pragma once

#include <QApplication>
#include <QCursor>

namespace y5::ui {

// The hourglass over long work: shown at once (the window repaints before the work starts) and
// removed however the scope ends.
class BusyCursor {
 public:
  BusyCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QApplication::processEvents();
  }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace y5::ui
