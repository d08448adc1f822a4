/*
 * Lists the voucher lines' history as CSV or checks its seals. RunHistory builds one
 * history::Filter from the options. --verify opens the session unsealed and prints the
 * Verification, while --pdf or --xlsx hand the filter to WriteHistoryFiles. Otherwise each row
 * from history::ForEachRow is printed at once as eight head columns, then the before and after
 * values of every denpyou1 field, then the hash.
 */
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "history/history.h"
#include "store/catalogue.h"
#include "text/csv.h"

namespace y5::cli {

namespace {

// Compares the option with the display text of each Act from 0 to External, so it takes the same
// words the list shows; any other text gives nullopt.
std::optional<history::Act> actNamed(const std::string& name) {
  for (int a = 0; a <= static_cast<int>(history::Act::External); ++a) {
    if (name == history::text(static_cast<history::Act>(a))) return static_cast<history::Act>(a);
  }
  return std::nullopt;
}

// Exits 1 only when a broken seal is found; unsealed rows are listed by rid but do not fail the
// check.
int printVerification(session::Session& s) {
  const history::Verification v = history::Verify(s);
  text::CsvWriter csv;
  csv.addLine({text::CsvValue::quote("sealed"), text::CsvValue::quote("first_broken"),
               text::CsvValue::quote("unsealed")});
  csv.addLine({text::CsvValue::bare(std::to_string(v.sealed)),
               text::CsvValue::bare(v.firstBroken ? std::to_string(*v.firstBroken) : ""),
               text::CsvValue::bare(std::to_string(v.unsealed.size()))});
  if (!v.unsealed.empty()) {
    csv.addLine({text::CsvValue::quote("unsealed_rid")});
    for (std::int64_t rid : v.unsealed) csv.addLine({text::CsvValue::bare(std::to_string(rid))});
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
  return v.firstBroken ? 1 : 0;
}

}  // namespace

// The voucher lines' history as CSV in chain order (the line before and after each act, field by
// field), or with --verify the check of its seals.
int RunHistory(const Args& args) {
  history::Filter f;
  // Filter members stay unset when their option is absent.
  if (args.get("division")) f.division = args.integer("division", 0, session::kMaxDivision);
  f.from = args.optionalDate("from");
  f.to = args.optionalDate("to");
  if (auto act = args.get("act")) {
    f.act = actNamed(*act);
    if (!f.act) throw UsageError("--act must name an act of the history (登録, 訂正, 削除, 外部 ...)");
  }
  if (args.get("voucher")) f.number = args.integer("voucher", 0, 999999999);
  std::optional<session::Session> holder;
  // Tested before the file outputs, so --verify wins over --pdf and --xlsx.
  if (args.get("verify")) return printVerification(OpenSessionUnsealed(args, holder));
  session::Session& s = OpenSession(args, false, holder);
  // --pdf / --xlsx: the list "訂正削除履歴一覧表" of the same rows instead of the CSV.
  if (WriteHistoryFiles(s, f, args)) return 0;

  const store::TableDef& line = store::catalogue::dataTable("denpyou1");
  using store::FieldDef;
  using store::FieldType;
  // Order must match the values vector built per row, index by index.
  const std::vector<FieldDef> head = {
      {"RID", FieldType::Integer, 0},   {"HenkouID", FieldType::Integer, 0}, {"Nitiji", FieldType::Varchar, 19},
      {"Sousa", FieldType::Varchar, 20}, {"Login", FieldType::Varchar, 20},  {"FlgT", FieldType::SmallInt, 0},
      {"SNo", FieldType::Integer, 0},   {"Sub_No", FieldType::Integer, 0}};
  // Line by line: a year's history need not be held.
  std::size_t lineNo = 0;
  // CsvLine gets a running number, starting at 1 for the header.
  auto print = [&](const std::vector<text::CsvValue>& values) {
    std::printf("%s\n", text::CsvLine(values, ++lineNo).c_str());
  };
  std::vector<text::CsvValue> out;
  for (const FieldDef& h : head) out.push_back(text::CsvValue::quote(h.name));
  // Every field of the line appears twice, first prefixed 前: for the before image and then 後: for
  // the after image.
  for (const char* side : {"前:", "後:"}) {
    for (const std::string& name : history::LineFields()) out.push_back(text::CsvValue::quote(side + name));
  }
  out.push_back(text::CsvValue::quote("Hash"));
  print(out);
  history::ForEachRow(s, f, [&](const history::Row& r) {
    out.clear();
    const std::vector<store::Value> values = {r.seq,
                                              r.change,
                                              store::textValue(r.when),
                                              store::textValue(r.act),
                                              store::textValue(r.login),
                                              std::int64_t{r.division},
                                              std::int64_t{r.number},
                                              std::int64_t{r.line}};
    for (std::size_t i = 0; i < head.size(); ++i) out.push_back(CsvFieldValue(head[i], values[i]));
    for (const std::vector<store::Value>* side : {&r.before, &r.after}) {
      // A side shorter than the table's field list is padded with blank fields, so every line has
      // the same column count; an empty side gives one blank per field.
      for (std::size_t i = 0; i < line.fields.size(); ++i)
        out.push_back(i < side->size() ? CsvFieldValue(line.fields[i], (*side)[i]) : text::CsvValue::bare(""));
    }
    // A row without a hash gets an empty unquoted field.
    out.push_back(r.hash.empty() ? text::CsvValue::bare("") : text::CsvValue::quote(r.hash));
    print(out);
  });
  return 0;
}

}  // namespace y5::cli
