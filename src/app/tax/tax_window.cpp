/*
 * Builds the consumption tax window. Its tabs are: income and expense, each a one-row totals grid
 * above an accounts grid; a calculation page; and two detail grids. The calculation page's
 * read-only boxes are rebuilt from the controller's sections whenever the allocation method
 * changes. Tab changes set the controller's active tab, and that tab drives the spreadsheet
 * export, the print preview and whether the export button shows. `RunConsumptionTax` checks the
 * header's tax method: simplified taxation gets a period dialog and then a printed list. Otherwise
 * a period dialog must be accepted before the controller is activated and the window runs.
 */
#include "tax/tax_window.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "print/preview_dialog.h"
#include "session/tax_rates.h"
#include "shell/messages.h"
#include "tax/tax_print.h"
#include "tax/tax_run.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;

namespace {

// With auto-default off, Enter in a grid or edit does not press the button.
QPushButton* plainButton(const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setAutoDefault(false);
  return b;
}

// The grid keeps a pointer to `source`, so the source must outlive the grid.
ui::DataGrid* gridOf(GridSource& source) {
  auto* g = new ui::DataGrid;
  g->setSource(&source);
  return g;
}

// The colour is six hex digits padded with '0': 0xFFE0 gives "#00ffe0".
QString colourSheet(std::uint32_t rgb) {
  return QStringLiteral("QLineEdit { background-color: #%1; }").arg(rgb, 6, 16, QLatin1Char('0'));
}

}  // namespace

TaxWindow::TaxWindow(session::Session& s, tax::TaxScreen& controller, QWidget* parent)
    : QDialog(parent), session_(s), controller_(controller), ask_(this) {
  setObjectName(QString::fromLatin1(tax::kScreenName));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(QStringLiteral("消費税計算"));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(ui::HeadingLabel(QStringLiteral("消費税計算")));
  top->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
  auto* period = new QLabel(qs(controller_.periodText()));
  period->setObjectName(QStringLiteral("period"));
  top->addWidget(period);
  top->addStretch();
  layout->addLayout(top);

  tabs_ = new QTabWidget;
  const auto& captions = tax::TabCaptions();
  // Income is built first, so it takes tab 0 and `totalsGrids_[0]`, and expense takes tab 1 and
  // `totalsGrids_[1]`.
  for (bool income : {true, false}) {
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    ui::DataGrid* totals = gridOf(controller_.totals(income));
    // One row under its header, no scrolling of its own.
    totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height fits the header, one default row, both frame edges and 2 pixels more, so exactly
    // one row shows.
    totals->setFixedHeight(totals->horizontalHeader()->sizeHint().height() +
                           totals->verticalHeader()->defaultSectionSize() + 2 * totals->frameWidth() + 2);
    totalsGrids_[income ? 0 : 1] = totals;
    ui::DataGrid* accounts = gridOf(controller_.accounts(income));
    // The first two account columns stay fixed while the rest scroll.
    accounts->setFixedColumns(2);
    grids_[static_cast<int>(income ? tax::Tab::Income : tax::Tab::Expense)] = accounts;
    pageLayout->addWidget(totals);
    pageLayout->addWidget(accounts, 1);
    tabs_->addTab(page, qs(captions[income ? 0 : 1]));
  }
  // Tab indexes are cast to `tax::Tab` when the tab changes, so this tab order must match that
  // enum: income, expense, calculation, detail 1, detail 2.
  tabs_->addTab(buildCalculation(), qs(captions[2]));
  for (bool first : {true, false}) {
    ui::DataGrid* g = gridOf(controller_.detail(first));
    // Detail 1 fixes one column and detail 2 fixes two.
    g->setFixedColumns(first ? 1 : 2);
    const tax::Tab tab = first ? tax::Tab::Detail1 : tax::Tab::Detail2;
    grids_[static_cast<int>(tab)] = g;
    tabs_->addTab(g, qs(captions[static_cast<std::size_t>(tab)]));
  }
  layout->addWidget(tabs_, 1);

  auto* row = new QHBoxLayout;
  excel_ = plainButton(qs(tax::kExcelCaption));
  excel_->setObjectName(QStringLiteral("excel"));
  connect(excel_, &QPushButton::clicked, this, [this] {
    // The calculation tab has no grid, so export does nothing there.
    ui::DataGrid* g = grid(controller_.active());
    if (!g) return;
    const report::SheetHeading heading = controller_.sheetHeading();
    // The sheet name is the heading title passed through `SafeSheetName`.
    ui::SaveGridAs(this, *g, heading, qs(report::SafeSheetName(heading.title)));
  });
  print_ = plainButton(qs(tax::kPrintCaption));
  print_->setObjectName(QStringLiteral("print"));
  connect(print_, &QPushButton::clicked, this, [this] {
    report::DisplayList pages;
    try {
      // The busy cursor covers only the layout, and a failure is reported with no preview shown.
      ui::BusyCursor busy;
      pages =
          tax::TabReport(session_, controller_.active(), controller_.worksheet(), controller_.allocation())
              .layOut();
    } catch (const std::exception& e) {
      ask_.error(e.what());
      return;
    }
    print::ShowPreview(this, pages);
  });
  auto* close = plainButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(excel_);
  row->addWidget(print_);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);

  // Connected before the first selection, so selecting a stored tab other than 0 also passes
  // through this handler.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    controller_.setActive(static_cast<tax::Tab>(tab));
    excel_->setVisible(controller_.excelShown());
  });
  tabs_->setCurrentIndex(static_cast<int>(controller_.active()));
  // Set here as well, because no change signal fires when the stored tab is already tab 0.
  excel_->setVisible(controller_.excelShown());

  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(digit * 150, fontMetrics().height() * 42);
}

QWidget* TaxWindow::buildCalculation() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* choice = new QGroupBox(qs(tax::kMethodGroup));
  auto* choiceLayout = new QHBoxLayout(choice);
  method_ = new QButtonGroup(this);
  int id = 0;
  for (const char* caption : {tax::kMethodA, tax::kMethodB}) {
    auto* r = new QRadioButton(qs(caption));
    method_->addButton(r, id++);
    choiceLayout->addWidget(r);
  }
  choiceLayout->addStretch();
  method_->button(controller_.allocation() == tax::Allocation::Proportional ? 0 : 1)->setChecked(true);
  connect(method_, &QButtonGroup::idClicked, this, [this](int which) {
    controller_.setAllocation(which == 0 ? tax::Allocation::Proportional : tax::Allocation::Individual);
    showCalculation();
  });
  layout->addWidget(choice);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  boxesPage_ = new QWidget;
  boxesLayout_ = new QGridLayout(boxesPage_);
  scroll->setWidget(boxesPage_);
  layout->addWidget(scroll, 1);

  auto* notes = new QGroupBox(QStringLiteral("一括比例配分方式Aの計算"));
  auto* notesLayout = new QVBoxLayout(notes);
  const std::vector<std::string> texts = controller_.explanations();
  // There is one label per slot of `explanations_`: missing texts give empty labels, and texts
  // beyond the slots are not shown.
  for (std::size_t i = 0; i < explanations_.size(); ++i) {
    explanations_[i] = new QLabel(qs(i < texts.size() ? texts[i] : std::string()));
    explanations_[i]->setObjectName(QStringLiteral("explanation%1").arg(i + 1));
    notesLayout->addWidget(explanations_[i]);
  }
  layout->addWidget(notes);
  showCalculation();
  return page;
}

void TaxWindow::showCalculation() {
  // The boxes of the chosen method: method B adds its four parts, so the sections are laid anew.
  while (QLayoutItem* item = boxesLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  boxes_.clear();
  const std::vector<tax::WorksheetSection> sections = controller_.sections();
  // Every value box fits a grouped 13-digit number plus 12 pixels.
  const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("0,000,000,000,000")) + 12;
  int column = 0, rowInColumn[2] = {0, 0};
  for (const tax::WorksheetSection& section : sections) {
    auto* box = new QGroupBox(qs(section.caption));
    auto* grid = new QGridLayout(box);
    int r = 0;
    for (const tax::WorksheetBox& b : section.boxes) {
      grid->addWidget(new QLabel(qs(b.caption)), r, 0);
      auto* value = new QLineEdit(qs(b.value));
      value->setObjectName(qs(b.key));
      value->setReadOnly(true);
      value->setAlignment(Qt::AlignRight);
      value->setFixedWidth(valueWidth);
      if (b.colour) value->setStyleSheet(colourSheet(*b.colour));
      grid->addWidget(value, r, 1);
      // Keyed by `b.key`, and a later box with the same key replaces the earlier one in the map.
      boxes_[b.key] = value;
      ++r;
    }
    // Sales, purchases and ratios on the left; the tax lines and the split by rate on the right.
    column = section.caption == "納税額の計算" ? 1 : column;
    boxesLayout_->addWidget(box, rowInColumn[column]++, column);
    box->show();  // laid anew on a shown page: show at once, not at the next event loop turn
  }
  // The stretch goes on the first row past the taller column, so the sections pack at the top:
  // with 3 and 2 sections, row 3 stretches.
  boxesLayout_->setRowStretch(std::max(rowInColumn[0], rowInColumn[1]), 1);
}

QLineEdit* TaxWindow::box(const std::string& key) const {
  auto it = boxes_.find(key);
  return it == boxes_.end() ? nullptr : it->second;
}

// Totals rows exist only on the income and expense tabs, and any tab without a grid gives null.
ui::DataGrid* TaxWindow::grid(tax::Tab tab, bool totalsRow) const {
  if (totalsRow) {
    if (tab == tax::Tab::Income) return totalsGrids_[0];
    if (tab == tax::Tab::Expense) return totalsGrids_[1];
    return nullptr;
  }
  auto it = grids_.find(static_cast<int>(tab));
  return it == grids_.end() ? nullptr : it->second;
}

SimplifiedTaxDialog::SimplifiedTaxDialog(totals::PeriodDialog& controller, bool eraDates, QWidget* parent)
    : KikanDialog(controller, eraDates, parent) {
  setObjectName(QStringLiteral("Tsyohizei2"));
  auto* box = new QGroupBox(QStringLiteral("選　択"));
  auto* layout = new QVBoxLayout(box);
  choice_ = new QButtonGroup(this);
  int id = 0;
  for (const char* caption : {"消費税集計一覧表", "消費税取引明細書"}) {
    auto* r = new QRadioButton(qs(caption));
    choice_->addButton(r, id++);
    layout->addWidget(r);
  }
  // The summary list is preselected, and `summaryChosen` reads it back as id 0.
  choice_->button(0)->setChecked(true);
  // The explanation is not part of this program, as on the header screen.
  auto* help = new QLabel(QStringLiteral("消費税計算の説明はここをダブルクリック"));
  help->setEnabled(false);
  help->setToolTip(qs(shell::msg::kNotYetAvailable));
  layout->addWidget(help);
  addOptionsBox(box);
}

bool SimplifiedTaxDialog::summaryChosen() const {
  return choice_->checkedId() == 0;
}

void PrintSimplifiedTax(session::Session& s, bool summary, QWidget* parent) {
  ui::QtAsk ask(parent);
  report::DisplayList pages;
  try {
    ui::BusyCursor busy;
    // The busy cursor covers only the report layout, and a failure is reported with no preview
    // shown.
    pages = tax::SimplifiedReport(s, summary).layOut();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  print::ShowPreview(parent, pages);
}

void RunConsumptionTax(session::Session& s, QWidget* parent) {
  ui::QtAsk ask(parent);
  // The tax method is reloaded before it is tested, so `taxMethod` reflects the header as it is
  // now.
  session::LoadTaxCategoryLabels(s);  // the method as the header holds it now
  // A nonzero method skips the tax window and ends with the list chosen in the period dialog.
  if (s.taxMethod != 0) {
    tax::Tsyohizei2 period(s, ask);
    period.activate();
    SimplifiedTaxDialog dialog(period, s.dateDisplayMode == 0, parent);
    ask.setParent(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintSimplifiedTax(s, dialog.summaryChosen(), parent);
    return;
  }
  {
    // The scope destroys the period controller and its dialog before the tax screen is built.
    tax::Tsyohizei period(s, ask);
    period.activate();
    KikanDialog dialog(period, s.dateDisplayMode == 0, parent);
    ask.setParent(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  // The dialog the Ask was parented to has been destroyed, so messages go back to the caller's
  // window.
  ask.setParent(parent);
  tax::TaxScreen controller(s);
  try {
    ui::BusyCursor busy;
    // A failed activation is reported, and no window opens.
    controller.activate();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  TaxWindow window(s, controller, parent);
  window.exec();
}

}  // namespace y5::app
