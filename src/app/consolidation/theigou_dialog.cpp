/*
 * Lets the user choose which divisions a total combines and name that total. A name field sits
 * above the controller's grid, where marks are typed and a double click on a name copies it into
 * the field. OK posts the grid's pending edit, stores the typed name in the controller and closes
 * only if the controller's ok() accepts the result.
 */
#include "consolidation/theigou_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "consolidation/messages.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;
using ui::ss;

TheigouDialog::TheigouDialog(consolidation::Theigou& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  namespace msg = consolidation::msg;
  setObjectName(QStringLiteral("Theigou"));
  setWindowTitle(qs(msg::kCaption));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(qs(msg::kHeading));
  heading->setWordWrap(true);
  layout->addWidget(heading);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(qs(msg::kNameLabel)));
  // Starts with the controller's current name; the field is copied back only on OK.
  name_ = new QLineEdit(qs(controller_.name));
  // Input is limited to 40 characters.
  name_->setMaxLength(40);
  name_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40);
  nameRow->addWidget(name_);
  nameRow->addStretch();
  layout->addLayout(nameRow);
  layout->addWidget(new QLabel(qs(msg::kNameHint)));

  auto* box = new QGroupBox(qs(msg::kGridTitle));
  auto* inBox = new QVBoxLayout(box);
  inBox->addWidget(new QLabel(qs(msg::kChooseHint)));
  grid_ = new ui::DataGrid;
  grid_->setSource(&controller_.grid());
  // A double click on a name takes it as the total's name; the marks are typed.
  grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  grid_->fitRows(controller_.grid().rowCount() + 1);  // all twenty divisions without scrolling
  inBox->addWidget(grid_, 1);
  layout->addWidget(box, 1);
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
    // Only the name column picks a name; pickName sets controller_.name, which the field then
    // shows.
    if (at.column() != consolidation::Theigou::kNameColumn) return;
    controller_.pickName(at.row());
    name_->setText(qs(controller_.name));
  });

  // Carriage returns are stripped from the note before it is shown.
  auto* note = new QLabel(qs(msg::kHiddenNote).remove(QLatin1Char('\r')));
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  ok_ = new QPushButton(QStringLiteral("OK"));
  ok_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &TheigouDialog::accept);
  bottom->addWidget(ok_);
  layout->addLayout(bottom);
  // 76 digit widths wide; the height comes from the layout's size hint.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 76, sizeHint().height());
  // The current cell starts on row 0 of the kind column.
  grid_->setCurrentIndex(grid_->model()->index(0, consolidation::Theigou::kKindColumn));
  grid_->setFocus();
}

void TheigouDialog::accept() {
  if (!grid_->postPending()) return;
  // The name is copied only after the grid has posted, so ok() sees both the marks and the name.
  controller_.name = ss(name_->text());
  // If ok() refuses, the dialog stays open.
  if (controller_.ok()) QDialog::accept();
}

}  // namespace y5::app
