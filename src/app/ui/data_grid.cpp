/*
 * Combines two classes. GridDelegate gives each cell a line edit filtered by the column's kind,
 * and turns Enter into commit, close and an enterPressed signal. DataGrid wraps a GridSource in a
 * GridModel it owns, and records in dirtyRow_ the last row the model reports as edited. That row
 * is posted to the source when the cursor leaves it, when Enter finds no next cell, or when
 * postPending is called. On refusal the message shows and the cursor is put back, with moving_
 * keeping that return move from posting again.
 */
#include "ui/data_grid.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

#include "print/open_file.h"
#include "report/sheet_export.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"

namespace y5::ui {

// ---- GridDelegate ----------------------------------------------------------------------------

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* model = qobject_cast<const GridModel*>(index.model());
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  // Without a GridModel the column is unknown, so the editor accepts any text.
  if (!model) return edit;
  const GridColumn& col =
      const_cast<GridModel*>(model)->source().columns().at(static_cast<std::size_t>(index.column()));
  if (col.maxLength > 0) edit->setMaxLength(col.maxLength);
  QString pattern;
  // The validator's pattern must match the whole text, so for Integer "-12" is accepted and "12a"
  // refused; Amount also accepts commas, as in "-1,200". Kinds not listed get no validator.
  switch (col.kind) {
    case CellKind::Integer:
      pattern = QStringLiteral("-?[0-9]*");
      break;
    case CellKind::Amount:
      pattern = QStringLiteral("-?[0-9,]*");
      break;
    case CellKind::Code:
      pattern = QStringLiteral("[0-9A-Za-z#]*");
      break;
    case CellKind::Date:
      pattern = QStringLiteral("[0-9MTSHRmtshr./\\-]*");
      break;
    default:
      break;
  }
  if (!pattern.isEmpty()) edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
  if (col.align == Align::Right) edit->setAlignment(Qt::AlignRight);
  // The delegate watches the editor's keys, so Enter is caught in eventFilter before the view sees
  // it.
  edit->installEventFilter(const_cast<GridDelegate*>(this));
  // A persistent index stays valid as rows move, so eventFilter can still name the edited cell.
  edit->setProperty("y5index", QVariant::fromValue(QPersistentModelIndex(index)));
  return edit;
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      auto* editor = qobject_cast<QWidget*>(object);
      QModelIndex index = object->property("y5index").value<QPersistentModelIndex>();
      // The text is written to the model before the editor closes and before the move, so the move
      // sees the edited value. Returning true keeps the view from also handling Enter.
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      emit enterPressed(index);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---- DataGrid --------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
  auto* delegate = new GridDelegate(this);
  setItemDelegate(delegate);
  connect(delegate, &GridDelegate::enterPressed, this, [this](const QModelIndex& index) {
    // The zero-delay timer runs the move after the current key event returns, once the editor has
    // finished closing.
    QTimer::singleShot(0, this, [this, index] { moveAfterEnter(index); });
  });
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")));
  // Columns are sized to what the first rows hold: enough to see, without reading a whole year.
  horizontalHeader()->setResizeContentsPrecision(200);
  connect(this, &DataGrid::refused, this, &DataGrid::showRefusal);
}

// The view is detached before model_ is destroyed with the members, so the QTableView base never
// refers to a deleted model.
DataGrid::~DataGrid() { setModel(nullptr); }

void DataGrid::setSource(GridSource* source) {
  // The old model is detached before being freed. Its unposted row is dropped, not posted.
  setModel(nullptr);
  model_.reset();
  source_ = source;
  dirtyRow_ = -1;
  if (!source) return;
  model_ = std::make_unique<GridModel>(*source);
  model_->setFixedColumns(fixedColumns_);
  setModel(model_.get());
  connect(model_.get(), &GridModel::refused, this, &DataGrid::refused);
  connect(model_.get(), &GridModel::edited, this, [this](int row) { dirtyRow_ = row; });
  // After a reset the old row numbers mean nothing, so the pending row is forgotten.
  connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
    dirtyRow_ = -1;
    widenToContents();
  });
  applyWidths();
}

void DataGrid::setFixedColumns(int n) {
  fixedColumns_ = n;
  if (model_) model_->setFixedColumns(n);
  viewport()->update();
}

// Only called after setSource checked for a non-null source. For example, with a 7-pixel digit and
// a width of 10, the column is 7 × 10 + 10 = 80 pixels. A width of 0 or 1 counts as 2, giving 24.
void DataGrid::applyWidths() {
  // The source's width in characters, widened to the heading and to what the rows hold, so that
  // no heading ("特別養護老人ホーム") or figure is clipped.
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const auto& cols = source_->columns();
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const int c = static_cast<int>(i);
    const int width = digit * std::max(cols[i].width, 2) + 10;
    setColumnWidth(c, std::max({width, horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c)}));
  }
}

void DataGrid::widenToContents() {
  if (!source_) return;
  for (int c = 0; c < model_->columnCount(); ++c) {
    const int needed = std::max(horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c));
    if (needed > columnWidth(c)) setColumnWidth(c, needed);
  }
}

void DataGrid::fitRows(int rows) {
  const int rowHeight = verticalHeader()->defaultSectionSize();
  // For example, 10 rows of 20 pixels under a 24-pixel heading need 228 pixels.
  setMinimumHeight(rowHeight * rows + horizontalHeader()->sizeHint().height() + 4);
  int width = verticalHeader()->isHidden() ? 0 : verticalHeader()->sizeHint().width();
  for (int c = 0; model() && c < model()->columnCount(); ++c) width += columnWidth(c);
  setMinimumWidth(width + verticalScrollBar()->sizeHint().width() + 8);
}

bool DataGrid::postPending() {
  // An open editor's text is committed first, so the row being posted includes it.
  if (state() == QAbstractItemView::EditingState) {
    if (QWidget* editor = indexWidget(currentIndex()); editor) commitData(editor);
    closePersistentEditor(currentIndex());
  }
  if (!source_ || dirtyRow_ < 0) return true;
  // postRow returns an empty string when it accepts the row, or the message to show.
  std::string message = source_->postRow(dirtyRow_);
  if (!message.empty()) {
    const int row = dirtyRow_;
    showRefusal(qs(message));
    moving_ = true;
    // With no current cell the column is -1, so it is clamped to 0.
    setCurrentIndex(model_->index(row, std::max(0, currentIndex().column())));
    moving_ = false;
    return false;
  }
  dirtyRow_ = -1;
  return true;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // A move within the same row, or a move made while returning the cursor, posts nothing.
  if (moving_ || !source_ || dirtyRow_ < 0 || !previous.isValid() || current.row() == previous.row()) return;
  const int row = dirtyRow_;
  std::string message = source_->postRow(row);
  if (message.empty()) {
    dirtyRow_ = -1;
    return;
  }
  // The row stays: back to where the user was, after the message.
  QTimer::singleShot(0, this, [this, row, col = previous.column(), m = qs(message)] {
    showRefusal(m);
    moving_ = true;
    setCurrentIndex(model_->index(row, col));
    moving_ = false;
  });
}

void DataGrid::moveAfterEnter(const QModelIndex& from) {
  if (!source_ || !from.isValid()) return;
  auto next = source_->nextOnEnter(from.row(), from.column());
  // When the source names no next cell, Enter ends the row by posting it.
  if (!next) {
    postPending();
    return;
  }
  QModelIndex target = model_->index(next->row, next->column);
  setCurrentIndex(target);
  // The editor opens only if the cursor really landed on the target and that cell is editable.
  if (currentIndex() == target && (model_->flags(target) & Qt::ItemIsEditable)) edit(target);
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
  if (!source_) return QTableView::keyPressEvent(event);
  const QModelIndex cur = currentIndex();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      moveAfterEnter(cur);
      return;
    case Qt::Key_Escape:
      // Escape first undoes the row's edits. With nothing pending it falls through to the view.
      if (dirtyRow_ >= 0) {
        source_->cancelRow(dirtyRow_);
        dirtyRow_ = -1;
        return;
      }
      break;
    case Qt::Key_Insert:
      if (source_->canInsertRows()) {
        // A refused pending row stops the insert. The new row goes at the cursor, or at the end
        // when there is no current cell.
        if (!postPending()) return;
        std::string m = source_->insertRow(cur.isValid() ? cur.row() : source_->rowCount());
        if (!m.empty()) showRefusal(qs(m));
        return;
      }
      break;
    case Qt::Key_Delete:
      // Only Ctrl+Delete removes a row. Plain Delete is left to the view.
      if ((event->modifiers() & Qt::ControlModifier) && source_->canDeleteRows() && cur.isValid()) {
        std::string m = source_->deleteRow(cur.row());
        if (!m.empty()) showRefusal(qs(m));
        return;
      }
      break;
    default:
      break;
  }
  QTableView::keyPressEvent(event);
}

void DataGrid::showRefusal(const QString& message) { QtAsk(this).warn(ss(message)); }

void DataGrid::exportTo(const QString& path, const QString& sheetName, std::vector<std::string> heading) {
  if (!source_) return;
  report::Sheet sheet;
  sheet.name = report::SafeSheetName(ss(sheetName));
  sheet.heading = std::move(heading);
  std::vector<std::string> names;
  const auto& cols = source_->columns();
  for (std::size_t i = 0; i < cols.size(); ++i) {
    report::SheetKind kind = cols[i].kind == CellKind::Amount    ? report::SheetKind::Amount
                             : cols[i].kind == CellKind::Integer ? report::SheetKind::Number
                                                                 : report::SheetKind::Text;
    // Fields are named by column position, such as "c0" and "c1", and feed the same order to both
    // writers.
    std::string field = "c" + std::to_string(i);
    sheet.columns.push_back({cols[i].caption, field, kind, static_cast<double>(cols[i].width)});
    names.push_back(field);
  }
  // One pass over the source's rows: a source over a long query reads it once instead of being
  // asked cell by cell, a page query at a time.
  const report::RowFeed feed = [this, &cols](const std::function<void(const report::Row&)>& put) {
    report::Row row;
    source_->forEachRowCells([&](int, const GridSource::RowCells& cells) {
      // Each row starts from empty values, so an empty cell stays empty in the file.
      row.assign(cols.size(), report::Value{});
      for (std::size_t c = 0; c < cols.size(); ++c) {
        std::string t = cells(static_cast<int>(c));
        if (t.empty()) continue;
        // Commas are stripped before parsing, so "1,234" becomes "1234". Amount columns keep the
        // Money value and Integer columns its whole yen. Text that does not parse is written as
        // text.
        if (cols[c].kind == CellKind::Amount || cols[c].kind == CellKind::Integer) {
          std::string digits;
          for (char ch : t) {
            if (ch != ',') digits += ch;
          }
          if (auto m = Money::parse(digits)) {
            if (cols[c].kind == CellKind::Amount) {
              row[c] = *m;
            } else {
              row[c] = m->wholeYen();
            }
            continue;
          }
        }
        row[c] = std::move(t);
      }
      put(row);
    });
  };
  const report::Fields fields(names);
  // The extension is matched case-insensitively, so "A.CSV" is written as CSV. Any other name is
  // written as .xlsx.
  if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
    report::WriteCsv(sheet, fields, feed, ss(path));
  } else {
    report::WriteXlsx(sheet, fields, feed, ss(path));
  }
}

void DataGrid::contextMenuEvent(QContextMenuEvent* event) {
  if (!source_) return;
  QMenu menu(this);
  QAction* xlsx = menu.addAction(QStringLiteral("エクセルにコピー"));
  QAction* csv = menu.addAction(QStringLiteral("CSVファイルにコピー"));
  QAction* chosen = menu.exec(event->globalPos());
  if (!chosen) return;
  // The chosen action decides the suggested file name, the filter and whether the file is opened
  // afterwards.
  const bool asCsv = chosen == csv;
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QString path = QFileDialog::getSaveFileName(
      this, chosen->text(), docs + (asCsv ? QStringLiteral("/grid.csv") : QStringLiteral("/grid.xlsx")),
      asCsv ? QStringLiteral("CSV (*.csv)") : QStringLiteral("Excel (*.xlsx)"));
  if (path.isEmpty()) return;
  try {
    exportTo(path, window()->windowTitle());
    // Only a spreadsheet is opened after writing. A failure in writing or opening is shown as an
    // error.
    if (!asCsv) print::OpenWithDesktop(ss(path));
  } catch (const std::exception& e) {
    QtAsk(this).error(e.what());
  }
  (void)xlsx;
}

}  // namespace y5::ui
