/*
 * Provides the CSV voucher exchange windows and their openers. PlatformFileChooser makes the
 * default file prompt, and either dialog can swap it through setFileChooser. CsvExchangeDialog
 * exports a voucher number range and imports a file in a chosen mode. Its controller is activated
 * on first show and closed in done only if it was activated. CsvExternalDialog picks a division
 * and reads one file, closing on success. The openers build a QtAsk, build the dialog over it and
 * then re-parent the ask to the dialog, so messages appear over it.
 */
#include "exchange/csv_exchange_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/date.h"
#include "ui/busy_cursor.h"
#include "ui/labels.h"
#include "ui/qt_ask.h"
#include "ui/qt_text.h"
#include "ui/radio_group.h"

namespace y5::app {

using ui::qs;
using ui::ss;

namespace {

// Turns "\r\n" line ends into "\n" for labels.
QString Lines(const char* text) {
  return qs(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// An empty path becomes nullopt, so the controller is told no file was chosen; a non-empty one
// goes through QString::toStdString, which yields UTF-8.
std::optional<std::filesystem::path> ChosenPath(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return std::filesystem::path(path.toStdString());
}

}  // namespace

FileChooser PlatformFileChooser(QWidget* parent) {
  return [parent](const QString& caption, const QString& filter, const QString& proposed, bool save) {
    // The proposed name is placed under the user's home folder as the dialog's starting point.
    const QString start = QDir::home().filePath(proposed);
    return save ? QFileDialog::getSaveFileName(parent, caption, start, filter)
                : QFileDialog::getOpenFileName(parent, caption, start, filter);
  };
}

// ---- ＣＳＶ入力・出力 ------------------------------------------------------------------------

CsvExchangeDialog::CsvExchangeDialog(session::Session& s, Ask& ask, int division,
                                     const std::string& divisionName, QWidget* parent)
    : QDialog(parent), controller_(s, ask, division, divisionName), chooser_(PlatformFileChooser(this)) {
  using journal::TCSV_Out;
  setWindowTitle(qs(TCSV_Out::kCaption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ui::HeadingLabel(qs(TCSV_Out::kHeader)));
  auto* warning = new QLabel(Lines(TCSV_Out::kWarning));
  warning->setWordWrap(true);
  warning->setStyleSheet(QStringLiteral("color: #c00000;"));
  layout->addWidget(warning);

  // Only when the controller shows a division; otherwise division_ stays nullptr, and
  // divisionField() returns null.
  if (controller_.showsDivision()) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(qs(TCSV_Out::kDivisionLabel)));
    division_ = new QLineEdit(qs(controller_.divisionName()));
    division_->setReadOnly(true);
    row->addWidget(division_, 1);
    layout->addLayout(row);
  }

  auto* out = new QGroupBox(QStringLiteral("CSV出力"));
  auto* grid = new QGridLayout(out);
  auto numberField = [this] {
    auto* e = new QLineEdit;
    // The range fields take at most kNumberChars characters and are right-aligned like figures.
    e->setMaxLength(TCSV_Out::kNumberChars);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    return e;
  };
  from_ = numberField();
  to_ = numberField();
  grid->addWidget(new QLabel(qs(TCSV_Out::kFromLabel)), 0, 0);
  grid->addWidget(from_, 0, 1);
  grid->addWidget(new QLabel(qs(TCSV_Out::kToLabel)), 1, 0);
  grid->addWidget(to_, 1, 1);
  export_ = new QPushButton(QStringLiteral("CSV出力の実行"));
  export_->setAutoDefault(false);
  grid->addWidget(export_, 0, 2, 2, 1);
  grid->setColumnStretch(3, 1);
  layout->addWidget(out);

  // Builds two mode buttons with the first checked at first.
  ui::RadioGroup mode = ui::MakeRadioGroup(
      QStringLiteral("選　　択"),
      {"同期上書及び新規登録モード（伝票番号不変）", "無条件追加モード（伝票番号が変わる）"}, 0, this, true);
  mode_ = mode.group;
  layout->addWidget(mode.box);

  auto* bottom = new QHBoxLayout;
  import_ = new QPushButton(QStringLiteral("ＣＳＶ入力"));
  import_->setToolTip(QStringLiteral("ＣＳＶファイルを読込みます。"));
  import_->setAutoDefault(false);
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setAutoDefault(false);
  bottom->addWidget(import_);
  bottom->addStretch();
  bottom->addWidget(close);
  layout->addLayout(bottom);

  connect(export_, &QPushButton::clicked, this, &CsvExchangeDialog::runExport);
  connect(import_, &QPushButton::clicked, this, &CsvExchangeDialog::runImport);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The clicked button's id is cast straight to journal::ImportMode, so the ids must match that
  // enum's values.
  connect(mode_, &QButtonGroup::idClicked, this,
          [this](int id) { controller_.setMode(static_cast<journal::ImportMode>(id)); });
}

CsvExchangeDialog::~CsvExchangeDialog() = default;

// The controller is activated on the first show rather than at construction; activated_ keeps
// later shows from activating it again.
void CsvExchangeDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  controller_.activate();
  // button() returns null when no button has the controller's mode id; the starting choice then
  // stays checked.
  if (auto* b = mode_->button(static_cast<int>(controller_.mode()))) b->setChecked(true);
  from_->setFocus();
}

// The controller is closed only if it was activated. Resetting the flag keeps a second done from
// closing it twice and lets a later show activate it again.
void CsvExchangeDialog::done(int result) {
  if (activated_) controller_.close();
  activated_ = false;
  QDialog::done(result);
}

void CsvExchangeDialog::runExport() {
  // Export goes on even when no file was chosen; the controller then receives nullopt.
  const QString file =
      chooser_(QStringLiteral("CSV出力"), QStringLiteral("ファイル (*.CSV)"), QString(), true);
  ui::BusyCursor busy;
  controller_.exportTo(ss(from_->text()), ss(to_->text()), ChosenPath(file));
}

void CsvExchangeDialog::runImport() {
  const QString file =
      chooser_(QStringLiteral("ＣＳＶ入力"), QStringLiteral("CSV (*.CSV)"), QString(), false);
  // Import, by contrast, stops here when the prompt was cancelled.
  if (file.isEmpty()) return;
  ui::BusyCursor busy;
  controller_.importFrom(ChosenPath(file));
}

// ---- CSV伝票入力 ------------------------------------------------------------------------------

CsvExternalDialog::CsvExternalDialog(session::Session& s, Ask& ask, QWidget* parent)
    : QDialog(parent), controller_(s, ask), chooser_(PlatformFileChooser(this)) {
  using journal::TCSV_denpyo;
  setWindowTitle(qs(TCSV_denpyo::kCaption));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(qs(TCSV_denpyo::kDivisionLabel));
  auto* boxLayout = new QHBoxLayout(box);
  divisions_ = new QComboBox;
  // Each item shows the division's name and carries its code as item data.
  for (const auto& [code, name] : controller_.divisions()) divisions_->addItem(qs(name), code);
  // findData returns -1 when the controller's division is not listed, which leaves the box with no
  // selection.
  divisions_->setCurrentIndex(divisions_->findData(controller_.division()));
  boxLayout->addWidget(divisions_, 1);
  layout->addWidget(box);

  auto* note = new QLabel(Lines(TCSV_denpyo::kNote));
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* bottom = new QHBoxLayout;
  run_ = new QPushButton(QStringLiteral("実　　行"));
  run_->setAutoDefault(false);
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setAutoDefault(false);
  bottom->addStretch();
  bottom->addWidget(run_);
  bottom->addWidget(close);
  layout->addLayout(bottom);

  connect(divisions_, &QComboBox::activated, this, &CsvExternalDialog::chooseDivision);
  connect(run_, &QPushButton::clicked, this, &CsvExternalDialog::run);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// If the controller refuses the division, the box snaps back to the division the controller still
// holds.
void CsvExternalDialog::chooseDivision(int index) {
  const int division = divisions_->itemData(index).toInt();
  if (!controller_.chooseDivision(division))
    divisions_->setCurrentIndex(divisions_->findData(controller_.division()));
}

void CsvExternalDialog::run() {
  // The prompt starts from the file name the controller proposes.
  const QString file = chooser_(qs(journal::TCSV_denpyo::kCaption), QStringLiteral("CSV (*.CSV)"),
                                qs(controller_.proposedFileName()), false);
  ui::BusyCursor busy;
  // Closes only when the controller reports the file was read, using today's date.
  if (controller_.run(ChosenPath(file), Date::today())) accept();
}

// ---- openers ----------------------------------------------------------------------------------

void OpenCsvExchangeDialog(QWidget* parent, session::Session& s, int division,
                           const std::string& divisionName) {
  // The ask is declared before the dialog, so it is destroyed after it and outlives the controller
  // that holds it. Re-parenting it to the dialog puts its message boxes over the dialog rather
  // than over `parent`.
  ui::QtAsk ask(parent);
  CsvExchangeDialog dialog(s, ask, division, divisionName, parent);
  ask.setParent(&dialog);
  dialog.exec();
}

void OpenExternalCsvDialog(QWidget* parent, session::Session& s) {
  ui::QtAsk ask(parent);
  CsvExternalDialog dialog(s, ask, parent);
  ask.setParent(&dialog);
  dialog.exec();
}

}  // namespace y5::app
