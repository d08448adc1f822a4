/*
 * Shows a Tanbunsette controller's allocation ratio grid, with a read-only box that names the
 * division of the current column, a label that asks the controller to unlock when double-clicked,
 * and buttons for recalculation, automatic setting, CSV out and in, and closing. The data buttons
 * first post the grid's pending edit and stop if that fails. The grid's current cell drives
 * controller_.cursorRow. After controller actions, showCursorRow moves the grid back to whatever
 * row the controller left there. Printable key presses on rows the controller marks uneditable
 * move the cursor down, and closing goes through controller_.close(), which can keep the dialog
 * open.
 */
#include "master/allocation_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "master/picker_messages.h"
#include "ui/data_grid.h"
#include "ui/qt_text.h"
#include "ui/labels.h"

namespace y5::app {

using ui::qs;
using ui::ss;

AllocationDialog::AllocationDialog(master::Tanbunsette& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(controller_.windowCaption()));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* heading = ui::HeadingLabel(qs(master::kAllocationHeading));
  top->addWidget(heading);
  top->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
  top->addWidget(new QLabel(qs(master::kAllocationDivisionBox)));
  division_ = new QLineEdit;
  division_->setReadOnly(true);
  division_->setFocusPolicy(Qt::NoFocus);
  division_->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
  top->addWidget(division_);
  top->addStretch();
  layout->addLayout(top);

  auto* tabs = new QTabWidget;
  grid_ = new ui::DataGrid;
  grid_->setSource(&controller_.grid());
  tabs->addTab(grid_, qs(master::kAllocationTab));
  layout->addWidget(tabs, 1);

  unlock_ = new QLabel(qs(master::kAllocationUnlockLabel));
  unlock_->setWordWrap(true);
  unlock_->installEventFilter(this);
  layout->addWidget(unlock_);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  // Each button is also kept in buttons_, where button() finds it by its shown text, so a lookup
  // must use the text as converted by qs.
  auto add = [&](const char* caption, auto action) {
    auto* b = new QPushButton(qs(caption));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, action);
    bottom->addWidget(b);
    buttons_.push_back(b);
  };
  add(master::kAllocationRecalc, [this] {
    if (!grid_->postPending()) return;
    controller_.recalc();
    // recalc may move controller_.cursorRow, and the grid follows it.
    showCursorRow();
  });
  add(master::kAllocationAutoSet, [this] {
    if (!grid_->postPending()) return;
    controller_.autoSet();
    showCursorRow();
  });
  add(master::kCsvOut, [this] {
    if (!grid_->postPending()) return;
    const QString file = chooseCsv(true);
    // A cancelled file dialog returns an empty path, and then nothing is exported.
    if (!file.isEmpty()) controller_.exportCsv(ss(file));
  });
  add(master::kCsvIn, [this] {
    if (!grid_->postPending()) return;
    const QString file = chooseCsv(false);
    if (!file.isEmpty()) controller_.importCsv(ss(file));
  });
  // Closing goes through accept and so through done, which runs the controller's check.
  add("閉じる", [this] { accept(); });
  layout->addLayout(bottom);

  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& at) {
    if (!at.isValid()) return;
    // Only the row goes to the controller; the column picks the division name shown in the box.
    controller_.cursorRow = at.row();
    division_->setText(qs(controller_.divisionNameOf(at.column())));
  });
  grid_->installEventFilter(this);
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // The starting size is 150 digit widths by 36 text lines; with an 8-pixel digit and a 16-pixel
  // line that is 1200 by 576.
  resize(digit * 150, fontMetrics().height() * 36);
}

void AllocationDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first cursor is placed once the grid has its size: placed earlier, the grid would scroll
  // the account columns out of sight to show it.
  if (!grid_->currentIndex().isValid() && controller_.grid().rowCount() > 0) {
    grid_->setCurrentIndex(grid_->model()->index(0, master::Tanbunsette::kFirstRatioColumn));
    grid_->horizontalScrollBar()->setValue(0);
  }
}

QPushButton* AllocationDialog::button(const QString& caption) const {
  for (QPushButton* b : buttons_) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

void AllocationDialog::showCursorRow() {
  const int row = controller_.cursorRow;
  // A cursor row outside the model, such as -1, leaves the grid as it is.
  if (row < 0 || row >= grid_->model()->rowCount()) return;
  // Keeps the current column; with no current cell the column is -1, which becomes 0.
  const int column = std::max(grid_->currentIndex().column(), 0);
  grid_->setCurrentIndex(grid_->model()->index(row, column));
  grid_->scrollTo(grid_->currentIndex());
  grid_->setFocus();
}

QString AllocationDialog::chooseCsv(bool save) {
  const QString filter = QStringLiteral("CSV (*.CSV *.csv)");
  return save ? QFileDialog::getSaveFileName(this, qs(master::kCsvOut), QDir::homePath(), filter)
              : QFileDialog::getOpenFileName(this, qs(master::kCsvIn), QDir::homePath(), filter);
}

bool AllocationDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == unlock_ && event->type() == QEvent::MouseButtonDblClick) {
    controller_.unlock();
    // Consumed, so the label never handles the double click itself.
    return true;
  }
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    // Rows that take no ratios: a typed key only moves the cursor one row down.
    auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex at = grid_->currentIndex();
    // Only printable text counts as typing; arrows have empty text and Tab has a control
    // character, so they pass on to the grid.
    const bool typing = !key->text().isEmpty() && key->text()[0].isPrint();
    if (at.isValid() && typing && !controller_.rowEditable(at.row())) {
      // On the last row the key is swallowed and the cursor stays where it is.
      if (at.row() + 1 < grid_->model()->rowCount()) {
        grid_->setCurrentIndex(grid_->model()->index(at.row() + 1, at.column()));
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void AllocationDialog::done(int result) {
  if (!grid_->postPending()) return;
  // When the check refuses, the grid is brought to the row the controller points at.
  if (!controller_.close()) {
    showCursorRow();
    return;
  }
  QDialog::done(result);
}

}  // namespace y5::app
