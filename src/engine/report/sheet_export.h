#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "report/row_source.h"
#include "report/table.h"

namespace y5::report {

// Grid copies and the "エクセル出力" buttons: a table of rows written as a spreadsheet or a CSV file.

enum class SheetKind { Text, Amount, Number, Date };

struct SheetColumn {
  std::string heading;
  std::string field;
  SheetKind kind = SheetKind::Text;
  double width = 0;  // in characters; 0 = the spreadsheet's default
};

struct Sheet {
  std::string name;  // the worksheet's name
  std::vector<SheetColumn> columns;
};

// The sheet columns of a report table: headings joined, amounts where the column formats numbers.
std::vector<SheetColumn> SheetColumnsOf(const std::vector<TableColumn>& columns);

// A worksheet name the spreadsheet accepts: at most 31 characters, none of []:*?/\ (each becomes
// "_"), never empty.
std::string SafeSheetName(std::string_view name);

// Writes an .xlsx with a header row, typed cells (amounts as numbers with a thousands format, dates
// as dates, texts as texts) and the column widths. Throws std::runtime_error naming the file when
// it cannot be written, std::invalid_argument for a field the rows do not have.
void WriteXlsx(const Sheet& sheet, RowSource& rows, const std::filesystem::path& path);

// The same as CSV (CP932, CR LF): amounts as bare whole numbers, dates "YYYY/MM/DD" and texts
// quoted. Throws text::EncodingError when a text cannot be written in CP932.
void WriteCsv(const Sheet& sheet, RowSource& rows, const std::filesystem::path& path, bool header = true);

}  // namespace y5::report
