#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/flags.h"
#include "core/money.h"
#include "session/session.h"
#include "store/catalogue.h"
#include "totals/line_selection.h"

namespace y5::ledgers {

// The general ledger (勘定元帳): for one account or sub-account, every voucher line of the period
// with its counter-account and running balance, a subtotal at each change of month and a total,
// after a carry-forward row holding the balance at the period start. One builder fills WTBL2 for
// the screen, "全科目エクセル", the prints, the CSV file and the batch command.

// The layout of the ledger work table WTBL2. No index: rows are read back in rowid order, which
// is block by block, each block's rows in the order built (the table is created anew for every
// build).
const store::TableDef& Wtbl2Table();

// One row of WTBL2.
struct LedgerRow {
  std::int64_t sno = 0;                 // row number within the block, 0 for the carry-forward
  std::optional<std::int64_t> voucher;  // Denpyou_No
  std::optional<std::int64_t> sub;      // Sub_No
  std::string hizuke;                   // "YYYY-MM-DD", blank when equal to the previous line's
  std::string tekiyou1, tekiyou2;
  std::string ahojo;  // Ahojokamoku: the sub-account of this account's side
  std::string bhojo;  // Bhojokamoku: the sub-account of the other side
  Money debit, credit, balance;
  std::string aitekamoku, aiteCode;
  bool subtotal = false;  // Flg 1
  std::string bumonmei;   // the block key
  std::string zei;
};

// What one ledger block is built for.
struct LedgerTarget {
  std::string code;         // account code
  std::string sub;          // sub-account code; empty for an account ledger
  bool creditSide = false;  // the account's FlgC is 1: balances grow with credits
  std::string name;         // 科目名 of the account
  Money before;             // 前残高 of the account or sub-account (the carry-forward)
  Flag flgB, flgG;          // for the print's block filter
  bool isSub() const { return !sub.empty(); }
  std::string key() const { return code + sub; }
};

// A voucher line as the ledger reads it, names joined from the work chart.
struct LedgerLine {
  std::int64_t sno = 0, subNo = 0;
  std::string hizuke;
  std::string lcode, rcode, lhcode, rhcode;
  Money lkingaku, rkingaku;
  std::string tekiyou1, tekiyou2;
  Flag lflgS, rflgS, flgU, flgV;
  std::string lname, rname, lhname, rhname;  // Lkamokumei, Rkamokumei, LHkamokumei, RHkamokumei
  // lname and rname without their blanks, as an account ledger names the counter-account; left
  // empty, the builder strips the names itself.
  std::string lnameBare, rnameBare;
};

struct LedgerOptions {
  // Range mode 1 (all posting accounts): the carry-forward row names its account.
  bool namedCarryForward = false;
  // Every line row holds its balance (the batch command's --every-balance); the screen and the
  // prints show a date's balance on its last line only.
  bool everyBalance = false;
  // The descriptions as they come (the fund ledger's merged descriptions are longer than 40 bytes).
  bool fullDescriptions = false;
};

// What a finished block amounts to.
struct BlockSummary {
  std::string bumonmei;
  std::int64_t lines = 0;  // voucher lines listed
  Money debit, credit, balance;
  std::int64_t rows = 0;  // rows written: carry-forward, lines, subtotals and total
};

// Takes each row as it is built. The builder does not look at a row again, so the sink may take
// its texts.
using RowSink = std::function<void(LedgerRow&)>;

// Builds one block from the kept lines of its target in (hizuke, SNo, Sub_No) order. A line's
// balance is shown blank when the next kept line has the same date, so the builder holds one
// line row back until it knows the next.
class BlockBuilder {
 public:
  BlockBuilder(const LedgerTarget& target, const LedgerOptions& options, RowSink sink);
  void add(const LedgerLine& line);
  BlockSummary finish();

 private:
  void put(LedgerRow row);
  void flushPending(bool sameDateFollows);
  void monthSubtotal();

  const LedgerTarget& target_;
  LedgerOptions options_;
  RowSink sink_;
  std::string key_;  // Bumonmei of every row
  std::int64_t nextSno_ = 0;
  Money running_, monthDebit_, monthCredit_, debit_, credit_;
  std::int64_t lines_ = 0;
  std::string lastDate_;   // the previous kept line's date
  std::string lastMonth_;  // yyyymm of the previous kept line
  std::optional<LedgerRow> pending_;
};

// "印刷範囲の選択" of the print dialog.
enum class PrintRange {
  Shown = 0,
  AccountRange = 1,
  SubAccountRange = 2,
  AllAccounts = 3,
  AllSubAccounts = 4
};

// The block filter of a range print, applied before layout: with "範囲期間内に取引のない科目"
// "印刷しない" a block without lines is dropped; with "印刷する" one without lines and with a final
// balance of 0, and (account blocks only) the accounts with FlgG 118–120. Account blocks of
// balance-sheet accounts with FlgG 901–919 and of the FlgG 110 account are always dropped.
bool KeepBlock(PrintRange range, bool printInactive, const LedgerTarget& target, const BlockSummary& block);

// The carry-forward text of range mode 1: "【" + name without blanks + "】   繰り越し", cut to 40
// CP932 bytes without splitting a character.
std::string NamedCarryForward(const std::string& accountName);
// " ＊＊ 06 月　計　＊＊"; month 0 for a block without lines.
std::string MonthSubtotalText(int month);
inline constexpr const char* kTotalText = "　　　　合　　　計";
inline constexpr const char* kCompoundCounter = "諸　口";

// The period and options a ledger build reads lines with (the work header's 自期日 and 至期日 and
// the session's voucher options).
struct LedgerPeriod {
  std::string from, to;  // ISO dates
  totals::LineSelection selection;
};
LedgerPeriod ReadLedgerPeriod(session::Session& s);

// The targets of the ranges, in code order.
std::vector<LedgerTarget> PostingAccounts(store::Database& db, const std::string& first = "00000",
                                          const std::string& last = "99999");
// Sub-accounts whose account code + sub-account code lies between the bounds, each with its
// account's FlgC.
std::vector<LedgerTarget> SubAccountTargets(store::Database& db, const std::string& first = "00000000",
                                            const std::string& last = "99999999");
std::optional<LedgerTarget> AccountTarget(store::Database& db, const std::string& code);
std::optional<LedgerTarget> SubAccountTarget(store::Database& db, const std::string& code,
                                             const std::string& sub);

// Re-creates WTBL2 and writes the blocks of the targets in order. One target reads its lines by
// query; several build side by side from one ordered pass over the period's lines, so the year is
// read once whatever the number of accounts. One transaction.
std::vector<BlockSummary> BuildLedgers(session::Session& s, const std::vector<LedgerTarget>& targets,
                                       const LedgerOptions& options);

// The rows of WTBL2 in written order; `first` and `count` page through them (rowid order).
std::vector<LedgerRow> ReadLedgerRows(store::Database& db, std::int64_t first = 0, std::int64_t count = -1);
std::int64_t LedgerRowCount(store::Database& db);

// "CSV出力": 伝票番号, 枝番号, 日付, 相手科目, 相手補助科目, 摘要名１, 摘要名２, 借方金額, 貸方金額, 残高.
void WriteLedgerCsv(store::Database& db, const std::filesystem::path& path);

}  // namespace y5::ledgers
