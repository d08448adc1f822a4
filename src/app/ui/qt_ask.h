#pragma once

#include <QPointer>
#include <QWidget>

#include "core/ask.h"

namespace y5::ui {

// Messages and questions of the engine as message boxes and progress dialogs over a parent window.
class QtAsk : public Ask {
 public:
  explicit QtAsk(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  void info(std::string_view text) override;
  void warn(std::string_view text) override;
  void error(std::string_view text) override;
  bool yesNo(std::string_view text, Tone tone) override;
  Answer yesNoCancel(std::string_view text, Tone tone) override;
  std::unique_ptr<Progress> progress(std::string_view caption, int maximum) override;

  // While set, every QtAsk passes its messages and questions to `ask` instead of showing boxes
  // (widget tests answer from a script).
  static void setOverride(Ask* ask);

 private:
  QPointer<QWidget> parent_;
};

}  // namespace y5::ui
