#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ask.h"
#include "core/flags.h"
#include "core/grid.h"
#include "session/session.h"
#include "store/catalogue.h"
#include "store/store.h"

namespace y5::master {

// An editable grid over the rows of one table, as the master screens show their tables: rows in
// key order, each column one field (GridColumn::key is the field's name). Typed values are checked
// against the field (CP932, size, whole numbers) and held until the row is posted; posting runs
// the screen's check first, then writes the row in one statement.
class TableGrid : public GridSource {
 public:
  struct Setup {
    store::Folder folder = store::Folder::Data;
    std::string table;
    std::vector<GridColumn> columns;
    std::vector<std::string> extraFields;  // read along for the screen's rules, not shown
    std::string where;                     // SQL written in the code, values as ?1 ...
    std::vector<store::Value> params;
    std::string orderBy;
    std::string duplicateKeyMessage;  // shown when the store refuses a second row with the same key
    bool rowsCanBeAdded = true;       // Insert / Ctrl+Delete in the grid
  };

  TableGrid(store::Store& store, const session::Session& session, Setup setup);

  // Re-reads the rows (edits not posted are dropped) and tells the grid.
  void reload();

  const std::vector<GridColumn>& columns() const override { return setup_.columns; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  bool readOnly(int row, int column) const override;
  std::string setText(int row, int column, const std::string& text) override;
  std::string postRow(int row) override;
  void cancelRow(int row) override;
  bool canInsertRows() const override { return setup_.rowsCanBeAdded && !session_.restricted; }
  std::string insertRow(int before) override;
  bool canDeleteRows() const override { return setup_.rowsCanBeAdded && !session_.restricted; }
  std::string deleteRow(int row) override;

  // The value a field has in a row, edits included.
  const store::Value& value(int row, std::string_view field) const;
  Flag flag(int row, std::string_view field) const;
  std::string textOf(int row, std::string_view field) const;
  bool isEdited(int row) const { return rows_.at(static_cast<std::size_t>(row)).edited; }
  bool anyEdited() const;
  // Posts every edited row, in order; the first refusal's message (that row stays edited), empty
  // when all were stored.
  std::string postAll();
  // Posts the edited rows, if any; a refused row's message is shown and false returned (the screen
  // stays open on it).
  bool postEdits(Ask& ask);
  // Where the last posted row sits now (rows are kept in key order, so a changed key moves it).
  int lastPostedRow() const { return lastPostedRow_; }
  // The first row whose field has this text, from `from` on (backward: from `from` down).
  std::optional<int> find(std::string_view field, std::string_view text, int from, bool backward) const;

  const store::FieldDef& fieldDef(std::string_view field) const;
  store::Store& store() { return store_; }

 protected:
  // The screen's checks before a row is stored; the message when refused.
  virtual std::string checkRow(int /*row*/) const { return {}; }
  // A value the screen computes from the row's others (read-only columns included); the row
  // counts as edited and is stored with it.
  void setComputed(int row, std::string_view field, store::Value v);

 private:
  struct Row {
    std::optional<std::int64_t> rowid;  // none: a new row not stored yet
    std::vector<store::Value> stored;
    std::vector<store::Value> values;
    bool edited = false;
  };
  std::size_t fieldPos(std::string_view field) const;
  std::vector<Row> readRows() const;

  store::Store& store_;
  const session::Session& session_;
  Setup setup_;
  std::vector<store::FieldDef> fields_;  // the columns' fields, then the extra fields
  std::vector<Row> rows_;
  int lastPostedRow_ = -1;
};

}  // namespace y5::master
