// y5cli: batch entry points over the engine. Exit 0 on success, 2 with a usage line for bad
// arguments, 1 with a one-line message on stderr for anything else.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli.h"

namespace y5::cli {

// Each word must be either a switch, stored with an empty value and taking no value, or a known
// option followed by its value; a bare word is rejected. Switches are checked first, so a name
// listed in both lists acts as a switch. A repeated option keeps its last value. The value is
// always the next word, even one starting with "--": for example, "--from --to" sets `from` to
// "--to".
Args::Args(const std::vector<std::string>& args, const std::vector<std::string>& known,
           const std::vector<std::string>& switches) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A word not starting with "--" keeps its whole text as the name only so the error message can
    // quote it; it always fails the known check below.
    bool ok = a.rfind("--", 0) == 0;
    std::string name = ok ? a.substr(2) : a;
    if (ok && std::find(switches.begin(), switches.end(), name) != switches.end()) {
      values_[name] = "";
      continue;
    }
    ok = ok && std::find(known.begin(), known.end(), name) != known.end();
    if (!ok) throw UsageError("unknown argument: " + a);
    // An option as the last word has no value to take, so it is reported rather than stored.
    if (i + 1 >= args.size()) throw UsageError("missing value for " + a);
    values_[name] = args[++i];
  }
}

// A switch that was given yields an empty string, so callers test for presence, not for an empty
// value.
std::optional<std::string> Args::get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// Turns an absent option into a usage error naming it, so commands can read mandatory options in
// one call.
std::string Args::require(const std::string& name) const {
  auto v = get(name);
  if (!v) throw UsageError("missing --" + name);
  return *v;
}

// Parses `--name` as an unsigned decimal and checks it against `lo`..`hi`. For example, "07" with
// 0..9 gives 7, while "12" with 0..1, "1.5" or "" all throw the same range message.
int Args::integer(const std::string& name, int lo, int hi) const {
  const std::string v = require(name);
  // Digits only: std::stoi would also take a sign and leading blanks, so "+1", " 1" and "-0"
  // would pass as numbers although no command line means them.
  long long n = 0;
  // At most 10 digits keeps `n` below 10^10, well inside `long long`, so the loop cannot overflow.
  // The range check then makes the cast to `int` exact.
  bool ok = !v.empty() && v.size() <= 10;
  for (char c : v) {
    if (c < '0' || c > '9') ok = false;
    // After the first non-digit, accumulation stops; the value is discarded anyway.
    if (ok) n = n * 10 + (c - '0');
  }
  if (!ok || n < lo || n > hi) {
    throw UsageError("--" + name + " must be a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi));
  }
  return static_cast<int>(n);
}

// Only the shape YYYY-MM-DD is checked here: 10 characters, dashes at positions 4 and 7, and
// digits elsewhere. For example, "2024-4-01" fails on length. Whether the day exists is left to
// `Date::parse`. An absent option gives `nullopt`, but a present malformed one throws.
std::optional<Date> Args::optionalDate(const std::string& name) const {
  const auto v = get(name);
  if (!v) return std::nullopt;
  bool ok = v->size() == 10;
  for (std::size_t i = 0; ok && i < v->size(); ++i) {
    const char c = (*v)[i];
    ok = i == 4 || i == 7 ? c == '-' : c >= '0' && c <= '9';
  }
  std::optional<Date> d;
  if (ok) d = Date::parse(*v);
  if (!d) throw UsageError("--" + name + " must be a date YYYY-MM-DD");
  return d;
}

// `require` throws first when the option is absent. When it is present, `optionalDate` either
// returns a date or throws, so the dereference always has a value.
Date Args::date(const std::string& name) const {
  require(name);
  return *optionalDate(name);
}

namespace {

// The dispatch table, built once on first use. Each entry gives the name, the usage line shown on
// errors, the options that take values, the handler, and the switches. `voucher-tool` has no
// option list and a null handler; it is given a raw-words handler instead, because its verb is a
// bare word that `Args` would reject.
const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"init",
       "y5cli init [--home DIR] [--data DIR] [--corporation NAME]",
       {"home", "data", "corporation"},
       RunInit},
      {"settings",
       "y5cli settings [--home DIR] [--master-code CODE] [--default-password TEXT] [--web-links URLS]",
       {"home", "master-code", "default-password", "web-links"},
       RunSettings},
      {"build-division",
       "y5cli build-division [--home DIR] --division N",
       {"home", "division"},
       RunBuildDivision},
      {"totals",
       "y5cli totals [--home DIR] --division N --from YYYY-MM-DD --to YYYY-MM-DD [--adjust 0|1|2] "
       "[--unsettled 0|1] "
       "[--statements] --table kamoku|kamoku2|hojokamoku|WTBL7",
       {"home", "division", "from", "to", "adjust", "unsettled", "table"},
       RunTotals,
       {"statements"}},
      {"consolidate",
       "y5cli consolidate [--home DIR] [--select CODE[:KIND],...] [--hidden CODE,...] [--name TEXT]",
       {"home", "select", "hidden", "name"},
       RunConsolidate},
      {"breakdown",
       "y5cli breakdown [--home DIR] [--from YYYY-MM-DD] --to YYYY-MM-DD [--adjust 0|1] [--unsettled 0|1] "
       "--statement bs|pl|cf|budget|next [--hide-zero] [--pdf FILE]",
       {"home", "from", "to", "adjust", "unsettled", "statement", "pdf"},
       RunBreakdown,
       {"hide-zero"}},
      {"demo",
       "y5cli demo [--home DIR] --data DIR [--template DataN] [--vouchers N] [--seed S]",
       {"home", "data", "template", "vouchers", "seed"},
       RunDemo},
      {"check-chart",
       "y5cli check-chart [--home DIR] [--template DataN | --data]",
       {"home", "template"},
       RunCheckChart,
       {"data"}},
      {"trial-balance",
       "y5cli trial-balance [--home DIR] --division N [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--adjust 0|1|2] "
       "[--xlsx FILE] [--pdf FILE [--layout A|B|C] [--statement bs|pl|cf|all] [--zero 0|1] [--major-zero "
       "0|1] "
       "[--zero-display 0|1] [--range 0|1|2] [--shade 0..3] [--row-height N] [--name-font N] "
       "[--amount-font N]]",
       {"home", "division", "from", "to", "adjust", "xlsx", "pdf", "layout", "statement", "zero",
        "major-zero", "zero-display", "range", "shade", "row-height", "name-font", "amount-font"},
       RunTrialBalance},
      {"statements",
       "y5cli statements [--home DIR] --division N [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--adjust 0|1] "
       "[--unsettled 0|1] [--layouts 1,1C,2,2A,3,3A,3D,3E] [--options P1=v,...,S5=v] [--pdf FILE] [--xlsx "
       "FILE] "
       "[--csv bs|pl|cf|kessansyo1]",
       {"home", "division", "from", "to", "adjust", "unsettled", "layouts", "options", "pdf", "xlsx", "csv"},
       RunStatements},
      {"schedules",
       "y5cli schedules [--home DIR] --division N [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--adjust 0|1] "
       "--kind zaisan|meisai1|meisai2|kifu|hojo [--sub-accounts] [--zero] [--no-notes] [--pdf FILE] [--xlsx "
       "FILE]",
       {"home", "division", "from", "to", "adjust", "kind", "pdf", "xlsx"},
       RunSchedules,
       {"sub-accounts", "zero", "no-notes"}},
      {"register",
       "y5cli register [--home DIR] --table kariireB|kuriire|kihonkin|kokuho|taisyoku [--pdf FILE] [--xlsx "
       "FILE]",
       {"home", "table", "pdf", "xlsx"},
       RunRegister},
      {"wages",
       "y5cli wages [--home DIR] --division N [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--adjust 0|1|2] "
       "[--wage-division D] [--hours FILE] [--rate-adjustment A] [--calculate] [--table "
       "CCalc|CKojin|Ckamoku] "
       "[--list-pdf FILE] [--statements-pdf FILE] [--bonus-pdf FILE]",
       {"home", "division", "from", "to", "adjust", "wage-division", "hours", "rate-adjustment", "table",
        "list-pdf", "statements-pdf", "bonus-pdf"},
       RunWages,
       {"calculate"}},
      {"ledger",
       "y5cli ledger [--home DIR] --division N --from YYYY-MM-DD --to YYYY-MM-DD [--adjust 0|1|2] "
       "[--unsettled 0|1] "
       "--item 0..4 [--account CODE [--sub CODE]] [--first X --last Y] [--no-activity print|skip] "
       "[--every-balance] "
       "[--export FILE] [--pdf FILE [--page-numbers] [--duplex] [--continuous]]",
       {"home", "division", "from", "to", "adjust", "unsettled", "item", "account", "sub", "first", "last",
        "no-activity", "export", "pdf"},
       RunLedger,
       {"every-balance", "page-numbers", "duplex", "continuous"}},
      {"fund-ledger",
       "y5cli fund-ledger [--home DIR] --division N --from YYYY-MM-DD --to YYYY-MM-DD [--adjust 0|1|2] "
       "[--unsettled 0|1] --item 0..2 [--line SNO] [--first SNO --last SNO] [--no-activity print|skip] "
       "[--table WTBL2|WTBL2B] [--pdf FILE [--page-numbers] [--duplex] [--continuous]]",
       {"home", "division", "from", "to", "adjust", "unsettled", "item", "line", "first", "last",
        "no-activity", "table", "pdf"},
       RunFundLedger,
       {"page-numbers", "duplex", "continuous"}},
      {"trial-detail",
       "y5cli trial-detail [--home DIR] --division N --from YYYY-MM-DD --to YYYY-MM-DD [--adjust 0|1|2] "
       "[--unsettled 0|1] --table sub-accounts|WTBL7|WTBL|meisaiS [--account CODE] [--key TEXT] [--pdf FILE]",
       {"home", "division", "from", "to", "adjust", "unsettled", "table", "account", "key", "pdf"},
       RunTrialDetail},
      {"cash-book",
       "y5cli cash-book [--home DIR] --division N --account CODE [--sub CODE] --from YYYY-MM-DD --to "
       "YYYY-MM-DD "
       "[--balances] [--pdf FILE]",
       {"home", "division", "account", "sub", "from", "to", "pdf"},
       RunCashBook,
       {"balances"}},
      {"journal-print",
       "y5cli journal-print [--home DIR] --division N --layout 0..6|journal --from D --to D [--order "
       "date|number "
       "--first N --last N] [--single N] [--kinds on|off] [--receipt on|off] [--counterpart upper|lower] "
       "[--total-name total|division] [--include-common on|off] [--font-size N] [--page-break "
       "day|continuous] "
       "[--pdf FILE]",
       {"home", "division", "layout", "from", "to", "order", "first", "last", "single", "kinds", "receipt",
        "counterpart", "total-name", "include-common", "font-size", "page-break", "pdf"},
       RunJournalPrint},
      {"monthly",
       "y5cli monthly [--home DIR] --division N --to YYYY-MM-DD [--mode 0|1] [--adjust 0|1] [--unsettled "
       "0|1] "
       "--table tukibetu|tukibetu2 [--pdf FILE --statement bs|pl|cf]",
       {"home", "division", "to", "mode", "adjust", "unsettled", "table", "pdf", "statement"},
       RunMonthly},
      {"budget",
       "y5cli budget [--home DIR] --division N|all [--import FILE] [--recalc] [--export FILE] [--pdf FILE "
       "[--layout A|B|next|revision] [--revision 1..4] [--print-date YYYY-MM-DD] [--options P1=v,…]]",
       {"home", "division", "import", "export", "pdf", "layout", "revision", "print-date", "options"},
       RunBudget,
       {"recalc"}},
      {"tax",
       "y5cli tax [--home DIR] --division N --from YYYY-MM-DD --to YYYY-MM-DD [--method "
       "principle|simplified] "
       "[--allocation A|B] [--table worksheet|WTBL9a|WTBL9b|WTBL9]",
       {"home", "division", "from", "to", "method", "allocation", "table"},
       RunTax},
      {"opening",
       "y5cli opening [--home DIR] --division N|all [--import FILE] [--recalc] [--export FILE]",
       {"home", "division", "import", "export"},
       RunOpening,
       {"recalc"}},
      {"results",
       "y5cli results [--home DIR] --division N|all [--import FILE] [--recalc] [--export FILE]",
       {"home", "division", "import", "export"},
       RunResults,
       {"recalc"}},
      {"backup",
       "y5cli backup [--home DIR] [--dest DIR] [--method 0|1]",
       {"home", "dest", "method"},
       RunBackup},
      {"restore",
       "y5cli restore [--home DIR] --from COPY --to DATAFOLDER [--replace]",
       {"home", "from", "to"},
       RunRestore,
       {"replace"}},
      {"repair", "y5cli repair [--home DIR]", {"home"}, RunRepair},
      {"new-year",
       "y5cli new-year [--home DIR] --to PATH [--boundary YYYY-MM-DD]",
       {"home", "to", "boundary"},
       RunNewYear},
      {"convert-edition",
       "y5cli convert-edition [--home DIR] --legacy-data DIR --legacy-program DIR",
       {"home", "legacy-data", "legacy-program"},
       RunConvertEdition},
      {"export-edition", "y5cli export-edition [--home DIR]", {"home"}, RunExportEdition},
      {"vouchers",
       "y5cli vouchers [--home DIR] [--division N] [--from N] [--to N]",
       {"home", "division", "from", "to"},
       RunVouchers},
      {"history",
       "y5cli history [--home DIR] [--division N] [--from YYYY-MM-DD --to YYYY-MM-DD] [--act TEXT] "
       "[--voucher N] [--verify] [--pdf FILE] [--xlsx FILE]",
       {"home", "division", "from", "to", "act", "voucher", "pdf", "xlsx"},
       RunHistory,
       {"verify"}},
      {"export-vouchers",
       "y5cli export-vouchers [--home DIR] --from N --to N --out FILE",
       {"home", "from", "to", "out"},
       RunExportVouchers},
      {"import-vouchers",
       "y5cli import-vouchers [--home DIR] --file FILE --mode 0|1 --division N",
       {"home", "file", "mode", "division"},
       RunImportVouchers},
      {"import-external",
       "y5cli import-external [--home DIR] --file FILE --division N",
       {"home", "file", "division"},
       RunImportExternal},
      {"voucher-tool",
       "y5cli voucher-tool [--home DIR] VERB [options] [--yes]",
       {},
       nullptr,
       {},
       RunVoucherTool},
      {"export-division", "y5cli export-division [--home DIR] --folder DIR --divisions 3,5",
       {"home", "folder", "divisions"}, RunExportDivision},
      {"import-division", "y5cli import-division [--home DIR] --folder DIR --divisions 3,5",
       {"home", "folder", "divisions"}, RunImportDivision},
  };
  // Returned by reference to the function-local static, so the name and usage pointers stay valid
  // for the whole run.
  return list;
}

// Prints every command's usage line to stderr; used both when no command is given and when the
// command is unknown.
void printUsage() {
  std::fprintf(stderr, "usage:\n");
  for (const Command& c : commands()) std::fprintf(stderr, "  %s\n", c.usage);
}

}  // namespace
}  // namespace y5::cli

// `argv[1]` names the command, and the words after it go to that command's parser.
int main(int argc, char** argv) {
  using namespace y5::cli;
  // With no command word there is nothing to dispatch, so the full usage list is printed and the
  // exit code is 2.
  if (argc < 2) {
    printUsage();
    return 2;
  }
  std::string name = argv[1];
  // Commands are matched by exact name, and the first match handles the call.
  for (const Command& c : commands()) {
    if (name != c.name) continue;
    try {
      // A command with a raw-words handler parses its own words; otherwise `Args` is built inside
      // the `try`, so a parse error is reported with that command's usage line.
      if (c.runWords) return c.runWords(std::vector<std::string>(argv + 2, argv + argc));
      return c.run(Args(std::vector<std::string>(argv + 2, argv + argc), c.options, c.switches));
    } catch (const UsageError& e) {
      std::fprintf(stderr, "%s\nusage: %s\n", e.what(), c.usage);
      return 2;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    } catch (...) {
      std::fprintf(stderr, "unexpected failure\n");
      return 1;
    }
  }
  // Reached only when no entry matched, so the command name itself is reported, followed by the
  // full usage list.
  std::fprintf(stderr, "unknown command: %s\n", name.c_str());
  printUsage();
  return 2;
}
