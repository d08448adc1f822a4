#pragma once

#include <functional>
#include <optional>

#include "core/grid.h"

namespace y5::app {

// A grid source that shows another one unchanged but lets the form decide what Enter does: the
// boxes of voucher entry choose a row with Enter where the engine's grid would move on.
class EnterSource : public GridSource {
 public:
  // `onEnter` answers where the cursor goes (nothing: it stays, the row is posted).
  EnterSource(GridSource& inner, std::function<std::optional<CellPos>(int row, int column)> onEnter)
      : inner_(inner), onEnter_(std::move(onEnter)) {
    inner_.onReset = [this] { reset(); };
    inner_.onRowChanged = [this](int row) { rowChanged(row); };
  }
  ~EnterSource() override {
    inner_.onReset = nullptr;
    inner_.onRowChanged = nullptr;
  }

  const std::vector<GridColumn>& columns() const override { return inner_.columns(); }
  int rowCount() const override { return inner_.rowCount(); }
  std::string text(int row, int column) const override { return inner_.text(row, column); }
  std::string editText(int row, int column) const override { return inner_.editText(row, column); }
  bool readOnly(int row, int column) const override { return inner_.readOnly(row, column); }
  CellStyle style(int row, int column) const override { return inner_.style(row, column); }
  std::string setText(int row, int column, const std::string& t) override {
    return inner_.setText(row, column, t);
  }
  std::string postRow(int row) override { return inner_.postRow(row); }
  void cancelRow(int row) override { inner_.cancelRow(row); }
  bool canInsertRows() const override { return inner_.canInsertRows(); }
  std::string insertRow(int before) override { return inner_.insertRow(before); }
  bool canDeleteRows() const override { return inner_.canDeleteRows(); }
  std::string deleteRow(int row) override { return inner_.deleteRow(row); }
  std::optional<CellPos> nextOnEnter(int row, int column) const override { return onEnter_(row, column); }

 private:
  GridSource& inner_;
  std::function<std::optional<CellPos>(int, int)> onEnter_;
};

}  // namespace y5::app
