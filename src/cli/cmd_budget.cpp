#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "budget/budget_csv.h"
#include "budget/tyosan.h"
#include "cli.h"
#include "shell/division_choice.h"
#include "store/csv_exchange.h"

namespace y5::cli {

// "予算設定" without the window: an import of typed figures (each division it touched rolled up),
// "再計算" of one division (the total from the stored choice of divisions) or of every division,
// an export in the exchange layout, then the budget rows as CSV on stdout.
int RunBudget(const Args& args) {
  const std::string which = args.require("division");
  const bool all = which == "all";
  const int division = all ? 0 : args.integer("division", 0, session::kMaxDivision);

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  if (auto file = args.get("import")) {
    try {
      budget::ImportBudgetCsv(s, *file);
    } catch (const store::CsvImportError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  if (args.get("recalc")) {
    std::vector<int> divisions;
    if (all) {
      // The divisions first, the total from their sums last.
      for (int d = 1; d <= session::kMaxDivision; ++d) {
        if (s.rowKind[static_cast<std::size_t>(d)] < 2) divisions.push_back(d);
      }
      divisions.push_back(0);
    } else {
      if (std::string refused = shell::DivisionRefusal(s, division); !refused.empty()) {
        std::fprintf(stderr, "%s\n", refused.c_str());
        return 1;
      }
      divisions.push_back(division);
    }
    RecordingAsk ask;
    budget::Tyosan screen(s, ask);
    for (int d : divisions) {
      if (!screen.chooseDivision(d)) {
        std::fprintf(stderr, "%s\n", ask.last.c_str());
        return 1;
      }
      screen.recalculate();
    }
    screen.close();
    if (!ask.last.empty()) {
      std::fprintf(stderr, "%s\n", ask.last.c_str());
      return 1;
    }
  }
  if (auto file = args.get("export")) {
    budget::ExportBudgetCsv(s, all ? std::nullopt : std::optional<int>(division), *file);
  }
  if (all) {
    PrintRows(s, store::Folder::Data, "Mkamoku2", budget::kBudgetCsvFields, R"("FlgB" = 2)", {},
              R"("B_ID", "SNo")");
  } else {
    PrintRows(s, store::Folder::Data, "Mkamoku2", budget::kBudgetCsvFields, R"("B_ID" = ?1 AND "FlgB" = 2)",
              {store::Value{std::int64_t{division}}}, R"("SNo")");
  }
  return 0;
}

}  // namespace y5::cli
