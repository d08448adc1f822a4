/*
 * Keeps the state of the ledger screen and the grid and exports that read its rows. Each build
 * writes the chosen targets' blocks into the work table WTBL2 through BuildLedgers. LedgerGrid
 * then reads those rows in pages of kPage rows and keeps one page in its mutable fields, so reload
 * must follow every build to drop a page that is now stale. A print runs buildForPrint, then
 * DropBlocks to delete the blocks the filter leaves out, then printReport to title each block by
 * its target key, and finally restore to rebuild the shown account. The CSV and spreadsheet
 * exports read WTBL2 directly rather than through the grid.
 */
#include "ledgers/ledger_screen.h"

#include <algorithm>
#include <set>

#include "report/sheet_export.h"
#include "session/allocation.h"
#include "session/init.h"
#include "text/era_date.h"
#include "text/number_format.h"
#include "totals/period_dialog.h"

namespace y5::ledgers {

namespace {

constexpr std::int64_t kPage = 256;

// A blank or unparseable stored date gives an empty cell. Display mode 0 uses the era pattern and
// any other mode uses the Western one.
std::string gridDate(const session::Session& s, const std::string& iso) {
  const auto d = Date::parse(iso);
  if (!d) return {};
  return text::FormatDateTime(s.dateDisplayMode == 0 ? "ge.mm.dd" : "yyyy/mm/dd", *d);
}

}  // namespace

std::string SubAccountName(store::Database& db, const std::string& code, const std::string& sub) {
  auto st =
      db.prepare(R"(SELECT "補助科目名" FROM "work"."hojokamoku" WHERE "kamoku_CD" = ?1 AND "hojo_CD" = ?2)");
  st.bind(1, code).bind(2, sub);
  // Gives an empty name when the work copy has no such sub-account row.
  return st.step() ? st.getText(0) : std::string();
}

// ---- Grid -------------------------------------------------------------------------------------

LedgerGrid::LedgerGrid(session::Session& s) : s_(s) {
  columns_ = {GridColumn::of("Denpyou_No", "伝票番号", 8, CellKind::Integer, true),
              GridColumn::of("hizuke", "日付", 10, CellKind::Text, true),
              GridColumn::of("zei", "税区分", 4, CellKind::Text, true),
              GridColumn::of("aitekamoku", "相手科目", 16, CellKind::Text, true),
              GridColumn::of("tekiyou1", "摘要名１", 24, CellKind::Text, true),
              GridColumn::of("tekiyou2", "摘要名２", 30, CellKind::Text, true),
              GridColumn::of("Lkingaku", "借　　方", 12, CellKind::Amount, true),
              GridColumn::of("Rkingaku", "貸　　方", 12, CellKind::Amount, true),
              GridColumn::of("zandaka", "残　　高", 13, CellKind::Amount, true)};
}

void LedgerGrid::reload(std::optional<std::int64_t> rows) {
  if (rows) {
    count_ = *rows;
  } else {
    // Without a given count, WTBL2 is counted only if it exists in the work folder, so the grid is
    // empty before any build.
    count_ = s_.store().tableExists(store::Folder::Work, "WTBL2") ? LedgerRowCount(s_.db()) : 0;
  }
  // A start of -1 matches no index, so the next row() call always fetches a fresh page.
  pageStart_ = -1;
  page_.clear();
}

const LedgerRow& LedgerGrid::row(int index) const {
  const std::int64_t i = index;
  if (pageStart_ < 0 || i < pageStart_ || i >= pageStart_ + static_cast<std::int64_t>(page_.size())) {
    // Rounds down to the page that holds the index. For example, row 600 gives a start of 512,
    // fetches rows 512..767 and returns element 88.
    pageStart_ = i / kPage * kPage;
    page_ = ReadLedgerRows(s_.db(), pageStart_, kPage);
  }
  return page_.at(static_cast<std::size_t>(i - pageStart_));
}

std::string LedgerGrid::text(int r, int column) const {
  const LedgerRow& x = row(r);
  auto amount = [](Money m) { return text::FormatFloat("#,#", m); };
  switch (column) {
    case 0:
      return x.voucher ? std::to_string(*x.voucher) : std::string();
    case 1:
      return gridDate(s_, x.hizuke);
    case 2:
      return x.zei;
    case 3:
      return x.aitekamoku;
    case 4:
      return x.tekiyou1;
    case 5:
      return x.tekiyou2;
    case 6:
      return amount(x.debit);
    case 7:
      return amount(x.credit);
    case 8:
      return amount(x.balance);
    default:
      return {};
  }
}

CellStyle LedgerGrid::style(int r, int) const {
  CellStyle st;
  // Subtotal rows are shaded grey in every column.
  if (row(r).subtotal) st.background = 0xE0E0E0;
  return st;
}

int LedgerGrid::rowOfSno(std::int64_t sno) const {
  // Counts the rows written before the first row with this SNo, which is that row's index in
  // written order. When no row has the SNo, the subquery is NULL, no row compares true, and the
  // count is 0.
  auto st = s_.db().prepare(R"(SELECT count(*) FROM "work"."WTBL2" WHERE rowid < (SELECT min(rowid) FROM
                                 "work"."WTBL2" WHERE "SNo" = ?1))");
  st.bind(1, sno);
  if (!st.step()) return 0;
  // Keeps the index inside the grid. With an empty grid the upper bound is max(0, -1) = 0, so the
  // result is 0.
  return std::clamp(static_cast<int>(st.getInt(0)), 0, std::max(0, rowCount() - 1));
}

// ---- Screen -----------------------------------------------------------------------------------

Tmotocyou::Tmotocyou(session::Session& s) : s_(s), grid_(s) {
  reopenHeader();
  grid_.reload();
}

std::string Tmotocyou::caption() const {
  return session::DataPathLabel(s_) + s_.currentDivisionName;
}

void Tmotocyou::reopenHeader() {
  const totals::StoredPeriod p = totals::ReadStoredPeriod(s_.db());
  from_ = p.from;
  to_ = p.to;
}

std::string Tmotocyou::periodText() const {
  const char* pattern = s_.dateDisplayMode == 0 ? "gge年m月d日" : "yyyy/mm/dd";
  auto date = [pattern](const std::optional<Date>& d) {
    return d ? text::FormatDateTime(pattern, *d) : std::string();
  };
  return date(from_) + "～" + date(to_);
}

void Tmotocyou::build(const std::vector<LedgerTarget>& targets, const LedgerOptions& options) {
  const std::vector<BlockSummary> blocks = BuildLedgers(s_, targets, options);
  // The summary shown under the grid is that of the first block only. An empty build shows zeros.
  summary_ = blocks.empty() ? BlockSummary{} : blocks.front();
  // The build counted what it wrote: counting WTBL2 again would read every page of it.
  std::int64_t rows = 0;
  for (const BlockSummary& b : blocks) rows += b.rows;
  grid_.reload(rows);
}

void Tmotocyou::lookUpLevels() {
  master::TFanc fanc(s_, store::Folder::Data);
  levels_ = fanc.account(code_);
}

bool Tmotocyou::chooseAccount(const std::string& code) {
  const auto target = AccountTarget(s_.db(), code);
  if (!target) return false;
  code_ = target->code;
  sub_.clear();
  subName_.clear();
  creditSide_ = target->creditSide;
  accountNameBox_ = target->name;
  subNameBox_.clear();
  title_ = target->name;
  build({*target}, {});
  // Every account gets its names looked up, so a print never shows the previous account's.
  lookUpLevels();
  return true;
}

bool Tmotocyou::chooseSubAccount(const std::string& code, const std::string& sub) {
  const auto target = SubAccountTarget(s_.db(), code, sub);
  if (!target) return false;
  code_ = target->code;
  sub_ = target->sub;
  creditSide_ = target->creditSide;
  // The name comes from the work folder's sub-account table and is also used in the shown-range
  // print title.
  subName_ = SubAccountName(s_.db(), code, sub);
  accountNameBox_.clear();
  subNameBox_ = subName_;
  title_ = target->name + "・" + subName_;
  lookUpLevels();
  build({*target}, {});
  return true;
}

void Tmotocyou::rebuild() {
  if (subLedger()) {
    // Rebuilds the same kind of ledger. If the account or sub-account has vanished from the chart,
    // nothing is rebuilt and the grid keeps its rows.
    if (auto t = SubAccountTarget(s_.db(), code_, sub_)) build({*t}, {});
  } else if (auto t = AccountTarget(s_.db(), code_)) {
    build({*t}, {});
  }
}

void Tmotocyou::restore() {
  // Takes a copy because chooseAccount overwrites code_, which its argument would otherwise refer
  // to. chooseAccount also clears the sub-account.
  const std::string code = code_;
  // When the account is no longer found, the grid is recounted over whatever WTBL2 now holds.
  if (!chooseAccount(code)) grid_.reload();
}

std::string Tmotocyou::debitTotalText() const {
  return text::FormatN(summary_.debit);
}
std::string Tmotocyou::creditTotalText() const {
  return text::FormatN(summary_.credit);
}
std::string Tmotocyou::balanceText() const {
  return text::FormatN(summary_.balance);
}

std::optional<int> Tmotocyou::correctionVoucher(int row, Ask& ask) const {
  // A negative or out-of-range row, or a row without a voucher such as a subtotal, shows the
  // notice and gives nothing.
  if (row < 0 || row >= grid_.rowCount() || !grid_.row(row).voucher) {
    ask.info(kMsgNoVoucher);
    return std::nullopt;
  }
  return static_cast<int>(*grid_.row(row).voucher);
}

int Tmotocyou::afterCorrection(int division, const std::string& divisionName, std::int64_t sno) {
  s_.currentDivision = division;
  s_.currentDivisionName = divisionName;
  // Division 0 (the consolidated total) has no division vouchers to rebuild.
  if (division != 0) session::BuildDivisionVouchers(s_);
  // The carry-forward is not recomputed: the note asks for "期間変更" after a date changed.
  rebuild();
  // The rebuilt ledger may place the row elsewhere, so it is found again by SNo.
  return grid_.rowOfSno(sno);
}

void Tmotocyou::exportCsv(const std::filesystem::path& path) {
  WriteLedgerCsv(s_.db(), path);
}

void Tmotocyou::writeSheet(const std::filesystem::path& path) {
  report::Sheet sheet{"元帳", {}, {}};
  // There is one sheet kind per grid column in the same order. The loop below indexes this array
  // by column position, so it must stay as long as columns_.
  const report::SheetKind kinds[] = {
      report::SheetKind::Number, report::SheetKind::Text,   report::SheetKind::Text,
      report::SheetKind::Text,   report::SheetKind::Text,   report::SheetKind::Text,
      report::SheetKind::Amount, report::SheetKind::Amount, report::SheetKind::Amount};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < grid_.columns().size(); ++i) {
    const GridColumn& c = grid_.columns()[i];
    sheet.columns.push_back({c.caption, c.key, kinds[i], static_cast<double>(c.width)});
    names.push_back(c.key);
  }
  const std::int64_t count = LedgerRowCount(s_.db());
  std::vector<LedgerRow> page;
  // Starting at -kPage makes the first index 0 satisfy i >= pageStart + kPage, so the first call
  // always loads a page.
  std::int64_t pageStart = -kPage;
  // The generator captures count, page and pageStart by reference, and they live only while
  // WriteXlsx runs below. Returning false at count ends the sheet.
  report::GeneratedRowSource rows(report::Fields(names), [&](std::size_t index, report::Row& row) {
    const auto i = static_cast<std::int64_t>(index);
    if (i >= count) return false;
    if (i >= pageStart + kPage || i < pageStart) {
      pageStart = i / kPage * kPage;
      page = ReadLedgerRows(s_.db(), pageStart, kPage);
    }
    const LedgerRow& r = page.at(static_cast<std::size_t>(i - pageStart));
    // Every field starts as an empty value, so a missing voucher, an unparseable date or a blank
    // amount leaves its cell empty.
    row.assign(names.size(), report::Value{});
    if (r.voucher) row[0] = *r.voucher;
    if (auto d = Date::parse(r.hizuke)) row[1] = *d;
    row[2] = r.zei;
    row[3] = r.aitekamoku;
    row[4] = r.tekiyou1;
    row[5] = r.tekiyou2;
    if (!r.debit.isBlank()) row[6] = r.debit;
    if (!r.credit.isBlank()) row[7] = r.credit;
    if (!r.balance.isBlank()) row[8] = r.balance;
    return true;
  });
  // Set after the loop so the date column is written as dates rather than the Text kind copied
  // from the grid.
  sheet.columns[1].kind = report::SheetKind::Date;
  report::WriteXlsx(sheet, rows, path);
}

void Tmotocyou::allAccountsToSheet(const std::filesystem::path& path) {
  LedgerOptions options;
  // Builds every posting account into WTBL2, replacing the shown ledger.
  options.namedCarryForward = true;
  build(PostingAccounts(s_.db()), options);
  try {
    writeSheet(path);
  } catch (...) {
    // The shown ledger is restored whether or not the sheet was written, and the exception is then
    // passed on.
    restore();
    throw;
  }
  restore();
}

BlockTitle Tmotocyou::titleOf(const LedgerTarget& t, master::TFanc& fanc) const {
  const master::LevelNames n = fanc.account(t.code);
  // The four level names of the account are joined by "/" inside the brackets. A sub-account adds
  // its name as a fifth part.
  std::string title = "総勘定元帳　【" + n.major + "/" + n.middle + "/" + n.account + "/" + n.minor;
  if (t.isSub()) {
    title += "/" + SubAccountName(s_.db(), t.code, t.sub);
  }
  return {title + "】", "科目コード" + t.code};
}

RangeBuild Tmotocyou::buildForPrint(const LedgerPrintOptions& options, const LedgerOptions& ledger) {
  RangeBuild out;
  switch (options.range) {
    case PrintRange::Shown:
      if (subLedger()) {
        if (auto t = SubAccountTarget(s_.db(), code_, sub_)) out.targets = {*t};
      } else if (auto t = AccountTarget(s_.db(), code_)) {
        out.targets = {*t};
      }
      break;
    case PrintRange::AccountRange:
      out.targets = PostingAccounts(s_.db(), options.first, options.last);
      break;
    case PrintRange::AllAccounts:
      out.targets = PostingAccounts(s_.db());
      break;
    case PrintRange::SubAccountRange:
      out.targets = SubAccountTargets(s_.db(), options.first, options.last);
      break;
    case PrintRange::AllSubAccounts:
      out.targets = SubAccountTargets(s_.db());
      break;
  }
  LedgerOptions o = ledger;
  // The named carry-forward option is turned on only for the all-accounts range and is off for
  // every other range.
  o.namedCarryForward = options.range == PrintRange::AllAccounts;
  out.blocks = BuildLedgers(s_, out.targets, o);
  // Recounts WTBL2 because BuildLedgers wrote it anew.
  grid_.reload();
  return out;
}

void DropBlocks(session::Session& s, const RangeBuild& built, const LedgerPrintOptions& options) {
  store::Transaction tx(s.db());
  auto del = s.db().prepare(R"(DELETE FROM "work"."WTBL2" WHERE "Bumonmei" = ?1)");
  // Walks the targets and their block summaries in pairs, stopping at the shorter list. Each
  // dropped block is deleted by its Bumonmei.
  for (std::size_t i = 0; i < built.targets.size() && i < built.blocks.size(); ++i) {
    if (KeepBlock(options.range, options.printInactive, built.targets[i], built.blocks[i])) continue;
    // Resets the statement before rebinding so the same prepared delete runs once per dropped
    // block.
    del.reset();
    del.bind(1, built.blocks[i].bumonmei);
    del.run();
  }
  tx.commit();
}

LedgerReport Tmotocyou::printReport(const RangeBuild& built, const LedgerPrintOptions& options) {
  BlockTitles titles;
  master::TFanc fanc(s_, store::Folder::Data);
  if (options.range == PrintRange::Shown) {
    // The shown range reuses the level names and sub-account name stored when the account was
    // chosen, so the title is the same for every target.
    std::string title = "総勘定元帳　【" + levels_.major + "/" + levels_.middle + "/" + levels_.account +
                        "/" + levels_.minor + "/" + subName_ + "】";
    for (const LedgerTarget& t : built.targets) titles[t.key()] = {title, "科目コード" + t.code};
  } else {
    for (const LedgerTarget& t : built.targets) titles[t.key()] = titleOf(t, fanc);
  }
  return GeneralLedgerReport(s_, ReadLedgerHeading(s_), options, std::move(titles));
}

}  // namespace y5::ledgers
