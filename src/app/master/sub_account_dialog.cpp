/*
 * Builds the two sub-account screens as modal dialogs over a controller that owns the rows. Each
 * screen's DataGrid shows the controller's grid, and adding, deleting and switching divisions all
 * go through the controller. SubAccountDialog appends a row when Down is pressed on the last row
 * and deletes the current row from a button. DivisionSubAccountDialog lets the user pick a
 * division, after which the controller replaces its grid. Both screens stay open until the grid's
 * pending edit posts and the controller's close() agrees. The entry points put the controller and
 * the dialog on the stack and block in exec().
 */
#include "master/sub_account_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "master/picker_messages.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

namespace {

// Turns CRLF breaks into LF so the label shows one break per line; for example "a\r\nb" becomes
// "a\nb".
QString labelText(const std::string& text) {
  QString t = qs(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

}  // namespace

// ---- THojokamoku ----------------------------------------------------------------------------

SubAccountDialog::SubAccountDialog(master::THojokamoku& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(master::kSubAccountCaption));
  auto* layout = new QVBoxLayout(this);
  // The heading shows the account code and name in bold, joined by a full-width space.
  auto* account =
      new QLabel(QStringLiteral("%1　%2").arg(qs(controller.accountCode()), qs(controller.accountName())));
  QFont bold = account->font();
  bold.setBold(true);
  account->setFont(bold);
  layout->addWidget(account);

  auto* middle = new QHBoxLayout;
  grid_ = new ui::DataGrid(this);
  grid_->setSource(&controller_.grid());
  // The account column is hidden because the heading above already names the account.
  grid_->setColumnHidden(master::THojokamoku::kAccountColumn, true);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // At least 14 default row heights tall, whatever the row count.
  grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 14);
  middle->addWidget(grid_, 1);
  auto* hint = new QLabel(labelText(controller_.hint()));
  hint->setObjectName(QStringLiteral("hint"));
  hint->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  hint->setFrameShape(QFrame::StyledPanel);
  middle->addWidget(hint);
  layout->addLayout(middle, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(qs(master::kHintAddSubAccount)));
  bottom->addStretch();
  auto* remove = new QPushButton(qs(master::kSubAccountDelete));
  remove->setAutoDefault(false);
  // Acts only on the current cell's row. With no current cell the button does nothing.
  connect(remove, &QPushButton::clicked, this, [this] {
    const QModelIndex at = grid_->currentIndex();
    if (at.isValid()) controller_.deleteRow(at.row());
  });
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(remove);
  bottom->addWidget(close);
  layout->addLayout(bottom);

  // The filter watches the grid so Down on the last row can append a row.
  grid_->installEventFilter(this);
  // Starts on the code cell of the first row. An empty grid has no cell to select.
  if (controller_.grid().rowCount() > 0) {
    grid_->setCurrentIndex(grid_->model()->index(0, master::THojokamoku::kCodeColumn));
  }
  // 80 digit widths by 24 line heights. With 8-pixel digits and 16-pixel lines, that is 640 by
  // 384.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 80, fontMetrics().height() * 24);
}

// On Down, either in an empty grid or on the last row, the pending edit is posted first; if it
// fails, the key is swallowed and the cursor stays put. Otherwise the controller appends a row and
// the cursor moves to its code cell. For example, with 3 rows and the cursor on row 2, the new row
// is row 3. The key is consumed either way so the view never moves the cursor itself. Other keys
// and other rows fall through to QDialog.
bool SubAccountDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
    const QModelIndex at = grid_->currentIndex();
    const int rows = controller_.grid().rowCount();
    if (rows == 0 || (at.isValid() && at.row() == rows - 1)) {
      if (!grid_->postPending()) return true;
      if (controller_.appendRow()) {
        grid_->setCurrentIndex(
            grid_->model()->index(controller_.grid().rowCount() - 1, master::THojokamoku::kCodeColumn));
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// accept and reject both end here. Returning without calling QDialog::done keeps the dialog open,
// either when the pending edit won't post or when close() refuses.
void SubAccountDialog::done(int result) {
  if (!grid_->postPending() || !controller_.close()) return;
  QDialog::done(result);
}

// ---- Tkamoku_hojo ---------------------------------------------------------------------------

DivisionSubAccountDialog::DivisionSubAccountDialog(master::Tkamoku_hojo& controller, session::Session& s,
                                                   QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(master::kDivisionSubAccountCaption));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("会計の選択")));
  divisions_ = new ui::DivisionSelector(s, this);
  divisions_->setItems(controller_.divisionNames());
  divisions_->setDivision(controller_.division());
  top->addWidget(divisions_, 1);
  top->addWidget(new QLabel(QStringLiteral("科目コード　%1").arg(qs(controller_.accountCode()))));
  layout->addLayout(top);
  grid_ = new ui::DataGrid(this);
  grid_->setSource(&controller_.grid());
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 14);
  layout->addWidget(grid_, 1);
  auto* note = new QLabel(qs(master::kDivisionSubAccountNote));
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(close);
  layout->addLayout(bottom);

  // A pending edit that can't post reverts the selector to the controller's current division. On
  // success the view is re-attached after chooseDivision. If the controller refuses, the selector
  // is reset, and the view is still re-attached to whatever grid the controller now holds.
  connect(divisions_, &ui::DivisionSelector::divisionChosen, this, [this](int division) {
    if (!grid_->postPending()) {
      divisions_->setDivision(controller_.division());
      return;
    }
    // The controller replaces its grid: the view lets go of the old one first.
    grid_->setSource(nullptr);
    if (!controller_.chooseDivision(division)) divisions_->setDivision(controller_.division());
    grid_->setSource(&controller_.grid());
  });
  // 60 digit widths wide, narrower than the sub-account screen.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 60, fontMetrics().height() * 24);
}

void DivisionSubAccountDialog::done(int result) {
  if (!grid_->postPending() || !controller_.close()) return;
  QDialog::done(result);
}

// ---- Entry points ---------------------------------------------------------------------------

void OpenSubAccounts(QWidget* parent, session::Session& s, Ask& ask, store::Store& chart,
                     const std::string& accountCode) {
  // Declared before the dialog, so the controller is destroyed after it and outlives every use the
  // dialog makes of it.
  master::THojokamoku controller(s, ask, chart, accountCode);
  SubAccountDialog dialog(controller, parent);
  dialog.exec();
}

void OpenDivisionSubAccountNames(QWidget* parent, session::Session& s, Ask& ask,
                                 const std::string& accountCode) {
  master::Tkamoku_hojo controller(s, ask, accountCode);
  DivisionSubAccountDialog dialog(controller, s, parent);
  dialog.exec();
}

}  // namespace y5::app
