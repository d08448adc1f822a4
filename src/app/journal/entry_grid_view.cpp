#include "journal/entry_grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include "ui/grid_model.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"

namespace y5::app {

using journal::Field;
using journal::Focus;
using journal::Place;
using journal::TInput3;

namespace {

int col(Field f) {
  return static_cast<int>(f);
}
Field fieldOf(int column) {
  return static_cast<Field>(column);
}
bool isAmount(Field f) {
  return f == Field::LAmount || f == Field::RAmount;
}
bool isTaxField(Field f) {
  return f == Field::LTax || f == Field::LTaxLabel || f == Field::RTax || f == Field::RTaxLabel;
}

// The entry grid's model: read-only name and label cells drawn on a quiet tint, so the typed fields
// stand out.
class EntryModel : public ui::GridModel {
 public:
  explicit EntryModel(const GridSource& lines, GridSource& source) : GridModel(source), lines_(lines) {}
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::BackgroundRole && index.isValid() && index.column() > 0 &&
        lines_.readOnly(index.row(), index.column()))
      return QBrush(QColor(0xF3, 0xF5, 0xF8));
    return GridModel::data(index, role);
  }

 private:
  const GridSource& lines_;
};

// Display widths in half-width characters: the line number, codes, names, amounts, tax, texts.
constexpr int kWidths[journal::kFieldCount] = {3, 6, 13, 4, 10, 11, 3, 7, 6, 13, 4, 10, 11, 3, 7, 20, 16};

}  // namespace

// ---- EntryDelegate ----------------------------------------------------------------------------

QWidget* EntryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  // The cell being typed stands out from the grid: a strong frame on a light ground.
  edit->setStyleSheet(
      QStringLiteral("QLineEdit { border: 2px solid #1565C0; background: #FFFDE7; padding: 0 2px; }"));
  const Field f = fieldOf(index.column());
  switch (f) {
    case Field::LCode:
    case Field::RCode:
      edit->setMaxLength(5);
      edit->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z#]*")), edit));
      break;
    case Field::LSub:
    case Field::RSub:
      edit->setMaxLength(3);
      edit->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), edit));
      break;
    case Field::LTax:
    case Field::RTax:
      edit->setMaxLength(2);
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      break;
    case Field::LAmount:
    case Field::RAmount:
      edit->setMaxLength(15);
      edit->setAlignment(Qt::AlignRight);
      break;
    default:
      break;
  }
  edit->installEventFilter(const_cast<EntryDelegate*>(this));
  return edit;
}

bool EntryDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (edit && view_.editorKey(edit, static_cast<QKeyEvent*>(event))) return true;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---- EntryGridView ----------------------------------------------------------------------------

EntryGridView::EntryGridView(TInput3& screen, QWidget* parent) : QTableView(parent), screen_(screen) {
  model_ = std::make_unique<EntryModel>(screen_.grid(), screen_.grid());
  model_->setFixedColumns(1);
  setModel(model_.get());
  setItemDelegate(new EntryDelegate(*this));
  connect(model_.get(), &ui::GridModel::refused, this, [this](const QString& m) {
    if (committing_) {
      refusal_ = m;
    } else {
      // Typed text left by a click elsewhere: the field keeps its old value, the user is told.
      QTimer::singleShot(0, this, [this, m] { ui::QtAsk(this).warn(ui::ss(m)); });
    }
  });
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(true);
  setWordWrap(false);
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  for (int c = 0; c < journal::kFieldCount; ++c) setColumnWidth(c, digit * kWidths[c] + 10);
}

EntryGridView::~EntryGridView() {
  setModel(nullptr);
}

int EntryGridView::currentLine() const {
  return currentIndex().isValid() ? currentIndex().row() : 0;
}

Field EntryGridView::currentField() const {
  return currentIndex().isValid() ? fieldOf(currentIndex().column()) : Field::LCode;
}

void EntryGridView::refresh() {
  const QScopedValueRollback<bool> steering(steering_, true);
  const QModelIndex keep = currentIndex();
  screen_.grid().changed();
  if (keep.isValid()) {
    // Back to the same cell without opening its box: the caller decides where the cursor goes.
    const auto triggers = editTriggers();
    setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
    setCurrentIndex(model_->index(keep.row(), keep.column()));
    setEditTriggers(triggers);
  }
  if (onChanged) onChanged();
}

void EntryGridView::goTo(const Focus& focus) {
  const QModelIndex target = model_->index(focus.row, col(focus.field));
  if (!target.isValid()) return;
  const QScopedValueRollback<bool> steering(steering_, true);
  // After a box of the screen closed, the screen's window takes the keyboard back.
  if (!window()->isActiveWindow()) window()->activateWindow();
  setFocus();
  if (currentIndex() != target) {
    setCurrentIndex(target);  // opens the field's box
  } else if (state() != QAbstractItemView::EditingState && (model_->flags(target) & Qt::ItemIsEditable)) {
    edit(target);
  }
  scrollTo(target);
}

void EntryGridView::apply(const Focus& focus) {
  if (focus.place == Place::Grid) {
    goTo(focus);
  } else if (onLeave) {
    onLeave(focus);
  }
}

void EntryGridView::closeOpenEditor(bool commit) {
  if (state() != QAbstractItemView::EditingState) return;
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) return;
  if (commit) commitData(editor);
  closeEditor(editor, commit ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
}

bool EntryGridView::commitEditor() {
  if (state() != QAbstractItemView::EditingState) return true;
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) return true;
  // Read before the commit: the row's refresh puts the stored value back into the box.
  const auto* line = qobject_cast<QLineEdit*>(editor);
  const QString typed = line ? line->text() : QString();
  refusal_.clear();
  committing_ = true;
  commitData(editor);
  committing_ = false;
  if (!refusal_.isEmpty()) {
    const QString m = refusal_;
    refusal_.clear();
    // The message box is modal: while it is open the edit box loses the keyboard and the view
    // closes and deletes it. So the box is closed here first, and a new one opens on the same cell
    // afterwards with the refused text selected for typing again.
    const QModelIndex at = currentIndex();
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    QPointer<EntryGridView> self(this);
    ui::QtAsk(this).warn(ui::ss(m));
    if (self) reopen(at, typed);
    return false;
  }
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

void EntryGridView::reopen(const QModelIndex& at, const QString& typed) {
  if (!at.isValid()) return;
  if (!window()->isActiveWindow()) window()->activateWindow();
  setFocus();
  if (currentIndex() != at) setCurrentIndex(at);
  if (state() != QAbstractItemView::EditingState) edit(at);
  if (auto* line = qobject_cast<QLineEdit*>(indexWidget(at))) {
    line->setText(typed);
    line->selectAll();
  }
}

void EntryGridView::scrollHome() {
  horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

bool EntryGridView::editorKey(QLineEdit* editor, QKeyEvent* event) {
  return handleKey(event, editor);
}

bool EntryGridView::handleKey(QKeyEvent* event, QLineEdit* editor) {
  if (busy_ || !currentIndex().isValid()) return false;
  const int row = currentIndex().row();
  const Field field = fieldOf(currentIndex().column());
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // The controller's answer after a key: the lines are shown again and the cursor goes on. What
  // the field's text changed (totals, the notice line) shows before the key's rule runs, which may
  // open a picker.
  auto run = [this](auto&& action) {
    if (onChanged) onChanged();
    busy_ = true;
    Focus f = action();
    busy_ = false;
    refresh();
    apply(f);
  };
  int key = event->key();
  if (key == Qt::Key_Tab) key = Qt::Key_Right;
  if (key == Qt::Key_Backtab) key = Qt::Key_Left;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!commitEditor()) return true;
      run([&] { return screen_.enter(row, field); });
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (!commitEditor()) return true;
      run([&] {
        return screen_.arrow(row, field, key == Qt::Key_Up ? journal::Arrow::Up : journal::Arrow::Down, ctrl);
      });
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      // With Ctrl the cursor moves inside the text being typed.
      if (ctrl && editor) return false;
      if (!commitEditor()) return true;
      run([&] {
        return screen_.arrow(row, field, key == Qt::Key_Left ? journal::Arrow::Left : journal::Arrow::Right,
                             ctrl);
      });
      return true;
    case Qt::Key_Insert:
      if (!commitEditor()) return true;
      run([&] {
        screen_.insertLine(row);
        return screen_.focus();
      });
      return true;
    case Qt::Key_Delete:
      if (!ctrl) return false;
      closeOpenEditor(false);
      run([&] {
        screen_.deleteLine(row);
        return screen_.focus();
      });
      return true;
    case Qt::Key_F4:
      if (!isTaxField(field)) return false;
      if (!commitEditor()) return true;
      run([&] { return screen_.pickTaxCategory(row, field == Field::RTax || field == Field::RTaxLabel); });
      return true;
    case Qt::Key_Escape:
      if (!editor) return false;
      // The field goes back to what it held; the box stays open.
      closeOpenEditor(false);
      edit(currentIndex());
      return true;
    default:
      break;
  }
  const QString t = event->text();
  if (t == QStringLiteral("*") && field == Field::LCode) {
    closeOpenEditor(false);
    run([&] { return screen_.star(row); });
    return true;
  }
  if (isAmount(field) && t.size() == 1 && t[0].isPrint()) {
    if (!editor) return false;  // the first key opens the box and is typed there
    const char c = t[0].toLatin1();
    if (c == '.' || c == '/') {
      if (editor->hasSelectedText()) editor->del();
      editor->setText(ui::qs(TInput3::AmountKey(ui::ss(editor->text()), c)));
      return true;
    }
    // Whole yen only: digits, a minus sign and grouping commas.
    return !(t[0].isDigit() || c == '-' || c == ',');
  }
  return false;
}

void EntryGridView::keyPressEvent(QKeyEvent* event) {
  if (handleKey(event, nullptr)) return;
  if (event->key() == Qt::Key_Escape) {
    event->ignore();  // the screen's own Escape
    return;
  }
  QTableView::keyPressEvent(event);
}

void EntryGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The base class hands the field left over to the controller first.
  QTableView::currentChanged(current, previous);
  if (steering_ || busy_ || !previous.isValid() || !current.isValid()) return;
  const Field left = fieldOf(previous.column());
  if (left != Field::LCode && left != Field::RCode) return;
  {
    const QScopedValueRollback<bool> busy(busy_, true);
    screen_.leaveCode(previous.row(), left == Field::RCode);
  }
  // After the budget window the keyboard comes back to the cell clicked.
  if (state() != QAbstractItemView::EditingState)
    goTo({Place::Grid, current.row(), fieldOf(current.column())});
}

void EntryGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  if (at.isValid() && (fieldOf(at.column()) == Field::LName || fieldOf(at.column()) == Field::RName)) {
    closeOpenEditor(true);
    screen_.nameDoubleClicked(at.row(), fieldOf(at.column()) == Field::RName);
    goTo({Place::Grid, at.row(), fieldOf(at.column()) == Field::RName ? Field::RCode : Field::LCode});
    return;
  }
  if (at.isValid() && isTaxField(fieldOf(at.column())) && !busy_) {
    if (!commitEditor()) return;
    const Field field = fieldOf(at.column());
    if (onChanged) onChanged();
    busy_ = true;
    const Focus f = screen_.pickTaxCategory(at.row(), field == Field::RTax || field == Field::RTaxLabel);
    busy_ = false;
    refresh();
    apply(f);
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

}  // namespace y5::app
