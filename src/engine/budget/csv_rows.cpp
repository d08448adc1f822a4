/*
 * Reads an exchange CSV into rows whose header has been checked and converts single items into
 * field values. Every failure becomes a CsvImportError that carries the 1-based line number in the
 * file. Read loads and splits the lines and checks the header and each line's width. item then
 * looks up a cell by its header name, and CsvWhole and CsvAmount parse a cell, reporting the line
 * and field on failure.
 */
#include "budget/csv_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "budget/division_screen.h"
#include "store/field_value.h"
#include "text/comma_text.h"
#include "text/csv.h"

namespace y5::budget {

using store::CsvImportError;

CsvRows CsvRows::Read(const std::filesystem::path& path, const std::vector<std::string>& fields,
                      const std::string& what) {
  std::vector<std::string> raw;
  try {
    // Any exception from the reader, whatever its cause, is rethrown as CsvImportError with the
    // reader's own message.
    raw = text::ReadCp932Lines(path);
  } catch (const std::exception& e) {
    throw CsvImportError(e.what());
  }
  // An empty file has no header line at all, so it is refused before any splitting.
  if (raw.empty()) throw CsvImportError("1行目: 見出しがありません。");
  // lineNo is the 1-based line of the file. An unclosed quote reaches here as
  // std::invalid_argument from the splitter.
  auto split = [](std::size_t lineNo, const std::string& line) {
    try {
      return text::SplitCommaText(line);
    } catch (const std::invalid_argument&) {
      throw CsvImportError(fmt::format("{}行目: 引用符（\"）が閉じていません。", lineNo));
    }
  };
  // The header must equal the fields exactly, in the same order and count: the same names in
  // another order are refused.
  if (split(1, raw[0]) != fields)
    throw CsvImportError(fmt::format("1行目: 見出しが{}の項目と違います。", what));
  CsvRows rows{fields, {}};
  for (std::size_t i = 1; i < raw.size(); ++i) {
    std::vector<std::string> items = split(i + 1, raw[i]);
    // With 5 fields, a third line that splits into 4 items reports "3行目: 項目が4個あります。…の項目は5個です。"
    if (items.size() != fields.size()) {
      throw CsvImportError(fmt::format("{}行目: 項目が{}個あります。{}の項目は{}個です。", i + 1,
                                       items.size(), what, fields.size()));
    }
    rows.lines.push_back(std::move(items));
  }
  return rows;
}

const std::string& CsvRows::item(std::size_t line, const std::string& field) const {
  // line is an index into lines, not a file line. A field missing from the header gives index
  // fields.size(), and at() then throws std::out_of_range, because every line is exactly that
  // wide.
  const auto at = std::find(fields.begin(), fields.end(), field);
  return lines.at(line).at(static_cast<std::size_t>(at - fields.begin()));
}

CsvImportError CsvFault(std::size_t lineNo, const std::string& field, const std::string& reason) {
  return CsvImportError(fmt::format("{}行目の「{}」: {}", lineNo, field, reason));
}

std::int64_t CsvWhole(const store::FieldDef& def, const std::string& text, std::size_t lineNo) {
  try {
    // A parse exception and a parsed value that is not an integer (std::get throws) both become
    // the same "整数ではありません。" fault.
    return std::get<std::int64_t>(store::parseFieldText(def, text));
  } catch (const std::exception&) {
    throw CsvFault(lineNo, def.name, "整数ではありません。");
  }
}

store::Value CsvAmount(const store::FieldDef& def, const std::string& text, std::size_t lineNo) {
  std::string plain = text;
  // Every comma is removed, not only thousands separators: "1,234,000" becomes "1234000", and
  // "1,2" becomes "12".
  plain.erase(std::remove(plain.begin(), plain.end(), ','), plain.end());
  try {
    return store::parseFieldText(def, plain);
  } catch (const std::exception& e) {
    // The parser's own message becomes the reason after the line and field name.
    throw CsvFault(lineNo, def.name, e.what());
  }
}

bool SameAmount(const store::Value& a, const store::Value& b) {
  // Both sides go through AmountOf, so an integer and a real holding the same amount in money
  // units compare equal.
  return AmountOf(a).units() == AmountOf(b).units();
}

}  // namespace y5::budget
