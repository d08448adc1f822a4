/*
 * Serves a read-only grid from one SQL query without loading it whole. refresh() runs a single
 * COUNT over the query's FROM text to fix the row count, or setQuery(q, count) takes a count the
 * caller already has. page() then fetches kPageRows rows at a time with LIMIT/OFFSET and keeps at
 * most kPagesKept of them in pages_. recent_ lists the cached page numbers most recent first, so
 * the last one is dropped. row(), value() and text() all go through page(), while forEachRow()
 * reads the whole query in one pass beside the cache.
 */
#include "journal/paged_grid.h"

#include <fmt/format.h>

#include <algorithm>

namespace y5::journal {

namespace {
// Eight pages of 256 rows keep at most 2048 rows in memory.
constexpr std::size_t kPagesKept = 8;
// Returned by reference for rows and fields out of range, so they must outlive every caller.
const std::vector<store::Value> kNoRow;
const store::Value kNull;
}  // namespace

PagedGrid::PagedGrid(store::Database& db, std::vector<GridColumn> columns)
    : db_(db), columns_(std::move(columns)) {}

void PagedGrid::setQuery(Query q) {
  query_ = std::move(q);
  refresh();
}

// The count is taken on trust: no COUNT runs, and a page that comes back shorter than the count
// expects yields kNoRow in row().
void PagedGrid::setQuery(Query q, int count) {
  query_ = std::move(q);
  pages_.clear();
  recent_.clear();
  count_ = count;
  reset();
}

void PagedGrid::refresh() {
  pages_.clear();
  recent_.clear();
  count_ = 0;
  // With no FROM text the count stays 0 and no SQL runs.
  if (!query_.from.empty()) {
    auto st = db_.prepare("SELECT COUNT(*) " + query_.from);
    for (std::size_t i = 0; i < query_.params.size(); ++i) st.bind(static_cast<int>(i) + 1, query_.params[i]);
    if (st.step()) count_ = static_cast<int>(st.getInt(0));
  }
  reset();
}

// Const because pages_ and recent_ are mutable; the count is kept.
void PagedGrid::dropPages() const {
  pages_.clear();
  recent_.clear();
  reset();
}

int PagedGrid::countWhere(const std::string& condition, const std::vector<store::Value>& params) const {
  // An existing WHERE is found by the text " WHERE ", and the condition is parenthesised so an OR
  // inside it cannot widen the query's own filter. Its parameters are bound after the query's, so
  // their positions start one past the query's last.
  const bool hasWhere = query_.from.find(" WHERE ") != std::string::npos;
  auto st = db_.prepare(
      fmt::format("SELECT COUNT(*) {} {} ({})", query_.from, hasWhere ? "AND" : "WHERE", condition));
  int i = 1;
  for (auto& v : query_.params) st.bind(i++, v);
  for (auto& v : params) st.bind(i++, v);
  return st.step() ? static_cast<int>(st.getInt(0)) : 0;
}

const std::vector<std::vector<store::Value>>& PagedGrid::page(int index) const {
  // A cached page only moves to the front of recent_, which is a short linear search over at most
  // eight entries.
  if (auto it = pages_.find(index); it != pages_.end()) {
    recent_.remove(index);
    recent_.push_front(index);
    return it->second;
  }
  std::vector<std::vector<store::Value>> rows;
  const long first = static_cast<long>(index) * kPageRows;
  // The rows this page really holds: with count 600, page 2 starts at 512 and gets min(256, 88) =
  // 88 rows, and page 3 gets 0.
  const long size = std::min<long>(kPageRows, std::max<long>(0, count_ - first));
  // Example: with count 600, page 2 (first 512 > 300) is read as the reverse order LIMIT 88 OFFSET
  // 600 - 512 - 88 = 0. Page 1 (first 256) is read forward as LIMIT 256 OFFSET 256.
  const bool fromEnd = !query_.reverseOrderBy.empty() && first > count_ / 2;
  auto st = db_.prepare(fmt::format("SELECT {} {} ORDER BY {} LIMIT {} OFFSET {}", query_.fields, query_.from,
                                    fromEnd ? query_.reverseOrderBy : query_.orderBy,
                                    fromEnd ? size : kPageRows, fromEnd ? count_ - first - size : first));
  for (std::size_t i = 0; i < query_.params.size(); ++i) st.bind(static_cast<int>(i) + 1, query_.params[i]);
  while (st.step()) {
    std::vector<store::Value> r;
    r.reserve(static_cast<std::size_t>(st.columnCount()));
    for (int c = 0; c < st.columnCount(); ++c) r.push_back(st.value(c));
    rows.push_back(std::move(r));
  }
  // The rows of a backward read are put back into forward order.
  if (fromEnd) std::reverse(rows.begin(), rows.end());
  // The least recently used page is evicted before the new one is added, so references returned
  // for that page stop being valid.
  if (recent_.size() >= kPagesKept) {
    pages_.erase(recent_.back());
    recent_.pop_back();
  }
  recent_.push_front(index);
  return pages_[index] = std::move(rows);
}

// Runs the query itself with orderBy, bypassing the page cache and the stored count.
void PagedGrid::forEachRow(const std::function<void(int, const std::vector<store::Value>&)>& visit) const {
  if (query_.from.empty()) return;
  auto st = db_.prepare(fmt::format("SELECT {} {} ORDER BY {}", query_.fields, query_.from, query_.orderBy));
  for (std::size_t i = 0; i < query_.params.size(); ++i) st.bind(static_cast<int>(i) + 1, query_.params[i]);
  std::vector<store::Value> r;
  // r is reused between rows, so visit may keep no reference to it past its call.
  for (int n = 0; st.step(); ++n) {
    r.clear();
    for (int c = 0; c < st.columnCount(); ++c) r.push_back(st.value(c));
    visit(n, r);
  }
}

void PagedGrid::forEachRowCells(const std::function<void(int row, const RowCells& cells)>& visit) const {
  forEachRow([&](int r, const std::vector<store::Value>& values) {
    // Rows past the counted ones are skipped so the copy has as many rows as the grid shows.
    if (r >= count_) return;
    visit(r, [&](int column) { return cellEditText(values, column); });
  });
}

const std::vector<store::Value>& PagedGrid::row(int r) const {
  if (r < 0 || r >= count_) return kNoRow;
  // Row 300 is row 44 of page 1.
  const auto& p = page(r / kPageRows);
  const auto i = static_cast<std::size_t>(r % kPageRows);
  return i < p.size() ? p[i] : kNoRow;
}

const store::Value& PagedGrid::value(int r, int field) const {
  const auto& values = row(r);
  return field >= 0 && static_cast<std::size_t>(field) < values.size()
             ? values[static_cast<std::size_t>(field)]
             : kNull;
}

std::string PagedGrid::text(int r, int column) const {
  const auto& values = row(r);
  // An empty row yields empty text without calling format(), so an override never sees one from
  // here.
  if (values.empty()) return {};
  return format(values, column);
}

std::string PagedGrid::format(const std::vector<store::Value>& values, int column) const {
  const auto c = static_cast<std::size_t>(column);
  // A negative column turns into a huge unsigned value and so also yields an empty string.
  return c < values.size() ? store::valueText(values[c]) : std::string();
}

}  // namespace y5::journal
