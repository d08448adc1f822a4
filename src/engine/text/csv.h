#pragma once

#include <cstdio>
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

// One CSV line (UTF-8) of the values. Throws std::invalid_argument naming `lineNo` (1-based) and
// the value when a value would not read back: a line break, or a bare value holding a blank, a
// comma or a quote.
std::string CsvLine(const std::vector<CsvValue>& values, std::size_t lineNo);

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

// Writes a CSV file line by line as CP932 with CR LF line ends, for files too large to hold:
// the lines go to a file beside `path` that commit() renames over `path`. Until then `path` is
// untouched; a writer destroyed without commit() (a failure on the way) removes its file.
class CsvFileWriter {
 public:
  // Throws std::runtime_error when the file cannot be created.
  explicit CsvFileWriter(std::filesystem::path path);
  ~CsvFileWriter();
  CsvFileWriter(const CsvFileWriter&) = delete;
  CsvFileWriter& operator=(const CsvFileWriter&) = delete;

  // Throws as CsvLine does, text::EncodingError naming the line and the character CP932 cannot
  // hold, and std::runtime_error when the write fails.
  void addLine(const std::vector<CsvValue>& values);
  // The same for a line already made by CsvLine.
  void addText(std::string_view utf8Line);
  // Closes the file and puts it in place. Throws std::runtime_error (the file removed) on failure.
  void commit();
  std::size_t lineCount() const { return lines_; }

 private:
  void fail(const std::string& detail);
  std::filesystem::path path_, temp_;
  std::FILE* out_ = nullptr;
  std::size_t lines_ = 0;
  std::string buffer_;
};

// Writes the bytes to a file beside `path` and renames it over `path`, so that a failed write never
// leaves a cut file in its place. Throws std::runtime_error naming the file.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Reads a CP932 file into UTF-8 lines (CR LF or LF ends; a final empty line is dropped).
// Throws std::runtime_error when the file cannot be read and text::EncodingError (naming the
// line) when it holds bytes that are not CP932.
std::vector<std::string> ReadCp932Lines(const std::filesystem::path& path);

// Reads a CP932 file line by line, holding one line at a time; the lines are those
// ReadCp932Lines returns.
class Cp932LineReader {
 public:
  // Throws std::runtime_error when the file cannot be opened.
  explicit Cp932LineReader(std::filesystem::path path);
  ~Cp932LineReader();
  Cp932LineReader(const Cp932LineReader&) = delete;
  Cp932LineReader& operator=(const Cp932LineReader&) = delete;

  // The next line as UTF-8 into `line`; false at the end of the file. Throws as ReadCp932Lines.
  bool next(std::string& line);
  // 1-based number of the line next() gave last.
  std::size_t lineNo() const { return lineNo_; }
  // Length in CP932 bytes of that line, without its line end.
  std::size_t rawSize() const { return raw_.size(); }

 private:
  std::filesystem::path path_;
  std::FILE* in_ = nullptr;
  std::size_t lineNo_ = 0;
  std::string raw_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0;
};

}  // namespace y5::text
