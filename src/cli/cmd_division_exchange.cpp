#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "datafolder/division_exchange.h"
#include "text/csv.h"

namespace y5::cli {

namespace {

// "3,5": division numbers 1..20, plain decimal digits, separated by commas.
std::vector<int> divisionList(const Args& args) {
  const std::string text = args.require("divisions");
  std::vector<int> out;
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (item.empty() || item.size() > 2 || item.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(item) < 1 || std::stoi(item) > session::kMaxDivision) {
      throw UsageError("--divisions: division numbers 1..20 separated by commas");
    }
    out.push_back(std::stoi(item));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

// The screen's export or import with the divisions given marked for this run only (the marks
// stored for the screen stay as they are): `division,table,rows` for what was copied, the
// division blank for a table copied whole.
int RunExchange(const Args& args, bool exporting) {
  const std::string folder = args.require("folder");
  const std::vector<int> divisions = divisionList(args);
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  std::vector<datafolder::ExchangedTable> copied;
  try {
    copied = exporting ? datafolder::ExportDivisions(s, folder, divisions)
                       : datafolder::ImportDivisions(s, folder, divisions);
  } catch (const datafolder::ExchangeRefused& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  text::CsvWriter csv;
  csv.addLine(
      {text::CsvValue::quote("division"), text::CsvValue::quote("table"), text::CsvValue::quote("rows")});
  for (const datafolder::ExchangedTable& t : copied) {
    csv.addLine({text::CsvValue::bare(t.division ? std::to_string(t.division) : ""),
                 text::CsvValue::quote(t.table), text::CsvValue::bare(std::to_string(t.rows))});
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
  return 0;
}

}  // namespace

int RunExportDivision(const Args& args) {
  return RunExchange(args, true);
}
int RunImportDivision(const Args& args) {
  return RunExchange(args, false);
}

}  // namespace y5::cli
