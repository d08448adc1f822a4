/*
 * Writes a sheet to an .xlsx file chosen in the desktop's save dialog. A name from the heading is
 * proposed in the documents folder, `write` produces the file under a busy cursor, and the file is
 * then handed to the desktop to open. SaveGridAs passes a writer that exports a DataGrid under the
 * heading's lines.
 */
#include "ui/sheet_file.h"

#include <fmt/format.h>

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "master/messages.h"
#include "print/open_file.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"

namespace y5::ui {

QString SaveSheetAs(QWidget* parent, const report::SheetHeading& heading,
                    const std::function<void(const std::filesystem::path&)>& write) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder when the documents location is unknown or missing.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  const QString proposed = QDir(folder).filePath(qs(heading.fileName()));
  QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("エクセル出力"), proposed,
                                              QStringLiteral("Excel (*.xlsx)"));
  if (path.isEmpty()) return {};
  // Adds the extension when it was not typed; for example, "試算表" becomes "試算表.xlsx". An existing
  // ".XLSX" is kept.
  if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
  const std::filesystem::path file(ss(path));
  try {
    // Any exception from `write` is shown as an error and gives an empty result.
    BusyCursor busy;
    write(file);
  } catch (const std::exception& e) {
    QtAsk(parent).error(e.what());
    return {};
  }
  // The file's path is reported only when the desktop could not open the file.
  if (!print::OpenWithDesktop(file))
    QtAsk(parent).info(fmt::format(fmt::runtime(master::kMsgSheetWritten), file.string()));
  return path;
}

QString SaveGridAs(QWidget* parent, DataGrid& grid, const report::SheetHeading& heading,
                   const QString& sheet) {
  // Capturing by reference is enough: `write` runs before SaveSheetAs returns.
  return SaveSheetAs(parent, heading, [&](const std::filesystem::path& path) {
    grid.exportTo(qs(path.string()), sheet, heading.lines());
  });
}

}  // namespace y5::ui
