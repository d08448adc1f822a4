/*
 * Builds the fund ledger window: a heading row with the period and fund-line name, a row of action
 * buttons, a read-only grid and a totals row. Every action calls the Tmotocyou2 controller first
 * and then showLedger, which re-reads the caption, boxes, totals and grid from the controller. The
 * first time the window is shown, the fund-line picker opens. Printing turns the LedgerPrintDialog
 * choices into the controller's print options, shows a preview, and reopens the picker after range
 * or all-line prints.
 */
#include "ledgers/fund_ledger_dialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "ledgers/ledger_dialog.h"
#include "ledgers/ledger_print_dialog.h"
#include "master/picker_dialogs.h"
#include "master/tool_dialogs.h"
#include "print/preview_dialog.h"
#include "text/number_format.h"
#include "totals/kikan_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;

FundLedgerDialog::FundLedgerDialog(session::Session& s, Ask& ask, ledgers::Tmotocyou2& controller,
                                   QWidget* parent)
    : QDialog(parent), s_(s), ask_(ask), controller_(controller) {
  setObjectName(QStringLiteral("Tmotocyou2"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(ui::HeadingLabel(QStringLiteral("資金収支元帳")));
  period_ = LedgerBox(30);
  name_ = LedgerBox(30);
  top->addWidget(period_);
  top->addWidget(name_);
  top->addStretch();
  layout->addLayout(top);

  auto* buttons = new QHBoxLayout;
  // Each button's object name is its caption, so button() can find it with findChild. autoDefault
  // is off so that Enter does not press whichever button last had focus.
  auto add = [&](const QString& caption, const std::function<void()>& action) {
    auto* b = new QPushButton(caption);
    b->setObjectName(caption);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
    return b;
  };
  add(QStringLiteral("科目選択"), [this] { chooseFundLine(); });
  add(QStringLiteral("期間変更"), [this] { changePeriod(); });
  add(QStringLiteral("印　　刷"), [this] { print(); });
  add(QStringLiteral("エクセル出力"), [this] {
    // The proposed sheet name is the prefix plus the current fund-line name, together with the
    // corporation and division names; the controller writes the file only once a path is chosen.
    ui::SaveSheetAs(this, {"資金収支元帳_" + controller_.name(), s_.corporationName, s_.currentDivisionName},
                    [this](const std::filesystem::path& p) { controller_.writeSheet(p); });
  });
  add(QStringLiteral("インデックス"), [this] {
    OpenIndexLabels(this, s_, ask_, true);
  })->setToolTip(qs(ledgers::kIndexHint));
  buttons->addStretch();
  add(QStringLiteral("閉じる"), [this] { accept(); });
  layout->addLayout(buttons);

  grid_ = new ui::DataGrid;
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->verticalHeader()->setVisible(false);
  layout->addWidget(grid_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(new QLabel(QStringLiteral("件数")));
  count_ = LedgerBox(8, true);
  bottom->addWidget(count_);
  bottom->addWidget(new QLabel(QStringLiteral("累計合計")));
  debit_ = LedgerBox(16, true);
  credit_ = LedgerBox(16, true);
  balance_ = LedgerBox(16, true);
  bottom->addWidget(debit_);
  bottom->addWidget(credit_);
  bottom->addWidget(balance_);
  layout->addLayout(bottom);
  // The size is measured in font units: 150 widths of the digit '0' by 40 line heights, so it
  // scales with the font.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 150, fontMetrics().height() * 40);
  // Fills the boxes and grid from whatever state the controller starts in, before any fund line is
  // picked.
  showLedger();
}

QPushButton* FundLedgerDialog::button(const QString& caption) const {
  return findChild<QPushButton*>(caption);
}

void FundLedgerDialog::showLedger() {
  setWindowTitle(qs(controller_.caption()));
  period_->setText(qs(controller_.periodText()));
  name_->setText(qs(controller_.name()));
  count_->setText(QString::number(controller_.summary().lines));
  debit_->setText(qs(text::FormatN(controller_.summary().debit)));
  credit_->setText(qs(text::FormatN(controller_.summary().credit)));
  balance_->setText(qs(text::FormatN(controller_.summary().balance)));
  grid_->setSource(&controller_.grid());
  // The first row is selected only when rows exist; an empty grid gets no current index.
  if (controller_.grid().rowCount() > 0) grid_->setCurrentIndex(grid_->model()->index(0, 0));
}

void FundLedgerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The guard makes the picker open only on the first show and not again when the window is shown
  // later, such as after it has been minimised.
  if (activated_) return;
  activated_ = true;
  // A zero-delay timer runs the picker from the event loop, after the window has finished showing.
  QTimer::singleShot(0, this, [this] { chooseFundLine(); });
}

void FundLedgerDialog::chooseFundLine() {
  auto picked = PickFundAccount(
      this, s_, controller_.fundLine() ? std::optional(controller_.fundLine()) : std::nullopt);
  // Cancelling, or a choice without an SNo, leaves the ledger as it was.
  if (!picked || !picked->sno) return;
  {
    // The busy cursor is scoped to the controller call, so it is back to normal before the screen
    // refreshes.
    ui::BusyCursor busy;
    controller_.chooseFundLine(*picked->sno);
  }
  showLedger();
  grid_->setFocus();
}

void FundLedgerDialog::changePeriod() {
  // The period dialog's result is not checked, so the controller recomputes even when that dialog
  // was cancelled.
  RunPeriodDialog(s_, totals::PeriodDialogKind::Tkikan1B, this);
  {
    ui::BusyCursor busy;
    controller_.periodChanged();
  }
  showLedger();
}

void FundLedgerDialog::print() {
  LedgerPrintConfig config;
  config.caption = QStringLiteral("資金収支元帳の印刷");
  config.items = {QStringLiteral("画面に表示されている科目を印刷する。"),
                  QStringLiteral("勘定科目を範囲指定して、連続印刷をする。"),
                  QStringLiteral("勘定科目をすべて連続印刷する。")};
  // Only item 1 asks for start and end bounds; items 1 and 2 offer the choice about lines with no
  // entries.
  config.rangedItems = {1};
  config.filteredItems = {1, 2};
  config.inactiveCaption = QStringLiteral("期間範囲内に取引のない科目");
  // The item number is ignored: every bound is a fund line, returned as its SNo text for the key
  // and "SNo name" for the label.
  config.pick = [this](int) -> std::optional<std::pair<std::string, QString>> {
    auto p = PickFundAccount(this, s_);
    if (!p || !p->sno) return std::nullopt;
    return std::pair(std::to_string(*p->sno), qs(std::to_string(*p->sno) + " " + p->name));
  };
  LedgerPrintDialog dialog(std::move(config), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const ledgers::LedgerPrintOptions chosen = dialog.options();
  ledgers::Tmotocyou2::PrintOptions o;
  // Copies the shared flag part of the chosen options into the Tmotocyou2 options through their
  // common base.
  static_cast<ledgers::LedgerPrintFlags&>(o) = chosen;
  o.item = dialog.rangeGroup()->checkedId();
  o.printInactive = chosen.printInactive;
  if (o.item == 1) {
    // The bounds are SNo texts from the picker; the dialog accepts item 1 only when both are
    // filled, so stoll receives digits.
    o.first = std::stoll(chosen.first);
    o.last = std::stoll(chosen.last);
  }
  // Detaches the grid before the controller rebuilds its tables for printing.
  grid_->setSource(nullptr);
  report::DisplayList pages;
  {
    ui::BusyCursor busy;
    pages = controller_.print(o).layOut();
  }
  print::ShowPreview(this, pages);
  if (o.item != 0) {
    // A range print leaves WTBL2B with the printed blocks: the fund-line choice opens again.
    chooseFundLine();
  }
  showLedger();
}

void RunFundLedger(session::Session& s, Ask& ask, QWidget* parent) {
  // The controller is declared before the dialog, so it is destroyed after the dialog that holds
  // it by reference.
  ledgers::Tmotocyou2 controller(s);
  FundLedgerDialog dialog(s, ask, controller, parent);
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

}  // namespace y5::app
