#include "totals/monthly_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/messages.h"
#include "totals/trial_balance_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using totals::MonthlyMode;
using totals::MonthlyTab;
using ui::qs;

namespace {

QPushButton* plainButton(const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

MonthlyDialog::MonthlyDialog(totals::MonthlyScreen& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName(QStringLiteral("Ttukibetu"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(qs(controller_.caption()));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(ui::HeadingLabel(qs(totals::kMonthlyCaption)));
  top->addStretch();
  auto* modeBox = new QGroupBox;
  auto* modeLayout = new QHBoxLayout(modeBox);
  mode_ = new QButtonGroup(this);
  for (MonthlyMode m : {MonthlyMode::Change, MonthlyMode::Cumulative}) {
    auto* r = new QRadioButton(qs(totals::ModeCaption(m)));
    mode_->addButton(r, static_cast<int>(m));
    modeLayout->addWidget(r);
  }
  mode_->button(static_cast<int>(controller_.mode()))->setChecked(true);
  connect(mode_, &QButtonGroup::idClicked, this, &MonthlyDialog::changeMode);
  top->addWidget(modeBox);
  top->addWidget(ZeroRowsBox(this, zeroRows_, controller_.showZeroRows() ? 0 : 1,
                             [this](int id) { controller_.setShowZeroRows(id == 0); }));
  layout->addLayout(top);

  tabs_ = new QTabWidget;
  const auto& captions = totals::MonthlyTabCaptions();
  for (int t = 0; t < totals::kMonthlyTabs; ++t) {
    auto* g = ChartGridView(controller_.grid(static_cast<MonthlyTab>(t)));
    grids_[static_cast<std::size_t>(t)] = g;
    tabs_->addTab(g, qs(captions[static_cast<std::size_t>(t)]));
  }
  tabs_->setCurrentIndex(static_cast<int>(controller_.active()));
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this](int tab) { controller_.setActive(static_cast<MonthlyTab>(tab)); });
  layout->addWidget(tabs_, 1);

  auto* row = new QHBoxLayout;
  print_ = plainButton(qs(totals::kMonthlyPrintCaption));
  print_->setObjectName(QStringLiteral("print"));
  // The monthly print is not built yet.
  print_->setEnabled(false);
  print_->setToolTip(qs(shell::msg::kNotYetAvailable));
  excel_ = plainButton(qs(totals::kMonthlyExcelCaption));
  excel_->setObjectName(QStringLiteral("excel"));
  connect(excel_, &QPushButton::clicked, this, [this] {
    ui::SaveSheetAs(this, controller_.sheetHeading(),
                    [this](const std::filesystem::path& path) { controller_.writeSheet(path); });
  });
  auto* close = plainButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(print_);
  row->addWidget(excel_);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);

  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(digit * 190, fontMetrics().height() * 40);
}

void MonthlyDialog::changeMode(int id) {
  bool done = false;
  {
    ui::BusyCursor busy;
    done = controller_.setMode(static_cast<MonthlyMode>(id));
  }
  // A refused run keeps the lists and the mode they show.
  if (!done) mode_->button(static_cast<int>(controller_.mode()))->setChecked(true);
}

void RunMonthlyTotals(session::Session& s, QWidget* parent) {
  ui::QtAsk ask(parent);
  totals::MonthlyScreen controller(s, ask);
  bool opened = false;
  {
    ui::BusyCursor busy;
    opened = controller.activate();
  }
  if (!opened) return;
  MonthlyDialog dialog(controller, parent);
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

}  // namespace y5::app
