#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/flags.h"
#include "core/grid.h"
#include "core/money.h"
#include "ledgers/general_ledger.h"
#include "ledgers/ledger_print.h"
#include "master/level_names.h"
#include "session/session.h"
#include "store/catalogue.h"

namespace y5::ledgers {

// The fund ledger (資金収支元帳): the voucher lines of the period booked on the fund statement's
// lines by the fund translation with the ledger's own rules, then laid out per fund line like the
// general ledger.

// The entry table WTBL2 in the fund layout (primary key Code, SNo) and the ledger table WTBL2B.
const store::TableDef& FundEntryTable();
const store::TableDef& FundLedgerTable();

// A fund line of the work kamoku2.
struct FundLine {
  std::int64_t sno = 0;
  std::string code;
  std::string name;
  Flag flgA, flgC;
  Money before;  // 前残高 as the fund totals left it
};
std::vector<FundLine> LoadFundLines(store::Database& db);

// Re-creates WTBL2 with a header row per fund line (in (FlgC, code) order) and the entries of the
// period's lines, in booking order. One transaction. Returns the number of entries.
std::int64_t BuildFundEntries(session::Session& s);

// Re-creates WTBL2B with the blocks of the fund lines whose SNo lies between the bounds (SNo
// order). One transaction.
std::vector<BlockSummary> LayOutFundLedger(session::Session& s, std::int64_t first, std::int64_t last);

// The print's block filter: fund lines that are not posting lines are dropped; blocks without an
// entry by "期間範囲内に取引のない科目".
bool KeepFundBlock(const FundLine& line, bool printInactive, const BlockSummary& block);

// "2025/04/10" for a stored "2025-04-10".
std::string SlashDate(std::string iso);
// "#,#": thousands separators, zero and blank shown blank.
std::string FormatAmount(Money m);

// The fund ledger's grid: 伝票番号, 枝番号, 日付, 摘要名, 借方金額, 貸方金額, 残高 ("#,#").
class FundLedgerGrid : public GridSource {
 public:
  FundLedgerGrid();
  template <class Rows>
  void setRows(const Rows& rows);
  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(cells_.size()); }
  std::string text(int row, int column) const override;
  bool readOnly(int, int) const override { return true; }
  std::string setText(int, int, const std::string&) override { return {}; }
  CellStyle style(int row, int column) const override;

 private:
  std::vector<GridColumn> columns_;
  std::vector<std::vector<std::string>> cells_;
  std::vector<bool> subtotal_;
};

// `Tmotocyou2`: the fund ledger screen's state.
class Tmotocyou2 {
 public:
  explicit Tmotocyou2(session::Session& s);

  std::string caption() const;
  std::string periodText() const;
  // "期間変更": the entries are built again at the next choice.
  void periodChanged();

  // The fund-line choice: the entries (built once per period), then the ledger of the line.
  bool chooseFundLine(std::int64_t sno);
  std::int64_t fundLine() const { return sno_; }
  const std::string& name() const { return name_; }
  const master::LevelNames& levelNames() const { return levels_; }
  const BlockSummary& summary() const { return summary_; }

  // The rows of WTBL2B in written order.
  struct Row {
    std::int64_t code = 0, sno = 0;
    std::optional<std::int64_t> voucher, sub;
    std::string hizuke, tekiyou1, tekiyou2;
    Money debit, credit, balance;
    bool subtotal = false;
  };
  std::vector<Row> rows() const;

  // "印刷範囲の選択": 0 the shown fund line, 1 a range of SNo, 2 all.
  struct PrintOptions : LedgerPrintFlags {
    int item = 0;
    bool printInactive = true;
    bool filter = true;  // the block filter of a range print (the batch command may leave it off)
    std::int64_t first = 0, last = 0;
  };
  // Lays the range out (items 1 and 2; item 0 keeps the shown line), drops the blocks the filter
  // leaves out and gives the report.
  LedgerReport print(const PrintOptions& options);
  void writeSheet(const std::filesystem::path& path);
  FundLedgerGrid& grid() { return grid_; }

 private:
  session::Session& s_;
  FundLedgerGrid grid_;
  bool entriesBuilt_ = false;
  std::int64_t sno_ = 0;
  std::string name_;
  master::LevelNames levels_;
  BlockSummary summary_;
};

template <class Rows>
void FundLedgerGrid::setRows(const Rows& rows) {
  cells_.clear();
  subtotal_.clear();
  for (const auto& r : rows) {
    cells_.push_back({r.voucher ? std::to_string(*r.voucher) : std::string(),
                      r.sub ? std::to_string(*r.sub) : std::string(), r.hizuke, r.tekiyou1,
                      FormatAmount(r.debit), FormatAmount(r.credit), FormatAmount(r.balance)});
    subtotal_.push_back(r.subtotal);
  }
}

}  // namespace y5::ledgers
