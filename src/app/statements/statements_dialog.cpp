/*
 * Builds the statements window. It shows the period taken from the controller, the zero-row
 * filter, one grid tab per statement and a row of buttons whose caption, visibility, enabled state
 * and hint come from the controller. Tab and filter changes go straight to the controller. The
 * buttons open the print options, the spreadsheet export, the two footnotes and three further
 * screens, which receive the session and this window as parent. `RunStatements` opens the
 * controller under a busy cursor and runs the dialog maximized.
 */
#include "statements/statements_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/messages.h"
#include "statements/detail_schedules_dialog.h"
#include "statements/footnote_dialog.h"
#include "statements/grant_lists_dialog.h"
#include "statements/inventory_dialog.h"
#include "statements/print_options_form.h"
#include "text/era_date.h"
#include "totals/trial_balance.h"
#include "totals/trial_balance_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using statements::ScreenButton;
using ui::qs;

StatementsDialog::StatementsDialog(session::Session& s, statements::StatementsScreen& controller,
                                   QWidget* parent)
    : QDialog(parent), session_(s), controller_(controller), ask_(this) {
  setObjectName(QStringLiteral("Tkessansyo1"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(qs(controller_.caption()));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(ui::HeadingLabel(QStringLiteral("決算書")));
  top->addSpacing(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
  from_ = PeriodBox();
  from_->setObjectName(QStringLiteral("periodFrom"));
  to_ = PeriodBox();
  to_->setObjectName(QStringLiteral("periodTo"));
  // Mode 0 formats dates with the era pattern, and any other mode uses year/month/day.
  const char* pattern = session_.dateDisplayMode == 0 ? "gge年m月d日" : "yyyy/mm/dd";
  // A missing period end leaves its box empty.
  auto date = [pattern](const std::optional<Date>& d) {
    return d ? qs(text::FormatDateTime(pattern, *d)) : QString();
  };
  from_->setText(date(controller_.periodFrom()));
  to_->setText(date(controller_.periodTo()));
  top->addWidget(from_);
  top->addWidget(new QLabel(QStringLiteral("～")));
  top->addWidget(to_);
  top->addStretch();

  auto* zeroBox =
      ZeroRowsBox(this, zeroRows_, controller_.zeroRows(), [this](int id) { controller_.setZeroRows(id); });
  top->addWidget(zeroBox);
  layout->addLayout(top);

  tabs_ = new QTabWidget;
  const auto& captions = statements::StatementCaptions();
  // Tabs and `grids_` share one index per statement, in the order of `StatementCaptions`.
  for (int t = 0; t < statements::kStatements; ++t) {
    auto* g = ChartGridView(controller_.grid(t));
    grids_[static_cast<std::size_t>(t)] = g;
    tabs_->addTab(g, qs(captions[static_cast<std::size_t>(t)]));
  }
  // The stored tab is selected before the signal is connected, so this first selection is not
  // echoed back to the controller.
  tabs_->setCurrentIndex(controller_.activeTab());
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { controller_.setActiveTab(tab); });
  layout->addWidget(tabs_, 1);

  auto* row = new QHBoxLayout;
  // Each button's state is read once, when it is created.
  auto add = [&](ScreenButton b, auto action) {
    const totals::ButtonState st = controller_.button(b);
    auto* button = new QPushButton(qs(st.caption));
    button->setAutoDefault(false);
    button->setVisible(st.visible);
    button->setEnabled(st.enabled);
    button->setToolTip(qs(st.hint));
    connect(button, &QPushButton::clicked, this, action);
    row->addWidget(button);
    // Buttons are kept by role for the `button` accessor, whose `at` throws for a role that was
    // never added.
    buttons_[b] = button;
  };
  add(ScreenButton::Print, [this] { openPrintOptions(); });
  add(ScreenButton::Export, [this] { exportToDesktop(); });
  add(ScreenButton::BalanceSheetNote,
      [this] { openFootnote(static_cast<int>(statements::FootnoteKind::BalanceSheet)); });
  add(ScreenButton::FundsNote, [this] { openFootnote(static_cast<int>(statements::FootnoteKind::Funds)); });
  add(ScreenButton::Inventory, [this] { RunInventory(session_, this); });
  add(ScreenButton::CostSchedules, [this] { RunCostSchedules(session_, this); });
  add(ScreenButton::Schedules, [this] { RunGrantLists(session_, this); });
  row->addStretch();
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(close);
  layout->addLayout(row);

  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(digit * 150, fontMetrics().height() * 40);
}

void StatementsDialog::exportToDesktop() {
  ui::SaveSheetAs(this, controller_.sheetHeading(),
                  [this](const std::filesystem::path& path) { controller_.exportActiveTab(path); });
}

void StatementsDialog::openFootnote(int kind) {
  RunFootnote(session_, ask_, static_cast<statements::FootnoteKind>(kind), this);
}

void StatementsDialog::openPrintOptions() {
  // The print window opens with the statement the controller picks.
  RunPrintOptions(session_, ask_, controller_.printStatement(), this);
}

void RunStatements(session::Session& s, QWidget* parent) {
  statements::StatementsScreen controller(s);
  {
    // The busy cursor is limited to this block, so it is gone before the dialog opens.
    ui::BusyCursor busy;
    controller.open();
  }
  StatementsDialog dialog(s, controller, parent);
  // Maximized is added to the existing window state, not set in its place.
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

}  // namespace y5::app
