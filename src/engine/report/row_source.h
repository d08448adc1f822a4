#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/value.h"

namespace y5::report {

// The field names of a row source, for layouts that refer to fields by name.
class Fields {
 public:
  Fields() = default;
  explicit Fields(std::vector<std::string> names);
  const std::vector<std::string>& names() const { return names_; }
  // -1 when there is no such field.
  int find(std::string_view name) const;
  // Throws std::invalid_argument naming the field when there is none.
  int at(std::string_view name) const;

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, int> index_;
};

// Rows fed to a report, in print order. A report that prints its total page count reads its rows
// twice, so a source must be able to start again.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual const Fields& fields() const = 0;
  virtual void rewind() = 0;
  // The next row, or nullptr at the end. The row stays valid until the next call.
  virtual const Row* next() = 0;
};

// Rows held in memory.
class VectorRowSource : public RowSource {
 public:
  VectorRowSource(Fields fields, std::vector<Row> rows)
      : fields_(std::move(fields)), rows_(std::move(rows)) {}
  const Fields& fields() const override { return fields_; }
  void rewind() override { pos_ = 0; }
  const Row* next() override { return pos_ < rows_.size() ? &rows_[pos_++] : nullptr; }

 private:
  Fields fields_;
  std::vector<Row> rows_;
  std::size_t pos_ = 0;
};

// Rows produced on demand: `produce(i, row)` fills row i and returns false past the end. Keeps
// memory flat for long reports (a query cursor, a generator).
class GeneratedRowSource : public RowSource {
 public:
  using Producer = std::function<bool(std::size_t index, Row& row)>;
  GeneratedRowSource(Fields fields, Producer produce)
      : fields_(std::move(fields)), produce_(std::move(produce)) {}
  const Fields& fields() const override { return fields_; }
  void rewind() override { index_ = 0; }
  const Row* next() override;

 private:
  Fields fields_;
  Producer produce_;
  std::size_t index_ = 0;
  Row row_;
};

}  // namespace y5::report
