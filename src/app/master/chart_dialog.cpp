/*
 * Builds the chart-of-accounts screen over a Tkamoku controller. An account grid and a fund grid
 * sit in two tabs, each with a spreadsheet export button, beside a side panel of tax help, fund
 * search, sub-account buttons, a per-division names switch, prints, and a tool panel that a double
 * click on a blank label reveals. The controller holds the shared cursor state (accountRow,
 * fundRow, tab, perDivisionNames). The dialog copies grid positions into it before controller
 * calls and reads the results back to move cursors and show or hide panels. Most actions first
 * post pending grid edits and stop if a grid refuses, and closing posts both grids before
 * controller_.close() decides under a busy cursor.
 */
#include "master/chart_dialog.h"

#include <fmt/format.h>

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "master/messages.h"
#include "master/record_navigator.h"
#include "master/sub_account_dialog.h"
#include "master/tool_dialogs.h"
#include "print/preview_dialog.h"
#include "shell/messages.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;
using ui::ss;

namespace {

// A row stored under a new key moves to its place and the grid is redrawn: the cursor stays at
// the row number it had rather than leaving the grid without one.
void keepCursorOnReset(ui::DataGrid* grid) {
  auto* model = grid->model();
  // Shared by both lambdas and stored as (column, row); it starts at (0, 0), so a reset with no
  // earlier cursor restores the top-left cell.
  auto last = std::make_shared<QPoint>(0, 0);
  QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, grid, [grid, last] {
    // Records a position only when there is a current cell, so an earlier position survives a
    // reset that starts with none.
    if (grid->currentIndex().isValid())
      *last = QPoint(grid->currentIndex().column(), grid->currentIndex().row());
  });
  QObject::connect(model, &QAbstractItemModel::modelReset, grid, [grid, last] {
    // Deferred to a later turn of the event loop, after the view has handled the reset; if the
    // grid has a cursor by then, nothing changes.
    QTimer::singleShot(0, grid, [grid, last] {
      const int rows = grid->model()->rowCount();
      if (grid->currentIndex().isValid() || rows == 0) return;
      // The row is clamped to the new last row: a cursor on row 9 of a grid that now has 5 rows
      // lands on row 4, in the same column.
      grid->setCurrentIndex(grid->model()->index(std::min(last->y(), rows - 1), last->x()));
    });
  });
}

// Disables a widget and gives the reason in its tooltip.
void notYetAvailable(QWidget* w) {
  w->setEnabled(false);
  w->setToolTip(qs(shell::msg::kNotYetAvailable));
}

}  // namespace

ChartDialog::ChartDialog(master::Tkamoku& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(controller_.windowCaption()));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setObjectName(QStringLiteral("Tkamoku"));

  auto* heading = ui::HeadingLabel(qs(master::kChartCaption));

  tabs_ = new QTabWidget;
  tabs_->addTab(buildGridTab(accountGrid_, controller_.accounts(), QStringLiteral("Button14")),
                qs(master::kTabAccounts));
  tabs_->addTab(buildGridTab(fundGrid_, controller_.funds(), QStringLiteral("Button15")),
                qs(master::kTabFunds));
  // A double click on an account opens its sub-accounts; typing or F2 edits the cell.
  accountGrid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::SelectedClicked);
  // doubleClickAccount lets the controller decide whether the click opens the sub-accounts.
  connect(accountGrid_, &QAbstractItemView::doubleClicked, this, [this] { doubleClickAccount(); });
  // Any change of account row refreshes the sub-account panel, its division-name button and the
  // names note.
  connect(accountGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { syncAccountRow(); });
  connect(fundGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { controller_.fundRow = current.row(); });
  // The controller keeps the visible tab for the fund search and the chart print.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { controller_.tab = index; });

  auto* body = new QHBoxLayout;
  body->addWidget(tabs_, 1);
  body->addWidget(buildSidePanel());

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(heading);
  top->addSpacing(24);
  // The navigator acts on the grid of the visible tab.
  top->addWidget(new RecordNavigator([this]() -> RecordNavigator::Target {
    // Tab 1 is the funds; any other index targets the accounts.
    if (tabs_->currentIndex() == 1) return {fundGrid_, &controller_.funds()};
    return {accountGrid_, &controller_.accounts()};
  }));
  top->addStretch();
  auto* help = new QLabel(qs(master::kChartHelpLink));
  notYetAvailable(help);
  top->addWidget(help);
  layout->addLayout(top);
  layout->addLayout(body, 1);

  // Both grids start on their first cell, and syncAccountRow then brings the side panel in line
  // with the account cursor.
  accountGrid_->setCurrentIndex(accountGrid_->model()->index(0, 0));
  fundGrid_->setCurrentIndex(fundGrid_->model()->index(0, 0));
  syncAccountRow();
  accountGrid_->setFocus();
}

// Creates the grid through the reference parameter, so the caller's member pointer is set before
// the signals are connected.
QWidget* ChartDialog::buildGridTab(ui::DataGrid*& grid, master::TableGrid& source, const QString& excelName) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  grid = new ui::DataGrid;
  grid->setSource(&source);
  grid->setFixedColumns(1);
  keepCursorOnReset(grid);
  layout->addWidget(grid, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  QPushButton* excel = button(excelName, QStringLiteral("エクセル"));
  // The pointer is copied for the lambda, because capturing the reference parameter would leave it
  // dangling after this function returns.
  ui::DataGrid* target = grid;
  // The sheet title comes from the button name: Button14 is the accounts tab, and any other name
  // gives the funds title.
  const QString title =
      excelName == QStringLiteral("Button14") ? QStringLiteral("勘定科目") : QStringLiteral("資金収支の科目");
  connect(excel, &QPushButton::clicked, this, [this, target, title] { exportGrid(target, title); });
  row->addWidget(excel);
  layout->addLayout(row);
  return page;
}

// Object names let control() find the buttons; with autoDefault off, Enter does not press
// whichever button last had focus.
QPushButton* ChartDialog::button(const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QWidget* ChartDialog::buildSidePanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);

  // The tax help: what the values of "消費税" mean under the year's tax method.
  auto* tax = new QGroupBox(controller_.simplifiedTax() ? QStringLiteral("消費税（簡易計算）")
                                                        : QStringLiteral("消費税（本則計算）"));
  tax->setObjectName(QStringLiteral("TaxHelp"));
  auto* taxLines = new QVBoxLayout(tax);
  for (const master::TaxHelpLine& line : controller_.taxHelp()) {
    // An empty value is shown with the word for blank.
    const QString value = line.value.empty() ? QStringLiteral("空白") : qs(line.value);
    taxLines->addWidget(new QLabel(value + QStringLiteral("：") + qs(line.meaning)));
  }
  layout->addWidget(tax);

  auto* searchBox = new QGroupBox(QStringLiteral("資金科目の検索"));
  auto* searchRow = new QHBoxLayout(searchBox);
  QPushButton* back = button(QStringLiteral("Button5"), QStringLiteral("前方検索"));
  QPushButton* forward = button(QStringLiteral("Button6"), QStringLiteral("後方検索"));
  // Both buttons search the fund accounts; only the direction differs.
  connect(back, &QPushButton::clicked, this, [this] { search(true); });
  connect(forward, &QPushButton::clicked, this, [this] { search(false); });
  searchRow->addWidget(back);
  searchRow->addWidget(forward);
  layout->addWidget(searchBox);

  // Panel3: the sub-accounts of the current account.
  panel3_ = new QGroupBox(QStringLiteral("補助科目"));
  panel3_->setObjectName(QStringLiteral("Panel3"));
  auto* p3 = new QVBoxLayout(panel3_);
  QPushButton* b10 = button(QStringLiteral("Button10"), QStringLiteral("補助科目の設定"));
  connect(b10, &QPushButton::clicked, this, [this] { openSubAccounts(); });
  p3->addWidget(b10);
  button13_ = button(QStringLiteral("Button13"), QStringLiteral("会計別名称変更"));
  // Posts the account grid, then opens the per-division names dialog only when the controller's
  // fill succeeds.
  connect(button13_, &QPushButton::clicked, this, [this] {
    const std::string code = currentAccountCode();
    if (code.empty() || !accountGrid_->postPending()) return;
    if (controller_.fillDivisionSubAccountNames())
      OpenDivisionSubAccountNames(this, controller_.session(), controller_.ask(), code);
  });
  p3->addWidget(button13_);
  layout->addWidget(panel3_);

  auto* names = new QGroupBox(qs(master::kDivisionNamesCaption));
  names->setObjectName(QStringLiteral("RadioGroup2"));
  auto* namesLayout = new QVBoxLayout(names);
  divisionNames_ = new QButtonGroup(this);
  auto* yes = new QRadioButton(qs(master::kDivisionNamesYes));
  auto* no = new QRadioButton(qs(master::kDivisionNamesNo));
  divisionNames_->addButton(yes, 0);
  divisionNames_->addButton(no, 1);
  (controller_.perDivisionNames ? yes : no)->setChecked(true);
  auto* choice = new QHBoxLayout;
  choice->addWidget(yes);
  choice->addWidget(no);
  choice->addStretch();
  namesLayout->addLayout(choice);
  namesNote_ = new QLabel;
  namesNote_->setWordWrap(true);
  namesLayout->addWidget(namesNote_);
  connect(divisionNames_, &QButtonGroup::idClicked, this, [this](int id) {
    controller_.perDivisionNames = id == 0;
    // The panel, button and note depend on the names choice, so they are refreshed.
    syncAccountRow();
  });
  // The box is hidden when the controller reports a template chart.
  names->setVisible(!controller_.isTemplate());
  layout->addWidget(names);

  auto* prints = new QGroupBox(QStringLiteral("印刷"));
  auto* p = new QVBoxLayout(prints);
  QPushButton* b1 = button(QStringLiteral("Button1"), QStringLiteral("科目印刷"));
  QPushButton* b2 = button(QStringLiteral("Button2"), QStringLiteral("補助科目印刷"));
  QPushButton* b8 = button(QStringLiteral("Button8"), QStringLiteral("チェック表印刷"));
  connect(b1, &QPushButton::clicked, this, [this] { print(Print::Chart); });
  connect(b2, &QPushButton::clicked, this, [this] { print(Print::SubAccounts); });
  connect(b8, &QPushButton::clicked, this, [this] { print(Print::CheckList); });
  p->addWidget(b1);
  p->addWidget(b2);
  p->addWidget(b8);
  layout->addWidget(prints);

  layout->addWidget(buildHiddenPanel());
  layout->addStretch();

  auto* bottom = new QHBoxLayout;
  label6_ = new QLabel(QStringLiteral("　　　"));  // caption-less: a double click shows the hidden tools
  label6_->setObjectName(QStringLiteral("Label6"));
  // Filtered for double clicks that reveal the hidden tools; see eventFilter.
  label6_->installEventFilter(this);
  bottom->addWidget(label6_);
  bottom->addStretch();
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("Close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &ChartDialog::accept);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  // Caps the side panel at its natural width plus 40 pixels, so the tabs take the remaining space.
  panel->setMaximumWidth(panel->sizeHint().width() + 40);
  return panel;
}

QWidget* ChartDialog::buildHiddenPanel() {
  panel2_ = new QGroupBox(QStringLiteral("隠し機能"));
  panel2_->setObjectName(QStringLiteral("Panel2"));
  auto* grid = new QGridLayout(panel2_);
  QPushButton* b3 = button(QStringLiteral("Button3"), QStringLiteral("勘定科目の複写"));
  QPushButton* b4 = button(QStringLiteral("Button4"), QStringLiteral("連番のﾘﾅﾝﾊﾞﾘﾝｸﾞ"));
  QPushButton* b12 = button(QStringLiteral("Button12"), QStringLiteral("科目ｺｰﾄﾞﾘﾅﾝﾊﾞﾘﾝｸﾞ"));
  connect(b12, &QPushButton::clicked, this, [this] {
    // Both grids must post first, and the grids reload only when the renumber dialog returns true.
    if (!postGrids()) return;
    if (OpenCodeRenumber(this, controller_.session(), controller_.ask(), controller_.chart()))
      controller_.reloadGrids();
  });
  QPushButton* b9 = button(QStringLiteral("Button9"), QStringLiteral("ＣＳＶ出力"));
  QPushButton* b11 = button(QStringLiteral("Button11"), QStringLiteral("ＣＳＶ入力"));
  QPushButton* b16 = button(QStringLiteral("Button16"), QStringLiteral("補助科目出力"));
  QPushButton* b17 = button(QStringLiteral("Button17"), QStringLiteral("補助科目入力"));
  connect(b3, &QPushButton::clicked, this, [this] {
    // The fund grid posts first, and the account grid is posted only if that succeeds.
    if (fundGrid_->postPending() && accountGrid_->postPending()) controller_.copyNames();
  });
  connect(b4, &QPushButton::clicked, this, [this] {
    if (fundGrid_->postPending() && accountGrid_->postPending()) controller_.renumberFunds();
  });
  connect(b9, &QPushButton::clicked, this, [this] { chartCsv(true); });
  connect(b11, &QPushButton::clicked, this, [this] { chartCsv(false); });
  connect(b16, &QPushButton::clicked, this, [this] { subAccountCsv(true); });
  connect(b17, &QPushButton::clicked, this, [this] { subAccountCsv(false); });
  grid->addWidget(b3, 0, 0);
  grid->addWidget(b4, 0, 1);
  grid->addWidget(b12, 1, 0, 1, 2);
  grid->addWidget(b9, 2, 0);
  grid->addWidget(b11, 2, 1);
  grid->addWidget(b16, 3, 0);
  grid->addWidget(b17, 3, 1);
  // The panel starts hidden unless the controller already reports the hidden tools as visible.
  panel2_->setVisible(controller_.hiddenFunctionsVisible());
  return panel2_;
}

QWidget* ChartDialog::control(const QString& name) const {
  // Searches all descendants by object name and returns null when none matches.
  return findChild<QWidget*>(name);
}

void ChartDialog::syncAccountRow() {
  // An invalid current index gives row -1, which goes to the controller unchanged.
  controller_.accountRow = accountGrid_->currentIndex().row();
  panel3_->setVisible(controller_.subAccountPanelVisible());
  button13_->setVisible(controller_.divisionNameButtonVisible());
  namesNote_->setText(qs(controller_.subAccountNameNote()));
}

// Copies all three cursor positions into the controller, lets it search the funds, then shows the
// tab and row it chose, centred.
void ChartDialog::search(bool backward) {
  controller_.accountRow = accountGrid_->currentIndex().row();
  controller_.fundRow = fundGrid_->currentIndex().row();
  controller_.tab = tabs_->currentIndex();
  controller_.searchFund(backward);
  tabs_->setCurrentIndex(controller_.tab);
  const int column = std::max(0, fundGrid_->currentIndex().column());
  // Keeps the current column, or column 0 when the fund grid has no current cell.
  fundGrid_->setCurrentIndex(fundGrid_->model()->index(controller_.fundRow, column));
  fundGrid_->scrollTo(fundGrid_->currentIndex(), QAbstractItemView::PositionAtCenter);
  fundGrid_->setFocus();
}

void ChartDialog::doubleClickAccount() {
  controller_.accountRow = accountGrid_->currentIndex().row();
  // The controller decides from the row whether a double click opens the sub-accounts.
  if (controller_.doubleClickAccount()) openSubAccounts();
}

std::string ChartDialog::currentAccountCode() const {
  const int row = accountGrid_->currentIndex().row();
  // No current row gives an empty code, which the callers treat as nothing to open.
  return row < 0 ? std::string() : controller_.accounts().textOf(row, "code");
}

void ChartDialog::openSubAccounts() {
  const std::string code = currentAccountCode();
  if (code.empty() || !accountGrid_->postPending()) return;
  OpenSubAccounts(this, controller_.session(), controller_.ask(), controller_.chart(), code);
  // Once the sub-account dialog returns, the side panel is refreshed for the current row.
  syncAccountRow();
}

bool ChartDialog::postGrids() {
  // The account grid posts first, and the fund grid is posted only if that succeeds.
  return accountGrid_->postPending() && fundGrid_->postPending();
}

report::DisplayList ChartDialog::layOut(Print which) {
  const Date today = Date::today();
  switch (which) {
    case Print::Chart:
      // The chart print follows the visible tab, so the tab is copied in first.
      controller_.tab = tabs_->currentIndex();
      return controller_.chartList(today).layOut();
    case Print::SubAccounts:
      return controller_.subAccountList(today).layOut();
    case Print::CheckList:
      // CheckList falls through to the return after the switch, which also covers any value
      // outside the enumerators.
      break;
  }
  return controller_.checkList(today).layOut();
}

void ChartDialog::print(Print which) {
  if (!postGrids()) return;
  report::DisplayList pages;
  try {
    // The busy cursor lives only while laying out, so it is gone before an error box or the
    // preview appears.
    ui::BusyCursor busy;
    pages = layOut(which);
  } catch (const std::exception& e) {
    // A layout failure is reported and no preview opens.
    ui::QtAsk(this).error(e.what());
    return;
  }
  print::ShowPreview(this, pages);
}

void ChartDialog::exportGrid(ui::DataGrid* grid, const QString& title) {
  if (!grid->postPending()) return;
  // A chart belongs to the whole year of every division: the heading names the corporation only.
  report::SheetHeading heading;
  heading.title = ss(title);
  heading.corporation = controller_.session().corporationName;
  // Each export button sits on its own tab, so the visible tab's caption names the grid being
  // saved.
  ui::SaveGridAs(this, *grid, heading, tabs_->tabText(tabs_->currentIndex()));
}

void ChartDialog::chartCsv(bool out) {
  if (!postGrids()) return;
  ui::QtAsk ask(this);
  // The controller supplies the folder, and the success message names it.
  const std::filesystem::path folder = controller_.csvFolder();
  if (out) {
    if (controller_.exportChartCsv(folder))
      ask.info(fmt::format(fmt::runtime(master::kMsgCsvWritten), folder.string()));
  } else if (controller_.importChartCsv(folder)) {
    // A successful import can change the accounts, so the side panel is refreshed.
    syncAccountRow();
    ask.info(master::kMsgCsvRead);
  }
}

void ChartDialog::subAccountCsv(bool out) {
  // Sub-account files go through the controller alone, and no grid is posted here.
  ui::QtAsk ask(this);
  const std::filesystem::path folder = controller_.csvFolder();
  if (out) {
    if (controller_.exportSubAccountsCsv(folder))
      ask.info(fmt::format(fmt::runtime(master::kMsgCsvWritten), folder.string()));
  } else if (controller_.importSubAccountsCsv(folder)) {
    ask.info(master::kMsgCsvRead);
  }
}

bool ChartDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label6_ && event->type() == QEvent::MouseButtonDblClick) {
    // The controller decides visibility, and the panel follows its answer.
    controller_.showHiddenFunctions();
    panel2_->setVisible(controller_.hiddenFunctionsVisible());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ChartDialog::done(int result) {
  // However the screen is closed, the grids are stored and the division masters follow the chart;
  // a refused row keeps the screen open on that row.
  if (!postGrids()) return;
  bool closed = false;
  {
    ui::BusyCursor busy;
    // close runs under a busy cursor that ends before the dialog either closes or stays open.
    closed = controller_.close();
  }
  if (!closed) return;
  QDialog::done(result);
}

void RunChartScreen(session::Session& s, Ask& ask, QWidget* parent) {
  // The controller lives on this stack frame for as long as the dialog runs.
  master::Tkamoku controller(s, ask);
  ChartDialog dialog(controller, parent);
  dialog.setWindowState(Qt::WindowMaximized);
  dialog.exec();
}

void RunTemplateChartScreen(session::Session& s, Ask& ask, const std::filesystem::path& folder,
                            QWidget* parent) {
  // An exception from building the template controller or from the running dialog is reported here
  // instead of leaving the function.
  try {
    master::Tkamoku controller(s, ask, folder);
    ChartDialog dialog(controller, parent);
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
  } catch (const std::exception& e) {
    ask.error(e.what());
  }
}

}  // namespace y5::app
