#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/date.h"
#include "history/history.h"
#include "ledgers/ledger_print.h"
#include "session/session.h"
#include "store/store.h"
#include "text/csv.h"

namespace y5::cli {

// Bad arguments: the program prints the usage line and exits 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "--name value" options of one command.
class Args {
 public:
  // `switches` are options without a value ("--statements"); get() gives "" for one that is given.
  Args(const std::vector<std::string>& args, const std::vector<std::string>& known,
       const std::vector<std::string>& switches = {});
  std::optional<std::string> get(const std::string& name) const;
  std::string require(const std::string& name) const;
  // Required, plain decimal digits ("+1", " 1" and "-0" are refused), within lo..hi.
  int integer(const std::string& name, int lo, int hi) const;
  // Required, exactly YYYY-MM-DD with zero-padded month and day, a day of the calendar.
  Date date(const std::string& name) const;
  std::optional<Date> optionalDate(const std::string& name) const;

 private:
  std::map<std::string, std::string> values_;
};

// Keeps what a screen's controller shows, so that a refusal reaches stderr.
class RecordingAsk : public SilentAsk {
 public:
  std::string last;
  void info(std::string_view t) override { last = t; }
  void warn(std::string_view t) override { last = t; }
  void error(std::string_view t) override { last = t; }
};

struct Command {
  const char* name;
  const char* usage;
  std::vector<std::string> options;
  int (*run)(const Args& args);
  std::vector<std::string> switches = {};
  // A command with words before its options ("voucher-tool VERB ..."): given every argument after
  // the command's name, it reads them itself; `run` is then unused.
  int (*runWords)(const std::vector<std::string>& words) = nullptr;
};

// Opens the program folder (--home, or the default one; created when `create` is set) and brings
// its tables up to date.
session::Session& OpenProgramSession(const Args& args, bool create, std::optional<session::Session>& holder);
// Also opens the data folder it names (or --data, stored first) and runs the start-up
// initialisation. Shared by every command that works on a data folder.
session::Session& OpenSession(const Args& args, bool create, std::optional<session::Session>& holder);
// The same without sealing the voucher history at the opening (its verification).
session::Session& OpenSessionUnsealed(const Args& args, std::optional<session::Session>& holder);
// What choosing division N on the main menu does, for the page headers and the period dialogs:
// the session takes the corporation, the division and its name, the work header its copy of the
// year's header (shell::WriteWorkHeader). Returns the fiscal start (kMsgNoFiscalStart without one).
Date EnterDivision(session::Session& s, int division);
// What "実    行" of Tkikan1B (Tkikan with --statements) runs with the arguments of `y5cli totals`
// (--division --from --to --adjust --unsettled); false, the refusal on stderr, when it refuses.
bool RunPeriodArgs(const Args& args, std::optional<session::Session>& holder);
// A work table as CSV on stdout in `order`: blank empty, money in plain yen, texts quoted.
void PrintWorkTable(session::Session& s, const std::string& table, const std::string& order);
// The same for chosen fields (all when empty) of the rows of a table that match `where`.
void PrintRows(session::Session& s, store::Folder folder, const std::string& table,
               const std::vector<std::string>& fields, const std::string& where,
               const std::vector<store::Value>& params, const std::string& order);

// The statements route of the main menu: division N entered, then Tkikan with the statements flag
// over the period (the fiscal year by default). Throws with the dialog's refusal.
void RunStatementsPeriod(session::Session& s, int division, const std::optional<Date>& from,
                         const std::optional<Date>& to, int adjustment, int unsettled);
// The rows of a query (SQL from the code, values bound) printed the same way, each column as the
// field `fields` gives at its position.
void PrintQuery(session::Session& s, const std::vector<store::FieldDef>& fields, const std::string& sql,
                const std::vector<store::Value>& params);

int RunInit(const Args& args);
int RunSettings(const Args& args);
int RunBuildDivision(const Args& args);
int RunTotals(const Args& args);
int RunDemo(const Args& args);
int RunCheckChart(const Args& args);
int RunTrialBalance(const Args& args);
int RunStatements(const Args& args);
int RunSchedules(const Args& args);
int RunRegister(const Args& args);
int RunWages(const Args& args);
int RunBreakdown(const Args& args);
int RunConsolidate(const Args& args);
int RunLedger(const Args& args);
// A ledger print as a PDF file (the desktop program's renderer on Qt's offscreen platform).
void WriteReportFile(const ledgers::LedgerReport& report, const std::string& path);
int RunFundLedger(const Args& args);
int RunTrialDetail(const Args& args);
int RunCashBook(const Args& args);
int RunJournalPrint(const Args& args);
int RunMonthly(const Args& args);
int RunBudget(const Args& args);
int RunTax(const Args& args);
int RunOpening(const Args& args);
int RunResults(const Args& args);
int RunBackup(const Args& args);
int RunRestore(const Args& args);
int RunRepair(const Args& args);
int RunNewYear(const Args& args);
int RunConvertEdition(const Args& args);
int RunExportEdition(const Args& args);
// The voucher lines (of one division, of a number range) as CSV on stdout, every field of
// denpyou1 in (SNo, Sub_No) order: what `y5cli vouchers` and the commands that change lines print.
void PrintVoucherLines(session::Session& s, std::optional<int> division, std::optional<int> from,
                       std::optional<int> to);
int RunVouchers(const Args& args);
int RunExportVouchers(const Args& args);
int RunImportVouchers(const Args& args);
int RunImportExternal(const Args& args);
int RunVoucherTool(const std::vector<std::string>& words);
// `voucher-tool` with the verbs recode, move-division and load (the arguments after the command).
int RunVoucherToolMoves(const std::vector<std::string>& argv);
int RunExportDivision(const Args& args);
int RunImportDivision(const Args& args);
int RunHistory(const Args& args);
// A stored value as the commands' CSV shows it: blank empty, money in plain yen, dates
// YYYY-MM-DD, texts quoted.
text::CsvValue CsvFieldValue(const store::FieldDef& field, const store::Value& v);
// `history --pdf FILE --xlsx FILE`: the list "訂正削除履歴一覧表" of the filter printed and as a
// spreadsheet. False when neither option is given.
bool WriteHistoryFiles(session::Session& s, const history::Filter& f, const Args& args);

}  // namespace y5::cli
