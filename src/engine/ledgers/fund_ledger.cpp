/*
 * Builds the fund ledger in two stages that must run in order. BuildFundEntries books each voucher
 * line of the period onto fund lines and writes WTBL2: one header row per fund line, then the
 * entries. LayOutFundLedger reads those WTBL2 rows back for a range of fund lines and passes them
 * through BlockBuilder, which writes the carry-forward, entry, month-subtotal and total rows into
 * WTBL2B. Tmotocyou2 builds the entries once per period through entriesBuilt_, lays out the chosen
 * line for the grid, lays out and filters a range for printing, and exports WTBL2B to a sheet.
 */
#include "ledgers/fund_ledger.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "report/sheet_export.h"
#include "session/init.h"
#include "store/store.h"
#include "text/era_date.h"
#include "text/number_format.h"
#include "totals/chart.h"
#include "totals/fund_translation.h"
#include "totals/period_dialog.h"

namespace y5::ledgers {

using store::FieldType;

// Code holds the fund line's SNo. Row SNo 0 is that line's header, carrying its opening balance in
// zandaka; entries take SNo values from 1 upward, counted across the whole table.
const store::TableDef& FundEntryTable() {
  static const store::TableDef def{"WTBL2",
                                   {{"Code", FieldType::Integer, 0},
                                    {"SNo", FieldType::Integer, 0},
                                    {"kamoku", FieldType::Character, 40},
                                    {"Denpyou_No", FieldType::Integer, 0},
                                    {"denpyou_Sub", FieldType::Integer, 0},
                                    {"hizuke", FieldType::Date, 0},
                                    {"tekiyou1", FieldType::Character, 82},
                                    {"tekiyou2", FieldType::Character, 40},
                                    {"Lkingaku", FieldType::Money, 0},
                                    {"Rkingaku", FieldType::Money, 0},
                                    {"zandaka", FieldType::Money, 0},
                                    {"aiteCode", FieldType::Character, 5},
                                    {"aitekamoku", FieldType::Character, 40},
                                    {"FlgC", FieldType::Integer, 0}},
                                   {"Code", "SNo"},
                                   {}};
  return def;
}

// Has no primary key, only the CodeSNo index, so readers that want written order go by rowid.
const store::TableDef& FundLedgerTable() {
  static const store::TableDef def{"WTBL2B",
                                   {{"Code", FieldType::Integer, 0},
                                    {"SNo", FieldType::Integer, 0},
                                    {"Denpyou_No", FieldType::Integer, 0},
                                    {"kamoku", FieldType::Character, 40},
                                    {"hizuke", FieldType::Date, 0},
                                    {"tekiyou1", FieldType::Character, 82},
                                    {"tekiyou2", FieldType::Character, 40},
                                    {"Lkingaku", FieldType::Money, 0},
                                    {"Rkingaku", FieldType::Money, 0},
                                    {"zandaka", FieldType::Money, 0},
                                    {"denpyou_Sub", FieldType::Integer, 0},
                                    {"FlgC", FieldType::Integer, 0},
                                    {"Flg", FieldType::Integer, 0}},
                                   {},
                                   {{"CodeSNo", {"Code", "SNo"}}}};
  return def;
}

// Reads the fund lines in SNo order, which print() relies on when it walks them to title or drop
// blocks.
std::vector<FundLine> LoadFundLines(store::Database& db) {
  auto st = db.prepare(
      R"(SELECT "SNo", "code", "科目名", "FlgA", "FlgC", "前残高" FROM "work"."kamoku2" ORDER BY "SNo")");
  std::vector<FundLine> out;
  while (st.step()) {
    FundLine& f = out.emplace_back();
    f.sno = st.getInt(0);
    f.code = st.getText(1);
    f.name = st.getText(2);
    f.flgA = st.getFlag(3);
    f.flgC = st.getFlag(4);
    f.before = st.getMoney(5);
  }
  return out;
}

std::int64_t BuildFundEntries(session::Session& s) {
  const LedgerPeriod period = ReadLedgerPeriod(s);
  const std::vector<totals::ChartRow> accounts = totals::LoadChart(s.db(), totals::ChartTable::Accounts);
  const std::vector<totals::ChartRow> funds = totals::LoadChart(s.db(), totals::ChartTable::Funds);
  const totals::FundIndex index(funds);

  // The drop, the re-create and every insert are committed together at the end.
  store::Transaction tx(s.db());
  s.store().drop(store::Folder::Work, "WTBL2");
  s.store().create(store::Folder::Work, FundEntryTable());
  auto insert = s.db().prepare(
      R"(INSERT INTO "work"."WTBL2" ("Code", "SNo", "kamoku", "Denpyou_No", "denpyou_Sub", "hizuke", "tekiyou1",
           "tekiyou2", "Lkingaku", "Rkingaku", "zandaka", "FlgC")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12))");

  // Header rows in (FlgC, code) order.
  std::vector<const totals::ChartRow*> order;
  for (const totals::ChartRow& f : funds) order.push_back(&f);
  // A stable sort, so fund lines with equal FlgC and code keep their chart order.
  std::stable_sort(order.begin(), order.end(), [](const totals::ChartRow* a, const totals::ChartRow* b) {
    return std::tie(a->flgC, a->code) < std::tie(b->flgC, b->code);
  });
  for (const totals::ChartRow* f : order) {
    insert.reset();
    // SNo 0 marks the header row; parameters 4 to 10 stay NULL, and zandaka carries the line's
    // 前残高.
    insert.bind(1, f->sno).bind(2, 0).bind(3, store::textValue(f->name));
    for (int i = 4; i <= 10; ++i) insert.bindNull(i);
    insert.bind(11, (*f)[totals::Col::Before]).bind(12, store::flagValue(f->flgC));
    insert.run();
  }

  // Gives the flags of the account named by a side's code; an empty or unknown code yields a
  // default LineAccount.
  auto lineAccount = [&](const std::string& code) {
    const totals::ChartRow* a = code.empty() ? nullptr : totals::FindAccount(accounts, code);
    return a ? totals::LineAccount{a->flgB, a->flgG, a->flgH} : totals::LineAccount{};
  };
  auto scan = s.db().prepare(
      R"(SELECT "SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "tekiyou1", "tekiyou2", "FlgU",
                "FlgV"
         FROM "work"."denpyou1" WHERE "hizuke" >= ?1 AND "hizuke" <= ?2 ORDER BY "hizuke", "SNo", "Sub_No")");
  scan.bind(1, period.from).bind(2, period.to);
  std::int64_t entries = 0;
  while (scan.step()) {
    const std::string hizuke = scan.getText(2);
    // The date range alone does not decide a line: the selection also weighs FlgU and FlgV against
    // the voucher options, and only InPeriod lines are booked.
    if (period.selection.timing(hizuke, scan.getFlag(9), scan.getFlag(10)) != totals::LineTiming::InPeriod)
      continue;
    const std::string lcode = scan.getText(3), rcode = scan.getText(4);
    const Money l = scan.getMoney(5), r = scan.getMoney(6);
    // The compound argument is true when the two amounts differ once blanks count as zero, e.g.
    // debit 1,000 against a blank credit.
    const totals::FundBooking b =
        totals::TranslateLine(index, lcode, lineAccount(lcode), rcode, lineAccount(rcode),
                              l.orZero() != r.orZero(), totals::kFundLedgerRules);
    // A line that translates onto no fund line leaves no entry.
    if (!b.debit && !b.credit) continue;
    const std::string t1 = scan.getText(7), t2 = scan.getText(8);
    // An empty text is stored as NULL; the others are bound as they are, without a copy of their own.
    auto text = [&insert](int i, const std::string& v) {
      v.empty() ? insert.bindNull(i) : insert.bind(i, std::string_view(v));
    };
    // Declared outside book so that its buffer, bound without a copy, is still alive when the
    // insert runs.
    std::string merged;
    auto book = [&](std::size_t fund, bool debit) {
      const totals::ChartRow& f = funds[fund];
      // Case B bookings on an income line keep their two descriptions apart.
      const bool apart = b.ownLines && flagIs(f.flgC, "1");
      insert.reset();
      // The running count numbers entries in scan order (hizuke, SNo, Sub_No), with a line's debit
      // entry before its credit entry.
      insert.bind(1, f.sno).bind(2, ++entries);
      text(3, f.name);
      insert.bind(4, scan.getInt(0)).bind(5, scan.getInt(1)).bind(6, hizuke);
      if (apart) {
        text(7, t1);
        text(8, t2);
      } else {
        merged.assign(t1).append("　").append(t2);
        text(7, merged);
        insert.bindNull(8);
      }
      // An entry carries only its own side's amount; zandaka stays NULL because balances are
      // worked out at layout.
      if (debit) {
        insert.bind(9, l).bindNull(10);
      } else {
        insert.bindNull(9).bind(10, r);
      }
      insert.bindNull(11).bind(12, store::flagValue(f.flgC));
      insert.run();
    };
    // A line that maps to fund lines on both sides writes two entries, one per side.
    if (b.debit) book(*b.debit, true);
    if (b.credit) book(*b.credit, false);
  }
  tx.commit();
  return entries;
}

std::vector<BlockSummary> LayOutFundLedger(session::Session& s, std::int64_t first, std::int64_t last) {
  store::Transaction tx(s.db());
  s.store().drop(store::Folder::Work, "WTBL2B");
  s.store().create(store::Folder::Work, FundLedgerTable());
  // The table is created and indexed inside the same transaction as its rows.
  s.store().createIndexes(store::Folder::Work, FundLedgerTable());
  auto insert = s.db().prepare(
      R"(INSERT INTO "work"."WTBL2B" ("Code", "SNo", "Denpyou_No", "kamoku", "hizuke", "tekiyou1", "tekiyou2",
           "Lkingaku", "Rkingaku", "zandaka", "denpyou_Sub", "FlgC", "Flg")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13))");
  // Reads the header row that BuildFundEntries wrote, so WTBL2 must already be built.
  auto header = s.db().prepare(
      R"(SELECT "kamoku", "zandaka", "FlgC" FROM "work"."WTBL2" WHERE "Code" = ?1 AND "SNo" = 0)");
  auto entries = s.db().prepare(
      R"(SELECT "SNo", "Denpyou_No", "denpyou_Sub", "hizuke", "tekiyou1", "tekiyou2", "Lkingaku", "Rkingaku"
         FROM "work"."WTBL2" WHERE "Code" = ?1 AND "SNo" > 0 ORDER BY "SNo")");
  // BETWEEN is inclusive, so first equal to last lays out a single fund line.
  auto lines =
      s.db().prepare(R"(SELECT "SNo" FROM "work"."kamoku2" WHERE "SNo" BETWEEN ?1 AND ?2 ORDER BY "SNo")");
  lines.bind(1, first).bind(2, last);
  std::vector<std::int64_t> snos;
  while (lines.step()) snos.push_back(lines.getInt(0));

  LedgerOptions options;
  // Keeps descriptions whole; without this BlockBuilder cuts them to 40 bytes.
  options.fullDescriptions = true;
  std::vector<BlockSummary> out;
  // Reused for every entry and reset with {} each time, so no field carries over from the previous
  // entry.
  LedgerLine line;
  for (std::int64_t sno : snos) {
    header.reset();
    header.bind(1, sno);
    LedgerTarget target;
    // The SNo as text acts as the block's account code; print() later finds blocks by this same
    // text.
    target.code = std::to_string(sno);
    Flag flgC;
    std::string name;
    // Without a header row the name stays empty, the opening balance stays default and FlgC stays
    // unset, so the block runs as a debit-side line.
    if (header.step()) {
      name = header.getText(0);
      target.before = header.getMoney(1);
      flgC = header.getFlag(2);
    }
    // With FlgC "1" the running balance grows with credits and shrinks with debits.
    target.creditSide = flagIs(flgC, "1");
    target.name = name;
    // Called for every row BlockBuilder emits; Flg is 1 on subtotal rows and NULL otherwise.
    auto sink = [&](const LedgerRow& r) {
      insert.reset();
      insert.bind(1, sno).bind(2, r.sno);
      r.voucher ? insert.bind(3, *r.voucher) : insert.bindNull(3);
      insert.bind(4, store::textValue(name)).bind(5, store::textValue(r.hizuke));
      insert.bind(6, store::textValue(r.tekiyou1)).bind(7, store::textValue(r.tekiyou2));
      insert.bind(8, r.debit).bind(9, r.credit).bind(10, r.balance);
      r.sub ? insert.bind(11, *r.sub) : insert.bindNull(11);
      insert.bind(12, store::flagValue(flgC));
      r.subtotal ? insert.bind(13, 1) : insert.bindNull(13);
      insert.run();
    };
    BlockBuilder block(target, options, sink);
    entries.reset();
    entries.bind(1, sno);
    while (entries.step()) {
      line = {};
      line.sno = entries.getInt(1);
      line.subNo = entries.getInt(2);
      line.hizuke = entries.getText(3);
      line.tekiyou1 = entries.getText(4);
      line.tekiyou2 = entries.getText(5);
      // The side is decided by which amount column is non-NULL; setting the code on that side
      // alone makes BlockBuilder treat the entry as the line's debit or credit.
      if (!entries.isNull(6)) {
        line.lcode = target.code;
        line.lkingaku = entries.getMoney(6);
      }
      if (!entries.isNull(7)) {
        line.rcode = target.code;
        line.rkingaku = entries.getMoney(7);
      }
      block.add(line);
    }
    // finish() writes the last month subtotal and the total row before it returns the block's
    // counts and balance.
    out.push_back(block.finish());
  }
  tx.commit();
  return out;
}

// Only posting lines (FlgA "0") are kept. A block with entries always stays; an empty block stays
// only when printInactive is set and its balance is nonzero, e.g. no entries and a balance of
// 5,000.
bool KeepFundBlock(const FundLine& line, bool printInactive, const BlockSummary& block) {
  if (!flagIs(line.flgA, "0")) return false;
  if (block.lines > 0) return true;
  return printInactive && !block.balance.isZero();
}

// Takes the text by value and replaces every '-', whatever its position.
std::string SlashDate(std::string iso) {
  for (char& c : iso) {
    if (c == '-') c = '/';
  }
  return iso;
}

std::string FormatAmount(Money m) {
  return text::FormatFloat("#,#", m);
}

FundLedgerGrid::FundLedgerGrid() {
  columns_ = {GridColumn::of("Denpyou_No", "伝票番号", 8, CellKind::Integer, true),
              GridColumn::of("denpyou_Sub", "枝番号", 4, CellKind::Integer, true),
              GridColumn::of("hizuke", "日付", 10, CellKind::Text, true),
              GridColumn::of("tekiyou1", "摘要名", 32, CellKind::Text, true),
              GridColumn::of("Lkingaku", "借方金額", 12, CellKind::Amount, true),
              GridColumn::of("Rkingaku", "貸方金額", 12, CellKind::Amount, true),
              GridColumn::of("zandaka", "残高", 13, CellKind::Amount, true)};
}

std::string FundLedgerGrid::text(int row, int column) const {
  return cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

// Subtotal rows are shaded grey across every column; all other rows keep the default style.
CellStyle FundLedgerGrid::style(int row, int) const {
  CellStyle st;
  if (subtotal_.at(static_cast<std::size_t>(row))) st.background = 0xE0E0E0;
  return st;
}

// ---- Screen -----------------------------------------------------------------------------------

Tmotocyou2::Tmotocyou2(session::Session& s) : s_(s) {}

std::string Tmotocyou2::caption() const {
  return session::DataPathLabel(s_) + s_.currentDivisionName;
}

std::string Tmotocyou2::periodText() const {
  const totals::StoredPeriod p = totals::ReadStoredPeriod(s_.db());
  // Display mode 0 shows era dates and any other mode shows yyyy/mm/dd; a missing date leaves its
  // side of "～" empty.
  const char* pattern = s_.dateDisplayMode == 0 ? "gge年m月d日" : "yyyy/mm/dd";
  auto date = [pattern](const std::optional<Date>& d) {
    return d ? text::FormatDateTime(pattern, *d) : std::string();
  };
  return date(p.from) + "～" + date(p.to);
}

// sno_ 0 means no fund line has been chosen yet, so there is nothing to refresh.
void Tmotocyou2::periodChanged() {
  entriesBuilt_ = false;
  if (sno_ != 0) chooseFundLine(sno_);
}

bool Tmotocyou2::chooseFundLine(std::int64_t sno) {
  {
    auto st = s_.db().prepare(R"(SELECT "科目名" FROM "work"."kamoku2" WHERE "SNo" = ?1)");
    st.bind(1, sno);
    // An unknown SNo returns false and leaves every member as it was.
    if (!st.step()) return false;
    name_ = st.getText(0);
  }
  sno_ = sno;
  levels_ = master::TFanc(s_, store::Folder::Data).fund(sno);
  // The entries of every fund line are built once per period; a later choice lays out its line.
  if (!entriesBuilt_) {
    BuildFundEntries(s_);
    entriesBuilt_ = true;
  }
  // WTBL2B then holds only this line's block, which is what rows() and the grid show.
  const auto blocks = LayOutFundLedger(s_, sno, sno);
  summary_ = blocks.empty() ? BlockSummary{} : blocks.front();
  grid_.setRows(rows());
  return true;
}

std::vector<Tmotocyou2::Row> Tmotocyou2::rows() const {
  std::vector<Row> out;
  // Before the first layout the table may not exist, which gives an empty list.
  if (!s_.store().tableExists(store::Folder::Work, "WTBL2B")) return out;
  auto st = s_.db().prepare(
      R"(SELECT "Code", "SNo", "Denpyou_No", "denpyou_Sub", "hizuke", "tekiyou1", "tekiyou2", "Lkingaku",
                "Rkingaku", "zandaka", "Flg" FROM "work"."WTBL2B" ORDER BY rowid)");
  while (st.step()) {
    Row& r = out.emplace_back();
    r.code = st.getInt(0);
    r.sno = st.getInt(1);
    r.voucher = st.getOptInt(2);
    r.sub = st.getOptInt(3);
    r.hizuke = st.getText(4);
    r.tekiyou1 = st.getText(5);
    r.tekiyou2 = st.getText(6);
    r.debit = st.getMoney(7);
    r.credit = st.getMoney(8);
    r.balance = st.getMoney(9);
    r.subtotal = st.getInt(10) == 1;
  }
  return out;
}

// Item 0 prints WTBL2B as the last choice laid it out; items 1 and 2 rebuild WTBL2B and so replace
// the shown line's rows.
LedgerReport Tmotocyou2::print(const PrintOptions& options) {
  BlockTitles titles;
  // Adjustment option 1 prefixes each title with "決算整理 ".
  const bool adjustmentOnly = s_.adjustmentOption == 1;
  master::TFanc fanc(s_, store::Folder::Data);
  auto titleOf = [&](std::int64_t sno, const master::LevelNames& n) {
    return BlockTitle{std::string(adjustmentOnly ? "決算整理 " : "") + "資金収支元帳　【" + n.major + "/" +
                          n.middle + "/" + n.account + "/" + n.minor + "】",
                      "科目コード　" + std::to_string(sno)};
  };
  if (options.item == 0) {
    titles[std::to_string(sno_)] = titleOf(sno_, levels_);
  } else {
    if (!entriesBuilt_) {
      BuildFundEntries(s_);
      entriesBuilt_ = true;
    }
    const std::vector<FundLine> lines = LoadFundLines(s_.db());
    // Item 2 takes the full int64 range, so every SNo in kamoku2 is laid out.
    const std::int64_t first = options.item == 1 ? options.first : INT64_MIN;
    const std::int64_t last = options.item == 1 ? options.last : INT64_MAX;
    const std::vector<BlockSummary> blocks = LayOutFundLedger(s_, first, last);
    std::map<std::string, const BlockSummary*> byKey;
    // Keyed by the block key, which is the SNo text that LayOutFundLedger gave each target.
    for (const BlockSummary& b : blocks) byKey[b.bumonmei] = &b;
    store::Transaction tx(s_.db());
    // Blocks that fail the filter are deleted from WTBL2B, inside one transaction, so the report
    // reads only the kept blocks, and only they get a title.
    auto drop = s_.db().prepare(R"(DELETE FROM "work"."WTBL2B" WHERE "Code" = ?1)");
    for (const FundLine& f : lines) {
      auto it = byKey.find(std::to_string(f.sno));
      if (it == byKey.end()) continue;
      if (options.filter && !KeepFundBlock(f, options.printInactive, *it->second)) {
        drop.reset();
        drop.bind(1, f.sno);
        drop.run();
        continue;
      }
      titles[it->first] = titleOf(f.sno, fanc.fund(f.sno));
    }
    tx.commit();
  }
  return FundLedgerReport(s_, ReadLedgerHeading(s_), options, std::move(titles));
}

// Exports every row of WTBL2B, in the same order as rows().
void Tmotocyou2::writeSheet(const std::filesystem::path& path) {
  report::Sheet sheet{"資金収支元帳", {}, {}};
  sheet.columns = {{"伝票番号", "Denpyou_No", report::SheetKind::Number, 8},
                   {"枝番号", "denpyou_Sub", report::SheetKind::Number, 4},
                   {"日付", "hizuke", report::SheetKind::Date, 10},
                   {"摘要名", "tekiyou1", report::SheetKind::Text, 40},
                   {"借方金額", "Lkingaku", report::SheetKind::Amount, 14},
                   {"貸方金額", "Rkingaku", report::SheetKind::Amount, 14},
                   {"残高", "zandaka", report::SheetKind::Amount, 14}};
  std::vector<report::Row> out;
  for (const Row& r : rows()) {
    report::Row& x = out.emplace_back(7);
    if (r.voucher) x[0] = *r.voucher;
    if (r.sub) x[1] = *r.sub;
    // A date that does not parse leaves the cell empty, just as blank amounts and missing voucher
    // numbers do.
    if (auto d = Date::parse(r.hizuke)) x[2] = *d;
    x[3] = r.tekiyou1;
    if (!r.debit.isBlank()) x[4] = r.debit;
    if (!r.credit.isBlank()) x[5] = r.credit;
    if (!r.balance.isBlank()) x[6] = r.balance;
  }
  report::VectorRowSource source(
      report::Fields({"Denpyou_No", "denpyou_Sub", "hizuke", "tekiyou1", "Lkingaku", "Rkingaku", "zandaka"}),
      std::move(out));
  report::WriteXlsx(sheet, source, path);
}

}  // namespace y5::ledgers
