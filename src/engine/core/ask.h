#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace y5 {

enum class Answer { Yes, No, Cancel };
// The icon a question shows; the original screens choose between a warning and a plain question.
enum class Tone { Information, Warning, Error, Confirmation };

// A progress gauge held open while long work runs. Closing it (or destroying it) ends it.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void setValue(int value) = 0;
  virtual void setText(std::string_view text) = 0;
};

// Every message and question of the engine goes through this interface: the desktop program shows
// message boxes, tests answer from a script and record what was shown. Texts are the system's own.
class Ask {
 public:
  virtual ~Ask() = default;
  virtual void info(std::string_view text) = 0;
  virtual void warn(std::string_view text) = 0;
  virtual void error(std::string_view text) = 0;
  virtual bool yesNo(std::string_view text, Tone tone = Tone::Confirmation) = 0;
  // Only Yes proceeds; No and Cancel both stop.
  virtual Answer yesNoCancel(std::string_view text, Tone tone = Tone::Warning) = 0;
  virtual std::unique_ptr<Progress> progress(std::string_view caption, int maximum) = 0;
};

// Answers nothing and shows nothing: every question is answered No. For batch runs that must never
// overwrite or destroy on their own.
class SilentAsk : public Ask {
 public:
  void info(std::string_view) override {}
  void warn(std::string_view) override {}
  void error(std::string_view) override {}
  bool yesNo(std::string_view, Tone) override { return false; }
  Answer yesNoCancel(std::string_view, Tone) override { return Answer::Cancel; }
  std::unique_ptr<Progress> progress(std::string_view, int) override;
};

}  // namespace y5
