#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "session/session.h"

namespace y5::journal {

// The description box's ranks after a choice: `ranks` in their stored order with the chosen row's
// rank set to 0; walking from the highest rank down numbers the rows n, n − 1 … 1, so the chosen row
// ends as 1. Returns the new ranks, index for index.
std::vector<int> Reranked(const std::vector<int>& ranks);

// "水道代／６月分" → "水道代／": the part up to and including the first "／" (unchanged without one).
std::string CutAfterSlash(const std::string& text);
// The same part as a view into `text`, for a loop over many descriptions.
std::string_view UpToSlash(std::string_view text);

// The description learning box (`Ttekiyou`): the descriptions learnt for one pair of debit and
// credit account, most recent first, offered when description 1 is left empty. The grid is the
// pair's descriptions (in mode 1 of `headM.PM15` only those learnt in the current division);
// Enter on a row chooses it, which makes it rank 1 and closes the box.
class Ttekiyou : public GridSource {
 public:
  Ttekiyou(session::Session& s, Ask& ask, std::string debit, std::string credit, int division);

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override;
  std::string text(int row, int column) const override;
  std::string setText(int row, int column, const std::string& text) override;
  std::string postRow(int row) override;

  // Enter on a row: chooses its description (saving the row first) and closes the box. False when
  // the choice was refused (the box stays open).
  bool choose(int row);
  // Escape: closes with no description.
  void escape();
  // "挿　　入": a new empty row at rank 1 for typing; returns its grid row (0).
  int insert();
  // ↓ on the last row (or in an empty list): a blank row after the last one, for a new
  // description ("空白欄までカーソルを移動する"); returns its grid row, nothing when no row can be
  // added (a search result is shown, or the line has no account pair: the message). The row is
  // stored once something is typed into it.
  std::optional<int> append();
  // "不要な摘要名の削除".
  void remove(int row);
  // The search field's Enter: the grid shows the pair's descriptions containing the text.
  void search(const std::string& text);
  bool searching() const { return searching_; }
  void endSearch();

  bool closed() const { return closed_; }
  // The chosen description; empty when cancelled.
  const std::string& chosen() const { return chosen_; }
  int learningMode() const { return mode_; }

 private:
  struct Row {
    std::string text;
    int rank = 0;
    Flag bmn;
    bool blank = false;  // appended by ↓ and not typed into yet: not stored
  };
  void read();
  void write();  // the pair's rows, renumbered, in one transaction
  bool visible(const Row& r) const;
  void refilter();
  Row* rowAt(int row);
  const Row* rowAt(int row) const;
  bool pairMissing();

  session::Session& s_;
  Ask& ask_;
  std::string debit_, credit_;
  int division_;
  int mode_ = 0;  // headM.PM15: 0 shared by all divisions, 1 per division
  std::vector<GridColumn> columns_;
  std::vector<Row> all_;           // the pair's rows in rank order
  std::vector<std::size_t> view_;  // rows of all_ shown
  std::vector<Row> results_;       // the search result
  bool searching_ = false;
  bool closed_ = false;
  std::string chosen_;
};

}  // namespace y5::journal
