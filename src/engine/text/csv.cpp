/*
 * Writes and reads CSV files whose lines are UTF-8 inside the program and CP932 with CRLF on disk.
 * CsvLine turns values into one checked line. CsvWriter keeps its lines in memory and, in save,
 * streams them through CsvFileWriter. CsvFileWriter encodes each line into a buffer, writes it to
 * "<path>.part" in 64 KiB steps, and renames that file over the target only in commit.
 * Cp932LineReader reads a file back line by line and decodes each line on its own.
 */
#include "text/csv.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "text/comma_text.h"
#include "text/cp932.h"

namespace y5::text {

// lineNo is used only in error messages; values are counted from 1.
std::string CsvLine(const std::vector<CsvValue>& values, std::size_t lineNo) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const CsvValue& v = values[i];
    // A line break would split the record when the file is read back line by line.
    if (std::any_of(v.text.begin(), v.text.end(), [](char c) { return c == '\r' || c == '\n'; })) {
      throw std::invalid_argument(
          fmt::format("CSV line {}, value {}: a line break cannot be written", lineNo, i + 1));
    }
    if (i) line += ',';
    if (v.quoted) {
      // As QuoteCommaText, written straight into the line.
      line += '"';
      // Each pass copies the text up to and including the next quote and then adds a second one:
      // a"b becomes "a""b".
      for (std::size_t from = 0;;) {
        const std::size_t quote = v.text.find('"', from);
        line.append(v.text, from, quote == std::string::npos ? std::string::npos : quote + 1 - from);
        if (quote == std::string::npos) break;
        line += '"';
        from = quote + 1;
      }
      line += '"';
    } else {
      // Bare values are numbers; anything that ends an item would be read back differently.
      for (char c : v.text) {
        // An empty bare value passes this check and adds nothing between the commas, which
        // SplitCommaText reads back as an empty item.
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') {
          throw std::invalid_argument(
              fmt::format("CSV line {}, value {}: \"{}\" cannot be written bare", lineNo, i + 1, v.text));
        }
      }
      line += v.text;
    }
  }
  return line;
}

void CsvWriter::addLine(const std::vector<CsvValue>& values) {
  lines_.push_back(CsvLine(values, lines_.size() + 1));
}

void CsvWriter::save(const std::filesystem::path& path) const {
  // If any line throws, commit is never reached and the writer's destructor deletes the partial
  // file, so the target at path stays as it was.
  CsvFileWriter out(path);
  for (const std::string& line : lines_) out.addText(line);
  out.commit();
}

// ---- the streaming writer ---------------------------------------------------------------------

namespace {
// This is also the read buffer's size. A single long line can take the write buffer past it, and
// it is then written whole.
constexpr std::size_t kFlushSize = 1 << 16;
}

CsvFileWriter::CsvFileWriter(std::filesystem::path path) : path_(std::move(path)) {
  // Written beside the target and renamed at the end, so a failed write leaves no half file.
  temp_ = path_;
  temp_ += ".part";
  out_ = std::fopen(temp_.c_str(), "wb");
  if (!out_) {
    throw std::runtime_error(
        fmt::format("cannot write the file {}: {}", path_.string(), std::strerror(errno)));
  }
}

CsvFileWriter::~CsvFileWriter() {
  // A non-null out_ here means commit never finished, because commit and fail both clear it, so
  // the unfinished temporary file is removed.
  if (out_) {
    std::fclose(out_);
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
  }
}

void CsvFileWriter::fail(const std::string& detail) {
  std::fclose(out_);
  // Clearing out_ makes any later addText or commit throw logic_error instead of writing to a
  // closed stream.
  out_ = nullptr;
  std::error_code ignored;
  std::filesystem::remove(temp_, ignored);
  throw std::runtime_error(fmt::format("cannot write the file {}{}", path_.string(), detail));
}

void CsvFileWriter::addLine(const std::vector<CsvValue>& values) {
  addText(CsvLine(values, lines_ + 1));
}

void CsvFileWriter::addText(std::string_view utf8Line) {
  if (!out_) throw std::logic_error("CsvFileWriter: the file is closed");
  try {
    // AppendCp932 leaves buffer_ unchanged when it throws, so a refused line never reaches the
    // file or the line count.
    AppendCp932(utf8Line, buffer_);
  } catch (const EncodingError& e) {
    throw EncodingError(fmt::format("CSV line {}: {}", lines_ + 1, e.what()));
  }
  buffer_ += "\r\n";
  ++lines_;
  if (buffer_.size() >= kFlushSize) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
      fail(fmt::format(": {}", std::strerror(errno)));
    }
    buffer_.clear();
  }
}

void CsvFileWriter::commit() {
  if (!out_) throw std::logic_error("CsvFileWriter: the file is closed");
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
    fail(fmt::format(": {}", std::strerror(errno)));
  }
  buffer_.clear();
  // Errors in buffered writes may only surface on flush, so flush and the error flag are both
  // checked before closing.
  const bool flushed = std::fflush(out_) == 0 && !std::ferror(out_);
  const int closed = std::fclose(out_);
  out_ = nullptr;
  std::error_code ec;
  if (!flushed || closed != 0) {
    std::filesystem::remove(temp_, ec);
    throw std::runtime_error(fmt::format("cannot write the file {}", path_.string()));
  }
  // This is the only step that touches the target, and it replaces any file already there.
  std::filesystem::rename(temp_, path_, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    throw std::runtime_error(fmt::format("cannot write the file {}: {}", path_.string(), ec.message()));
  }
}

void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  // Written beside the target and renamed, so a failed write leaves no half file behind.
  std::filesystem::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      throw std::runtime_error(
          fmt::format("cannot write the file {}: {}", path.string(), std::strerror(errno)));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so the check after it also catches write errors that were held
    // in the buffer.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw std::runtime_error(fmt::format("cannot write the file {}", path.string()));
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw std::runtime_error(fmt::format("cannot write the file {}: {}", path.string(), ec.message()));
  }
}

std::vector<std::string> ReadCp932Lines(const std::filesystem::path& path) {
  Cp932LineReader in(path);
  std::vector<std::string> lines;
  std::string line;
  while (in.next(line)) lines.push_back(std::move(line));
  return lines;
}

// ---- the streaming reader ---------------------------------------------------------------------

Cp932LineReader::Cp932LineReader(std::filesystem::path path) : path_(std::move(path)), buffer_(kFlushSize) {
  in_ = std::fopen(path_.c_str(), "rb");
  if (!in_) {
    throw std::runtime_error(
        fmt::format("cannot read the file {}: {}", path_.string(), std::strerror(errno)));
  }
}

Cp932LineReader::~Cp932LineReader() {
  if (in_) std::fclose(in_);
}

bool Cp932LineReader::next(std::string& line) {
  // Splitting on bytes is safe: CP932 trail bytes are never CR or LF.
  raw_.clear();
  bool any = false;
  for (;;) {
    // The buffer is refilled only when it is used up; a line may span several reads.
    if (pos_ == end_) {
      end_ = std::fread(buffer_.data(), 1, buffer_.size(), in_);
      pos_ = 0;
      if (end_ == 0) {
        if (std::ferror(in_))
          throw std::runtime_error(fmt::format("cannot read the file {}", path_.string()));
        break;
      }
    }
    // This is set only once bytes have been read, so text after the final newline counts as a line
    // while an end of file right after a newline does not. For example, "a\nb\n" gives "a" and
    // "b", then false.
    any = true;
    const char* from = buffer_.data() + pos_;
    const auto* nl = static_cast<const char*>(std::memchr(from, '\n', end_ - pos_));
    if (nl) {
      raw_.append(from, nl);
      pos_ += static_cast<std::size_t>(nl - from) + 1;
      break;
    }
    raw_.append(from, end_ - pos_);
    pos_ = end_;
  }
  if (!any) return false;
  // Only one trailing CR is dropped; a lone CR does not split a line.
  if (!raw_.empty() && raw_.back() == '\r') raw_.pop_back();
  ++lineNo_;
  try {
    // Each line is decoded only after splitting, and the error message names the file and the
    // 1-based line number.
    line = fromCp932(raw_);
  } catch (const EncodingError& e) {
    throw EncodingError(fmt::format("{}, line {}: {}", path_.string(), lineNo_, e.what()));
  }
  return true;
}

}  // namespace y5::text
