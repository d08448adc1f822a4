/*
 * Shows the data folder's chart in a grid of read-only account columns, followed by the mark
 * columns B00 (automatic allocation) and B01 onward, one per division and captioned with its name,
 * each holding 1 or nothing. Marks can be toggled one cell at a time, set or cleared in bulk, and
 * the chart can be exported or imported as CSV. Writing actions need a full session, post pending
 * grid edits first, and reload the grid after writing to data.kamoku.
 */
#include "master/display_select.h"

#include <fmt/format.h>

#include "master/picker_messages.h"
#include "session/access.h"
#include "store/csv_exchange.h"
#include "text/strings.h"

namespace y5::master {

using store::Folder;

namespace {

// Field of mark column k: 0 gives B00, and 7 gives B07.
std::string markField(int k) {
  return fmt::format("B{:02}", k);
}

GridColumn column(std::string key, std::string caption, int width, CellKind kind, bool readOnly) {
  GridColumn c = GridColumn::of(std::move(key), std::move(caption), width, kind, readOnly);
  if (kind == CellKind::Integer) c.align = Align::Center;  // the 1 marks sit in narrow columns
  return c;
}

// names[0] is unused, because the allocation column comes before the divisions' columns.
std::vector<GridColumn> viewColumns(const std::array<std::string, session::kDivisionCount>& names) {
  std::vector<GridColumn> cols = {column("code", "コード", 6, CellKind::Code, true),
                                  column("科目名", "科目名", 26, CellKind::Text, true),
                                  column("FlgA", "FlgA", 4, CellKind::Integer, true),
                                  column("FlgB", "FlgB", 4, CellKind::Integer, true),
                                  column("FlgC", "FlgC", 4, CellKind::Integer, true),
                                  column(markField(0), kAutoAllocationColumn, 6, CellKind::Integer, false)};
  for (int k = 1; k <= session::kMaxDivision; ++k) {
    cols.push_back(column(markField(k), names[static_cast<std::size_t>(k)], 6, CellKind::Integer, false));
  }
  return cols;
}

class ViewGrid : public TableGrid {
 public:
  ViewGrid(store::Store& st, const session::Session& s, std::vector<GridColumn> cols)
      : TableGrid(st, s, {Folder::Data, "kamoku", std::move(cols), {}, "", {}, R"("code")", {}, false}) {}
};

}  // namespace

// lastNamed_ rises to the highest division code from 1 to 20 whose stripped name is non-empty;
// bulkAll writes no marks beyond it.
Tkamoku_View::Tkamoku_View(session::Session& s, Ask& ask) : s_(s), ask_(ask) {
  voucherEntry = ReadPickerDisplay(s_);
  std::array<std::string, session::kDivisionCount> names;
  auto st = s_.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" WHERE "code" BETWEEN 1 AND 20)");
  while (st.step()) {
    const auto k = static_cast<int>(st.getInt(0));
    names[static_cast<std::size_t>(k)] = text::StripSpaces(st.getText(1));
    if (!names[static_cast<std::size_t>(k)].empty()) lastNamed_ = std::max(lastNamed_, k);
  }
  grid_ = std::make_unique<ViewGrid>(s_.store(), s_, viewColumns(names));
}

Tkamoku_View::~Tkamoku_View() = default;

TableGrid& Tkamoku_View::grid() {
  return *grid_;
}

bool Tkamoku_View::isMarkColumn(int column) const {
  return column >= kFirstMarkColumn && column <= kFirstMarkColumn + session::kMaxDivision;
}

bool Tkamoku_View::postPending() {
  return grid_->postEdits(ask_);
}

// Flips one cell between 1 and empty and posts that row at once; if postRow refuses, its message
// is shown and false is returned.
bool Tkamoku_View::toggle(int row, int column) {
  if (!isMarkColumn(column) || row < 0 || row >= grid_->rowCount()) return false;
  if (!session::RequireFullSession(s_, ask_)) return false;
  const bool marked = grid_->text(row, column) == "1";
  grid_->setText(row, column, marked ? "" : "1");
  if (std::string refused = grid_->postRow(row); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  return true;
}

// With lastNamed_ 2 the update sets B00, B01 and B02 to 1 on every account, or to NULL when
// clearing; later divisions' columns keep their marks.
bool Tkamoku_View::bulkAll(bool set) {
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (ask_.yesNoCancel(kAskBulkAll, Tone::Warning) != Answer::Yes) return false;
  if (!postPending()) return false;
  std::string marks;
  for (int k = 0; k <= lastNamed_; ++k) {
    marks += fmt::format("{}{} = {}", k ? ", " : "", store::quoteId(markField(k)), set ? "1" : "NULL");
  }
  store::Database& db = s_.db();
  store::Transaction tx(db);
  db.exec(fmt::format(R"(UPDATE "data"."kamoku" SET {})", marks));
  // Setting marks every account first and then narrows the result: accounts whose FlgA is set and
  // not 0 lose those marks again.
  if (set) {
    std::string clear;
    for (int k = 0; k <= lastNamed_; ++k)
      clear += fmt::format("{}{} = NULL", k ? ", " : "", store::quoteId(markField(k)));
    db.exec(fmt::format(R"(UPDATE "data"."kamoku" SET {} WHERE "FlgA" IS NOT NULL AND "FlgA" <> 0)", clear));
    // An automatic-allocation mark only for accounts with ratios and for fund accounts.
    db.exec(R"(UPDATE "data"."kamoku" SET "B00" = NULL
               WHERE ("FlgA" IS NULL OR "FlgA" = 0) AND coalesce("A00", 0) = 0 AND "FlgG" IS NOT 1)");
  }
  tx.commit();
  grid_->reload();
  return true;
}

// Writes one column for every account in a single statement, without bulkAll's narrowing by FlgA
// or allocation.
bool Tkamoku_View::bulkColumn(int column, bool set) {
  if (!isMarkColumn(column)) {
    ask_.info(kMsgNotDisplayColumn);
    return false;
  }
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (ask_.yesNoCancel(kAskBulkColumn, Tone::Warning) != Answer::Yes) return false;
  if (!postPending()) return false;
  const std::string field = store::quoteId(markField(column - kFirstMarkColumn));
  s_.db().exec(fmt::format(R"(UPDATE "data"."kamoku" SET {} = {})", field, set ? "1" : "NULL"));
  grid_->reload();
  return true;
}

// Export needs no full session; any exception becomes an error message and a false result.
bool Tkamoku_View::exportCsv(const std::filesystem::path& file) {
  if (!postPending()) return false;
  store::TableRef ref;
  ref.folder = Folder::Data;
  ref.name = "kamoku";
  ref.orderBy = R"("code")";
  try {
    return store::ExportTableCsv(s_.store(), ref, file, ask_);
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
}

bool Tkamoku_View::importCsv(const std::filesystem::path& file) {
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (!postPending()) return false;
  store::TableRef ref;
  ref.folder = Folder::Data;
  ref.name = "kamoku";
  try {
    store::ImportCsv(s_.store(), file, ref, 1);
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
  grid_->reload();
  return true;
}

// A restricted session closes without posting or saving the picker setting; otherwise a failed
// post keeps the view open.
bool Tkamoku_View::close() {
  if (!s_.restricted && !postPending()) return false;
  if (!s_.restricted) WritePickerDisplay(s_, voucherEntry);
  return true;
}

}  // namespace y5::master
