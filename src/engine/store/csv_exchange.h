#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/ask.h"
#include "store/table_copy.h"

namespace y5::store {

// A CSV import that stopped; the message names the line and the field. Nothing was changed.
class CsvImportError : public StoreError {
 public:
  using StoreError::StoreError;
};

// A CSV line whose quoted item has no closing quote.
std::string MsgQuoteNotClosed(std::size_t lineNo);

inline constexpr const char* kAskOverwriteFile = "同名のファイルがあります。上書をしてもよいですか？";

// Writes the rows of a table (or of its filtered part) as a CSV file: CP932, CR LF, a header line
// of the field names in quotes, numbers bare, texts, dates ("yyyy/mm/dd") and booleans
// ("True"/"False") in quotes with quotes doubled. When the file exists the user is asked first;
// anything but Yes writes nothing and returns false.
bool ExportTableCsv(Store& store, const TableRef& table, const std::filesystem::path& path, Ask& ask);

// The same for the result of a query (SQL from the code, values bound), without the question.
void ExportQueryCsv(Store& store, const std::string& sql, const std::vector<Value>& params,
                    const std::filesystem::path& path);

// Reads a CSV file into a table. A missing file does nothing. Line 1 is the header. Each line is
// split by the comma-text rule and commas are removed from every item ("5,678" -> 5678).
// Mode 0 empties the table (its filtered part) and appends every line; modes 1..3 update the row
// whose first 1..3 fields equal the line's first items, or append the line — except into a
// filtered table, where unknown keys are not added. Item j goes to field j (from field 1 when
// field 0 counts itself); fields beyond the line's items keep their value. One transaction: a line
// that cannot be read or a value that does not fit stops the import with CsvImportError and the
// table stays as it was. Returns the number of lines stored.
int ImportCsv(Store& store, const std::filesystem::path& path, const TableRef& table, int mode);

}  // namespace y5::store
