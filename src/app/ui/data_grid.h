#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>

#include "core/grid.h"
#include "ui/grid_model.h"

namespace y5::ui {

// The editable grid of the screens: columns, colours and read-only cells come from the engine's
// GridSource; Enter moves where the source says; a row whose cells were edited is checked by the
// source when the cursor leaves it (the screen's message shows and the cursor stays); Escape
// undoes the row's edits; Insert adds a row and Ctrl+Delete removes one where the source allows;
// the context menu copies the whole grid to a spreadsheet (.xlsx) or a CSV file.
class DataGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  void setSource(GridSource* source);
  GridSource* source() const { return source_; }
  GridModel* gridModel() const { return model_.get(); }
  // Number of leading columns that are fixed: drawn in the headings' colour.
  void setFixedColumns(int n);

  bool editing() const { return state() == QAbstractItemView::EditingState; }
  // Asks for room to show `rows` rows and every column without scrolling.
  void fitRows(int rows);
  // Checks the row being edited, as leaving it would; false (message shown) when refused. Screens
  // call it before their own actions (closing, saving).
  bool postPending();
  // Writes the whole grid (as shown) to a file: .xlsx or .csv by the extension; a spreadsheet
  // starts with the heading lines when given.
  void exportTo(const QString& path, const QString& sheetName, std::vector<std::string> heading = {});

 signals:
  void refused(const QString& message);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void moveAfterEnter(const QModelIndex& from);
  void showRefusal(const QString& message);
  void applyWidths();
  // After new rows: a column narrower than its heading or contents is widened (never narrowed).
  void widenToContents();

  GridSource* source_ = nullptr;
  std::unique_ptr<GridModel> model_;
  int dirtyRow_ = -1;
  int fixedColumns_ = 0;
  bool moving_ = false;
};

// Edit boxes of the grid's cells by the column's kind.
class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool eventFilter(QObject* editor, QEvent* event) override;

 signals:
  void enterPressed(const QModelIndex& index);
};

}  // namespace y5::ui
