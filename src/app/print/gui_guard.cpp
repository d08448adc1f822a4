/*
 * Creates a QGuiApplication the first time one is needed and none exists; it is never deleted, so
 * it lasts until the process exits.
 */
#include "print/gui_guard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>

namespace y5::print {

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  // A platform already chosen in QT_QPA_PLATFORM is respected. offscreen is forced only when that
  // is unset and neither display variable is set.
  if (!std::getenv("QT_QPA_PLATFORM") && !hasDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept static because QGuiApplication keeps references to argc and argv for as long as it
  // exists.
  static int argc = 1;
  static char name[] = "y5";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace y5::print
