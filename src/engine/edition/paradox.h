#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/sqlite.h"

// Reading (and, for fixtures and benchmarks, writing) desktop tables in the Paradox ".DB" format
// that the previous edition kept its data in. Text fields hold CP932 and are read as UTF-8.
namespace y5::edition {

// A table that cannot be opened or read; the message names the file.
class ParadoxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ParadoxType { Alpha, Short, Long, Currency, Number, Date, Logical, AutoInc, Other };

struct ParadoxField {
  std::string name;  // UTF-8
  ParadoxType type = ParadoxType::Alpha;
  int size = 0;  // bytes of an Alpha field; 0 for the others (their size follows from the type)
};

// One table opened for reading, row by row. Values come as the store holds them: NULL for an empty
// field, integers for Short/Long/AutoInc/Logical, reals for Currency/Number, "YYYY-MM-DD" for a
// date, UTF-8 text for Alpha (trailing spaces kept as stored).
class ParadoxReader {
 public:
  // Throws ParadoxError naming the file when it is missing or not a readable table.
  explicit ParadoxReader(const std::filesystem::path& file);
  ~ParadoxReader();
  ParadoxReader(const ParadoxReader&) = delete;
  ParadoxReader& operator=(const ParadoxReader&) = delete;

  const std::vector<ParadoxField>& fields() const { return fields_; }
  // Position of a field by name, or -1.
  int fieldIndex(std::string_view name) const;
  int rowCount() const { return rows_; }
  // Reads the next row into `values` (one per field); false after the last row. Throws
  // ParadoxError naming the file and the row when a row cannot be read or a text is not CP932.
  bool next(std::vector<store::Value>& values);
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Doc;
  std::unique_ptr<Doc> doc_;
  std::filesystem::path file_;
  std::vector<ParadoxField> fields_;
  int rows_ = 0;
  int at_ = 0;
};

// Writes a new table (replacing a file of that name) with the given fields and rows (values as
// ParadoxReader yields them; texts must fit CP932 and their field). Throws ParadoxError.
class ParadoxWriter {
 public:
  ParadoxWriter(const std::filesystem::path& file, const std::vector<ParadoxField>& fields);
  ~ParadoxWriter();
  ParadoxWriter(const ParadoxWriter&) = delete;
  ParadoxWriter& operator=(const ParadoxWriter&) = delete;
  void add(const std::vector<store::Value>& values);
  // Writes what is left and closes the file; the destructor does it too, without reporting.
  void close();

 private:
  struct Doc;
  std::unique_ptr<Doc> doc_;
  std::filesystem::path file_;
  std::vector<ParadoxField> fields_;
  std::vector<char> record_;
  std::vector<int> offsets_;
};

}  // namespace y5::edition
