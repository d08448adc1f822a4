/*
 * Edits one footnote, taken from a FootnoteEditor, in a plain-text memo, and sends every way of
 * closing through done(). done() writes the text back and closes the editor before the dialog may
 * close. The constructor copies the label, text and read-only flag from the controller only once,
 * so RunFootnote loads the footnote before it builds the dialog.
 */
#include "statements/footnote_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace y5::app {

using ui::qs;
using ui::ss;

FootnoteDialog::FootnoteDialog(statements::FootnoteEditor& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName(QStringLiteral("Tcyuki"));
  setWindowTitle(qs(controller_.label()));
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(qs(controller_.label()));
  layout->addWidget(label_);
  memo_ = new QPlainTextEdit;
  memo_->setObjectName(QStringLiteral("memo"));
  memo_->setPlainText(qs(controller_.text()));
  memo_->setReadOnly(controller_.readOnly());
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(memo_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  close_ = new QPushButton(QStringLiteral("閉じる"));
  close_->setObjectName(QStringLiteral("close"));
  close_->setAutoDefault(false);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(close_);
  layout->addLayout(row);
  // Sized as 90 digit widths by 24 text lines.
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  resize(digit * 90, fontMetrics().height() * 24);
}

void FootnoteDialog::done(int result) {
  // A character the file cannot hold, or a file that cannot be written, keeps the window open
  // with the text so nothing typed is lost (the controller has shown why).
  if (!controller_.readOnly() && !controller_.setText(ss(memo_->toPlainText()))) return;
  // A read-only memo skips the write but still passes through the controller's close, which can
  // also keep the window open.
  if (!controller_.close()) return;
  QDialog::done(result);
}

// load runs with no catch around it, so whatever it throws goes to the caller and no dialog is
// shown.
void RunFootnote(session::Session& s, Ask& ask, statements::FootnoteKind kind, QWidget* parent) {
  statements::FootnoteEditor controller(s, ask, kind);
  controller.load();
  FootnoteDialog dialog(controller, parent);
  dialog.exec();
}

}  // namespace y5::app
