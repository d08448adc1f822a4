#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli.h"
#include "edition/conversion.h"
#include "edition/next_edition.h"
#include "text/csv.h"

namespace y5::cli {

namespace {

// Giving the command is the answer to the screen's question.
class ConfirmingAsk : public RecordingAsk {
 public:
  Answer yesNoCancel(std::string_view, Tone) override { return Answer::Yes; }
};

void printCounts(const char* first, const std::vector<std::pair<std::string, std::int64_t>>& rows) {
  text::CsvWriter csv;
  csv.addLine({text::CsvValue::quote(first), text::CsvValue::quote("rows")});
  for (const auto& [name, n] : rows)
    csv.addLine({text::CsvValue::quote(name), text::CsvValue::bare(std::to_string(n))});
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
}

}  // namespace

// "実　　行" of the conversion screen with the previous edition's two folders; prints the rows
// written per table.
int RunConvertEdition(const Args& args) {
  const std::string data = args.require("legacy-data"), program = args.require("legacy-program");
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  ConfirmingAsk ask;
  edition::EditionConversion c(s, ask);
  if (!c.run(std::filesystem::absolute(data).string(), std::filesystem::absolute(program).string())) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  printCounts("table", c.written());
  return 0;
}

// "CSV出力" of the export screen; prints each file written with its rows.
int RunExportEdition(const Args& args) {
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  RecordingAsk ask;
  edition::NextEditionExport e(s, ask);
  if (!e.run()) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  std::vector<std::pair<std::string, std::int64_t>> rows;
  for (const auto& f : e.written())
    rows.emplace_back((e.folder() / f.file).lexically_normal().string(), f.rows);
  printCounts("file", rows);
  return 0;
}

}  // namespace y5::cli
