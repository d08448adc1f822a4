/*
 * Shows the previous-year results grid for one division, with a division selector and three radio
 * buttons that pick a SideFilter. Each change that can rebuild the grid (division, filter,
 * recalculation, preparing the report) goes through regrid. regrid detaches the view, runs the
 * controller step under a busy cursor, reattaches the grid and puts the row back. Printing and
 * export first prepare the report through regrid, then lay out pages or save the grid.
 */
#include "budget/results_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "consolidation/theigou.h"
#include "consolidation/theigou_dialog.h"
#include "print/preview_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/division_selector.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;

ResultsDialog::ResultsDialog(budget::Tzenjitu& controller, session::Session& s, Ask& ask, QWidget* parent)
    : QDialog(parent), controller_(controller), session_(s), ask_(ask) {
  setWindowTitle(QStringLiteral("前年度事業活動実績　データパス名【%1】").arg(qs(s.dataFolder.string())));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("会計の選択")));
  divisions_ = new ui::DivisionSelector(s, this);
  divisions_->setItems(controller_.divisionNames());
  divisions_->setDivision(controller_.division());
  top->addWidget(divisions_);
  top->addSpacing(24);
  const char* filterCaptions[] = {"全科目", "収　入", "支　出"};
  // Button i stands for SideFilter value i, here and in filterButton().
  for (std::size_t i = 0; i < 3; ++i) {
    filters_[i] = new QRadioButton(QString::fromUtf8(filterCaptions[i]));
    top->addWidget(filters_[i]);
  }
  // Checked before the toggled handlers are connected, so this default causes no regrid; the
  // regrid at the end of the constructor attaches the grid.
  filters_[0]->setChecked(true);
  top->addStretch();
  layout->addLayout(top);

  totalLabel_ = new QLabel;
  totalLabel_->setStyleSheet(QStringLiteral("color: #c00000;"));
  layout->addWidget(totalLabel_);

  grid_ = new ui::DataGrid(this);
  grid_->setFixedColumns(2);
  grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 20);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  recalc_ = new QPushButton(QStringLiteral("再計算"));
  auto* excel = new QPushButton(QStringLiteral("エクセル"));
  print_ = new QPushButton(QStringLiteral("印　　刷"));
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  buttons->addStretch();
  for (QPushButton* b : {recalc_, excel, print_, close}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);

  connect(recalc_, &QPushButton::clicked, this, &ResultsDialog::recalculate);
  connect(excel, &QPushButton::clicked, this, &ResultsDialog::exportSheet);
  connect(print_, &QPushButton::clicked, this, &ResultsDialog::print);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(divisions_, &ui::DivisionSelector::divisionChosen, this, [this](int division) {
    regrid([&] { controller_.chooseDivision(division); });
    divisions_->setDivision(controller_.division());
  });
  for (std::size_t i = 0; i < 3; ++i) {
    // toggled fires for the button turned off as well as the one turned on; only the one turned on
    // regrids.
    connect(filters_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) regrid([&] { controller_.setFilter(static_cast<budget::SideFilter>(i)); });
    });
  }
  regrid([] {});
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 90, fontMetrics().height() * 36);
}

// Runs a controller step that may replace its grid: the view lets go of the old one first.
template <class Step>
void ResultsDialog::regrid(Step step) {
  if (!grid_->postPending()) return;
  // A view with no current row gives -1, which becomes 0.
  const int row = std::max(grid_->currentIndex().row(), 0);
  grid_->setSource(nullptr);
  {
    ui::BusyCursor busy;
    step();
  }
  // Nothing here reacts to edits, so the label changes only when the grid is rebuilt.
  grid_->setSource(&controller_.grid());
  // The row is cut to the last one: row 40 on a 25-row grid becomes 24.
  grid_->setCurrentIndex(grid_->model()->index(std::min(row, grid_->model()->rowCount() - 1), 2));
  totalLabel_->setText(qs(controller_.divisionLabel()));
}

// "再計算": on the total the divisions to sum are chosen first.
void ResultsDialog::recalculate() {
  if (!grid_->postPending()) return;
  // Cancelling the division choice leaves the grid untouched.
  if (controller_.recalcNeedsSelection()) {
    consolidation::Theigou choice(session_, ask_);
    choice.activate();
    TheigouDialog dialog(choice, this);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  regrid([this] { controller_.recalculate(); });
}

void ResultsDialog::print() {
  if (!grid_->postPending()) return;
  // The report data is prepared before PreviousYearResults reads it for the controller's division.
  regrid([this] { controller_.prepareReport(); });
  report::DisplayList pages;
  {
    ui::BusyCursor busy;
    pages = budget::PreviousYearResults(session_, controller_.division()).layOut();
  }
  print::ShowPreview(this, pages);
}

void ResultsDialog::exportSheet() {
  if (!grid_->postPending()) return;
  regrid([this] { controller_.prepareReport(); });
  report::SheetHeading heading;
  heading.title = "前年度事業活動実績";
  heading.corporation = session_.corporationName;
  heading.division = session_.currentDivisionName;
  ui::SaveGridAs(this, *grid_, heading, QStringLiteral("前年度実績"));
}

void ResultsDialog::done(int result) {
  // Stays open while a pending edit cannot be posted; otherwise the view detaches before the
  // controller closes.
  if (!grid_->postPending()) return;
  grid_->setSource(nullptr);
  controller_.close();
  QDialog::done(result);
}

void RunResultsScreen(session::Session& s, Ask& ask, QWidget* parent) {
  // Controller and dialog live on the stack for the modal run.
  budget::Tzenjitu controller(s, ask);
  ResultsDialog dialog(controller, s, ask, parent);
  dialog.exec();
}

}  // namespace y5::app
