#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "datafolder/backup.h"
#include "datafolder/repair.h"
#include "store/folders.h"
#include "text/csv.h"

namespace y5::cli {

namespace {

// `file,table,rows`: a line per table of each database copied (its rows as checked), a line with
// empty table and rows for every other file.
void printCopied(const std::vector<datafolder::CopiedFile>& files) {
  text::CsvWriter csv;
  csv.addLine({text::CsvValue::quote("file"), text::CsvValue::quote("table"), text::CsvValue::quote("rows")});
  for (const datafolder::CopiedFile& f : files) {
    const std::string path = std::filesystem::absolute(f.file).lexically_normal().string();
    if (!f.database) {
      csv.addLine({text::CsvValue::quote(path), text::CsvValue::bare(""), text::CsvValue::bare("")});
      continue;
    }
    for (const auto& [table, rows] : f.tables) {
      csv.addLine({text::CsvValue::quote(path), text::CsvValue::quote(table),
                   text::CsvValue::bare(std::to_string(rows))});
    }
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
}

std::filesystem::path documentsFolder() {
  const char* home = std::getenv("HOME");
  return home ? std::filesystem::path(home) / "Documents" : std::filesystem::path();
}

}  // namespace

// "実　　行" of the backup screen with the stored destination and method, or those given for this
// run only (nothing is stored).
int RunBackup(const Args& args) {
  std::optional<int> method;
  if (args.get("method")) method = args.integer("method", 0, 1);
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  RecordingAsk ask;
  datafolder::BackupController c(s, ask, documentsFolder());
  c.open();
  if (auto dest = args.get("dest")) c.setDestination(*dest);
  if (method) c.setMethod(*method);
  if (!c.run(datafolder::Moment::now())) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  printCopied(c.copied());
  return 0;
}

// Puts a copy made by the backup back as a data folder (relative folders count from the program
// folder).
int RunRestore(const Args& args) {
  const std::string from = args.require("from"), to = args.require("to");
  std::optional<session::Session> holder;
  session::Session& s = OpenProgramSession(args, false, holder);
  std::filesystem::path kept;
  std::vector<datafolder::CopiedFile> files;
  try {
    files = datafolder::RestoreDataFolder(store::ResolveFolder(from, s.programFolder()),
                                          store::ResolveFolder(to, s.programFolder()),
                                          args.get("replace").has_value(), datafolder::Moment::now(), &kept);
  } catch (const datafolder::CopyFailed& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  if (!kept.empty()) std::fprintf(stderr, "replaced folder kept as %s\n", kept.string().c_str());
  printCopied(files);
  return 0;
}

}  // namespace y5::cli

namespace y5::cli {

// "破損ファイルの修復" as after the menu's confirmation; exit 1 when a table could not be repaired.
int RunRepair(const Args& args) {
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  RecordingAsk ask;
  const datafolder::RepairReport report = datafolder::RunRepair(s, ask, datafolder::Moment::now());
  if (report.refused) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  text::CsvWriter csv;
  csv.addLine({text::CsvValue::quote("folder"), text::CsvValue::quote("table"),
               text::CsvValue::quote("result"), text::CsvValue::quote("rows")});
  for (const datafolder::RepairedTable& t : report.tables) {
    csv.addLine({text::CsvValue::quote(t.folder), text::CsvValue::quote(t.table),
                 text::CsvValue::quote(t.result),
                 text::CsvValue::bare(t.rows < 0 ? "" : std::to_string(t.rows))});
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
  if (!report.allPassed()) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  return 0;
}

}  // namespace y5::cli
