#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "ledgers/general_ledger.h"
#include "ledgers/ledger_print.h"
#include "master/level_names.h"
#include "session/session.h"

namespace y5::ledgers {

// A grid over the rows of a ledger work table in written order, fetched a page at a time so a
// ledger of a whole year never sits in the grid whole. Amounts with thousands separators, zero and
// blank shown blank.
class LedgerGrid : public GridSource {
 public:
  explicit LedgerGrid(session::Session& s);
  // Takes the row count (read again, or the one a build just gave) and forgets the cached page
  // (after every build).
  void reload(std::optional<std::int64_t> rows = std::nullopt);
  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(count_); }
  std::string text(int row, int column) const override;
  bool readOnly(int, int) const override { return true; }
  std::string setText(int, int, const std::string&) override { return {}; }
  CellStyle style(int row, int column) const override;
  const LedgerRow& row(int index) const;
  // The row with this SNo in the first block, or 0.
  int rowOfSno(std::int64_t sno) const;
  // "tekiyou2" is 236 pixels wide on screens wider than 1049 pixels, else 80.
  static int DescriptionWidthPixels(int screenWidth) { return screenWidth > 1049 ? 236 : 80; }

 private:
  session::Session& s_;
  std::vector<GridColumn> columns_;
  std::int64_t count_ = 0;
  mutable std::int64_t pageStart_ = -1;
  mutable std::vector<LedgerRow> page_;
};

// What a print of the ledger covers ("印刷範囲の選択" and the options of Tmotocyou_P).
struct LedgerPrintOptions : LedgerPrintFlags {
  PrintRange range = PrintRange::Shown;
  bool printInactive = true;  // "範囲期間内に取引のない科目": "印刷する"
  std::string first, last;    // range bounds: account codes (item 1), code + sub-code (item 2)
};

// The targets a range build wrote and what each block amounted to, in written order.
struct RangeBuild {
  std::vector<LedgerTarget> targets;
  std::vector<BlockSummary> blocks;
};

// 補助科目名 of a sub-account of the work folder ("" when there is none).
std::string SubAccountName(store::Database& db, const std::string& code, const std::string& sub);

// Drops from WTBL2 the blocks the print's filter leaves out. One transaction.
void DropBlocks(session::Session& s, const RangeBuild& built, const LedgerPrintOptions& options);

inline constexpr const char* kMsgNoVoucher = "選択行には伝票が存在しません。";
inline constexpr const char* kCorrectionNote =
    "日付を変更した場合は「期間変更」ボタンを押して、再計算をしてください。";
inline constexpr const char* kTaxLegend =
    "空白 対象外　０非課税　１課税　２課税個別対応科目　３使途特定　４不特定";
inline constexpr const char* kIndexHint = "インデックスのタックシール印刷";

// `Tmotocyou` ("勘定元帳"): the ledger of one account or sub-account of the current division over
// the period Tkikan1B computed. The form forwards the choices; this holds the screen state.
class Tmotocyou {
 public:
  explicit Tmotocyou(session::Session& s);

  // Caption "データパス名【…】" + division name; the period of the work header.
  std::string caption() const;
  std::string periodText() const;
  void reopenHeader();

  // "科目選択" / "補助科目": builds the ledger; false when the chart has no such account.
  bool chooseAccount(const std::string& code);
  bool chooseSubAccount(const std::string& code, const std::string& sub);
  // Rebuilds the ledger of the same kind (after a period change or a correction).
  void rebuild();

  const std::string& accountCode() const { return code_; }
  const std::string& subCode() const { return sub_; }
  bool subLedger() const { return !sub_.empty(); }
  const std::string& accountNameBox() const { return accountNameBox_; }
  const std::string& subNameBox() const { return subNameBox_; }
  const std::string& ledgerTitle() const { return title_; }
  const master::LevelNames& levelNames() const { return levels_; }

  LedgerGrid& grid() { return grid_; }
  // "累計合計" ("%.0n") and "件数".
  const BlockSummary& summary() const { return summary_; }
  std::string debitTotalText() const;
  std::string creditTotalText() const;
  std::string balanceText() const;

  // "伝票の訂正": hidden for the consolidated total, disabled in a view-only session.
  bool correctionVisible() const { return s_.currentDivision != 0; }
  bool correctionEnabled() const { return !s_.restricted; }
  // The voucher of a row, or nothing with "選択行には伝票が存在しません。" shown.
  std::optional<int> correctionVoucher(int row, Ask& ask) const;
  // After the voucher screen closed: the division restored, the work copy of its voucher lines
  // rebuilt (not for division 0), the ledger rebuilt; the row with the same SNo as `row` before.
  int afterCorrection(int division, const std::string& divisionName, std::int64_t sno);

  // "CSV出力" and "全科目エクセル" (the ledger of every posting account, then this one again).
  void exportCsv(const std::filesystem::path& path);
  void allAccountsToSheet(const std::filesystem::path& path);
  // The rows of WTBL2 as a spreadsheet (the grid's own copy, "エクセル出力").
  void writeSheet(const std::filesystem::path& path);

  // A print: builds the range (or keeps the shown rows for item 0), drops the blocks the filter
  // leaves out, and gives the report; restore() afterwards brings the shown ledger back.
  RangeBuild buildForPrint(const LedgerPrintOptions& options, const LedgerOptions& ledger = {});
  LedgerReport printReport(const RangeBuild& built, const LedgerPrintOptions& options);
  // After a print: the current account again, the sub-account cleared.
  void restore();

 private:
  void build(const std::vector<LedgerTarget>& targets, const LedgerOptions& options);
  void lookUpLevels();
  BlockTitle titleOf(const LedgerTarget& t, master::TFanc& fanc) const;

  session::Session& s_;
  std::string code_ = "00000";
  std::string sub_;
  bool creditSide_ = false;
  std::string accountNameBox_, subNameBox_, title_, subName_;
  master::LevelNames levels_;
  std::optional<Date> from_, to_;
  LedgerGrid grid_;
  BlockSummary summary_;
};

}  // namespace y5::ledgers
