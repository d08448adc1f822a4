/*
 * Puts budget::Tyosan on screen: a division selector, side filter, four revision switches, a
 * current/next-year tab bar and a grid bound to the controller's grid. Every action first calls
 * grid_->postPending() and does nothing when it returns false. Actions that replace the
 * controller's grid go through regrid, which detaches the view, runs the step under a busy cursor,
 * then reattaches the view and refreshes the labels. Export and both prints call rollUp first;
 * done detaches the grid and closes the controller before the window shuts.
 */
#include "budget/budget_dialog.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <exception>

#include "budget/budget_print_form.h"
#include "consolidation/theigou.h"
#include "consolidation/theigou_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;
using ui::ss;

BudgetDialog::BudgetDialog(budget::Tyosan& controller, session::Session& s, Ask& ask, QWidget* parent)
    : QDialog(parent), controller_(controller), session_(s), ask_(ask) {
  // The title shows the data folder path.
  setWindowTitle(QStringLiteral("予算設定　データパス名【%1】").arg(qs(s.dataFolder.string())));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("会計の選択")));
  divisions_ = new ui::DivisionSelector(s, this);
  divisions_->setItems(controller_.divisionNames());
  divisions_->setDivision(controller_.division());
  top->addWidget(divisions_);
  top->addSpacing(24);
  const char* filterCaptions[] = {"全科目", "収　入", "支　出"};
  for (int i = 0; i < 3; ++i) {
    filters_[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(filterCaptions[i]));
    top->addWidget(filters_[static_cast<std::size_t>(i)]);
  }
  // Checked before the toggled handlers are connected, so building the window runs no regrid.
  filters_[0]->setChecked(true);
  top->addStretch();
  layout->addLayout(top);

  auto* revisions = new QHBoxLayout;
  const char* switchCaptions[] = {"補正額１", "補正額２", "補正額３", "補正額４"};
  for (int i = 0; i < 4; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(switchCaptions[i]));
    // Index i is shown as revision i+1, and setSwitch receives the 1-based number.
    box->setChecked(controller_.switches()[static_cast<std::size_t>(i)]);
    connect(box, &QCheckBox::toggled, this, [this, i](bool on) { controller_.setSwitch(i + 1, on); });
    switches_[static_cast<std::size_t>(i)] = box;
    revisions->addWidget(box);
  }
  revisions->addWidget(new QLabel(qs(budget::kSwitchHint)));
  revisions->addStretch();
  layout->addLayout(revisions);

  totalLabel_ = new QLabel;
  totalLabel_->setStyleSheet(QStringLiteral("color: #c00000;"));
  layout->addWidget(totalLabel_);

  tabs_ = new QTabBar;
  // Tab 0 maps to CurrentYear and any other index to NextYear.
  tabs_->addTab(QStringLiteral("当年度予算書"));
  tabs_->addTab(QStringLiteral("次年度予算書"));
  tabs_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(tabs_);
  grid_ = new ui::DataGrid(this);
  grid_->setSource(&controller_.grid());
  grid_->setFixedColumns(2);
  // Tall enough for at least 18 rows.
  grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 18);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  recalc_ = new QPushButton(QStringLiteral("再計算"));
  print_ = new QPushButton(QStringLiteral("予算書印刷"));
  revisionPrint_ = new QPushButton(QStringLiteral("補正予算書印刷"));
  auto* print = print_;
  auto* excel = new QPushButton(QStringLiteral("エクセル出力"));
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  for (QPushButton* b : {recalc_, print, revisionPrint_, excel, close}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  // Index 4 is just before the close button, so close sits alone at the right.
  buttons->insertStretch(4);
  layout->addLayout(buttons);

  connect(recalc_, &QPushButton::clicked, this, &BudgetDialog::recalculate);
  connect(excel, &QPushButton::clicked, this, &BudgetDialog::exportSheet);
  connect(print_, &QPushButton::clicked, this, &BudgetDialog::printBudget);
  connect(revisionPrint_, &QPushButton::clicked, this, &BudgetDialog::printRevision);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(divisions_, &ui::DivisionSelector::divisionChosen, this, [this](int division) {
    regrid([&] { controller_.chooseDivision(division); });
    // Resets the selector to the controller's division, so after a refused or skipped change it
    // still shows the division in effect.
    divisions_->setDivision(controller_.division());
  });
  for (int i = 0; i < 3; ++i) {
    connect(filters_[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      // toggled fires on the button turned off as well, so only the one turned on triggers a
      // regrid.
      if (on) regrid([&] { controller_.setFilter(static_cast<budget::SideFilter>(i)); });
    });
  }
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    regrid([&] {
      controller_.setTab(index == 0 ? budget::BudgetTab::CurrentYear : budget::BudgetTab::NextYear);
    });
  });
  refreshLabels();
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 150, fontMetrics().height() * 36);
}

template <class Step>
void BudgetDialog::regrid(Step step) {
  if (!grid_->postPending()) return;
  // The step swaps the controller's grid, so the view lets go of the old one before it changes.
  grid_->setSource(nullptr);
  {
    ui::BusyCursor busy;
    step();
  }
  grid_->setSource(&controller_.grid());
  refreshLabels();
}

void BudgetDialog::refreshLabels() {
  totalLabel_->setText(qs(controller_.divisionLabel()));
  // The revision print applies to the current year only.
  revisionPrint_->setVisible(controller_.tab() == budget::BudgetTab::CurrentYear);
}

// "再計算": on the total the divisions to sum are chosen first.
void BudgetDialog::recalculate() {
  // On the total, a Theigou choice dialog comes first; cancelling it skips the recalculation.
  if (!grid_->postPending()) return;
  if (controller_.recalcNeedsSelection()) {
    consolidation::Theigou choice(session_, ask_);
    choice.activate();
    TheigouDialog dialog(choice, this);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  ui::BusyCursor busy;
  controller_.recalculate();
}

void BudgetDialog::exportSheet() {
  if (!grid_->postPending()) return;
  // Rolls up before saving so the sheet matches what printing would use; the tab text is both
  // title and suggested name.
  controller_.rollUp();
  report::SheetHeading heading;
  heading.title = ss(tabs_->tabText(tabs_->currentIndex()));
  heading.corporation = session_.corporationName;
  heading.division = session_.currentDivisionName;
  ui::SaveGridAs(this, *grid_, heading, tabs_->tabText(tabs_->currentIndex()));
}

// "予算書印刷": the roll-up, then the print dialog on the active tab's statement.
void BudgetDialog::printBudget() {
  if (!grid_->postPending()) return;
  try {
    controller_.rollUp();
    // The print dialog takes the active tab and the revision switches as they stand now.
    budget::BudgetPrintDialog print(session_, ask_, controller_.tab(), controller_.switches());
    print.show();
    BudgetPrintForm form(print, ask_, this);
    form.exec();
  } catch (const std::exception& e) {
    ask_.error(e.what());
  }
}

// "補正予算書印刷": the roll-up, then the revision statement of the current division.
void BudgetDialog::printRevision() {
  if (!grid_->postPending()) return;
  try {
    controller_.rollUp();
    budget::RevisionPrintDialog print(session_, ask_);
    const QDate today = QDate::currentDate();
    // Today's date is taken from the system clock.
    print.show(*Date::fromYmd(today.year(), today.month(), today.day()));
    RevisionPrintForm form(print, ask_, session_.dateDisplayMode == 0, this);
    form.exec();
  } catch (const std::exception& e) {
    ask_.error(e.what());
  }
}

void BudgetDialog::done(int result) {
  // When postPending refuses, the dialog stays open, because QDialog::done is never reached.
  if (!grid_->postPending()) return;
  grid_->setSource(nullptr);
  controller_.close();
  QDialog::done(result);
}

void RunBudgetScreen(session::Session& s, Ask& ask, QWidget* parent) {
  budget::Tyosan controller(s, ask);
  BudgetDialog dialog(controller, s, ask, parent);
  dialog.exec();
}

}  // namespace y5::app
