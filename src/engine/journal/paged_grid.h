#pragma once

#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/grid.h"
#include "store/sqlite.h"

namespace y5::journal {

// A read grid over a query that may return a whole year of lines: the row count comes from one
// COUNT, rows are fetched a page at a time when the grid asks for them and only a few pages stay
// in memory.
class PagedGrid : public GridSource {
 public:
  struct Query {
    std::string from;     // "FROM ... [WHERE ...]": everything between the field list and ORDER BY
    std::string fields;   // the select list; the grid's columns read it by position
    std::string orderBy;  // the order, which also makes paging stable
    std::vector<store::Value> params;
    // The same order backwards, when given: a page in the back half is read from the end, so
    // the last page (where a book opens) costs no more than the first.
    std::string reverseOrderBy;
  };

  PagedGrid(store::Database& db, std::vector<GridColumn> columns);

  void setQuery(Query q);
  // The same, with the row count the caller already has (from its own aggregate query).
  void setQuery(Query q, int count);
  // Drops the cached pages (the rows changed) and tells the grid.
  void refresh();
  // Drops the cached pages only (rows changed in place; the count stays).
  void dropPages() const;
  const Query& query() const { return query_; }

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return count_; }
  std::string text(int row, int column) const override;
  bool readOnly(int, int) const override { return true; }
  std::string setText(int, int, const std::string&) override { return {}; }

  // A field of a row as the query returns it (position in the select list).
  const store::Value& value(int row, int field) const;
  const std::vector<store::Value>& row(int row) const;
  // The position of the first row for which `before` (SQL over the same FROM, bound after the
  // query's own parameters) holds for no row ahead of it: COUNT(*) of the rows matching `before`.
  int countWhere(const std::string& condition, const std::vector<store::Value>& params) const;
  // Every row of the query in order, in one pass (a print or an export of the whole list).
  void forEachRow(const std::function<void(int, const std::vector<store::Value>&)>& visit) const;
  // The grid's copy: the query read once, each cell by cellEditText.
  void forEachRowCells(const std::function<void(int row, const RowCells& cells)>& visit) const override;

  static constexpr int kPageRows = 256;

 protected:
  // The text of a cell from its row; by default the value of the field at the column's position.
  virtual std::string format(const std::vector<store::Value>& row, int column) const;
  // The edit text of a cell from its row; by default its shown text. A source that overrides
  // editText(row, column) gives the same here, so that its copy matches its grid.
  virtual std::string cellEditText(const std::vector<store::Value>& row, int column) const {
    return format(row, column);
  }

  store::Database& db_;

 private:
  const std::vector<std::vector<store::Value>>& page(int index) const;

  std::vector<GridColumn> columns_;
  Query query_;
  int count_ = 0;
  mutable std::map<int, std::vector<std::vector<store::Value>>> pages_;
  mutable std::list<int> recent_;  // most recent first
};

}  // namespace y5::journal
