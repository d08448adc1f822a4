#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "report/sheet_export.h"

class QWidget;

namespace y5::ui {

// "エクセル出力" of every screen: the desktop's save dialog proposes the documents folder and a
// name that says what the sheet holds (screen, division, period); `write` writes the sheet to the
// chosen file, which then opens in the desktop's spreadsheet program. Returns the file written;
// empty when the user cancelled or the file could not be written (the message shown).
QString SaveSheetAs(QWidget* parent, const report::SheetHeading& heading,
                    const std::function<void(const std::filesystem::path&)>& write);

class DataGrid;
// The same for a screen's grid: the sheet `sheet` of the chosen file holds the heading's lines and
// the grid's rows as it shows them.
QString SaveGridAs(QWidget* parent, DataGrid& grid, const report::SheetHeading& heading,
                   const QString& sheet);

}  // namespace y5::ui
