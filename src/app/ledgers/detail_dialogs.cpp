/*
 * Three read-only ledger dialogs (sub-account totals, totals by description, and the detail trial
 * balance) sit on top of controller objects that supply their grids, totals, printouts and sheets.
 * Each dialog holds its controller by reference, so the controller must outlive it; each `Run`
 * function guarantees this by creating the controller in its own scope and running the dialog
 * modally there. Print buttons lay out the controller's report and open the preview, while the
 * spreadsheet buttons pass the chosen path to the controller's `writeSheet`.
 */
#include "ledgers/detail_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "ledgers/ledger_dialog.h"
#include "print/preview_dialog.h"
#include "report/report_runner.h"
#include "text/number_format.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/labels.h"
#include "ui/qt_text.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;

namespace {

// Makes a grid that cannot be edited, selects whole rows and hides row numbers; the source stays
// owned by the caller.
ui::DataGrid* readOnlyGrid(GridSource& source) {
  auto* g = new ui::DataGrid;
  g->setSource(&source);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->verticalHeader()->setVisible(false);
  return g;
}

// The busy cursor covers only the layout and is released before the preview dialog opens.
void preview(QWidget* parent, const ledgers::DetailReport& r) {
  report::DisplayList pages;
  {
    ui::BusyCursor busy;
    pages = report::LayOut(r.layout, *r.rows);
  }
  print::ShowPreview(parent, pages);
}

// The object name is the caption, so a button can be found by its caption. With autoDefault off,
// Enter does not press it.
QPushButton* button(QBoxLayout* row, const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(caption);
  b->setAutoDefault(false);
  row->addWidget(b);
  return b;
}

}  // namespace

SubAccountTotalsDialog::SubAccountTotalsDialog(ledgers::Tshisanhyou2& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName(QStringLiteral("Tshisanhyou2"));
  setWindowTitle(QStringLiteral("補助科目集計"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(ui::HeadingLabel(QStringLiteral("補助科目集計")));
  accounts_ = new QComboBox;
  // Each item keeps the account code as its data. If the controller's current account is not in
  // the list, findData returns -1, and std::max selects item 0.
  for (const auto& [code, name] : controller_.accounts()) accounts_->addItem(qs(name), qs(code));
  accounts_->setCurrentIndex(std::max(0, accounts_->findData(qs(controller_.account()))));
  top->addWidget(accounts_);
  top->addStretch();
  layout->addLayout(top);
  grid_ = readOnlyGrid(controller_.grid());
  layout->addWidget(grid_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  // The number of boxes is fixed by the size of `totals_`; `showTotals` fills them by index, so
  // `controller_.totals()` needs at least that many entries.
  for (auto& box : totals_) {
    box = LedgerBox(16, true);
    bottom->addWidget(box);
  }
  layout->addLayout(bottom);
  auto* row = new QHBoxLayout;
  connect(button(row, QStringLiteral("印      刷")), &QPushButton::clicked, this,
          [this] { preview(this, controller_.print()); });
  connect(button(row, QStringLiteral("エクセル出力")), &QPushButton::clicked, this, [this] {
    ui::SaveSheetAs(this, {"補助科目集計"},
                    [this](const std::filesystem::path& p) { controller_.writeSheet(p); });
  });
  row->addStretch();
  connect(button(row, QStringLiteral("閉じる")), &QPushButton::clicked, this, &QDialog::accept);
  layout->addLayout(row);
  // After `choose`, the grid is set to the controller's grid again so that it shows the new
  // account's rows, and then the totals are refreshed.
  connect(accounts_, &QComboBox::currentIndexChanged, this, [this](int) {
    controller_.choose(accounts_->currentData().toString().toStdString());
    grid_->setSource(&controller_.grid());
    showTotals();
  });
  showTotals();
  // The window is sized as 140 digit widths by 36 line heights, so it scales with the font.
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 140, fontMetrics().height() * 36);
}

void SubAccountTotalsDialog::showTotals() {
  for (std::size_t i = 0; i < totals_.size(); ++i)
    totals_[i]->setText(qs(text::FormatN(controller_.totals()[i])));
}

DescriptionTotalsDialog::DescriptionTotalsDialog(ledgers::Tshisanhyou3& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName(QStringLiteral("Tshisanhyou3"));
  setWindowTitle(QStringLiteral("摘要名による集計"));
  auto* layout = new QVBoxLayout(this);
  name_ = ui::HeadingLabel(qs(controller_.label()));
  layout->addWidget(name_);
  grid_ = readOnlyGrid(controller_.grid());
  layout->addWidget(grid_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  // These totals are read once at construction, with one box per total, and are not refreshed
  // later.
  for (const Money& m : controller_.totals()) {
    QLineEdit* box = LedgerBox(16, true);
    box->setText(qs(text::FormatN(m)));
    bottom->addWidget(box);
  }
  layout->addLayout(bottom);
  auto* row = new QHBoxLayout;
  connect(button(row, QStringLiteral("印      刷")), &QPushButton::clicked, this,
          [this] { preview(this, controller_.print()); });
  connect(button(row, QStringLiteral("仕訳明細印刷")), &QPushButton::clicked, this, [this] {
    // `printDetail` gets the selected row, or -1 when no row is current.
    preview(this,
            controller_.printDetail(grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1));
  });
  connect(button(row, QStringLiteral("エクセル出力")), &QPushButton::clicked, this, [this] {
    ui::SaveSheetAs(this, {"摘要名による集計_" + controller_.label()},
                    [this](const std::filesystem::path& p) { controller_.writeSheet(p); });
  });
  row->addStretch();
  connect(button(row, QStringLiteral("閉じる")), &QPushButton::clicked, this, &QDialog::accept);
  layout->addLayout(row);
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 120, fontMetrics().height() * 36);
}

DetailTrialBalanceDialog::DetailTrialBalanceDialog(session::Session& s, ledgers::TmeisaiS& controller,
                                                   QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName(QStringLiteral("TmeisaiS"));
  setWindowTitle(QStringLiteral("明細試算表"));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget;
  tabs_->addTab(readOnlyGrid(controller_.grid(0)), QStringLiteral("製造原価"));
  tabs_->addTab(readOnlyGrid(controller_.grid(1)), QStringLiteral("販売費及び一般管理費"));
  auto* help = new QWidget;
  auto* helpLayout = new QVBoxLayout(help);
  // The help text's CRLF line breaks become LF before it is shown in the label.
  helpLayout->addWidget(
      new QLabel(qs(ledgers::kMeisaiHelp).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
  helpLayout->addWidget(new QLabel(qs(ledgers::kMeisaiNote)));
  web_ = new QPushButton(QStringLiteral("インターネット接続"));
  helpLayout->addWidget(web_);
  helpLayout->addStretch();
  tabs_->addTab(help, QString());
  layout->addWidget(tabs_, 1);
  // The explanation opens at the address set for the web manual (an http or https address only).
  QUrl url;
  {
    auto st = s.db().prepare(R"(SELECT "S4" FROM "main"."Regist" WHERE "ID" = 410)");
    if (st.step()) url = QUrl(qs(st.getText(0)));
  }
  // The button is enabled only for a valid http or https address from row 410. The lambda captures
  // the URL by value, so it does not depend on this local variable.
  const bool web =
      url.isValid() && (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"));
  web_->setEnabled(web);
  connect(web_, &QPushButton::clicked, this, [url] { QDesktopServices::openUrl(url); });

  auto* row = new QHBoxLayout;
  auto* zeroBox = new QGroupBox(QStringLiteral("0円印刷"));
  auto* zeroLayout = new QHBoxLayout(zeroBox);
  zero_ = new QButtonGroup(this);
  // Button 0 sets printing of zero amounts to on and button 1 sets it to off. Checking button 1 by
  // default does not write `printZero`; the controller's flag changes only when a button is
  // clicked.
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(i == 0 ? QStringLiteral("する") : QStringLiteral("しない"));
    zero_->addButton(r, i);
    zeroLayout->addWidget(r);
  }
  zero_->button(1)->setChecked(true);
  connect(zero_, &QButtonGroup::idClicked, this, [this](int id) { controller_.printZero = id == 0; });
  row->addWidget(zeroBox);
  print_ = button(row, QStringLiteral("印　　刷"));
  connect(print_, &QPushButton::clicked, this, [this] {
    // Printing and sheet output both run only when `canPrint` accepts the current tab; otherwise
    // the click does nothing.
    if (controller_.canPrint(tabs_->currentIndex())) preview(this, controller_.print(tabs_->currentIndex()));
  });
  connect(button(row, QStringLiteral("エクセル出力")), &QPushButton::clicked, this, [this] {
    const int tab = tabs_->currentIndex();
    if (!controller_.canPrint(tab)) return;
    ui::SaveSheetAs(this, {"明細試算表"},
                    [this, tab](const std::filesystem::path& p) { controller_.writeSheet(tab, p); });
  });
  row->addStretch();
  connect(button(row, QStringLiteral("閉じる")), &QPushButton::clicked, this, &QDialog::accept);
  layout->addLayout(row);
  // The print button's enabled state follows `canPrint` whenever the tab changes.
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this](int tab) { print_->setEnabled(controller_.canPrint(tab)); });
  resize(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 140, fontMetrics().height() * 36);
}

// The controller is created before the dialog and destroyed after it, which keeps the dialog's
// reference valid.
void RunSubAccountTotals(session::Session& s, const std::string& account, QWidget* parent) {
  ledgers::Tshisanhyou2 controller(s, account);
  SubAccountTotalsDialog dialog(controller, parent);
  dialog.exec();
}

void RunDescriptionTotals(session::Session& s, const std::string& code, const std::string& name,
                          QWidget* parent) {
  std::unique_ptr<ledgers::Tshisanhyou3> controller;
  {
    // The busy cursor covers only the controller's construction and is gone before the dialog
    // opens.
    ui::BusyCursor busy;
    controller = std::make_unique<ledgers::Tshisanhyou3>(s, code, name);
  }
  DescriptionTotalsDialog dialog(*controller, parent);
  dialog.exec();
}

void RunDetailTrialBalance(session::Session& s, QWidget* parent) {
  ledgers::TmeisaiS controller(s);
  DetailTrialBalanceDialog dialog(s, controller, parent);
  dialog.exec();
}

}  // namespace y5::app
