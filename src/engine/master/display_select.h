#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/ask.h"
#include "master/pickers.h"
#include "master/table_grid.h"
#include "session/session.h"

namespace y5::master {

// `Tkamoku_View` ("科目表示選択"): which accounts the entry pickers show per division. The grid is
// the chart (code, name, FlgA, FlgB, FlgC read only) with the marks B00 ("自動按分科目") and
// B01..B20 (one column per division, titled with its name).
class Tkamoku_View {
 public:
  static constexpr int kFirstMarkColumn = 5;  // B00; B01.. follow

  Tkamoku_View(session::Session& s, Ask& ask);
  ~Tkamoku_View();

  TableGrid& grid();
  // The last division with a name: the columns B00..B<n> take part in the bulk setting.
  int lastNamedDivision() const { return lastNamed_; }
  bool isMarkColumn(int column) const;

  // Double click on a mark cell: "1" <-> empty, posted at once.
  bool toggle(int row, int column);
  // "[全] 一括設定" with "設定" (set) or "解除" (!set), after the question. Setting marks every
  // taking-part column, then removes the marks again from rows that are not posting accounts
  // (FlgA other than 0 or empty) and B00 from posting accounts without ratios (A00 0 or empty)
  // that are not fund accounts (FlgG 1). One transaction.
  bool bulkAll(bool set);
  // "[列] 一括設定": the mark column `column` set or cleared in every row, after the question.
  bool bulkColumn(int column, bool set);

  // "CSV出力" / "CSV入力" of the chart (input: ImportCsv mode 1, by account code).
  bool exportCsv(const std::filesystem::path& file);
  bool importCsv(const std::filesystem::path& file);

  // "伝票入力時": "無効" (All) or "有効" (Selected), the same setting as the picker's "表示選択".
  PickerDisplay voucherEntry = PickerDisplay::All;
  // Posts pending edits (false when refused) and stores "伝票入力時".
  bool close();

 private:
  bool postPending();
  session::Session& s_;
  Ask& ask_;
  std::unique_ptr<TableGrid> grid_;
  int lastNamed_ = 0;
};

}  // namespace y5::master
