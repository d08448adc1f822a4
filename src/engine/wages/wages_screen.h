#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "master/table_grid.h"
#include "session/session.h"
#include "wages/wage_calculation.h"

namespace y5::wages {

// The person rows of the wage period as one of the ledgers shows them: the table's fields with
// the workplace's division name beside them; only the ledger's own columns can be typed into.
class PersonGrid : public GridSource {
 public:
  enum class Ledger { Wages, Bonus };
  PersonGrid(session::Session& s, Ledger ledger, const std::optional<WagePeriod>& period);

  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return table_ ? table_->rowCount() : 0; }
  std::string text(int row, int column) const override;
  std::string editText(int row, int column) const override;
  bool readOnly(int row, int column) const override;
  std::string setText(int row, int column, const std::string& text) override;
  std::string postRow(int row) override { return table_ ? table_->postRow(row) : std::string(); }
  void cancelRow(int row) override {
    if (table_) table_->cancelRow(row);
  }
  // "エンターキー": across (横) to the next column that can be typed into, or down (縦).
  std::optional<CellPos> nextOnEnter(int row, int column) const override;
  void setEnterDown(bool down) { enterDown_ = down; }

  // The rows of another period (or none).
  void setPeriod(const std::optional<WagePeriod>& period);
  // Posts the typed values of every row; the first refusal is shown and false returned.
  bool postEdits(Ask& ask) { return table_ ? table_->postEdits(ask) : true; }
  // The stored field a column shows (empty for the division name).
  std::string fieldOf(int column) const;
  Money amount(int row, int column) const;

 private:
  struct Column {
    std::string field;  // empty: the workplace's name
    const char* mask;   // display format
  };
  session::Session& s_;
  Ledger ledger_;
  std::unique_ptr<master::TableGrid> table_;
  std::vector<GridColumn> columns_;
  std::vector<Column> map_;
  std::vector<std::pair<std::int64_t, std::string>> names_;
  bool enterDown_ = false;
};

// The accounts the surplus was taken from (Ckamoku), read-only.
class AccountGrid : public GridSource {
 public:
  explicit AccountGrid(session::Session& s);
  void reload();
  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  bool readOnly(int, int) const override { return true; }
  std::string setText(int, int, const std::string&) override { return {}; }

 private:
  struct Line {
    std::int64_t sno;
    std::string name;
    Money debit, credit, closing;
  };
  session::Session& s_;
  std::vector<GridColumn> columns_;
  std::vector<Line> rows_;
};

// The screen TKintai ("勤　　怠　　管　　理"): the period of the display header, the division whose
// wages are computed (typed only on the consolidated total), the calculation's figures, the
// three tabs and the buttons. The wage period is set by "収支取込" and kept for this opening.
class WagesScreen {
 public:
  WagesScreen(session::Session& s, Ask& ask);
  static constexpr const char* kCaption = "勤　　怠　　管　　理";
  static constexpr const char* kMsgBadDivision = "部門は1から20までの番号で入力してください。";
  static constexpr const char* kMsgBadAdjustment = "時給調整は数値で入力してください。";

  void open();
  const std::optional<Date>& from() const { return from_; }
  const std::optional<Date>& to() const { return to_; }
  // "部門": the current division, or typed on the consolidated total.
  bool divisionTyped() const { return divisionTyped_; }
  const std::string& divisionText() const { return divisionText_; }
  void setDivisionText(std::string text) { divisionText_ = std::move(text); }
  // "時給調整" as typed (the stored adjustment after a calculation).
  const std::string& adjustmentText() const { return adjustmentText_; }
  void setAdjustmentText(std::string text) { adjustmentText_ = std::move(text); }
  bool enterDown() const { return enterDown_; }
  void setEnterDown(bool down);

  const std::optional<WagePeriod>& period() const { return period_; }
  // The figures of the wage period's calculation (none before "収支取込").
  std::optional<Calculation> calculation() const;

  // "収支取込"; false when refused (the message shown).
  bool takeIncome();
  // The period the prints show: this opening's wage period, else the typed division's over the
  // display header's period (nothing written, so a view-only session prints too). The ledgers'
  // typed values are posted first. None when refused (the message shown).
  std::optional<WagePeriod> printPeriod();
  // "時間数取込" with the chosen file; none (the dialog cancelled) runs "収支取込". Without a wage
  // period of this opening "収支取込" runs first.
  bool importHours(const std::optional<std::filesystem::path>& file);
  // "時給＆賃金計算" with the typed adjustment.
  bool calculate();
  // The double click on a ledger's column: "開日", "手当", "積立金" and "その他控除" copy the row's
  // value to every person row of the period; other columns do nothing. True when copied.
  bool copyColumn(PersonGrid& grid, int row, int column);

  session::Session& session() { return s_; }
  AccountGrid& accounts() { return accounts_; }
  PersonGrid& wageLedger() { return wageLedger_; }
  PersonGrid& bonusLedger() { return bonusLedger_; }

 private:
  bool ensurePeriod();
  // The wage period from the division and the display header's period (checked; nothing written).
  bool choosePeriod();
  void reload();
  session::Session& s_;
  Ask& ask_;
  std::optional<Date> from_, to_;
  bool divisionTyped_ = false;
  std::string divisionText_;
  std::string adjustmentText_;
  bool enterDown_ = false;
  std::optional<WagePeriod> period_;
  AccountGrid accounts_;
  PersonGrid wageLedger_;
  PersonGrid bonusLedger_;
};

}  // namespace y5::wages
