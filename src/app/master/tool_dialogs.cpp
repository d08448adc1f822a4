/*
 * Two tool dialogs over their controllers: renumbering a range of account codes, and printing
 * index labels. The renumber dialog passes its three code texts to the controller and accepts only
 * when run() succeeds; the entry point returns that result. The index dialog gathers its check
 * boxes, sheet choice and font size into IndexOptions. Each time Print is pressed it stores those
 * options in the controller and previews the pages that print() yields.
 */
#include "master/tool_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "master/picker_messages.h"
#include "print/preview_dialog.h"
#include "ui/edits.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;
using ui::ss;

// ---- Tkamoku_Renumber -----------------------------------------------------------------------

RenumberDialog::RenumberDialog(master::Tkamoku_Renumber& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(master::kRenumberCaption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // boxes_ follows this order (0 start, 1 end, 2 new start), and run() takes the texts in the same
  // order.
  const char* captions[] = {"開始コード", "終了コード", "新開始コード"};
  for (int i = 0; i < 3; ++i) {
    boxes_[i] = new ui::CodeEdit(5);
    form->addRow(qs(captions[i]), boxes_[i]);
  }
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* run = new QPushButton(QStringLiteral("実　行"));
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  run->setAutoDefault(false);
  close->setAutoDefault(false);
  // When run() returns false the dialog stays open, so the user can correct the codes.
  connect(run, &QPushButton::clicked, this, [this] {
    if (controller_.run(ss(boxes_[0]->text()), ss(boxes_[1]->text()), ss(boxes_[2]->text()))) accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(run);
  buttons->addWidget(close);
  layout->addLayout(buttons);
}

bool OpenCodeRenumber(QWidget* parent, session::Session& s, Ask& ask, store::Store& chart) {
  master::Tkamoku_Renumber controller(s, ask, chart);
  RenumberDialog dialog(controller, parent);
  // True only after a successful run. The close button rejects.
  return dialog.exec() == QDialog::Accepted;
}

// ---- TIndex ---------------------------------------------------------------------------------

IndexLabelDialog::IndexLabelDialog(master::TIndex& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(master::kIndexCaption));
  auto* layout = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  auto* levels = new QGroupBox(QStringLiteral("科目の区分"));
  auto* levelBox = new QVBoxLayout(levels);
  // Captions run from level 3 down to level 0, so levels_[0] is level 3; options() reads them in
  // the same order.
  const char* levelCaptions[] = {master::kIndexLevel3, master::kIndexLevel2, master::kIndexLevel1,
                                 master::kIndexLevel0};
  for (int i = 0; i < 4; ++i) {
    levels_[i] = new QCheckBox(qs(levelCaptions[i]));
    levelBox->addWidget(levels_[i]);
  }
  // By default only the level 0 box (the last one) is ticked.
  levels_[3]->setChecked(true);
  auto* classes = new QGroupBox(QStringLiteral("科目の種類"));
  auto* classBox = new QVBoxLayout(classes);
  const char* classCaptions[] = {master::kIndexAssets, master::kIndexLiabilities, master::kIndexIncome,
                                 master::kIndexExpense};
  for (int i = 0; i < 4; ++i) {
    classes_[i] = new QCheckBox(qs(classCaptions[i]));
    classBox->addWidget(classes_[i]);
  }
  // Fund accounts are income or expenditure lines only.
  if (controller_.options.funds) {
    classes_[0]->setVisible(false);
    classes_[1]->setVisible(false);
  }
  groups->addWidget(levels);
  groups->addWidget(classes);
  layout->addLayout(groups);
  used_ = new QCheckBox(qs(master::kIndexUsedOnly));
  layout->addWidget(used_);

  auto* sheetBox = new QGroupBox(QStringLiteral("用紙"));
  auto* sheetRow = new QHBoxLayout(sheetBox);
  sheet_ = new QButtonGroup(this);
  const char* sheetCaptions[] = {"42面（3列×14段）", "42面（2列×21段）"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(qs(sheetCaptions[i]));
    sheet_->addButton(b, i);
    sheetRow->addWidget(b);
  }
  // Button ids are 0 and 1, and the first sheet starts checked, so checkedId() is always one of
  // the two.
  sheet_->button(0)->setChecked(true);
  layout->addWidget(sheetBox);
  auto* fontRow = new QFormLayout;
  fontSize_ = new QSpinBox;
  // Font size runs from 6 to 20, starting at 10.
  fontSize_->setRange(6, 20);
  fontSize_->setValue(10);
  fontRow->addRow(QStringLiteral("文字サイズ"), fontSize_);
  layout->addLayout(fontRow);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* printButton = new QPushButton(QStringLiteral("印　刷"));
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  // The options are written into the controller before each print. When print() yields nothing, no
  // preview opens.
  connect(printButton, &QPushButton::clicked, this, [this] {
    controller_.options = options();
    if (auto pages = controller_.print()) print::ShowPreview(this, *pages);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(printButton);
  buttons->addWidget(close);
  layout->addLayout(buttons);
}

// funds is not a box: it is carried over from the controller as built.
master::IndexOptions IndexLabelDialog::options() const {
  master::IndexOptions o;
  o.funds = controller_.options.funds;
  o.level3 = levels_[0]->isChecked();
  o.level2 = levels_[1]->isChecked();
  o.level1 = levels_[2]->isChecked();
  o.level0 = levels_[3]->isChecked();
  o.assets = !o.funds && classes_[0]->isChecked();
  o.liabilities = !o.funds && classes_[1]->isChecked();
  o.income = classes_[2]->isChecked();
  o.expense = classes_[3]->isChecked();
  o.usedOnly = used_->isChecked();
  o.sheet = sheet_->checkedId();
  o.fontSize = fontSize_->value();
  return o;
}

// The controller is declared first, so it outlives the dialog.
void OpenIndexLabels(QWidget* parent, session::Session& s, Ask& ask, bool funds) {
  master::TIndex controller(s, ask, funds);
  IndexLabelDialog dialog(controller, parent);
  dialog.exec();
}

}  // namespace y5::app
