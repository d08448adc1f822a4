/*
 * Implements Ask with modal message boxes and a window-modal progress dialog over parent_. Each
 * call first checks the file-wide override and forwards to it when set. Texts are converted from
 * UTF-8 with line ends normalised. Boxes carry the application's display name as their title, and
 * their Yes/No/Cancel buttons get Japanese captions.
 */
#include "ui/qt_ask.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressDialog>

namespace y5::ui {

namespace {

QString text(std::string_view t) {
  // The system's texts break lines with a bare CR.
  QString s = QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  // CRLF is replaced first, so each pair becomes one newline rather than two.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

QMessageBox::Icon icon(Tone tone) {
  switch (tone) {
    case Tone::Information:
      return QMessageBox::Information;
    case Tone::Warning:
      return QMessageBox::Warning;
    case Tone::Error:
      return QMessageBox::Critical;
    case Tone::Confirmation:
      return QMessageBox::Question;
  }
  // Reached only for a value outside the enum.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton show(QWidget* parent, Tone tone, std::string_view t, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon(tone), QApplication::applicationDisplayName(), text(t), buttons, parent);
  // Questions default to No, so a stray Enter does not confirm.
  box.setDefaultButton(defaultButton);
  if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("はい(&Y)"));
  if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("いいえ(&N)"));
  if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("キャンセル"));
  // With standard buttons, exec() returns the button that was clicked.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

class DialogProgress : public Progress {
 public:
  DialogProgress(QWidget* parent, std::string_view caption, int maximum)
      : dialog_(text(caption), QString(), 0, maximum, parent) {
    dialog_.setWindowModality(Qt::WindowModal);
    // There is no cancel button, so the work cannot be interrupted. Jobs shorter than 300 ms never
    // show the dialog.
    dialog_.setCancelButton(nullptr);
    dialog_.setMinimumDuration(300);
    dialog_.setValue(0);
  }
  void setValue(int value) override {
    dialog_.setValue(value);
    // Processing events here also lets the dialog's minimum-duration timer fire, so the dialog can
    // appear.
    QApplication::processEvents();  // the window keeps painting while the work runs
  }
  void setText(std::string_view t) override { dialog_.setLabelText(text(t)); }

 private:
  QProgressDialog dialog_;
};

// Shared by every QtAsk in the process and not owned by them.
Ask* overrideAsk = nullptr;

}  // namespace

void QtAsk::setOverride(Ask* ask) { overrideAsk = ask; }

void QtAsk::info(std::string_view t) {
  if (overrideAsk) return overrideAsk->info(t);
  show(parent_, Tone::Information, t, QMessageBox::Ok, QMessageBox::Ok);
}
void QtAsk::warn(std::string_view t) {
  if (overrideAsk) return overrideAsk->warn(t);
  show(parent_, Tone::Warning, t, QMessageBox::Ok, QMessageBox::Ok);
}
void QtAsk::error(std::string_view t) {
  if (overrideAsk) return overrideAsk->error(t);
  show(parent_, Tone::Error, t, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtAsk::yesNo(std::string_view t, Tone tone) {
  if (overrideAsk) return overrideAsk->yesNo(t, tone);
  // Only Yes gives true.
  return show(parent_, tone, t, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

Answer QtAsk::yesNoCancel(std::string_view t, Tone tone) {
  if (overrideAsk) return overrideAsk->yesNoCancel(t, tone);
  switch (show(parent_, tone, t, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No)) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    // Cancel, or any result other than Yes or No, maps to Answer::Cancel.
    default:
      return Answer::Cancel;
  }
}

std::unique_ptr<Progress> QtAsk::progress(std::string_view caption, int maximum) {
  if (overrideAsk) return overrideAsk->progress(caption, maximum);
  // The dialog lives as long as the returned pointer.
  return std::make_unique<DialogProgress>(parent_, caption, maximum);
}

}  // namespace y5::ui
