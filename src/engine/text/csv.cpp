#include "text/csv.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "text/comma_text.h"
#include "text/cp932.h"

namespace y5::text {

void CsvWriter::addLine(const std::vector<CsvValue>& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const CsvValue& v = values[i];
    // A line break would split the record when the file is read back line by line.
    if (v.text.find_first_of("\r\n") != std::string::npos) {
      throw std::invalid_argument(
          fmt::format("CSV line {}, value {}: a line break cannot be written", lines_.size() + 1, i + 1));
    }
    if (i) line += ',';
    if (v.quoted) {
      line += QuoteCommaText(v.text);
    } else {
      // Bare values are numbers; anything that ends an item would be read back differently.
      for (char c : v.text) {
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') {
          throw std::invalid_argument(fmt::format("CSV line {}, value {}: \"{}\" cannot be written bare",
                                                  lines_.size() + 1, i + 1, v.text));
        }
      }
      line += v.text;
    }
  }
  lines_.push_back(std::move(line));
}

void CsvWriter::save(const std::filesystem::path& path) const {
  std::string bytes;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    try {
      bytes += toCp932(lines_[i]);
    } catch (const EncodingError& e) {
      throw EncodingError(fmt::format("CSV line {}: {}", i + 1, e.what()));
    }
    bytes += "\r\n";
  }
  WriteFileReplacing(path, bytes);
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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error(fmt::format("cannot read the file {}: {}", path.string(), std::strerror(errno)));
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(fmt::format("cannot read the file {}", path.string()));

  // Splitting on bytes is safe: CP932 trail bytes are never CR or LF.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    std::string_view raw(bytes.data() + start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    try {
      lines.push_back(fromCp932(raw));
    } catch (const EncodingError& e) {
      throw EncodingError(fmt::format("{}, line {}: {}", path.string(), lines.size() + 1, e.what()));
    }
    start = next;
  }
  return lines;
}

}  // namespace y5::text
