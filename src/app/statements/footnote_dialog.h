#pragma once

#include <QDialog>

#include "statements/footnote.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace y5::app {

// `Tcyuki`: one footnote of the division as a memo. Closing, by the button, the window's cross or
// Esc, always saves it; when the save fails the window stays open with the text.
class FootnoteDialog : public QDialog {
  Q_OBJECT
 public:
  FootnoteDialog(statements::FootnoteEditor& controller, QWidget* parent = nullptr);

  QLabel* label() const { return label_; }
  QPlainTextEdit* memo() const { return memo_; }
  QPushButton* closeButton() const { return close_; }

  void done(int result) override;

 private:
  statements::FootnoteEditor& controller_;
  QLabel* label_;
  QPlainTextEdit* memo_;
  QPushButton* close_;
};

// Loads the division's footnote of `kind` and edits it until it is saved.
void RunFootnote(session::Session& s, Ask& ask, statements::FootnoteKind kind, QWidget* parent);

}  // namespace y5::app
