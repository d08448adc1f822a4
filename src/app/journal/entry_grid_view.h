#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>

#include "journal/input3.h"

class QLineEdit;

namespace y5::ui {
class GridModel;
}

namespace y5::app {

// The 20 lines of the voucher on the entry tab. Every field is typed into an edit box that opens
// where the cursor lands; Enter, the arrows and "*" go to the controller, which answers where the
// cursor goes next (a field of the grid, or a date field of the screen). In amount fields "."
// is ignored and "/" appends "000"; Insert adds a line, Ctrl+Delete removes one; Escape undoes the
// field being typed; a double click on an account name opens the budget window. F4 in a tax
// category, or a double click on its label, opens the picker of the method's categories.
class EntryGridView : public QTableView {
  Q_OBJECT
 public:
  EntryGridView(journal::TInput3& screen, QWidget* parent = nullptr);
  ~EntryGridView() override;

  // Puts the cursor where the controller says (opening the field's edit box).
  void goTo(const journal::Focus& focus);
  // Hands a field still being typed to the controller; false when it refused the text (message
  // shown, the box stays open).
  bool commitEditor();
  // The row and field under the cursor.
  int currentLine() const;
  journal::Field currentField() const;
  // The model's rows are read again (after a command of the screen).
  void refresh();
  // Back to the first column and line (a new or recalled voucher shows its codes first).
  void scrollHome();

  // The cursor leaves the grid for a date field or the number field.
  std::function<void(journal::Focus)> onLeave;
  // Lines or totals may have changed.
  std::function<void()> onChanged;

  // Keys inside a field's edit box; true when handled here.
  bool editorKey(QLineEdit* editor, QKeyEvent* event);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // A click (or a key of the table's own) that takes the cursor out of a code field: the controller
  // confirms the code as an arrow would.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  // Letters never jump the cursor to a matching cell.
  void keyboardSearch(const QString&) override {}

 private:
  void apply(const journal::Focus& focus);
  // Opens the cell's edit box again holding `typed`, selected.
  void reopen(const QModelIndex& at, const QString& typed);
  void closeOpenEditor(bool commit);
  bool handleKey(QKeyEvent* event, QLineEdit* editor);

  journal::TInput3& screen_;
  std::unique_ptr<ui::GridModel> model_;
  QString refusal_;
  bool busy_ = false;
  bool committing_ = false;
  bool steering_ = false;  // the cursor is being put where the controller said
};

// The edit boxes of the entry grid's fields.
class EntryDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  EntryDelegate(EntryGridView& view) : QStyledItemDelegate(&view), view_(view) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  bool eventFilter(QObject* editor, QEvent* event) override;

 private:
  EntryGridView& view_;
};

}  // namespace y5::app
