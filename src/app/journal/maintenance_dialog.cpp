/*
 * Builds the maintenance window for a `TInput_Work2` controller: two warnings, then boxes whose
 * fields are seeded from the controller's fields, each with a button that runs one controller
 * command. Before every command `take()` copies all fields back into the controller, and a command
 * returning `After::Close` closes the window. The "その他の作業" buttons open separate dialogs instead.
 * `done()` stores the learning scope and calls the controller's `close()` on every way out.
 * `RunMaintenance` owns the controller for the call and reports whether it changed anything.
 */
#include "journal/maintenance_dialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "exchange/csv_exchange_dialog.h"
#include "journal/messages.h"
#include "journal/voucher_moves_dialogs.h"
#include "master/display_select_dialog.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"

namespace y5::app {

using journal::TInput_Work2;
using ui::qs;
using ui::ss;

namespace {

// The fixed width fits two more digits than the length, e.g. 6 characters gives the width of eight
// zeros.
QLineEdit* field(const std::string& text, int chars) {
  auto* e = new QLineEdit(qs(text));
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(chars + 2, QLatin1Char('0'))));
  return e;
}

QPushButton* commandButton(const char* caption) {
  return new QPushButton(qs(caption));
}

}  // namespace

MaintenanceDialog::MaintenanceDialog(session::Session& s, TInput_Work2& controller, Ask& ask, QWidget* parent)
    : QDialog(parent), s_(s), controller_(controller), ask_(ask) {
  setWindowTitle(qs(controller.caption()));
  auto* layout = new QVBoxLayout(this);
  // Both warnings are shown in bold red above everything else.
  for (const char* w : {journal::msg::kMaintenanceWarning1, journal::msg::kMaintenanceWarning2}) {
    auto* label = new QLabel(qs(w));
    label->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    layout->addWidget(label);
  }
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  layout->addLayout(columns);

  // Renumbering.
  {
    auto* box = new QGroupBox(QStringLiteral("伝票番号の付替え"));
    auto* v = new QVBoxLayout(box);
    // The group starts on the controller's stored numbering; `take()` reads the checked id back
    // into it.
    auto group = ui::MakeRadioGroup(QStringLiteral("伝票番号"), {"全体の連番", "部門別の連番(既定)"},
                                    controller.numbering, this);
    numbering_ = group.group;
    v->addWidget(group.box);
    auto* b = commandButton("伝票番号の付替え");
    // Each command button passes a member function pointer of the controller to `run`.
    connect(b, &QPushButton::clicked, this, [this] { run(&TInput_Work2::renumber); });
    v->addWidget(b);
    left->addWidget(box);
  }
  // Learning box.
  {
    auto* box = new QGroupBox(QStringLiteral("学習箱"));
    auto* v = new QVBoxLayout(box);
    auto group =
        ui::MakeRadioGroup(QStringLiteral("範囲選択"), {"部門を区別しない（既定値）", "部門別に学習する"},
                           controller.learningScope, this);
    scope_ = group.group;
    v->addWidget(group.box);
    auto* b = commandButton("学習箱の再編成");
    connect(b, &QPushButton::clicked, this, [this] { run(&TInput_Work2::rebuild); });
    v->addWidget(b);
    left->addWidget(box);
  }
  // Range delete.
  {
    auto* box = new QGroupBox(QStringLiteral("伝票番号の範囲"));
    auto* h = new QHBoxLayout(box);
    deleteFrom_ = field(controller.deleteFrom, 6);
    deleteTo_ = field(controller.deleteTo, 6);
    // The length limit matches the six-digit width the fields were given.
    deleteFrom_->setMaxLength(6);
    deleteTo_->setMaxLength(6);
    h->addWidget(deleteFrom_);
    h->addWidget(new QLabel(QStringLiteral("～")));
    h->addWidget(deleteTo_);
    auto* b = commandButton("伝票削除の実行");
    connect(b, &QPushButton::clicked, this, [this] { run(&TInput_Work2::deleteRange); });
    h->addWidget(b);
    h->addStretch();
    left->addWidget(box);
  }
  // Sub-code removal.
  {
    auto* box = new QGroupBox(QStringLiteral("削除対象の科目コード"));
    auto* h = new QHBoxLayout(box);
    account_ = field(controller.account, 5);
    // The filter catches Enter in this box; see `eventFilter`.
    account_->installEventFilter(this);
    accountName_ = new QLabel;
    // Room for twelve wide characters of the account name.
    accountName_->setMinimumWidth(accountName_->fontMetrics().horizontalAdvance(QString(12, QChar(0x3042))));
    h->addWidget(account_);
    h->addWidget(accountName_);
    auto* b = commandButton("補助コードの削除");
    connect(b, &QPushButton::clicked, this, [this] { run(&TInput_Work2::removeSubCodes); });
    h->addWidget(b);
    h->addStretch();
    left->addWidget(box);
  }
  // Bulk tax setting.
  {
    auto* box = new QGroupBox(QStringLiteral("消費税区分の一括設定"));
    auto* g = new QGridLayout(box);
    // The action always starts on the first choice rather than on a stored value; `take()` maps
    // the ids to `TaxAction`.
    auto group = ui::MakeRadioGroup(QStringLiteral("選択"), {"設　定", "解　除", "すべて解除"}, 0, this);
    taxAction_ = group.group;
    g->addWidget(group.box, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("期間範囲")), 1, 0);
    taxFrom_ = field(controller.tax.from, 10);
    taxTo_ = field(controller.tax.to, 10);
    g->addWidget(taxFrom_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("～")), 1, 2);
    g->addWidget(taxTo_, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("消費税区分コードを入力")), 2, 0);
    taxLo_ = field(controller.tax.lo, 2);
    taxHi_ = field(controller.tax.hi, 2);
    g->addWidget(taxLo_, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("～")), 2, 2);
    g->addWidget(taxHi_, 2, 3);
    auto* b = commandButton("一括設定の実行");
    connect(b, &QPushButton::clicked, this, [this] { run(&TInput_Work2::bulkSetTax); });
    g->addWidget(b, 3, 0, 1, 4);
    right->addWidget(box);
  }
  // Tax category replacement.
  {
    auto* box = new QGroupBox(QStringLiteral("消費税区分の一括変更"));
    auto* h = new QHBoxLayout(box);
    replaceFrom_ = field(controller.replaceFrom, 2);
    replaceTo_ = field(controller.replaceTo, 2);
    h->addWidget(replaceFrom_);
    h->addWidget(new QLabel(QStringLiteral("→")));
    h->addWidget(replaceTo_);
    auto* b = commandButton("一括変更の実行");
    connect(b, &QPushButton::clicked, this, [this] { run(&TInput_Work2::replaceTax); });
    h->addWidget(b);
    h->addStretch();
    right->addWidget(box);
  }
  // The screens of the other commands.
  {
    auto* box = new QGroupBox(QStringLiteral("その他の作業"));
    auto* g = new QGridLayout(box);
    auto* codes = commandButton("科目コードの付け替え");
    // This window closes after the code-change dialog closes, whatever happened in it.
    connect(codes, &QPushButton::clicked, this, [this] {
      CodeChangeDialog dialog(s_, ask_, this);
      dialog.exec();
      accept();
    });
    g->addWidget(codes, 0, 0);
    auto* move = commandButton("伝票の部門変更");
    connect(move, &QPushButton::clicked, this, [this] {
      // `take()` first, so the numbering chosen on screen is the one `RunDivisionMove` uses.
      take();
      // A change renumbers the vouchers at once and closes this window.
      if (RunDivisionMove(s_, ask_, controller_.numbering, this)) accept();
    });
    g->addWidget(move, 0, 1);
    auto* load = commandButton("期間指定した伝票の読込");
    // Unlike the code change, loading leaves this window open afterwards.
    connect(load, &QPushButton::clicked, this, [this] {
      VoucherLoadDialog dialog(s_, ask_, this);
      dialog.exec();
    });
    g->addWidget(load, 1, 0);
    auto* csv = commandButton("ＣＳＶ入力・出力");
    connect(csv, &QPushButton::clicked, this,
            [this] { OpenCsvExchangeDialog(this, s_, s_.currentDivision, s_.currentDivisionName); });
    g->addWidget(csv, 1, 1);
    auto* display = commandButton("表示科目の設定");
    connect(display, &QPushButton::clicked, this, [this] { OpenDisplaySelection(this, s_, ask_); });
    g->addWidget(display, 2, 0);
    csvVouchers_ = commandButton("CSV伝票入力");
    connect(csvVouchers_, &QPushButton::clicked, this, [this] { OpenExternalCsvDialog(this, s_); });
    // Hidden until the blank label at the bottom is double-clicked; each double-click toggles it.
    csvVouchers_->setVisible(false);
    g->addWidget(csvVouchers_, 2, 1);
    right->addWidget(box);
  }
  right->addStretch();

  auto* bottom = new QHBoxLayout;
  // An empty label with a minimum size, giving the double-click an area to land on.
  blank_ = new QLabel;
  blank_->setMinimumSize(48, 16);
  blank_->installEventFilter(this);
  bottom->addWidget(blank_);
  bottom->addStretch();
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(close);
  layout->addLayout(bottom);
}

// Returns the first child push button whose caption matches exactly, or null when none does.
QPushButton* MaintenanceDialog::button(const QString& caption) const {
  for (QPushButton* b : findChildren<QPushButton*>()) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

// Copies every field, not only those of the command about to run. Tax action id 0 becomes Set, 1
// becomes Clear, and any other id, including -1 when nothing is checked, becomes ClearAll.
void MaintenanceDialog::take() {
  controller_.numbering = numbering_->checkedId();
  controller_.learningScope = scope_->checkedId();
  controller_.deleteFrom = ss(deleteFrom_->text());
  controller_.deleteTo = ss(deleteTo_->text());
  controller_.account = ss(account_->text());
  const int action = taxAction_->checkedId();
  controller_.tax.action = action == 0   ? journal::TaxAction::Set
                           : action == 1 ? journal::TaxAction::Clear
                                         : journal::TaxAction::ClearAll;
  controller_.tax.from = ss(taxFrom_->text());
  controller_.tax.to = ss(taxTo_->text());
  controller_.tax.lo = ss(taxLo_->text());
  controller_.tax.hi = ss(taxHi_->text());
  controller_.replaceFrom = ss(replaceFrom_->text());
  controller_.replaceTo = ss(replaceTo_->text());
}

// After any other result the window stays open with the fields as typed.
void MaintenanceDialog::run(TInput_Work2::After (TInput_Work2::*command)()) {
  take();
  const TInput_Work2::After after = (controller_.*command)();
  if (after == TInput_Work2::After::Close) accept();
}

// Both handled events return true, so they stop here. Enter in the account box hands the typed
// code to `enterAccount`, then shows whatever code and name the controller holds afterwards.
bool MaintenanceDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == blank_ && event->type() == QEvent::MouseButtonDblClick) {
    csvVouchers_->setVisible(!csvVouchers_->isVisible());
    return true;
  }
  if (watched == account_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      controller_.account = ss(account_->text());
      controller_.enterAccount();
      account_->setText(qs(controller_.account));
      accountName_->setText(qs(controller_.accountName));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Every way out (the close button, a command that closes, Escape) passes here, so the learning
// scope is kept even when no command ran; the controller is closed before the dialog finishes.
void MaintenanceDialog::done(int result) {
  controller_.learningScope = scope_->checkedId();
  controller_.close();
  QDialog::done(result);
}

// The controller lives only for this call; the result is its `changed()` after the window closes.
bool RunMaintenance(session::Session& s, Ask& ask, journal::EntryDialogs& dialogs, QWidget* parent) {
  TInput_Work2 controller(s, ask, dialogs);
  MaintenanceDialog dialog(s, controller, ask, parent);
  dialog.exec();
  return controller.changed();
}

}  // namespace y5::app
