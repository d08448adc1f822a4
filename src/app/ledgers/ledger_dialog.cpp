/*
 * Builds the general ledger window for one account or sub-account on the Tmotocyou controller. It
 * follows the same pattern as the fund ledger: each action calls the controller, then showLedger
 * repaints from the controller's state. Beyond the fund ledger, it adds a sub-account choice,
 * voucher correction with a jump back to the corrected line, an all-accounts sheet export, and a
 * CSV export whose button stays hidden until the top-right label is double-clicked. The grid is
 * detached from the controller around every step that rebuilds the controller's data.
 */
#include "ledgers/ledger_dialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "journal/input3_dialog.h"
#include "ledgers/ledger_print_dialog.h"
#include "master/picker_dialogs.h"
#include "master/tool_dialogs.h"
#include "print/preview_dialog.h"
#include "totals/kikan_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;
using ui::ss;

// The box is read-only and takes no focus, so Tab skips it. Its width is the given number of '0'
// widths plus 16 pixels; for example, with an 8-pixel digit, 30 characters give 256 pixels.
QLineEdit* LedgerBox(int characters, bool right) {
  auto* box = new QLineEdit;
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  if (right) box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 16);
  return box;
}

LedgerDialog::LedgerDialog(session::Session& s, Ask& ask, ledgers::Tmotocyou& controller, QWidget* parent)
    : QDialog(parent), s_(s), ask_(ask), controller_(controller) {
  setObjectName(QStringLiteral("Tmotocyou"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(ui::HeadingLabel(QStringLiteral("勘定元帳")));
  period_ = LedgerBox(30);
  period_->setObjectName(QStringLiteral("period"));
  top->addWidget(period_);
  account_ = LedgerBox(30);
  account_->setObjectName(QStringLiteral("accountName"));
  subAccount_ = LedgerBox(24);
  subAccount_->setObjectName(QStringLiteral("subAccountName"));
  top->addWidget(account_);
  top->addWidget(subAccount_);
  top->addStretch();
  // The label at the top right shows the hidden "CSV出力" on a double click.
  csvLabel_ = new QLabel(QStringLiteral("　　"));
  csvLabel_->setObjectName(QStringLiteral("csvLabel"));
  // Routes the label's events through eventFilter below, which watches for the double click.
  csvLabel_->installEventFilter(this);
  top->addWidget(csvLabel_);
  layout->addLayout(top);

  auto* buttons = new QHBoxLayout;
  auto add = [&](const QString& caption, const std::function<void()>& action) {
    QPushButton* b = addButton(caption, action);
    buttons->addWidget(b);
    return b;
  };
  add(QStringLiteral("科目選択"), [this] { chooseAccount(); });
  add(QStringLiteral("補助科目"), [this] { chooseSubAccount(); });
  add(QStringLiteral("期間変更"), [this] { changePeriod(); });
  add(QStringLiteral("印　　刷"), [this] { print(); });
  add(QStringLiteral("エクセル出力"), [this] {
    ui::SaveSheetAs(this,
                    {"勘定元帳_" + controller_.ledgerTitle(), s_.corporationName, s_.currentDivisionName},
                    [this](const std::filesystem::path& p) { controller_.writeSheet(p); });
  });
  add(QStringLiteral("インデックス"), [this] {
    OpenIndexLabels(this, s_, ask_, false);
  })->setToolTip(qs(ledgers::kIndexHint));
  add(QStringLiteral("全科目エクセル"), [this] {
    ui::SaveSheetAs(this, {"総勘定元帳", s_.corporationName, s_.currentDivisionName},
                    [this](const std::filesystem::path& p) { allAccountsTo(p); });
  });
  QPushButton* csv = add(QStringLiteral("CSV出力"), [this] {
    // Proposes "元帳.CSV" in the user's documents folder. An empty result means the dialog was
    // cancelled, and nothing is written.
    const QString proposed =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/元帳.CSV");
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("CSV出力"), proposed,
                                                      QStringLiteral("CSV (*.CSV *.csv)"));
    if (!file.isEmpty()) csvTo(ss(file));
  });
  // Stays hidden until eventFilter reveals it.
  csv->setVisible(false);
  buttons->addStretch();
  // The correction button and its note sit in a separate row under the buttons. The end of the
  // constructor sets that row's visibility and the button's enabled state from the controller.
  correctionPanel_ = new QWidget;
  auto* panel = new QHBoxLayout(correctionPanel_);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(addButton(QStringLiteral("伝票の訂正"), [this] { correctVoucher(); }));
  note_ = new QLabel(qs(ledgers::kCorrectionNote));
  panel->addWidget(note_);
  panel->addStretch();
  auto* close = addButton(QStringLiteral("閉じる"), [this] { accept(); });
  buttons->addWidget(close);
  layout->addLayout(buttons);
  layout->addWidget(correctionPanel_);

  grid_ = new ui::DataGrid;
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->verticalHeader()->setVisible(false);
  // The row height is the font height plus 6 pixels.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  layout->addWidget(grid_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(qs(ledgers::kTaxLegend)));
  bottom->addStretch();
  bottom->addWidget(new QLabel(QStringLiteral("件数")));
  count_ = LedgerBox(8, true);
  count_->setObjectName(QStringLiteral("count"));
  bottom->addWidget(count_);
  bottom->addWidget(new QLabel(QStringLiteral("累計合計")));
  debit_ = LedgerBox(16, true);
  credit_ = LedgerBox(16, true);
  balance_ = LedgerBox(16, true);
  debit_->setObjectName(QStringLiteral("debitTotal"));
  credit_->setObjectName(QStringLiteral("creditTotal"));
  balance_->setObjectName(QStringLiteral("balance"));
  bottom->addWidget(debit_);
  bottom->addWidget(credit_);
  bottom->addWidget(balance_);
  layout->addLayout(bottom);

  correctionPanel_->setVisible(controller_.correctionVisible());
  // button() looks the button up by its caption, so the caption here must match the one given to
  // addButton above.
  button(QStringLiteral("伝票の訂正"))->setEnabled(controller_.correctionEnabled());
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 160, fontMetrics().height() * 40);
  showLedger();
}

// Returns an unparented button; it gets its parent when the caller adds it to a layout. Its
// caption doubles as its object name so button() can find it.
QPushButton* LedgerDialog::addButton(const QString& caption, const std::function<void()>& action) {
  auto* b = new QPushButton(caption);
  b->setObjectName(caption);
  b->setAutoDefault(false);
  connect(b, &QPushButton::clicked, this, action);
  return b;
}

QPushButton* LedgerDialog::button(const QString& caption) const {
  return findChild<QPushButton*>(caption);
}

void LedgerDialog::showLedger(int row) {
  setWindowTitle(qs(controller_.caption()));
  period_->setText(qs(controller_.periodText()));
  account_->setText(qs(controller_.accountNameBox()));
  subAccount_->setText(qs(controller_.subNameBox()));
  count_->setText(QString::number(controller_.summary().lines));
  debit_->setText(qs(controller_.debitTotalText()));
  credit_->setText(qs(controller_.creditTotalText()));
  balance_->setText(qs(controller_.balanceText()));
  grid_->setSource(&controller_.grid());
  // Takes the width from the window's screen, falling back to the primary screen and then to 1280
  // pixels, and uses it to size the description column, column 5.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int width = screen ? screen->geometry().width() : 1280;
  grid_->setColumnWidth(5, ledgers::LedgerGrid::DescriptionWidthPixels(width));
  if (controller_.grid().rowCount() > 0) {
    // Clamps the requested row to the last row; for example, asking for row 10 with 4 rows selects
    // row 3.
    grid_->setCurrentIndex(grid_->model()->index(std::min(row, controller_.grid().rowCount() - 1), 0));
  }
}

void LedgerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The title is refreshed on every show, while the account picker opens only on the first show,
  // through a zero-delay timer.
  setWindowTitle(qs(controller_.caption()));
  if (activated_) return;
  activated_ = true;
  QTimer::singleShot(0, this, [this] { chooseAccount(); });
}

bool LedgerDialog::eventFilter(QObject* watched, QEvent* event) {
  // A double click on the label reveals the CSV button. Returning true consumes the event; every
  // other event goes on to QDialog.
  if (watched == csvLabel_ && event->type() == QEvent::MouseButtonDblClick) {
    button(QStringLiteral("CSV出力"))->setVisible(true);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void LedgerDialog::chooseAccount() {
  // Preselects the controller's current account code.
  auto picked = PickAccount(this, s_, controller_.accountCode());
  if (!picked) return;
  {
    ui::BusyCursor busy;
    controller_.chooseAccount(picked->code);
  }
  showLedger();
  grid_->setFocus();
}

void LedgerDialog::chooseSubAccount() {
  // The scope covers all accounts, and the picked row carries its own account code, so choosing a
  // sub-account can also switch the account.
  auto picked =
      PickSubAccount(this, s_, controller_.accountCode(), {}, true, master::SubAccountScope::AllAccounts);
  if (!picked) return;
  {
    ui::BusyCursor busy;
    controller_.chooseSubAccount(picked->accountCode, picked->code);
  }
  showLedger();
  grid_->setFocus();
}

void LedgerDialog::changePeriod() {
  // The grid is detached while the period dialog runs. After the header is reopened, the account
  // picker follows, whether or not the period was changed.
  grid_->setSource(nullptr);
  RunPeriodDialog(s_, totals::PeriodDialogKind::Tkikan1B, this);
  controller_.reopenHeader();
  showLedger();
  chooseAccount();
}

void LedgerDialog::correctVoucher() {
  // Without a current index, -1 is passed, and the controller decides through ask_ whether there
  // is a voucher to correct.
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
  const auto voucher = controller_.correctionVoucher(row, ask_);
  if (!voucher) return;
  // The line's SNo and the division number and name are taken before the transfer entry runs, so
  // afterCorrection receives the values from when the correction started.
  const std::int64_t sno = controller_.grid().row(row).sno;
  const int division = s_.currentDivision;
  const std::string name = s_.currentDivisionName;
  grid_->setSource(nullptr);
  RunTransferEntry(s_, ask_, this, *voucher);
  int back = 0;
  {
    ui::BusyCursor busy;
    // afterCorrection returns the row to select again; showLedger clamps it to the rebuilt grid.
    back = controller_.afterCorrection(division, name, sno);
  }
  showLedger(back);
  grid_->setFocus();
}

void LedgerDialog::print() {
  LedgerPrintConfig config;
  config.caption = QStringLiteral("総勘定元帳の印刷");
  config.items = {QStringLiteral("画面に表示されている科目を印刷する。"),
                  QStringLiteral("範囲指定印刷（勘定科目）"), QStringLiteral("範囲指定印刷（補助科目）"),
                  QStringLiteral("すべて印刷（勘定科目）"), QStringLiteral("すべて印刷（補助科目）")};
  // Item 0 prints the screen only. Items 1 and 2 take bounds, and items 1 to 4 offer the choice
  // about accounts with no entries.
  config.rangedItems = {1, 2};
  config.filteredItems = {1, 2, 3, 4};
  config.inactiveCaption = QStringLiteral("範囲期間内に取引のない科目");
  // Item 1 picks an account and any other ranged item picks a sub-account. A sub-account key is
  // the account code and sub-code joined with nothing between them; the label joins them with a
  // hyphen.
  config.pick = [this](int item) -> std::optional<std::pair<std::string, QString>> {
    if (item == 1) {
      auto p = PickAccount(this, s_, controller_.accountCode());
      if (!p) return std::nullopt;
      return std::pair(p->code, qs(p->code + " " + p->name));
    }
    auto p =
        PickSubAccount(this, s_, controller_.accountCode(), {}, true, master::SubAccountScope::AllAccounts);
    if (!p) return std::nullopt;
    return std::pair(p->accountCode + p->code, qs(p->accountCode + "-" + p->code + " " + p->name));
  };
  LedgerPrintDialog dialog(std::move(config), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const ledgers::LedgerPrintOptions options = dialog.options();
  grid_->setSource(nullptr);
  report::DisplayList pages;
  {
    ui::BusyCursor busy;
    // Building, dropping blocks and laying out pages all run under one busy cursor.
    const ledgers::RangeBuild built = controller_.buildForPrint(options);
    ledgers::DropBlocks(s_, built, options);
    pages = controller_.printReport(built, options).layOut();
  }
  print::ShowPreview(this, pages);
  {
    ui::BusyCursor busy;
    // After the preview, the controller restores its screen state before the grid is attached
    // again.
    controller_.restore();
  }
  showLedger();
}

void LedgerDialog::allAccountsTo(const std::filesystem::path& path) {
  grid_->setSource(nullptr);
  {
    ui::BusyCursor busy;
    controller_.allAccountsToSheet(path);
  }
  showLedger();
}

// Failures are reported through ask_ instead of propagating; allAccountsTo has no such catch.
void LedgerDialog::csvTo(const std::filesystem::path& path) {
  try {
    controller_.exportCsv(path);
  } catch (const std::exception& e) {
    ask_.error(e.what());
  }
}

void RunGeneralLedger(session::Session& s, Ask& ask, QWidget* parent) {
  ledgers::Tmotocyou controller(s);
  LedgerDialog dialog(s, ask, controller, parent);
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

}  // namespace y5::app
