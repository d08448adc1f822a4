#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "history/history_view.h"
#include "journal/paged_grid.h"

namespace y5::history {

// The acts the list's "操作" box offers after "すべて": every act of the history, then "繰越", the
// new year's first row (it holds the old year's last hash, so it is where a year's chain starts).
const std::vector<std::string>& ActChoices();

// The history list of the auxiliary menu: the filter as typed, the rows it chose. A year's history
// can hold millions of rows, so the list is paged like the journal's lists: each grid row is one
// list line ("変更前" or "変更後" of a history row), read a page at a time between the first and
// the last history row the conditions choose.
class HistoryList : public journal::PagedGrid {
 public:
  explicit HistoryList(session::Session& s);

  // The conditions as typed ("期間", "部門" (nullopt: every division), "操作" (the stored word of
  // ActChoices(), nullopt: すべて), "伝票番号" (empty: every voucher)). The dates empty: open at
  // that end.
  struct Conditions {
    std::optional<Date> from, to;
    std::optional<int> division;
    std::optional<std::string> act;
    std::string number;
  };
  Conditions conditions;

  // The "部門" box: "すべて" (nullopt), then the named divisions.
  std::vector<std::pair<std::optional<int>, std::string>> divisionChoices() const;

  // "検索": the rows of the conditions. Bad conditions: the message and false, the rows kept.
  bool run(Ask& ask);
  // The history rows chosen (not the lines): the count the screen shows.
  std::int64_t historyRows() const { return historyRows_; }
  // A grid row's list line (its cells as the print and the sheet hold them).
  const report::Row& line(int row) const;

  CellStyle style(int row, int column) const override;

  // "エクセル出力": what the sheet is, whose, which period.
  report::SheetHeading sheetHeading() const;
  // "印　刷": every chosen row.
  report::DisplayList print() const;

 protected:
  std::string format(const std::vector<store::Value>& row, int column) const override;

 private:
  const report::Row& decode(const std::vector<store::Value>& values) const;

  session::Session& s_;
  std::int64_t historyRows_ = 0;
  Filter filter_;
  std::string act_;  // the chosen act's word, empty for every act
  // The list line last decoded: a row's cells are asked for one after another.
  mutable std::int64_t decodedRid_ = -1;
  mutable std::int64_t decodedSide_ = -1;
  mutable report::Row decoded_;
};

}  // namespace y5::history
