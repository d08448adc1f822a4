#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/ask.h"
#include "session/session.h"

// The year written out as CSV files for the next edition (the export screen TCtoD).
namespace y5::edition {

inline constexpr const char* kNextEditionFolder = "Conv";

// A description as the next edition takes it: half-width spaces and commas removed, the
// half-width middle dot "･" written full-width "・", then cut to 40 CP932 bytes without cutting a
// character.
std::string CleanDescription(std::string_view text);

struct ExportedFile {
  std::string file;  // "ConvBUMON.CSV" ...
  std::int64_t rows = 0;
};

// The 13 files in the order they are written, each with its source table and columns.
std::vector<std::string> NextEditionFiles();

class NextEditionExport {
 public:
  NextEditionExport(session::Session& s, Ask& ask) : s_(s), ask_(ask) {}
  // "CSV出力": writes the 13 files into a new folder beside "Conv" under the program folder and,
  // when all are written, puts it in the place of "Conv" (files of other names there are kept).
  // The descriptions are cleaned in the files only; the stored lines stay as they are. False with
  // the reason shown when a file cannot be written (the previous "Conv" is left as it was).
  bool run();
  const std::vector<ExportedFile>& written() const { return written_; }
  std::filesystem::path folder() const { return s_.programFolder() / kNextEditionFolder; }

 private:
  session::Session& s_;
  Ask& ask_;
  std::vector<ExportedFile> written_;
};

}  // namespace y5::edition
