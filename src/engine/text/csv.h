#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace y5::text {

// One value of a CSV line: numbers are written bare, everything else (texts, dates, booleans)
// in double quotes with quotes doubled.
struct CsvValue {
  std::string text;
  bool quoted = true;
  static CsvValue bare(std::string t) { return {std::move(t), false}; }
  static CsvValue quote(std::string t) { return {std::move(t), true}; }
};

// Builds a CSV file in memory (UTF-8 lines) and writes it as CP932 with CR LF line ends.
class CsvWriter {
 public:
  void addLine(const std::vector<CsvValue>& values);
  // Throws text::EncodingError naming the line (1-based) and the character that CP932 cannot hold;
  // throws std::runtime_error when the file cannot be written. Nothing is written on failure.
  void save(const std::filesystem::path& path) const;
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Writes the bytes to a file beside `path` and renames it over `path`, so that a failed write never
// leaves a cut file in its place. Throws std::runtime_error naming the file.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Reads a CP932 file into UTF-8 lines (CR LF or LF ends; a final empty line is dropped).
// Throws std::runtime_error when the file cannot be read and text::EncodingError (naming the
// line) when it holds bytes that are not CP932.
std::vector<std::string> ReadCp932Lines(const std::filesystem::path& path);

}  // namespace y5::text
