#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/ask.h"
#include "master/division_files.h"
#include "session/session.h"

namespace y5::statements {

// The two footnotes of a division: the balance sheet's, and the fund statement's. Their files
// belong to the division and move with it, so the division registry owns their names.
using master::FootnoteKind;

// The division's footnote file in the data folder: "cyuki" + d + ".txt" or "cyuki3_" + d + ".txt".
std::filesystem::path FootnoteFile(const session::Session& s, FootnoteKind kind, int division);
// The program folder's template that fills a footnote not written yet.
std::filesystem::path FootnoteTemplate(const session::Session& s);

// A footnote file's text (CP932, CR LF) with "\n" line ends. Throws std::runtime_error naming the
// file when it cannot be read or holds bytes that are not CP932.
std::string ReadFootnoteFile(const std::filesystem::path& file);
// The text as a CP932 file with CR LF line ends, through a temporary file and a rename. Throws
// text::EncodingError for a character CP932 cannot hold, std::runtime_error when the file cannot
// be written; the old file is then untouched.
void WriteFootnoteFile(const std::filesystem::path& file, const std::string& text);

// The footnote editor (Tcyuki): one memo over the division's footnote file.
class FootnoteEditor {
 public:
  FootnoteEditor(session::Session& s, Ask& ask, FootnoteKind kind);

  // "貸借対照表の脚注" / "収支計算書の脚注".
  std::string label() const;
  const std::filesystem::path& file() const { return file_; }

  // The division's file when it exists, else the program folder's template, else empty. A file
  // that cannot be read is shown as a message; the editor then leaves that file alone.
  void load();
  const std::string& text() const { return text_; }
  // A view-only session reads only; so does an editor whose file could not be read.
  bool readOnly() const { return readOnly_; }

  // The memo's text after typing. Refused with a message naming the character, keeping the text
  // as it was, when CP932 cannot hold it.
  bool setText(const std::string& typed);

  // Closing always writes the memo to the division's file, changed or not. When the write fails
  // the message names the file and the editor stays open with its text (false).
  bool close();

 private:
  session::Session& s_;
  Ask& ask_;
  FootnoteKind kind_;
  std::filesystem::path file_;
  std::string text_;
  bool readOnly_ = false;
};

}  // namespace y5::statements
