#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "report/row_source.h"
#include "report/table.h"

namespace y5::report {

// Grid copies and the "エクセル出力" buttons: a table of rows written as a spreadsheet or a CSV file.

enum class SheetKind { Text, Amount, Number, Date };

struct SheetColumn {
  std::string heading;
  std::string field;
  SheetKind kind = SheetKind::Text;
  double width = 0;          // in characters; 0 = the spreadsheet's default
  std::string numberFormat;  // the spreadsheet's format of an amount; empty = "#,##0"
};

struct Sheet {
  std::string name;  // the worksheet's name
  std::vector<SheetColumn> columns;
  // Lines above the grid's header row (a spreadsheet only): what it is, whose, which period.
  std::vector<std::string> heading;
};

// What an exported grid holds: the screen, the corporation, the division and the period. A sheet
// read weeks later, or a file found in the documents folder, still says what it is.
struct SheetHeading {
  std::string title;        // the screen ("試算表（事業活動計算書）")
  std::string corporation;  // empty: no line
  std::string division;     // empty: no line
  std::optional<Date> from, to;
  bool era = false;  // the period in the Japanese era, as the screen shows it

  // The lines above the grid: title, corporation, division, period (those that are given).
  std::vector<std::string> lines() const;
  // "試算表_特別養護老人ホーム_20250401-20260331.xlsx": title, division and period joined by "_",
  // spaces dropped and the characters a file name cannot hold replaced by "_".
  std::string fileName(std::string_view extension = ".xlsx") const;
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
// Several worksheets in one workbook, in order (their names must differ).
struct SheetPart {
  const Sheet& sheet;
  RowSource& rows;
};
void WriteXlsx(const std::vector<SheetPart>& parts, const std::filesystem::path& path);

// Rows handed over by the caller's own pass (a query read once, with changes not yet stored put
// in their places), for sources that cannot be pulled a row at a time: `feed` calls `put` once per
// row, in order. The same sheet as from a row source.
using RowFeed = std::function<void(const std::function<void(const Row&)>& put)>;
void WriteXlsx(const Sheet& sheet, const Fields& fields, const RowFeed& feed,
               const std::filesystem::path& path);

// The same as CSV (CP932, CR LF): amounts as bare whole numbers, dates "YYYY/MM/DD" and texts
// quoted. Throws text::EncodingError when a text cannot be written in CP932.
void WriteCsv(const Sheet& sheet, RowSource& rows, const std::filesystem::path& path, bool header = true);
void WriteCsv(const Sheet& sheet, const Fields& fields, const RowFeed& feed,
              const std::filesystem::path& path, bool header = true);

}  // namespace y5::report
