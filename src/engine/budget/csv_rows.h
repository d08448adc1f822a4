#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/money.h"
#include "store/catalogue.h"
#include "store/csv_exchange.h"
#include "store/sqlite.h"

namespace y5::budget {

// The reading side of the opening and previous-year exchange files: CP932 lines split by the
// comma-text rule, the header checked against the export's fields, every line of the same width.
// Faults are store::CsvImportError with the line number ("n行目の「field」: reason").
struct CsvRows {
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> lines;  // line k + 2 of the file is lines[k]

  static CsvRows Read(const std::filesystem::path& path, const std::vector<std::string>& fields,
                      const std::string& what);
  const std::string& item(std::size_t line, const std::string& field) const;
};

store::CsvImportError CsvFault(std::size_t lineNo, const std::string& field, const std::string& reason);
// A whole number of the field (B_ID), or the fault naming it.
std::int64_t CsvWhole(const store::FieldDef& def, const std::string& text, std::size_t lineNo);
// An amount as typed ("1,234,000" reads as 1234000; blank stays blank), or the fault naming it.
store::Value CsvAmount(const store::FieldDef& def, const std::string& text, std::size_t lineNo);
// Amounts compared as money (blank = 0).
bool SameAmount(const store::Value& a, const store::Value& b);

}  // namespace y5::budget
