#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "budget/budget_csv.h"
#include "budget/budget_print.h"
#include "budget/tyosan.h"
#include "cli.h"
#include "shell/division_choice.h"
#include "store/csv_exchange.h"
#ifdef Y5_HAVE_PRINT
#include "print/pdf_file.h"
#endif

namespace y5::cli {
namespace {

// One print option of the batch form: its field in the settings row and where it goes.
struct OptionSlot {
  const char* field;
  int* index = nullptr;  // a radio group: 0 .. items − 1
  int items = 2;
  std::string* text = nullptr;  // a size box, taken as typed
};

// --options P1=v,…: this run's print options over the stored row, which stays as it is.
void ApplyOptions(const Args& args, const std::vector<OptionSlot>& slots) {
  const auto given = args.get("options");
  if (!given) return;
  std::size_t start = 0;
  while (start <= given->size()) {
    const std::size_t end = std::min(given->find(',', start), given->size());
    const std::string item = given->substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) throw UsageError("--options: \"" + item + "\" is not NAME=VALUE");
    const std::string name = item.substr(0, eq), value = item.substr(eq + 1);
    const auto slot =
        std::find_if(slots.begin(), slots.end(), [&](const OptionSlot& o) { return name == o.field; });
    if (slot == slots.end()) throw UsageError("--options: unknown option \"" + name + "\"");
    if (slot->text) {
      *slot->text = value;
      continue;
    }
    if (value.size() != 1 || value[0] < '0' || value[0] >= '0' + slot->items)
      throw UsageError("--options: " + name + " takes 0 to " + std::to_string(slot->items - 1));
    *slot->index = value[0] - '0';
  }
}

Date Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return *Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// --pdf: what "予算書印刷" (layout A, B or next) or "補正予算書印刷" (layout revision) prints for
// the division, through the print dialogs as their buttons run them; nothing is stored back.
int PrintBudget(const Args& args, session::Session& s, int division) {
  const std::string layout = args.get("layout").value_or("A");
  if (layout != "A" && layout != "B" && layout != "next" && layout != "revision")
    throw UsageError("--layout takes A, B, next or revision");
  if (args.get("revision") && layout != "revision")
    throw UsageError("--revision goes with --layout revision");
  if (args.get("print-date") && layout != "revision")
    throw UsageError("--print-date goes with --layout revision");
#ifndef Y5_HAVE_PRINT
  throw std::runtime_error("この y5cli は PDF を出力できません。");
#else
  const std::string file = *args.get("pdf");
  if (std::string refused = shell::DivisionRefusal(s, division); !refused.empty()) {
    std::fprintf(stderr, "%s\n", refused.c_str());
    return 1;
  }
  // As the main menu enters the division, then the screen on it: its rows rolled up.
  EnterDivision(s, division);
  RecordingAsk ask;
  budget::Tyosan screen(s, ask);
  if (!screen.chooseDivision(division)) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  const Date today = Today();
  const auto write = [&](const statements::StatementReport& r) { print::WritePdf(r.layOut(), file); };
  bool printed = false;
  if (layout == "revision") {
    budget::RevisionPrintDialog d(s, ask);
    d.show(today);
    budget::RevisionPrintOptions& o = d.options();
    if (args.get("revision")) o.revision = args.integer("revision", 1, 4);
    if (args.get("print-date")) o.printDate = args.date("print-date");
    ApplyOptions(args, {{"P1", &o.zeroRows},
                        {"P2", &o.minorRows},
                        {"P4", &o.remarks},
                        {"P5", &o.majorZero},
                        {"P6", &o.datePrinted},
                        {"P7", &o.pageNumbers},
                        {"P8", &o.shading, 4},
                        {"S1", nullptr, 0, &o.rowHeight},
                        {"S2", nullptr, 0, &o.amountFont},
                        {"S3", nullptr, 0, &o.nameFont},
                        {"S4", nullptr, 0, &o.firstPage}});
    printed = d.run(write, today);
  } else {
    const budget::BudgetTab tab =
        layout == "next" ? budget::BudgetTab::NextYear : budget::BudgetTab::CurrentYear;
    budget::BudgetPrintDialog d(s, ask, tab, screen.switches());
    d.show();
    budget::BudgetPrintOptions& o = d.options();
    ApplyOptions(args, {{"P1", &o.zeroRows},
                        {"P2", &o.minorRows},
                        {"P4", &o.remarks},
                        {"P5", &o.majorZero},
                        {"P6", &o.pageNumbers},
                        {"P8", &o.shading, 4},
                        {"S1", nullptr, 0, &o.rowHeight},
                        {"S2", nullptr, 0, &o.nameFont},
                        {"S3", nullptr, 0, &o.firstPage},
                        {"S5", nullptr, 0, &o.amountFont}});
    printed = d.print(layout == "B", write, today);
  }
  screen.close();
  if (!printed) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  return 0;
#endif
}

}  // namespace

// "予算設定" without the window: an import of typed figures (each division it touched rolled up),
// "再計算" of one division (the total from the stored choice of divisions) or of every division,
// an export in the exchange layout, a print of the division into a PDF, then the budget rows as CSV
// on stdout.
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
  if (args.get("pdf")) {
    if (all) throw UsageError("--pdf prints one division");
    if (const int failed = PrintBudget(args, s, division); failed != 0) return failed;
  } else if (args.get("layout") || args.get("revision") || args.get("options") || args.get("print-date")) {
    throw UsageError("--layout, --revision, --options and --print-date go with --pdf");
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
