/*
 * Shows a Tkamoku_View controller's grid of marks, where a double click toggles a cell. Around it
 * sit a set-or-clear choice for bulk marking either every cell or the current column, a
 * voucher-entry display choice written straight into controller_.voucherEntry, CSV export and
 * import, and a close button. Toggling and bulk marking first post the grid's pending edit.
 * Closing posts the grid and then asks controller_.close(), and either step can keep the dialog
 * open.
 */
#include "master/display_select_dialog.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "master/picker_messages.h"
#include "ui/data_grid.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;
using ui::ss;

namespace {

// Builds a group box of radio buttons whose ids are their positions in items; the new group is
// returned through the reference and parented to owner so that it outlives this call.
QGroupBox* radios(const QString& caption, const QStringList& items, QButtonGroup*& group, QWidget* owner) {
  auto* box = new QGroupBox(caption);
  auto* row = new QHBoxLayout(box);
  group = new QButtonGroup(owner);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i]);
    group->addButton(b, i);
    row->addWidget(b);
  }
  return box;
}

// With autoDefault off, Enter does not press whichever button last had focus.
QPushButton* button(const char* caption) {
  auto* b = new QPushButton(qs(caption));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

DisplaySelectDialog::DisplaySelectDialog(master::Tkamoku_View& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(master::kDisplaySelectCaption));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(qs(master::kDisplaySelectHint)));

  grid_ = new ui::DataGrid;
  grid_->setSource(&controller_.grid());
  // A double click toggles a mark instead of opening an edit box.
  grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  layout->addWidget(grid_, 1);
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
    // The double-clicked cell's row and column pick the mark, and nothing toggles if the pending
    // edit fails to post.
    if (grid_->postPending()) controller_.toggle(at.row(), at.column());
  });

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(
      radios(QStringLiteral("一括設定"), {qs(master::kBulkSet), qs(master::kBulkClear)}, bulk_, this));
  // Set is the bulk action chosen at the start.
  bulk_->button(0)->setChecked(true);
  auto* all = button(master::kBulkAll);
  auto* column = button(master::kBulkColumn);
  connect(all, &QPushButton::clicked, this, [this] {
    // Id 0 means set, and any other id means clear.
    if (grid_->postPending()) controller_.bulkAll(bulk_->checkedId() == 0);
  });
  connect(column, &QPushButton::clicked, this, [this] {
    // With no current cell the column is -1, and it is passed to the controller unchanged.
    if (grid_->postPending()) controller_.bulkColumn(grid_->currentIndex().column(), bulk_->checkedId() == 0);
  });
  bottom->addWidget(all);
  bottom->addWidget(column);
  bottom->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 3);
  bottom->addWidget(radios(qs(master::kVoucherEntryChoice),
                           {qs(master::kVoucherEntryOff), qs(master::kVoucherEntryOn)}, entry_, this));
  // Id 1 stands for Selected, and any other voucherEntry value checks id 0.
  entry_->button(controller_.voucherEntry == master::PickerDisplay::Selected ? 1 : 0)->setChecked(true);
  connect(entry_, &QButtonGroup::idClicked, this, [this](int id) {
    controller_.voucherEntry = id == 1 ? master::PickerDisplay::Selected : master::PickerDisplay::All;
  });
  bottom->addStretch();
  auto* csvOut = button(master::kCsvOut);
  auto* csvIn = button(master::kCsvIn);
  const QString filter = QStringLiteral("CSV (*.CSV *.csv)");
  connect(csvOut, &QPushButton::clicked, this, [this, filter] {
    const QString file = QFileDialog::getSaveFileName(this, qs(master::kCsvOut), QDir::homePath(), filter);
    // A cancelled file dialog gives an empty name, and nothing is exported.
    if (!file.isEmpty()) controller_.exportCsv(ss(file));
  });
  connect(csvIn, &QPushButton::clicked, this, [this, filter] {
    const QString file = QFileDialog::getOpenFileName(this, qs(master::kCsvIn), QDir::homePath(), filter);
    // A cancelled file dialog gives an empty name, and nothing is imported.
    if (!file.isEmpty()) controller_.importCsv(ss(file));
  });
  auto* close = button("閉じる");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(csvOut);
  bottom->addWidget(csvIn);
  bottom->addWidget(close);
  layout->addLayout(bottom);

  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // 190 digit widths by 36 lines; with an 8-pixel digit and 16-pixel lines that is 1520 by 576.
  resize(digit * 190, fontMetrics().height() * 36);
}

void DisplaySelectDialog::done(int result) {
  // A failed post skips the controller's close, and either failure keeps the dialog open.
  if (!grid_->postPending() || !controller_.close()) return;
  QDialog::done(result);
}

void OpenDisplaySelection(QWidget* parent, session::Session& s, Ask& ask) {
  master::Tkamoku_View controller(s, ask);
  DisplaySelectDialog dialog(controller, parent);
  dialog.exec();
}

}  // namespace y5::app
