/*
 * Runs the period totals for one division and prints a work table as CSV. It also holds the
 * row-printing helpers that other commands share. PrintWorkTable hands a whole work-folder table
 * to PrintRows, which builds the SELECT from the table's definition. PrintQuery then runs that
 * statement and turns each value into a CSV field through CsvFieldValue. RunPeriodArgs opens the
 * session in holder and executes the period dialog, which must succeed before anything is printed.
 */
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "core/ask.h"
#include "store/store.h"
#include "text/csv.h"
#include "totals/period_dialog.h"
#include "totals/totals_run.h"

namespace y5::cli {

namespace {

// The work tables the command prints, with their key order.
struct Printable {
  const char* name;
  const char* order;
};
// Each order string is pasted verbatim after ORDER BY.
constexpr Printable kTables[] = {{"kamoku", R"("code")"},
                                 {"kamoku2", R"("SNo")"},
                                 {"hojokamoku", R"("kamoku_CD", "hojo_CD")"},
                                 {"WTBL7", R"("code", "FlgC", "tekiyoumei")"}};

// An absent option gives 0; a present one must lie in 0..hi.
int optionArg(const Args& args, const std::string& name, int hi) {
  return args.get(name) ? args.integer(name, 0, hi) : 0;
}

}  // namespace

// Null prints as an empty bare field. Money may be stored as a double or as whole yen, and a value
// holding neither makes std::get throw. Text fields are quoted, while dates and other values stay
// bare.
text::CsvValue CsvFieldValue(const store::FieldDef& field, const store::Value& v) {
  if (store::isNull(v)) return text::CsvValue::bare("");
  switch (field.type) {
    case store::FieldType::Money: {
      const double* d = std::get_if<double>(&v);
      const Money m = d ? Money::fromDouble(*d) : Money::yen(std::get<std::int64_t>(v));
      return text::CsvValue::bare(m.plainText());
    }
    case store::FieldType::Date:
      return text::CsvValue::bare(store::valueText(v));
    default:
      return field.isText() ? text::CsvValue::quote(store::valueText(v))
                            : text::CsvValue::bare(store::valueText(v));
  }
}


void PrintRows(session::Session& s, store::Folder folder, const std::string& table,
               const std::vector<std::string>& fields, const std::string& where,
               const std::vector<store::Value>& params, const std::string& order) {
  // When fields are given, the definition is narrowed to those fields in the given order, each
  // looked up in the full definition.
  const store::TableDef all = s.store().describe(folder, table);
  store::TableDef def = all;
  if (!fields.empty()) {
    def.fields.clear();
    for (const std::string& f : fields) def.fields.push_back(all.field(f));
  }
  // where and order are inserted as text, while values reach the statement only through params.
  PrintQuery(s, def.fields,
             "SELECT " + def.fieldList() + " FROM " + s.store().table(folder, table) +
                 (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + order,
             params);
}

void PrintQuery(session::Session& s, const std::vector<store::FieldDef>& fields, const std::string& sql,
                const std::vector<store::Value>& params) {
  auto rows = s.db().prepare(sql);
  // params[0] binds to ?1, params[1] to ?2, and so on.
  for (std::size_t i = 0; i < params.size(); ++i) rows.bind(static_cast<int>(i) + 1, params[i]);
  text::CsvWriter csv;
  std::vector<text::CsvValue> line;
  // The heading line is printed even when no row matches.
  for (const store::FieldDef& f : fields) line.push_back(text::CsvValue::quote(f.name));
  csv.addLine(line);
  while (rows.step()) {
    line.clear();
    for (std::size_t i = 0; i < fields.size(); ++i)
      line.push_back(CsvFieldValue(fields[i], rows.value(static_cast<int>(i))));
    csv.addLine(line);
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
}

void PrintWorkTable(session::Session& s, const std::string& table, const std::string& order) {
  PrintRows(s, store::Folder::Work, table, {}, "", {}, order);
}

// What "実    行" of Tkikan1B runs for one division (Tkikan with the statements flag set when
// --statements is given), then one work table as CSV on stdout.
int RunTotals(const Args& args) {
  const std::string tableName = args.require("table");
  const Printable* table = nullptr;
  for (const Printable& t : kTables) {
    if (tableName == t.name) table = &t;
  }
  if (!table) throw UsageError("--table must be kamoku, kamoku2, hojokamoku or WTBL7");
  std::optional<session::Session> holder;
  if (!RunPeriodArgs(args, holder)) return 1;
  PrintWorkTable(*holder, table->name, table->order);
  return 0;
}

bool RunPeriodArgs(const Args& args, std::optional<session::Session>& holder) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  const Date from = args.date("from"), to = args.date("to");
  const bool statements = args.get("statements").has_value();
  // Without --statements, --adjust may be up to 2; with it, up to 1. When absent, both options are
  // 0.
  const int adjustment = optionArg(args, "adjust", statements ? 1 : 2);
  const int unsettled = optionArg(args, "unsettled", 1);
  session::Session& s = OpenSession(args, false, holder);
  EnterDivision(s, division);
  // The flag is set on the session before the dialog is built.
  s.statementsFlag = statements ? 1 : 0;
  RecordingAsk ask;
  totals::PeriodDialog dialog(
      s, ask, statements ? totals::PeriodDialogKind::Tkikan : totals::PeriodDialogKind::Tkikan1B);
  dialog.activate();
  if (!dialog.setFrom(from) || !dialog.setTo(to)) {
    throw UsageError("--from and --to must lie in the years " + std::to_string(totals::kMinYear) + " to " +
                     std::to_string(totals::kMaxYear));
  }
  dialog.setAdjustment(adjustment);
  dialog.setUnsettled(unsettled);
  // On false the reason is already on stderr, and callers return 1.
  if (!dialog.execute()) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return false;
  }
  return true;
}

}  // namespace y5::cli
