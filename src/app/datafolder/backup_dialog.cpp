/*
 * Builds the backup form over a BackupController and opens the controller before any field is
 * filled. It shows the source path, an editable destination, the save method and a read-only
 * preview of the target. Each destination edit and each method switch goes through refreshTarget.
 * That pushes the form's values into the controller and shows the target it computes for the
 * clock's current moment. Run copies under a busy cursor and closes only on success. Every close
 * passes through done, which pushes the values once more and closes the controller to pair the
 * open.
 */
#include "datafolder/backup_dialog.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/busy_cursor.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

BackupDialog::BackupDialog(datafolder::BackupController& controller, QWidget* parent,
                           std::function<datafolder::Moment()> clock)
    : QDialog(parent), controller_(controller), clock_(std::move(clock)) {
  setWindowTitle(QStringLiteral("データのバックアップ"));
  // The fields below read source(), destination() and method() from the controller, so open()
  // comes first.
  controller_.open();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  source_ = new QLineEdit(qs(controller_.source()));
  source_->setObjectName(QStringLiteral("source"));
  source_->setReadOnly(true);
  source_->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(new QLabel(QStringLiteral("保存元パス名")), 0, 0);
  grid->addWidget(source_, 0, 1, 1, 2);

  destination_ = new QLineEdit(qs(controller_.destination()));
  destination_->setObjectName(QStringLiteral("destination"));
  // Wide enough for about 48 digit characters.
  destination_->setMinimumWidth(destination_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);
  auto* browse = new QPushButton(QStringLiteral("参照"));
  grid->addWidget(new QLabel(QStringLiteral("保存先")), 1, 0);
  grid->addWidget(destination_, 1, 1);
  grid->addWidget(browse, 1, 2);
  layout->addLayout(grid);

  auto* methodBox = new QGroupBox(QStringLiteral("保存方式"));
  auto* methods = new QHBoxLayout(methodBox);
  stamped_ = new QRadioButton(QStringLiteral("時系列保存"));
  overwrite_ = new QRadioButton(QStringLiteral("上書保存"));
  auto* group = new QButtonGroup(this);
  // The ids match the controller's method numbers: 1 is overwrite, and any other value selects the
  // time-stamped copy.
  group->addButton(stamped_, 0);
  group->addButton(overwrite_, 1);
  (controller_.method() == 1 ? overwrite_ : stamped_)->setChecked(true);
  methods->addWidget(stamped_);
  methods->addWidget(overwrite_);
  methods->addStretch();
  layout->addWidget(methodBox);

  target_ = new QLineEdit;
  target_->setObjectName(QStringLiteral("target"));
  target_->setReadOnly(true);
  target_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(target_);

  run_ = new QPushButton(QStringLiteral("実　　行"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(run_);
  layout->addLayout(row);
  auto* help = new QLabel(qs(datafolder::BackupController::example()) + QStringLiteral("\n") +
                          qs(datafolder::kBackupHelpText));
  help->setObjectName(QStringLiteral("help"));
  layout->addWidget(help);

  connect(destination_, &QLineEdit::textChanged, this, [this] { refreshTarget(); });
  // idToggled fires for the button turned off and for the one turned on; only the second
  // refreshes, so one switch recomputes the target once.
  connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) refreshTarget();
  });
  connect(browse, &QPushButton::clicked, this, &BackupDialog::browse);
  connect(run_, &QPushButton::clicked, this, &BackupDialog::runCopy);
  // Shows the target for the starting values before the user changes anything.
  refreshTarget();
  destination_->setFocus();
}

void BackupDialog::refreshTarget() {
  controller_.setDestination(ui::ss(destination_->text()));
  controller_.setMethod(overwrite_->isChecked() ? 1 : 0);
  // The clock is asked on every refresh, so the preview carries the moment of the last change; the
  // default clock is Moment::now.
  target_->setText(qs(controller_.target(clock_())));
}

void BackupDialog::browse() {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, QStringLiteral("フォルダ参照"), destination_->text());
  // An empty result means the folder dialog was cancelled, so the destination is left as it was.
  if (chosen.isEmpty()) return;
  // setText fires textChanged, so the browsed folder also reaches the controller and the preview.
  destination_->setText(qs(controller_.browsed(ui::ss(chosen))));
}

void BackupDialog::runCopy() {
  // Brings the controller and the preview up to the current fields and moment before copying.
  refreshTarget();
  bool done = false;
  {
    ui::BusyCursor busy;
    done = controller_.run(clock_());
  }
  // A failed copy leaves the dialog open for another try.
  if (done) accept();
}

// Runs for accept, reject and the window's close alike, so the last field values always reach the
// controller before it is closed.
void BackupDialog::done(int result) {
  refreshTarget();
  controller_.close();
  QDialog::done(result);
}

}  // namespace y5::app
