/*
 * Turns a Sheet of typed columns plus rows into an .xlsx workbook through libxlsxwriter, or into a
 * CSV file. It also derives the heading lines, file names, sheet columns and worksheet names for
 * that output. Every entry point reduces its rows to a RowFeed, a callback that hands rows over
 * one at a time, so a RowSource and a caller's own pass run through the same WriteWorkbook or
 * WriteCsv body. Field positions are resolved once per sheet before any cell is written, and each
 * row is then read by those positions in column order.
 */
#include "report/sheet_export.h"

#include <fmt/format.h>
#include <xlsxwriter.h>

#include <memory>
#include <stdexcept>

#include "text/csv.h"
#include "text/era_date.h"

namespace y5::report {
namespace {

constexpr std::size_t kMaxSheetName = 31;

// Maps each column to its position in the row by looking its field up in `fields`; the lookup's
// own failure surfaces here for a field the rows lack.
std::vector<int> FieldIndexes(const Sheet& sheet, const Fields& fields) {
  std::vector<int> idx;
  for (const auto& c : sheet.columns) idx.push_back(fields.at(c.field));
  return idx;
}

// Reads Money, double or int64 as a double; any other alternative reads as 0, so callers check
// IsNumber first.
double NumberOf(const Value& v) {
  if (auto* m = std::get_if<Money>(&v)) return m->toDouble();
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return 0;
}

bool IsNumber(const Value& v) {
  return std::holds_alternative<Money>(v) || std::holds_alternative<double>(v) ||
         std::holds_alternative<std::int64_t>(v);
}

// Lets the unique_ptr close the workbook when an exception leaves WriteWorkbook early.
struct WorkbookCloser {
  void operator()(lxw_workbook* wb) const { workbook_close(wb); }
};

// Any libxlsxwriter error becomes a runtime_error that names the file and carries the library's
// message.
void Check(lxw_error err, const std::filesystem::path& path) {
  if (err != LXW_NO_ERROR) {
    throw std::runtime_error(
        fmt::format("cannot write the spreadsheet {}: {}", path.string(), lxw_strerror(err)));
  }
}

// Characters of a file name on the desktops this runs on (and on a shared Windows folder).
std::string FileNamePart(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (text.substr(i, 3) == "　") {  // a full-width space
      // The full-width space is three bytes in UTF-8, so the two after this one are skipped too.
      i += 2;
      continue;
    }
    if (c == ' ' || c == '\t') continue;
    out += std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos ? '_' : c;
  }
  return out;
}

}  // namespace

std::vector<std::string> SheetHeading::lines() const {
  // The title is always the first line, even when empty; the other lines only when non-empty.
  std::vector<std::string> out{title};
  if (!corporation.empty()) out.push_back(corporation);
  if (!division.empty()) out.push_back(division);
  if (from || to) {
    const char* pattern = era ? "gge年m月d日" : "yyyy/mm/dd";
    out.push_back("自 " + (from ? text::FormatDateTime(pattern, *from) : std::string()) + "　至 " +
                  (to ? text::FormatDateTime(pattern, *to) : std::string()));
  }
  return out;
}

std::string SheetHeading::fileName(std::string_view extension) const {
  // The corporation stays out of the name.
  std::string name = FileNamePart(title);
  if (std::string d = FileNamePart(division); !d.empty()) name += "_" + d;
  if (from || to) {
    auto compact = [](const std::optional<Date>& d) {
      return d ? fmt::format("{:04}{:02}{:02}", d->year(), d->month(), d->day()) : std::string();
    };
    // Example: from 2025-04-01 and no `to` gives "_20250401-".
    name += "_" + compact(from) + "-" + compact(to);
  }
  // A title and division made only of spaces would otherwise leave nothing before the extension.
  if (name.empty()) name = "sheet";
  return name + std::string(extension);
}

std::vector<SheetColumn> SheetColumnsOf(const std::vector<TableColumn>& columns) {
  std::vector<SheetColumn> out;
  for (const auto& c : columns) {
    SheetColumn s;
    // Empty heading rows are skipped so none leaves a double space: {"", "収入", "金額"} gives "収入
    // 金額".
    for (const auto& h : c.headings) {
      if (h.empty()) continue;
      if (!s.heading.empty()) s.heading += ' ';
      s.heading += h;
    }
    s.field = c.field;
    // Only Amount, Date or Text come out of this switch; Number is never chosen here.
    switch (c.format.kind) {
      case Format::Kind::Number:
      case Format::Kind::NumberN:
        s.kind = SheetKind::Amount;
        break;
      case Format::Kind::Date:
        s.kind = SheetKind::Date;
        break;
      case Format::Kind::Plain:
        s.kind = SheetKind::Text;
        break;
    }
    // Example: a 20 mm column becomes about 9.1 characters wide.
    s.width = c.width / 2.2;  // about 2.2 mm per character of the default font
    out.push_back(std::move(s));
  }
  return out;
}

std::string SafeSheetName(std::string_view name) {
  std::string out;
  std::size_t chars = 0;
  // Counts characters, not bytes, by the UTF-8 lead byte, so a name in kanji keeps 31 kanji (93
  // bytes).
  for (std::size_t i = 0; i < name.size() && chars < kMaxSheetName;) {
    auto b = static_cast<unsigned char>(name[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
    // A sequence cut short at the end of the text takes only the bytes that remain.
    len = std::min(len, name.size() - i);
    std::string_view ch = name.substr(i, len);
    // Only single-byte characters are checked against the refused set; multi-byte sequences are
    // copied unchanged.
    if (len == 1 && std::string_view("[]:*?/\\").find(ch[0]) != std::string_view::npos) {
      out += '_';
    } else {
      out += ch;
    }
    i += len;
    ++chars;
  }
  // A leading or trailing apostrophe is refused as well.
  if (!out.empty() && out.front() == '\'') out.front() = '_';
  // Checked after the cut, so an apostrophe that becomes the last character through the
  // 31-character limit is replaced as well.
  if (!out.empty() && out.back() == '\'') out.back() = '_';
  return out.empty() ? "Sheet1" : out;
}

namespace {

// A worksheet whichever way its rows come: pulled from a row source or handed over by a pass.
struct FedPart {
  const Sheet& sheet;
  const Fields& fields;
  RowFeed feed;
};

// Captures `rows` by reference, so the source must outlive the feed; rewinding first lets each
// call start again from the first row.
RowFeed FeedOf(RowSource& rows) {
  return [&rows](const std::function<void(const Row&)>& put) {
    rows.rewind();
    while (const Row* row = rows.next()) put(*row);
  };
}

void WriteWorkbook(const std::vector<FedPart>& parts, const std::filesystem::path& path) {
  // Field positions for every part are resolved before the workbook file is created, so a missing
  // field throws before anything is written.
  std::vector<std::vector<int>> indexes;
  for (const FedPart& part : parts) indexes.push_back(FieldIndexes(part.sheet, part.fields));
  std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new(path.string().c_str()));
  if (!wb) throw std::runtime_error("cannot create the spreadsheet " + path.string());

  // The shared formats are added once per workbook and reused by every worksheet.
  lxw_format* head = workbook_add_format(wb.get());
  format_set_bold(head);
  format_set_align(head, LXW_ALIGN_CENTER);
  lxw_format* amount = workbook_add_format(wb.get());
  format_set_num_format(amount, "#,##0");
  lxw_format* date = workbook_add_format(wb.get());
  format_set_num_format(date, "yyyy/mm/dd");
  lxw_format* title = workbook_add_format(wb.get());
  format_set_bold(title);
  format_set_font_size(title, 14);

  for (std::size_t p = 0; p < parts.size(); ++p) {
    const Sheet& sheet = parts[p].sheet;
    const std::vector<int>& idx = indexes[p];
    // Two parts whose names match after sanitising and cutting make workbook_add_worksheet fail,
    // which throws below.
    std::string name = SafeSheetName(sheet.name);
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), name.c_str());
    if (!ws) throw std::runtime_error("cannot add the worksheet " + name + " to " + path.string());
    // A column may ask for its own number format (the print's mask).
    std::vector<lxw_format*> amounts;
    // One format per column that has its own mask, made before any row so every cell of that
    // column reuses it; the other columns share `amount`.
    for (const auto& col : sheet.columns) {
      lxw_format* f = amount;
      if (!col.numberFormat.empty()) {
        f = workbook_add_format(wb.get());
        format_set_num_format(f, col.numberFormat.c_str());
      }
      amounts.push_back(f);
    }

    // The heading lines, then one empty row, then the grid.
    lxw_row_t r = 0;
    if (!sheet.heading.empty()) {
      for (const std::string& line : sheet.heading) {
        // Only the first heading line gets the large bold title format.
        Check(worksheet_write_string(ws, r, 0, line.c_str(), r == 0 ? title : nullptr), path);
        ++r;
      }
      // The empty row between the heading lines and the grid; with no heading, the header row is
      // row 0.
      ++r;
    }
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
      const auto& col = sheet.columns[c];
      auto cc = static_cast<lxw_col_t>(c);
      // A width of 0 leaves the column at the spreadsheet's default.
      if (col.width > 0) Check(worksheet_set_column(ws, cc, cc, col.width, nullptr), path);
      Check(worksheet_write_string(ws, r, cc, col.heading.c_str(), head), path);
    }
    ++r;
    // `r` is captured by reference and advanced once per row, so data rows follow the header row
    // without gaps.
    parts[p].feed([&](const Row& row) {
      for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        const Value& v = row[static_cast<std::size_t>(idx[c])];
        // A blank value leaves its cell empty rather than writing 0 or an empty string.
        if (IsBlank(v)) continue;
        auto cc = static_cast<lxw_col_t>(c);
        const auto kind = sheet.columns[c].kind;
        // Number columns are written without a format, Amount columns with their column's format.
        if ((kind == SheetKind::Amount || kind == SheetKind::Number) && IsNumber(v)) {
          Check(worksheet_write_number(ws, r, cc, NumberOf(v),
                                       kind == SheetKind::Amount ? amounts[c] : nullptr),
                path);
        } else if (auto* d = std::get_if<Date>(&v)) {
          lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0};
          Check(worksheet_write_datetime(ws, r, cc, &dt, date), path);
        } else if (IsNumber(v)) {
          Check(worksheet_write_number(ws, r, cc, NumberOf(v), nullptr), path);
        } else {
          // The default Format is Plain, so anything else is written as its plain text.
          Check(worksheet_write_string(ws, r, cc, FormatValue(v, {}).c_str(), nullptr), path);
        }
      }
      ++r;
    });
  }
  // Releasing first keeps the closer from closing the workbook a second time, and the result of
  // this close, when libxlsxwriter writes the file, still goes through Check.
  Check(workbook_close(wb.release()), path);
}

}  // namespace

void WriteXlsx(const Sheet& sheet, RowSource& rows, const std::filesystem::path& path) {
  WriteXlsx(std::vector<SheetPart>{{sheet, rows}}, path);
}

void WriteXlsx(const std::vector<SheetPart>& parts, const std::filesystem::path& path) {
  std::vector<FedPart> fed;
  // Each part takes its fields from its own row source.
  for (const SheetPart& part : parts) fed.push_back({part.sheet, part.rows.fields(), FeedOf(part.rows)});
  WriteWorkbook(fed, path);
}

void WriteXlsx(const Sheet& sheet, const Fields& fields, const RowFeed& feed,
               const std::filesystem::path& path) {
  WriteWorkbook({{sheet, fields, feed}}, path);
}

void WriteCsv(const Sheet& sheet, RowSource& rows, const std::filesystem::path& path, bool header) {
  WriteCsv(sheet, rows.fields(), FeedOf(rows), path, header);
}

void WriteCsv(const Sheet& sheet, const Fields& fields, const RowFeed& feed,
              const std::filesystem::path& path, bool header) {
  // Resolved before the header line, so a missing field throws before any line is added.
  auto idx = FieldIndexes(sheet, fields);
  text::CsvWriter csv;
  if (header) {
    std::vector<text::CsvValue> line;
    // Headings are quoted like any other text.
    for (const auto& c : sheet.columns) line.push_back(text::CsvValue::quote(c.heading));
    csv.addLine(line);
  }
  // One buffer reused across rows and cleared for each.
  std::vector<text::CsvValue> line;
  feed([&](const Row& row) {
    line.clear();
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
      const Value& v = row[static_cast<std::size_t>(idx[c])];
      if (auto* d = std::get_if<Date>(&v)) {
        // Dates are quoted, in their slash form.
        line.push_back(text::CsvValue::quote(d->slash()));
      } else if (IsNumber(v)) {
        // A blank amount counts as a number and leaves a bare empty field, while a blank text or a
        // monostate goes out as a quoted empty one.
        line.push_back(text::CsvValue::bare(FormatValue(v, {})));
      } else {
        line.push_back(text::CsvValue::quote(FormatValue(v, {})));
      }
    }
    csv.addLine(line);
  });
  // The file is saved only after the feed has handed over every row.
  csv.save(path);
}

}  // namespace y5::report
