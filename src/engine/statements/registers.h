#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "master/table_grid.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "report/sheet_export.h"
#include "session/session.h"

namespace y5::statements {

// The five supplementary registers: figures of the year-end schedules that the vouchers do not
// carry, typed by the user into a table of the data folder and printed as a schedule. One screen
// and one print mechanism serve all five; what differs is described by a RegisterDef.

enum class RegisterKind { Loans, Transfers, Endowment, SubsidyReserve, Retirement };

// A field of the register's table as the grid shows it. A division code is followed by a
// read-only column with the division's name.
struct RegisterField {
  std::string field;
  std::string caption;
  int width;
  CellKind kind;
  int maxLength = 0;
  std::string divisionNameCaption;  // non-empty: the field is a division code
};

struct RegisterDef {
  RegisterKind kind;
  std::string table;
  std::string screen;   // the form's name
  std::string heading;  // the screen's heading (the menu button's caption)
  std::vector<RegisterField> fields;
  std::string legend;  // the one-line legend of the codes
};

const std::vector<RegisterDef>& RegisterDefs();
const RegisterDef& Register(RegisterKind kind);
const RegisterDef* FindRegisterByTable(std::string_view table);
const RegisterDef* FindRegisterByScreen(std::string_view screen);

// The printed text of a code (empty for a code outside the register's list).
std::string LoanKindText(std::optional<std::int64_t> kubun1);
std::string EndowmentNumberText(std::optional<std::int64_t> gou);
std::string EndowmentKindText(std::optional<std::int64_t> kubun);
std::string SubsidyReserveKindText(std::optional<std::int64_t> kubun);
std::string TransferKindText(std::optional<std::int64_t> kubun);

// The register's table itself: the refusals of an empty or repeated ID.
class RegisterTable : public master::TableGrid {
 public:
  RegisterTable(session::Session& s, const RegisterDef& def);

 protected:
  std::string checkRow(int row) const override;
};

// The screen's grid: the table's columns with the division names beside the division codes.
class RegisterGrid : public GridSource {
 public:
  RegisterGrid(session::Session& s, const RegisterDef& def);

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return table_.rowCount(); }
  std::string text(int row, int column) const override;
  std::string editText(int row, int column) const override;
  bool readOnly(int row, int column) const override;
  std::string setText(int row, int column, const std::string& text) override;
  std::string postRow(int row) override { return table_.postRow(row); }
  void cancelRow(int row) override { table_.cancelRow(row); }
  bool canInsertRows() const override { return table_.canInsertRows(); }
  // A new row is numbered one above the largest ID.
  std::string insertRow(int before) override;
  bool canDeleteRows() const override { return table_.canDeleteRows(); }
  std::string deleteRow(int row) override { return table_.deleteRow(row); }
  // Enter moves to the next column, from the last to the first column of the next row.
  std::optional<CellPos> nextOnEnter(int row, int column) const override;

  RegisterTable& table() { return table_; }
  void reload();

 private:
  struct Column {
    int field;          // the table grid's column
    bool name = false;  // the division name of that field's code
  };
  void loadNames();
  const RegisterDef& def_;
  session::Session& s_;
  RegisterTable table_;
  std::vector<GridColumn> columns_;
  std::vector<Column> map_;
  std::vector<std::pair<std::int64_t, std::string>> names_;
};

// A register's schedule, ready to lay out.
struct RegisterReport {
  report::Layout layout;
  report::Fields fields;
  std::vector<report::Row> rows;
  report::DisplayList layOut() const;
};

// The schedule of the register's rows in ID order, with the period and the corporation of the
// display header.
RegisterReport MakeRegisterReport(session::Session& s, RegisterKind kind);

// The spreadsheet copy of the grid: every column the screen shows, rows in ID order.
void WriteRegisterSheet(session::Session& s, RegisterKind kind, const report::SheetHeading& heading,
                        const std::filesystem::path& path);
report::SheetHeading RegisterSheetHeading(session::Session& s, RegisterKind kind);

// The retirement register's "計算": 6 := 5, 9 := 7 − 8, 10 := 6 − 9 on every row, in one
// transaction; a blank reads as 0 in the differences and 6 takes 5 as it stands.
void CalculateRetirement(session::Session& s);

// The screen's controller.
class RegisterScreen {
 public:
  RegisterScreen(session::Session& s, Ask& ask, RegisterKind kind);
  void open();
  std::string caption() const;
  const RegisterDef& def() const { return def_; }
  RegisterGrid& grid() { return *grid_; }
  // "印　刷": posts the grid's edits first (a refused row stops the print), then lays out.
  bool print(const std::function<void(const RegisterReport&)>& preview);
  // "計算" (retirement register only): posts the edits, computes, shows the new figures.
  bool calculate();
  static constexpr const char* kRetirementHint = "5.7.8を入力して計算ボタンをクリック";

 private:
  session::Session& s_;
  Ask& ask_;
  const RegisterDef& def_;
  std::unique_ptr<RegisterGrid> grid_;
};

}  // namespace y5::statements
