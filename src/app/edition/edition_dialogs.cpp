/*
 * Provides the two edition dialogs. ConvBtoCDialog collects the previous edition's data and
 * program folders and passes both to EditionConversion::run. CtoDDialog shows the exporter's
 * output folder and runs NextEditionExport. Both run their work under a busy cursor. They close
 * only on success, or, for the conversion, also when it refused a folder holding data.
 */
#include "edition/edition_dialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/busy_cursor.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

ConvBtoCDialog::ConvBtoCDialog(edition::EditionConversion& conversion, QWidget* parent)
    : QDialog(parent), conversion_(conversion) {
  setWindowTitle(QStringLiteral("前版データの変換"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  data_ = new QLineEdit;
  data_->setObjectName(QStringLiteral("Edit1"));
  // Wide enough for about 48 digit characters.
  data_->setMinimumWidth(data_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);
  program_ = new QLineEdit;
  program_->setObjectName(QStringLiteral("Edit2"));
  auto* browseData = new QPushButton(QStringLiteral("参照"));
  auto* browseProgram = new QPushButton(QStringLiteral("参照"));
  grid->addWidget(new QLabel(QStringLiteral("前版のデータフォルダ")), 0, 0);
  grid->addWidget(data_, 0, 1);
  grid->addWidget(browseData, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("前版のプログラムフォルダ")), 1, 0);
  grid->addWidget(program_, 1, 1);
  grid->addWidget(browseProgram, 1, 2);
  layout->addLayout(grid);
  auto* warning =
      new QLabel(QStringLiteral("この処理は現在のデータフォルダのデータを前版のデータで置き換えます。\n"
                                "必ず新規のデータフォルダを設定してから実行してください。"));
  warning->setObjectName(QStringLiteral("warning"));
  warning->setStyleSheet(QStringLiteral("color: #b00000;"));
  layout->addWidget(warning);
  run_ = new QPushButton(QStringLiteral("実　　行"));
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(run_);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(browseData, &QPushButton::clicked, this, [this] { browse(data_); });
  connect(browseProgram, &QPushButton::clicked, this, [this] { browse(program_); });
  connect(run_, &QPushButton::clicked, this, &ConvBtoCDialog::runConversion);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  data_->setFocus();
}

// Shared by both folder rows; `box` is the field that receives the chosen folder.
void ConvBtoCDialog::browse(QLineEdit* box) {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, qs(edition::kFolderDialogTitle), box->text());
  // A cancelled folder dialog leaves the field's text unchanged.
  if (!chosen.isEmpty()) box->setText(chosen);
}

void ConvBtoCDialog::runConversion() {
  bool converted = false;
  {
    // The busy cursor ends before the dialog closes.
    ui::BusyCursor busy;
    converted = conversion_.run(ui::ss(data_->text()), ui::ss(program_->text()));
  }
  // The screen closes after the conversion and after the refusal of a folder holding data; a
  // declined question or a stopped conversion leaves it open for other folders.
  if (converted || conversion_.refusedForData()) done(converted ? Accepted : Rejected);
}

CtoDDialog::CtoDDialog(edition::NextEditionExport& exporter, QWidget* parent)
    : QDialog(parent), exporter_(exporter) {
  setWindowTitle(QStringLiteral("Z5変換CSV出力"));
  auto* layout = new QVBoxLayout(this);
  // Shows the exporter's output folder as text; the dialog offers no way to change it.
  auto* where = new QLabel(QStringLiteral("出力先：") + qs(exporter_.folder().string()));
  where->setObjectName(QStringLiteral("folder"));
  layout->addWidget(where);
  auto* row = new QHBoxLayout;
  run_ = new QPushButton(QStringLiteral("CSV出力"));
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  row->addStretch();
  row->addWidget(run_);
  row->addWidget(close);
  layout->addLayout(row);
  // The dialog closes only when the export reports it wrote; otherwise it stays open.
  connect(run_, &QPushButton::clicked, this, [this] {
    bool written = false;
    {
      ui::BusyCursor busy;
      written = exporter_.run();
    }
    if (written) accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace y5::app
