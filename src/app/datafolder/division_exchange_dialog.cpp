/*
 * Builds the division import/export form over a DivisionExchangeController. The controller serves
 * both as the grid's row source and as the holder of the exchange folder. The constructor opens
 * the controller and then reads its caption, folder and rows. Export and import each post any
 * pending grid edit, hand the folder text to the controller and run the action. Success closes the
 * dialog. done repeats the posting and the folder hand-over, then closes the controller to pair
 * the open.
 */
#include "datafolder/division_exchange_dialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/data_grid.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

namespace {

// The voucher synchronisation choice shown beside each button. The destination's vouchers of each
// marked division are always replaced, so it offers that one way only.
QGroupBox* synchronisationGroup() {
  // A single radio button, already checked, so the box states the behaviour rather than offering a
  // choice.
  auto* box = new QGroupBox(QStringLiteral("伝票のシンクロ（同期）"));
  auto* layout = new QVBoxLayout(box);
  auto* replace = new QRadioButton(QStringLiteral("マークした部門の伝票を置き換える"));
  replace->setChecked(true);
  layout->addWidget(replace);
  return box;
}

}  // namespace

DivisionExchangeDialog::DivisionExchangeDialog(datafolder::DivisionExchangeController& controller,
                                               QWidget* parent)
    : QDialog(parent), controller_(controller) {
  controller_.open();
  // The caption comes from the controller, so it is read after open().
  setWindowTitle(qs(controller_.windowCaption()));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(qs(datafolder::kExchangeCaption));
  QFont big = caption->font();
  // The caption is drawn bold at 1.4 times the label's default size, e.g. 9 pt becomes 12.6 pt.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  caption->setFont(big);
  layout->addWidget(caption);

  auto* body = new QHBoxLayout;
  grid_ = new ui::DataGrid;
  grid_->setSource(&controller_);
  // Sizes the grid to the controller's row count so all divisions fit.
  grid_->fitRows(controller_.rowCount());
  body->addWidget(grid_, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(qs(datafolder::kExchangeFolderCaption)));
  auto* folderRow = new QHBoxLayout;
  folder_ = new QLineEdit(qs(controller_.folderText()));
  folder_->setObjectName(QStringLiteral("folder"));
  // Wide enough for about 44 digit characters.
  folder_->setMinimumWidth(folder_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 44);
  auto* browse = new QPushButton(QStringLiteral("参照"));
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse);
  side->addLayout(folderRow);
  // The hint's "\r\n" line ends become "\n", so each break shows once in the label.
  auto* hint = new QLabel(qs(datafolder::DivisionExchangeController::hint())
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  hint->setObjectName(QStringLiteral("hint"));
  side->addWidget(hint);

  auto* actions = new QGridLayout;
  export_ = new QPushButton(QStringLiteral("エクスポート（出力）"));
  import_ = new QPushButton(QStringLiteral("インポート（入力）"));
  // Each call builds a separate box, so one stands above the export button and one above the
  // import button.
  actions->addWidget(synchronisationGroup(), 0, 0);
  actions->addWidget(synchronisationGroup(), 0, 1);
  actions->addWidget(export_, 1, 0);
  actions->addWidget(import_, 1, 1);
  side->addLayout(actions);
  side->addStretch();
  auto* help = new QLabel(QStringLiteral("詳細な説明はここをダブルクリック"));
  help->setObjectName(QStringLiteral("help"));
  help->setEnabled(false);
  help->setToolTip(QStringLiteral("アドレスが設定されていません。"));
  side->addWidget(help);
  body->addLayout(side);
  layout->addLayout(body, 1);

  connect(browse, &QPushButton::clicked, this, &DivisionExchangeDialog::browse);
  connect(export_, &QPushButton::clicked, this, [this] { run(true); });
  connect(import_, &QPushButton::clicked, this, [this] { run(false); });
  // Starts on row 0, column 1 of the grid.
  grid_->setCurrentIndex(grid_->model()->index(0, 1));
  grid_->setFocus();
}

void DivisionExchangeDialog::browse() {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, QStringLiteral("フォルダ参照"), folder_->text());
  if (chosen.isEmpty()) return;
  folder_->setText(qs(controller_.browsed(ui::ss(chosen))));
}

void DivisionExchangeDialog::run(bool exporting) {
  // When the grid's pending edit cannot be posted, neither action runs and the dialog stays open.
  if (!grid_->postPending()) return;
  controller_.setFolderText(ui::ss(folder_->text()));
  // A failed export or import leaves the dialog open.
  if (exporting ? controller_.exportDivisions() : controller_.importDivisions()) accept();
}

void DivisionExchangeDialog::done(int result) {
  // Unlike run, closing goes on whatever postPending returns.
  grid_->postPending();
  controller_.setFolderText(ui::ss(folder_->text()));
  controller_.close();
  QDialog::done(result);
}

}  // namespace y5::app
