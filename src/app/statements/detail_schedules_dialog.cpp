/*
 * Builds the detail-schedules window over a DetailSchedulesScreen controller: one grid tab per
 * schedule, then an information tab with help text and a web-manual button, two yes/no radio
 * groups, and print, spreadsheet and close buttons. The widgets keep no data of their own; each
 * click or tab change is passed to the controller, which holds the active tab and both options and
 * produces the report or the sheet. RunCostSchedules opens the controller before any window
 * exists, so a failed open shows only an error.
 */
#include "statements/detail_schedules_dialog.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "ledgers/detail_totals.h"
#include "print/preview_dialog.h"
#include "totals/trial_balance_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"
#include "ui/sheet_file.h"

namespace y5::app {

using ui::qs;

namespace {

// Auto-default is off, so a button that gets focus does not become the dialog's default, and Enter
// typed elsewhere does not press it.
QPushButton* plain(const QString& text, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

DetailSchedulesDialog::DetailSchedulesDialog(statements::DetailSchedulesScreen& controller, QWidget* parent)
    : QDialog(parent), controller_(controller), ask_(this) {
  setObjectName(QStringLiteral("Tmeisai"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowTitle(qs(controller_.caption()));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget;
  // Tab index t is the schedule index, so the grids take tabs 0 to kDetailSchedules-1 and the
  // information tab added after them takes index kDetailSchedules; the currentChanged handler
  // tells them apart by that order.
  for (int t = 0; t < statements::kDetailSchedules; ++t) {
    auto* g = ChartGridView(controller_.grid(t));
    grids_[static_cast<std::size_t>(t)] = g;
    tabs_->addTab(g, qs(statements::DetailScheduleTabs()[static_cast<std::size_t>(t)]));
  }
  auto* info = new QWidget;
  auto* infoLayout = new QVBoxLayout(info);
  // Windows line breaks in the help text become single newlines before the label shows it.
  infoLayout->addWidget(
      new QLabel(qs(ledgers::kMeisaiHelp).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
  infoLayout->addWidget(new QLabel(qs(ledgers::kMeisaiNote)));
  web_ = plain(QStringLiteral("インターネット接続"), "web");
  // Only the installation's configured web manual opens; without one the button stays disabled.
  const QUrl url(qs(controller_.manualLink()));
  web_->setEnabled(!url.isEmpty() && url.isValid());
  connect(web_, &QPushButton::clicked, this, [url] { QDesktopServices::openUrl(url); });
  auto* webRow = new QHBoxLayout;
  webRow->addWidget(web_);
  webRow->addStretch();
  infoLayout->addLayout(webRow);
  infoLayout->addStretch();
  tabs_->addTab(info, QString());
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    controller_.setActiveTab(tab);
    // The information tab has nothing to print or copy.
    print_->setEnabled(tab < statements::kDetailSchedules);
    excel_->setEnabled(tab < statements::kDetailSchedules);
  });
  layout->addWidget(tabs_, 1);

  auto* row = new QHBoxLayout;
  const std::vector<std::string> items{"する", "しない"};
  const ui::RadioGroup zero =
      ui::MakeRadioGroup(QStringLiteral("0円印刷"), items, controller_.printZero() ? 0 : 1, this);
  zero_ = zero.group;
  connect(zero_, &QButtonGroup::idClicked, this, [this](int id) { controller_.setPrintZero(id == 0); });
  row->addWidget(zero.box);
  const ui::RadioGroup subs =
      ui::MakeRadioGroup(QStringLiteral("補助科目表示"), items, controller_.subAccounts() ? 0 : 1, this);
  subAccounts_ = subs.group;
  connect(subAccounts_, &QButtonGroup::idClicked, this, [this](int id) {
    // Changing the sub-account display makes the controller rebuild under the busy cursor; an
    // exception is shown through ask_ and the dialog stays open.
    try {
      ui::BusyCursor busy;
      controller_.setSubAccounts(id == 0);
    } catch (const std::exception& e) {
      ask_.error(e.what());
    }
  });
  row->addWidget(subs.box);
  print_ = plain(QStringLiteral("印　　刷"), "print");
  connect(print_, &QPushButton::clicked, this, [this] {
    // The controller hands the finished report to the callback, which lays it out and opens the
    // print preview with this dialog as parent.
    controller_.print(
        [this](const statements::DetailScheduleReport& r) { print::ShowPreview(this, r.layOut()); });
  });
  excel_ = plain(QStringLiteral("エクセル出力"), "excel");
  connect(excel_, &QPushButton::clicked, this, [this] {
    ui::SaveSheetAs(this, controller_.sheetHeading(),
                    [this](const std::filesystem::path& path) { controller_.writeSheet(path); });
  });
  auto* close = plain(QStringLiteral("閉じる"), "close");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(print_);
  row->addWidget(excel_);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
  // The size is counted in text units, 130 digit widths by 36 lines, so it follows the font;
  // RunCostSchedules maximises the window, so this is its restored size.
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(digit * 130, fontMetrics().height() * 36);
}

// The controller and the dialog are both locals here, and the dialog, which keeps a reference to
// the controller, is destroyed first.
void RunCostSchedules(session::Session& s, QWidget* parent) {
  ui::QtAsk ask(parent);
  statements::DetailSchedulesScreen controller(s, ask);
  try {
    ui::BusyCursor busy;
    controller.open();
  } catch (const std::exception& e) {
    ask.error(e.what());
    return;
  }
  DetailSchedulesDialog dialog(controller, parent);
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

}  // namespace y5::app
