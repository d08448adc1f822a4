#pragma once

#include <QHash>
#include <QString>
#include <filesystem>
#include <vector>

namespace y5::print {

// Qt's PDF writer tells viewers which character each glyph stands for by taking the lowest code
// point the font maps to that glyph. The Japanese faces share glyphs between characters, so 金
// comes out as the Kangxi radical ⾦, the ideographic space as an em space and "～" as "〜", and a
// search for the printed text fails. This records the characters actually drawn per face and then
// corrects the file's character maps in place (same length, so the file's offsets stay valid).
class TextMapFix {
 public:
  void noteText(const QString& family, const QString& text);
  // Throws std::runtime_error when the file cannot be read or written.
  void apply(const std::filesystem::path& pdf) const;

 private:
  QHash<QString, std::vector<bool>> drawn_;  // per face, one flag per UTF-16 unit
};

}  // namespace y5::print
