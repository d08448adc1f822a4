/*
 * Builds the first settings screen from the controller's HeadForm and writes it back through
 * store. done calls store however the dialog is closed. store reads every widget into a fresh
 * HeadForm and returns the controller's save result, so a refused value keeps the dialog open. A
 * double click on the caption-less label also stores first, and emits accessCodesRequested only
 * after a successful store.
 */
#include "shell/head_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/messages.h"
#include "ui/edits.h"
#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;

namespace {

// Button ids equal the item positions 0, 1, 2 and so on. The button group is parented to owner;
// the group box is returned unparented for the caller's layout.
QGroupBox* radioGroup(const QString& caption, const QStringList& items, QButtonGroup*& group, QWidget* owner) {
  auto* box = new QGroupBox(caption);
  auto* layout = new QVBoxLayout(box);
  group = new QButtonGroup(owner);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i]);
    group->addButton(b, i);
    layout->addWidget(b);
  }
  return box;
}

}  // namespace

HeadDialog::HeadDialog(shell::HeadSettingsController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(qs(controller.caption()));
  // The form is loaded once; every widget below takes its starting value from it.
  const shell::HeadForm form = controller.load();

  auto* top = new QHBoxLayout;
  auto* fields = new QFormLayout;
  fiscalStart_ = new ui::DateEdit;
  fiscalStart_->setObjectName(QStringLiteral("fiscalStart"));
  fiscalStart_->setText(qs(form.fiscalStart));  // western form, as the hint below shows
  fields->addRow(QStringLiteral("会計期首"), fiscalStart_);
  fields->addRow(QString(), new QLabel(QStringLiteral("例）　1999/04/01")));
  for (int i = 0; i < 5; ++i) {
    auto* seal = new QLineEdit(qs(form.seals[static_cast<std::size_t>(i)]));
    seal->setMaxLength(8);
    seal->setObjectName(QStringLiteral("seal%1").arg(i + 1));
    seals_[static_cast<std::size_t>(i)] = seal;
    // The seal labels count in full-width digits, from U+FF11 up to U+FF15.
    fields->addRow(QStringLiteral("職印%1").arg(QChar(0xFF11 + i)), seal);
  }
  // The password boxes start empty rather than showing the stored values, so only what is typed
  // reaches save.
  userPassword_ = new QLineEdit;
  userPassword_->setEchoMode(QLineEdit::Password);
  userPassword_->setMaxLength(4);
  userPassword_->setPlaceholderText(QStringLiteral("変更するときだけ入力"));
  viewPassword_ = new QLineEdit;
  viewPassword_->setEchoMode(QLineEdit::Password);
  viewPassword_->setMaxLength(5);
  viewPassword_->setPlaceholderText(QStringLiteral("変更するときだけ入力"));
  fields->addRow(QStringLiteral("ユーザーパスワード（4桁の数値）"), userPassword_);
  fields->addRow(QStringLiteral("見るだけパスワード（5桁の数値）"), viewPassword_);
  top->addLayout(fields);

  auto* choices = new QVBoxLayout;
  choices->addWidget(radioGroup(QStringLiteral("印刷時の表示選択"), {QStringLiteral("和暦表示"), QStringLiteral("西暦表示")},
                                dateMode_, this));
  choices->addWidget(radioGroup(QStringLiteral("消費税計算の選択"),
                                {QStringLiteral("本則計算"), QStringLiteral("簡易計算"), QStringLiteral("しない")},
                                taxMethod_, this));
  auto* taxHelp = new QLabel(QStringLiteral("消費税計算の説明はここをダブルクリック"));
  taxHelp->setEnabled(false);
  taxHelp->setToolTip(qs(shell::msg::kNotYetAvailable));
  choices->addWidget(taxHelp);
  choices->addWidget(radioGroup(QStringLiteral("現預金入力ボタン"), {QStringLiteral("表示する"), QStringLiteral("表示しない")},
                                cashButton_, this));
  choices->addStretch();
  top->addLayout(choices);
  // Stored values are mapped onto buttons. dateDisplayMode 0 checks the first button and any other
  // value the second. taxMethod is clamped into 0..2, so 5 checks button 2. cashButton 1 checks
  // the second button and anything else the first.
  dateMode_->button(form.dateDisplayMode == 0 ? 0 : 1)->setChecked(true);
  taxMethod_->button(std::clamp(form.taxMethod, 0, 2))->setChecked(true);
  cashButton_->button(form.cashButton == 1 ? 1 : 0)->setChecked(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  auto* bottom = new QHBoxLayout;
  label11_ = new QLabel(QStringLiteral("　　　"));  // caption-less: a double click opens the access codes
  label11_->setObjectName(QStringLiteral("Label11"));
  // This dialog filters the label's events itself; see eventFilter.
  label11_->installEventFilter(this);
  bottom->addWidget(label11_);
  bottom->addStretch();
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  // Close goes through accept to done, and so stores the form.
  connect(close, &QPushButton::clicked, this, &HeadDialog::accept);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  fiscalStart_->setFocus();
}

bool HeadDialog::store() {
  shell::HeadForm f;
  auto d = fiscalStart_->date();
  // A date that parses is stored in slash form. Text that does not parse is passed on as typed,
  // and save decides whether to refuse it.
  f.fiscalStart = d ? d->slash() : ui::ss(fiscalStart_->text());
  for (std::size_t i = 0; i < seals_.size(); ++i) f.seals[i] = ui::ss(seals_[i]->text());
  // The constructor checks one button in every group, so each checkedId is a valid item position
  // here.
  f.dateDisplayMode = dateMode_->checkedId();
  f.taxMethod = taxMethod_->checkedId();
  f.cashButton = cashButton_->checkedId();
  f.userPassword = ui::ss(userPassword_->text());
  f.viewPassword = ui::ss(viewPassword_->text());
  return controller_.save(f);
}

// Reject, Escape and the title-bar close all end here, so none of them skips store.
void HeadDialog::done(int result) {
  // However the screen is closed, its values are stored first; a refused value keeps it open.
  if (!store()) return;
  QDialog::done(result);
}

bool HeadDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label11_ && event->type() == QEvent::MouseButtonDblClick) {
    // A failed store means the access-code screen does not open. Either way the double click is
    // consumed.
    if (store()) emit accessCodesRequested();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace y5::app
