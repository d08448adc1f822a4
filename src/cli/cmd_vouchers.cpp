#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "journal/voucher_exchange.h"
#include "journal/voucher_store.h"
#include "shell/division_choice.h"
#include "store/catalogue.h"

namespace y5::cli {

void PrintVoucherLines(session::Session& s, std::optional<int> division, std::optional<int> from,
                       std::optional<int> to) {
  std::string where;
  std::vector<store::Value> params;
  auto add = [&](const char* condition, int value) {
    params.emplace_back(std::int64_t{value});
    where += (where.empty() ? "" : " AND ") + std::string(condition) + std::to_string(params.size());
  };
  if (division) add(R"("FlgT" = ?)", *division);
  if (from) add(R"("SNo" >= ?)", *from);
  if (to) add(R"("SNo" <= ?)", *to);
  // The shared fields only: the entry date would make the output depend on the day it is run.
  std::vector<std::string> fields;
  for (const store::FieldDef& f : store::catalogue::voucherLines().fields) fields.push_back(f.name);
  PrintRows(s, store::Folder::Data, "denpyou1", fields, where, params, R"("SNo", "Sub_No")");
}

namespace {

std::optional<int> optionalNumber(const Args& args, const std::string& name, int hi) {
  if (!args.get(name)) return std::nullopt;
  return args.integer(name, 0, hi);
}

// The lines an import worked on: the division's in per-division numbering, else every line.
void PrintImported(session::Session& s, int division) {
  PrintVoucherLines(s, s.numberingMode == 1 ? std::optional<int>(division) : std::nullopt, std::nullopt,
                    std::nullopt);
}

}  // namespace

// The voucher lines of the data folder (of one division, of a number range) in key order.
int RunVouchers(const Args& args) {
  const auto division = optionalNumber(args, "division", session::kMaxDivision);
  const auto from = optionalNumber(args, "from", 999999);
  const auto to = optionalNumber(args, "to", 999999);
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  PrintVoucherLines(s, division, from, to);
  return 0;
}

// "CSV出力の実行" of TCSV_Out: the lines of vouchers --from..--to written to --out.
int RunExportVouchers(const Args& args) {
  const std::string from = args.require("from"), to = args.require("to");
  const std::string out = args.require("out");
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  RecordingAsk ask;
  journal::TCSV_Out screen(s, ask, 0, journal::DivisionName(s, 0));
  if (!screen.exportTo(from, to, std::filesystem::path(out))) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  return 0;
}

// "ＣＳＶ入力" of TCSV_Out opened on division --division with the import mode --mode; then the
// lines of the division (every line in the corporation's numbering) as `vouchers` prints them.
int RunImportVouchers(const Args& args) {
  const std::string file = args.require("file");
  const int mode = args.integer("mode", 0, 1);
  const int division = args.integer("division", 0, session::kMaxDivision);
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  if (std::string refused = shell::DivisionRefusal(s, division); !refused.empty())
    throw std::runtime_error(refused);
  // As the main menu enters the division: the year's numbering mode comes with it.
  EnterDivision(s, division);
  RecordingAsk ask;
  journal::TCSV_Out screen(s, ask, division, journal::DivisionName(s, division));
  screen.activate();
  screen.setMode(static_cast<journal::ImportMode>(mode));
  const auto stored = screen.importFrom(std::filesystem::path(file));
  screen.close();
  if (!stored) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  PrintImported(s, division);
  return 0;
}

// "実　　行" of TCSV_denpyo with division --division chosen; then the division's lines.
int RunImportExternal(const Args& args) {
  const std::string file = args.require("file");
  const int division = args.integer("division", 0, session::kMaxDivision);
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  if (std::string refused = shell::DivisionRefusal(s, division); !refused.empty())
    throw std::runtime_error(refused);
  EnterDivision(s, division);
  RecordingAsk ask;
  journal::TCSV_denpyo screen(s, ask);
  if (!screen.chooseDivision(division) || !screen.run(std::filesystem::path(file), Date::today())) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  PrintVoucherLines(s, division, std::nullopt, std::nullopt);
  return 0;
}

}  // namespace y5::cli
