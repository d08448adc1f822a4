/*
 * Moves a division's footnote between its CP932 file with CR LF line ends and the memo's text with
 * "\n" line ends, and runs the editor over it. FootnoteEditor::load fills the text from the
 * division's file or else the program folder's template. setText accepts only text that CP932 can
 * hold, and close writes the text back through WriteFootnoteFile. readOnly_ is set by a restricted
 * session or by a failed read of the division's own file, and it stops both setText and close from
 * touching the file.
 */
#include "statements/footnote.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "text/cp932.h"
#include "text/csv.h"

namespace y5::statements {

std::filesystem::path FootnoteFile(const session::Session& s, FootnoteKind kind, int division) {
  return master::FootnotePath(s.dataFolder, kind, division);
}

std::filesystem::path FootnoteTemplate(const session::Session& s) {
  return s.programFolder() / "cyuki.txt";
}

std::string ReadFootnoteFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("脚注ファイル【{}】を読めません。", file.string()));
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(fmt::format("脚注ファイル【{}】を読めません。", file.string()));
  std::string utf8;
  try {
    // A decoding failure is rethrown as std::runtime_error naming the file, so callers catch a
    // single type.
    utf8 = text::fromCp932(bytes);
  } catch (const text::EncodingError& e) {
    throw std::runtime_error(
        fmt::format("脚注ファイル【{}】を読めません。\n詳細: {}", file.string(), e.what()));
  }
  // The memo holds "\n" line ends; the file has CR LF (a lone CR from elsewhere counts as one too).
  std::string out;
  out.reserve(utf8.size());
  // Example: "a\r\nb\rc" becomes "a\nb\nc". The LF after a CR is skipped by advancing i past it.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      out += '\n';
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

void WriteFootnoteFile(const std::filesystem::path& file, const std::string& text) {
  std::string crlf;
  // Leaves room for about one added CR per 16 characters before the string has to grow.
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // A CR goes before each LF, so "a\nb" is written as "a\r\nb".
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  text::WriteFileReplacing(file, text::toCp932(crlf));
}

FootnoteEditor::FootnoteEditor(session::Session& s, Ask& ask, FootnoteKind kind)
    : s_(s),
      ask_(ask),
      kind_(kind),
      file_(FootnoteFile(s, kind, s.currentDivision)),
      readOnly_(s.restricted) {}

std::string FootnoteEditor::label() const {
  return kind_ == FootnoteKind::BalanceSheet ? "貸借対照表の脚注" : "収支計算書の脚注";
}

void FootnoteEditor::load() {
  text_.clear();
  std::error_code ec;
  // The error_code overload reports a failed check as false instead of throwing, so a file that
  // cannot be checked counts as missing.
  const bool own = std::filesystem::exists(file_, ec);
  const std::filesystem::path templ = FootnoteTemplate(s_);
  const std::filesystem::path* source = own ? &file_ : std::filesystem::exists(templ, ec) ? &templ : nullptr;
  // With neither the division's file nor the template present, the memo starts empty.
  if (!source) return;
  try {
    text_ = ReadFootnoteFile(*source);
  } catch (const std::exception& e) {
    ask_.error(e.what());
    // Saving an empty memo over a file that could not be read would lose it.
    if (own) readOnly_ = true;
  }
}

bool FootnoteEditor::setText(const std::string& typed) {
  if (readOnly_) return false;
  // Look-alikes an input method types (〜 for ～ …) are kept in their CP932 form.
  const std::string text = text::ToCp932Form(typed);
  if (!text::fitsCp932(text)) {
    ask_.error(fmt::format("「{}」は入力できない文字です。", text::firstNonCp932(text)));
    return false;
  }
  text_ = text;
  return true;
}

bool FootnoteEditor::close() {
  // Nothing is written, so a read-only editor always closes.
  if (readOnly_) return true;
  try {
    WriteFootnoteFile(file_, text_);
  } catch (const std::exception& e) {
    ask_.error(fmt::format("脚注ファイル【{}】に保存できません。\n詳細: {}", file_.string(), e.what()));
    return false;
  }
  return true;
}

}  // namespace y5::statements
