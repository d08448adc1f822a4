#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "budget/kurikoshi.h"
#include "budget/opening.h"
#include "budget/opening_csv.h"
#include "budget/results.h"
#include "budget/results_csv.h"
#include "cli.h"
#include "shell/division_choice.h"
#include "store/csv_exchange.h"

namespace y5::cli {

namespace {

// "再計算" of one division (the total from the stored choice of divisions) or of every division
// and then the total; false with the refusal on stderr.
template <class Screen>
bool Recalculate(session::Session& s, bool all, int division) {
  std::vector<int> divisions;
  if (all) {
    for (int d = 1; d <= session::kMaxDivision; ++d) {
      if (s.rowKind[static_cast<std::size_t>(d)] < 2) divisions.push_back(d);
    }
    divisions.push_back(0);
  } else {
    if (std::string refused = shell::DivisionRefusal(s, division); !refused.empty()) {
      std::fprintf(stderr, "%s\n", refused.c_str());
      return false;
    }
    divisions.push_back(division);
  }
  RecordingAsk ask;
  Screen screen(s, ask);
  for (int d : divisions) {
    if (!screen.chooseDivision(d)) {
      std::fprintf(stderr, "%s\n", ask.last.c_str());
      return false;
    }
    screen.recalculate();
  }
  screen.close();
  if (!ask.last.empty()) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return false;
  }
  return true;
}

}  // namespace

// "繰越金設定" without the window: an import of typed balances (each division it touched rolled
// up), "再計算", an export in the exchange layout, then the balances as CSV on stdout and each
// division's "借方合計" / "貸方合計" on stderr.
int RunOpening(const Args& args) {
  const std::string which = args.require("division");
  const bool all = which == "all";
  const int division = all ? 0 : args.integer("division", 0, session::kMaxDivision);

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  if (auto file = args.get("import")) {
    try {
      budget::ImportOpeningCsv(s, *file);
    } catch (const store::CsvImportError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  if (args.get("recalc") && !Recalculate<budget::Tkurikoshi>(s, all, division)) return 1;
  if (auto file = args.get("export")) {
    budget::ExportOpeningCsv(s, all ? std::nullopt : std::optional<int>(division), *file);
  }
  const store::TableDef accounts = s.store().describe(store::Folder::Data, "Mkamoku");
  const store::TableDef subs = s.store().describe(store::Folder::Data, "Mhojokamoku");
  std::vector<store::FieldDef> fields;
  for (const std::string& f : budget::kOpeningCsvFields)
    fields.push_back(f == "hojo_CD" ? subs.field(f) : accounts.field(f));
  PrintQuery(s, fields, budget::OpeningRowsSql(),
             {all ? store::Value{} : store::Value{std::int64_t{division}}});
  for (int d = all ? 0 : division; d <= (all ? session::kMaxDivision : division); ++d) {
    const budget::OpeningSides sides = budget::OpeningSideTotals(s, d);
    std::fprintf(stderr, "B_ID %d: 借方合計 %s 貸方合計 %s\n", d, sides.debit.plainText().c_str(),
                 sides.credit.plainText().c_str());
  }
  return 0;
}

// "前年度事業実績" without the window: an import of typed results (each division it touched
// rolled up), "再計算", an export in the exchange layout, then the results as CSV on stdout.
int RunResults(const Args& args) {
  const std::string which = args.require("division");
  const bool all = which == "all";
  const int division = all ? 0 : args.integer("division", 0, session::kMaxDivision);

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  // The screen leaves the division it showed current; the batch run leaves the session's as it was.
  const int current = s.currentDivision;
  if (auto file = args.get("import")) {
    try {
      budget::ImportResultsCsv(s, *file);
    } catch (const store::CsvImportError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  if (args.get("recalc") && !Recalculate<budget::Tzenjitu>(s, all, division)) return 1;
  s.currentDivision = current;
  if (auto file = args.get("export")) {
    budget::ExportResultsCsv(s, all ? std::nullopt : std::optional<int>(division), *file);
  }
  if (all) {
    PrintRows(s, store::Folder::Data, "Mkamoku", budget::kResultsCsvFields, R"("FlgB" = 2)", {},
              R"("B_ID", "code")");
  } else {
    PrintRows(s, store::Folder::Data, "Mkamoku", budget::kResultsCsvFields, R"("B_ID" = ?1 AND "FlgB" = 2)",
              {store::Value{std::int64_t{division}}}, R"("code")");
  }
  return 0;
}

}  // namespace y5::cli
