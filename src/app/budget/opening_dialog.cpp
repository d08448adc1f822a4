/*
 * Drives the opening-balance screen. OpeningDialog shows the controller's grid with its debit and
 * credit totals. Each action that can rebuild that grid runs through regrid, which detaches the
 * view, runs the controller step under a busy cursor, reattaches the grid and puts the row back. A
 * row with sub-accounts opens SubAccountOpeningDialog on its own controller, and the main grid is
 * reloaded afterwards. Printing prepares the sheet, then opens OpeningPrintDialog, which checks
 * its size options, builds the sheet and previews it; the two grid dialogs refuse to close while a
 * pending edit cannot be posted.
 */
#include "budget/opening_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "consolidation/theigou.h"
#include "consolidation/theigou_dialog.h"
#include "print/preview_dialog.h"
#include "text/number_format.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;

namespace {

// Auto-default is off, so no button becomes the default that Enter would press.
QPushButton* plainButton(const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption));
  b->setAutoDefault(false);
  return b;
}

// A display-only total: read-only and outside the focus chain, right-aligned like amounts, and at
// least 18 digit widths wide.
QLineEdit* totalBox(QWidget* parent) {
  auto* box = new QLineEdit;
  box->setReadOnly(true);
  box->setAlignment(Qt::AlignRight);
  box->setFocusPolicy(Qt::NoFocus);
  box->setMinimumWidth(parent->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 18);
  return box;
}

}  // namespace

OpeningDialog::OpeningDialog(budget::Tkurikoshi& controller, session::Session& s, Ask& ask, QWidget* parent)
    : QDialog(parent), controller_(controller), session_(s), ask_(ask) {
  // %1 is the session's data folder, so the title shows which data is open.
  setWindowTitle(QStringLiteral("繰越金設定　データパス名【%1】").arg(qs(s.dataFolder.string())));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("会計の選択")));
  divisions_ = new ui::DivisionSelector(s, this);
  divisions_->setItems(controller_.divisionNames());
  divisions_->setDivision(controller_.division());
  top->addWidget(divisions_);
  top->addStretch();
  layout->addLayout(top);

  totalLabel_ = new QLabel;
  totalLabel_->setStyleSheet(QStringLiteral("color: #c00000;"));
  layout->addWidget(totalLabel_);

  grid_ = new ui::DataGrid(this);
  // The first two columns stay in place while scrolling; the current cell is set to column 2, the
  // first one after them.
  grid_->setFixedColumns(2);
  // At least 20 rows tall at the default row height.
  grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 20);
  layout->addWidget(grid_, 1);

  auto* totals = new QHBoxLayout;
  totals->addStretch();
  debit_ = totalBox(this);
  credit_ = totalBox(this);
  totals->addWidget(new QLabel(QStringLiteral("借方合計")));
  totals->addWidget(debit_);
  totals->addSpacing(16);
  totals->addWidget(new QLabel(QStringLiteral("貸方合計")));
  totals->addWidget(credit_);
  layout->addLayout(totals);

  auto* buttons = new QHBoxLayout;
  subAccounts_ = plainButton("補助科目繰越金設定");
  recalc_ = plainButton("再計算");
  print_ = plainButton("印　　刷");
  auto* excel = plainButton("エクセル出力");
  auto* close = plainButton("閉じる");
  buttons->addWidget(subAccounts_);
  buttons->addStretch();
  for (QPushButton* b : {recalc_, print_, excel, close}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(subAccounts_, &QPushButton::clicked, this, &OpeningDialog::openSubAccounts);
  connect(recalc_, &QPushButton::clicked, this, &OpeningDialog::recalculate);
  connect(print_, &QPushButton::clicked, this, &OpeningDialog::print);
  connect(excel, &QPushButton::clicked, this, &OpeningDialog::exportSheet);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // A double click opens the sub-account screen only on rows that have sub-accounts.
    if (controller_.subAccountsOf(index.row())) openSubAccounts();
  });
  connect(divisions_, &ui::DivisionSelector::divisionChosen, this, [this](int division) {
    // The step runs inside regrid before this handler returns, so capturing division by reference
    // holds; the selector is then set to the division the controller actually holds.
    regrid([&] { controller_.chooseDivision(division); });
    divisions_->setDivision(controller_.division());
  });
  // An empty step just attaches the controller's first grid and fills the totals.
  regrid([] {});
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 90, fontMetrics().height() * 36);
}

// Runs a controller step that may replace its grid: the view lets go of the old one first.
template <class Step>
void OpeningDialog::regrid(Step step) {
  // If the view cannot post its pending edit, the step is not run at all.
  if (!grid_->postPending()) return;
  // A view with no current row gives -1, which is raised to 0.
  const int row = std::max(grid_->currentIndex().row(), 0);
  grid_->setSource(nullptr);
  {
    ui::BusyCursor busy;
    step();
  }
  // Signals are connected after attaching, on the model the view holds now.
  grid_->setSource(&controller_.grid());
  // Enter stores the row as the cursor goes down (or, on the last row, at once): the totals are
  // read back after that.
  connect(grid_->gridModel(), &ui::GridModel::edited, this,
          [this] { QTimer::singleShot(0, this, [this] { refresh(); }); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { refresh(); });
  // Puts the previous row back, cut to the last row: row 30 on a 20-row grid becomes 19.
  grid_->setCurrentIndex(grid_->model()->index(std::min(row, grid_->model()->rowCount() - 1), 2));
  refresh();
}

void OpeningDialog::refresh() {
  totalLabel_->setText(qs(controller_.divisionLabel()));
  // Totals are read from the controller each time, so they follow every edit and recalculation.
  const budget::OpeningSides sides = controller_.sides();
  debit_->setText(qs(text::FormatFloat("#,0", sides.debit)));
  credit_->setText(qs(text::FormatFloat("#,0", sides.credit)));
  // The sub-account button shows only while the current row has sub-accounts.
  subAccounts_->setVisible(controller_.subAccountsOf(grid_->currentIndex().row()).has_value());
}

void OpeningDialog::openSubAccounts() {
  const int row = grid_->currentIndex().row();
  const auto account = controller_.subAccountsOf(row);
  // Stops unless the row has sub-accounts and both the view and the controller have posted their
  // pending edits.
  if (!account || !grid_->postPending() || !controller_.postPending()) return;
  {
    // Scoped so the sub controller and dialog are destroyed, and the dialog's close has run,
    // before the main grid reloads.
    budget::Tkurikoshi2 sub(session_, ask_, controller_.division(), *account);
    SubAccountOpeningDialog dialog(sub, this);
    dialog.exec();
  }
  regrid([this] { controller_.reload(); });
}

// "再計算": on the total the divisions to sum are chosen first.
void OpeningDialog::recalculate() {
  if (!grid_->postPending()) return;
  // On a total the user picks the divisions in TheigouDialog first; cancelling leaves the grid as
  // it was.
  if (controller_.recalcNeedsSelection()) {
    consolidation::Theigou choice(session_, ask_);
    choice.activate();
    TheigouDialog dialog(choice, this);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  regrid([this] { controller_.recalculate(); });
}

void OpeningDialog::print() {
  if (!grid_->postPending()) return;
  // The sheet is prepared through regrid because preparing can rebuild the grid; the options
  // dialog then works from the session.
  regrid([this] { controller_.prepareSheet(); });
  OpeningPrintDialog dialog(session_, ask_, this);
  dialog.exec();
}

void OpeningDialog::exportSheet() {
  if (!grid_->postPending()) return;
  // Prepared as for printing, then the grid is saved under a heading with the corporation and
  // division names.
  regrid([this] { controller_.prepareSheet(); });
  report::SheetHeading heading;
  heading.title = "繰越金設定";
  heading.corporation = session_.corporationName;
  heading.division = session_.currentDivisionName;
  ui::SaveGridAs(this, *grid_, heading, QStringLiteral("繰越金設定"));
}

void OpeningDialog::done(int result) {
  // While a pending edit cannot be posted, the dialog stays open and the controller is not closed.
  if (!grid_->postPending()) return;
  // The view lets go of the grid before the controller closes.
  grid_->setSource(nullptr);
  controller_.close();
  QDialog::done(result);
}

SubAccountOpeningDialog::SubAccountOpeningDialog(budget::Tkurikoshi2& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(QStringLiteral("補助科目の繰越金設定"));
  auto* layout = new QVBoxLayout(this);
  grid_ = new ui::DataGrid(this);
  grid_->setSource(&controller_.grid());
  grid_->setFixedColumns(2);
  // Starts on row 0 in the first column after the two fixed ones.
  grid_->setCurrentIndex(grid_->model()->index(0, 2));
  layout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = plainButton("閉じる");
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 60, fontMetrics().height() * 24);
}

void SubAccountOpeningDialog::done(int result) {
  // Stays open if the view cannot post or the controller's close reports failure; the view
  // detaches only after a successful close.
  if (!grid_->postPending()) return;
  if (!controller_.close()) return;
  grid_->setSource(nullptr);
  QDialog::done(result);
}

OpeningPrintDialog::OpeningPrintDialog(session::Session& s, Ask& ask, QWidget* parent)
    : QDialog(parent), session_(s), ask_(ask) {
  setWindowTitle(QStringLiteral("開始貸借対照表"));
  auto* layout = new QVBoxLayout(this);
  // Item 0 prints and item 1 does not; the ids written into options_ follow this order.
  const std::vector<std::string> choices = {"印刷する", "印刷しない"};
  auto zero = ui::MakeRadioGroup(QStringLiteral("０円の科目"), choices, options_.zeroRows, this);
  auto minor = ui::MakeRadioGroup(QStringLiteral("小科目の印刷"), choices, options_.minorRows, this);
  zero_ = zero.group;
  minor_ = minor.group;
  connect(zero_, &QButtonGroup::idClicked, this, [this](int id) { options_.zeroRows = id; });
  connect(minor_, &QButtonGroup::idClicked, this, [this](int id) { options_.minorRows = id; });
  layout->addWidget(zero.box);
  layout->addWidget(minor.box);
  auto* sizes = new QGridLayout;
  // Rows 0 to 2 of the size grid, each given one size string of options_; the values are checked
  // only when printing.
  ui::AddSizeBox(sizes, 0, "行間隔", &options_.rowSpacing, this);
  ui::AddSizeBox(sizes, 1, "左余白", &options_.leftMargin, this);
  ui::AddSizeBox(sizes, 2, "フォントサイズ", &options_.fontSize, this);
  layout->addLayout(sizes);
  auto* buttons = new QHBoxLayout;
  print_ = plainButton("印　刷　Ａ");
  auto* close = plainButton("閉じる");
  buttons->addStretch();
  buttons->addWidget(print_);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  // The button ignores the result; after a bad size the dialog stays open with the warning shown.
  connect(print_, &QPushButton::clicked, this, [this] { print(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

bool OpeningPrintDialog::print() {
  // The variant holds either the message for a bad size or the parsed sizes.
  const auto sizes = budget::ReadOpeningSheetSizes(options_);
  if (const auto* message = std::get_if<std::string>(&sizes)) {
    ask_.warn(*message);
    return false;
  }
  report::DisplayList pages;
  {
    ui::BusyCursor busy;
    // The sheet data is built for the current division before OpeningSheet lays it out; both run
    // under the busy cursor, the preview after it.
    budget::BuildOpeningSheet(session_, session_.currentDivision, options_);
    pages = budget::OpeningSheet(session_, std::get<budget::OpeningSheetSizes>(sizes)).layOut();
  }
  print::ShowPreview(this, pages);
  return true;
}

void RunOpeningScreen(session::Session& s, Ask& ask, QWidget* parent) {
  // Controller and dialog live on the stack for the modal run and are destroyed when exec returns.
  budget::Tkurikoshi controller(s, ask);
  OpeningDialog dialog(controller, s, ask, parent);
  dialog.exec();
}

}  // namespace y5::app
