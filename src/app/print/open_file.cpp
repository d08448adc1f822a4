/*
 * Turns a local path into a file URL and returns what QDesktopServices::openUrl reports.
 */
#include "print/open_file.h"

#include <QDesktopServices>
#include <QUrl>

namespace y5::print {

bool OpenWithDesktop(const std::filesystem::path& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

}  // namespace y5::print
