#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/ask.h"
#include "master/table_grid.h"
#include "session/allocation.h"
#include "session/session.h"

namespace y5::master {

// `Tanbunsette` ("按分比（百分率）の設定"): the allocation ratios A01..A20 of the income and expense
// accounts (FlgB 2) in code order, and their sum A00. The shares themselves are worked out by
// session::AllocationShares when the division vouchers are built.
class Tanbunsette {
 public:
  static constexpr int kCodeColumn = 0, kNameColumn = 1, kSumColumn = 2;
  static constexpr int kFirstRatioColumn = 3;  // A01; A02.. follow

  Tanbunsette(session::Session& s, Ask& ask);
  ~Tanbunsette();

  // "データパス名【" + data folder + "】".
  std::string windowCaption() const;
  TableGrid& grid();
  int cursorRow = 0;

  // Ratio columns of divisions whose aggregation class (BUMON.F1) is 1 are editable (white);
  // the others are grey until unlock().
  bool divisionEditable(int division) const;
  // A row takes ratios when it is a posting account (FlgA 0) or an inline row (FlgA 10).
  bool rowEditable(int row) const;
  // The double click on the grey-column label: every division column 1..20 becomes editable.
  void unlock();
  bool unlocked() const { return unlocked_; }
  // The "部門名" box: the name of the division whose column the cursor is in ("" elsewhere).
  std::string divisionNameOf(int column) const;

  // "再計算" (also run on close): A00 := A01 + ... + A20 for every posting account in code order;
  // the first one whose sum is neither 0 nor 100 stops the check with the cursor on its row and
  // "合計が１００％になりません。". True when every posting account passes.
  bool recalc();
  // "按分比自動設定": after the question, the cursor row's ratios go to every posting account.
  bool autoSet();
  // The ratios of a row as the shares rule takes them (blank = 0).
  session::Ratios ratios(int row) const;

  // "CSV出力" / "CSV入力" (ImportCsv mode 1 keyed by account code; accounts not in the list are not
  // added). A file with a ratio outside 0..100 is refused and changes nothing.
  bool exportCsv(const std::filesystem::path& file);
  bool importCsv(const std::filesystem::path& file);

  // Closing: pending edits are posted and the check runs; false keeps the screen open.
  bool close();

 private:
  bool postPending();
  session::Session& s_;
  Ask& ask_;
  std::array<std::string, session::kDivisionCount> names_;
  std::array<bool, session::kDivisionCount> white_{};
  bool unlocked_ = false;
  std::unique_ptr<TableGrid> grid_;
};

}  // namespace y5::master
