#include "ledgers/general_ledger.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "store/page_cache.h"
#include "store/row_inserter.h"
#include "store/store.h"
#include "text/cp932.h"
#include "text/csv.h"
#include "text/strings.h"
#include "totals/period_dialog.h"

namespace y5::ledgers {

using store::FieldType;

const store::TableDef& Wtbl2Table() {
  static const store::TableDef def{"WTBL2",
                                   {{"SNo", FieldType::Integer, 0},
                                    {"Denpyou_No", FieldType::Integer, 0},
                                    {"hizuke", FieldType::Date, 0},
                                    {"tekiyou1", FieldType::Character, 50},
                                    {"tekiyou2", FieldType::Character, 50},
                                    {"Ahojokamoku", FieldType::Character, 20},
                                    {"Lkingaku", FieldType::Money, 0},
                                    {"Rkingaku", FieldType::Money, 0},
                                    {"zandaka", FieldType::Money, 0},
                                    {"aitekamoku", FieldType::Character, 40},
                                    {"aiteCode", FieldType::Character, 5},
                                    {"Bhojokamoku", FieldType::Character, 20},
                                    {"Flg", FieldType::SmallInt, 0},
                                    {"Sub_No", FieldType::SmallInt, 0},
                                    {"Bumonmei", FieldType::Character, 14},
                                    {"zei", FieldType::Character, 10}},
                                   {},
                                   {}};
  return def;
}

std::string NamedCarryForward(const std::string& accountName) {
  return text::cutToBytes("【" + text::StripSpaces(accountName) + "】   繰り越し", 40);
}

std::string MonthSubtotalText(int month) {
  return fmt::format(" ＊＊ {:02d} 月　計　＊＊", month);
}

bool KeepBlock(PrintRange range, bool printInactive, const LedgerTarget& target, const BlockSummary& block) {
  if (range == PrintRange::Shown) return true;
  const bool accounts = range == PrintRange::AccountRange || range == PrintRange::AllAccounts;
  if (accounts) {
    if (flagIs(target.flgB, "1") && flagBetween(target.flgG, "901", "919")) return false;
    if (flagIs(target.flgG, "110")) return false;
    if (printInactive &&
        (flagIs(target.flgG, "118") || flagIs(target.flgG, "119") || flagIs(target.flgG, "120")))
      return false;
  }
  if (block.lines > 0) return true;
  return printInactive && !block.balance.isZero();
}

// ---- One block --------------------------------------------------------------------------------

BlockBuilder::BlockBuilder(const LedgerTarget& target, const LedgerOptions& options, RowSink sink)
    : target_(target), options_(options), sink_(std::move(sink)), key_(target.key()) {
  LedgerRow carry;
  carry.bumonmei = key_;
  carry.tekiyou1 =
      options_.namedCarryForward && !target_.isSub() ? NamedCarryForward(target_.name) : "繰り越し";
  carry.balance = target_.before;
  running_ = target_.before.orZero();
  put(std::move(carry));
}

void BlockBuilder::put(LedgerRow row) {
  row.sno = nextSno_++;
  sink_(row);
}

void BlockBuilder::flushPending(bool sameDateFollows) {
  if (!pending_) return;
  if (sameDateFollows && !options_.everyBalance) pending_->balance = Money::blank();
  put(std::move(*pending_));
  pending_.reset();
}

void BlockBuilder::monthSubtotal() {
  LedgerRow row;
  row.bumonmei = key_;
  row.subtotal = true;
  const int month = lastMonth_.empty() ? 0 : std::stoi(lastMonth_.substr(4, 2));
  row.tekiyou1 = MonthSubtotalText(month);
  row.debit = monthDebit_.orZero();
  row.credit = monthCredit_.orZero();
  row.balance = running_;
  monthDebit_ = monthCredit_ = Money::zero();
  put(std::move(row));
}

void BlockBuilder::add(const LedgerLine& line) {
  // The month is compared with its year, so a period over twelve months keeps the same month of
  // two years apart.
  const std::string month =
      line.hizuke.size() >= 7 ? line.hizuke.substr(0, 4) + line.hizuke.substr(5, 2) : "";
  flushPending(line.hizuke == lastDate_);
  if (lines_ > 0 && month != lastMonth_) monthSubtotal();

  LedgerRow row;
  row.bumonmei = key_;
  row.voucher = line.sno;
  row.sub = line.subNo;
  if (lines_ == 0 || line.hizuke != lastDate_) row.hizuke = line.hizuke;
  if (line.lflgS) {
    row.zei = flagText(line.lflgS);
  } else if (line.rflgS) {
    row.zei = flagText(line.rflgS);
  }
  const bool sub = target_.isSub();
  const bool whole = sub || options_.fullDescriptions;
  row.tekiyou1 = whole ? line.tekiyou1 : text::cutToBytes(line.tekiyou1, 40);
  row.tekiyou2 = whole ? line.tekiyou2 : text::cutToBytes(line.tekiyou2, 40);
  const bool compound = line.lkingaku.orZero() != line.rkingaku.orZero();
  auto counter = [&](const std::string& name, const std::string& bare, const std::string& code) {
    if (compound) {
      row.aitekamoku = kCompoundCounter;
      row.aiteCode.clear();
    } else {
      row.aitekamoku = sub ? name : bare.empty() ? text::StripSpaces(name) : bare;
      row.aiteCode = code;
    }
  };
  const bool debitSide = line.lcode == target_.code && (!sub || line.lhcode == target_.sub);
  const bool creditSide = line.rcode == target_.code && (!sub || line.rhcode == target_.sub);
  if (debitSide) {
    row.debit = line.lkingaku;
    row.ahojo = line.lhname;
    row.bhojo = line.rhname;
    counter(line.rname, line.rnameBare, line.rcode);
  }
  // A line on the account's both sides lists once with both amounts; the credit side's names win.
  if (creditSide) {
    row.credit = line.rkingaku;
    row.ahojo = line.rhname;
    row.bhojo = line.lhname;
    counter(line.lname, line.lnameBare, line.lcode);
  }
  const Money change = row.debit.orZero() - row.credit.orZero();
  running_ += target_.creditSide ? -change : change;
  row.balance = running_;
  monthDebit_ += row.debit.orZero();
  monthCredit_ += row.credit.orZero();
  debit_ += row.debit.orZero();
  credit_ += row.credit.orZero();
  ++lines_;
  lastDate_ = line.hizuke;
  lastMonth_ = month;
  pending_ = std::move(row);
}

BlockSummary BlockBuilder::finish() {
  flushPending(false);
  monthSubtotal();
  LedgerRow total;
  total.bumonmei = key_;
  total.tekiyou1 = kTotalText;
  total.debit = debit_.orZero();
  total.credit = credit_.orZero();
  total.balance = running_;
  put(std::move(total));
  return {key_, lines_, debit_.orZero(), credit_.orZero(), running_, nextSno_};
}

// ---- Targets and lines -------------------------------------------------------------------------

LedgerPeriod ReadLedgerPeriod(session::Session& s) {
  const totals::StoredPeriod p = totals::ReadStoredPeriod(s.db());
  if (!p.from || !p.to) throw std::runtime_error(totals::kMsgNoFiscalStart);
  // Lines before 自期日 are never read, so the period's start stands in for the fiscal start.
  return {p.from->iso(), p.to->iso(),
          totals::LineSelection({*p.from, *p.from, *p.to},
                                totals::VoucherOptions{s.adjustmentOption, s.unsettledOption})};
}

namespace {

constexpr const char* kAccountColumns =
    R"(SELECT "code", "科目名", "FlgC", "前残高", "FlgG", "FlgB" FROM "work"."kamoku" )";

LedgerTarget accountFrom(store::Statement& st) {
  LedgerTarget t;
  t.code = st.getText(0);
  t.name = st.getText(1);
  t.creditSide = flagIs(st.getFlag(2), "1");
  t.before = st.getMoney(3);
  t.flgG = st.getFlag(4);
  t.flgB = st.getFlag(5);
  return t;
}

constexpr const char* kSubColumns =
    R"(SELECT h."kamoku_CD", h."hojo_CD", k."科目名", k."FlgC", h."前残高", k."FlgG", k."FlgB"
       FROM "work"."hojokamoku" AS h LEFT JOIN "work"."kamoku" AS k ON h."kamoku_CD" = k."code" )";

LedgerTarget subFrom(store::Statement& st) {
  LedgerTarget t;
  t.code = st.getText(0);
  t.sub = st.getText(1);
  t.name = st.getText(2);
  t.creditSide = flagIs(st.getFlag(3), "1");
  t.before = st.getMoney(4);
  t.flgG = st.getFlag(5);
  t.flgB = st.getFlag(6);
  return t;
}

constexpr int kWtbl2Values = 17;  // the columns of WTBL2 and the row id

constexpr const char* kLineColumns =
    R"(SELECT d."SNo", d."Sub_No", d."hizuke", d."Lcode", d."Rcode", d."LHcode", d."RHcode", d."Lkingaku",
              d."Rkingaku", d."tekiyou1", d."tekiyou2", d."LflgS", d."RflgS", d."FlgU", d."FlgV"
       FROM "work"."denpyou1" AS d )";

// The names of the work chart's accounts and sub-accounts, read once per build: looking them up
// for every line of a year would cost four index searches a line.
class ChartNames {
 public:
  explicit ChartNames(store::Database& db) {
    auto a = db.prepare(R"(SELECT "code", "科目名" FROM "work"."kamoku")");
    while (a.step()) {
      std::string name = a.getText(1);
      bare_.emplace(a.getText(0), text::StripSpaces(name));
      accounts_.emplace(a.getText(0), std::move(name));
    }
    auto h = db.prepare(R"(SELECT "kamoku_CD", "hojo_CD", "補助科目名" FROM "work"."hojokamoku")");
    while (h.step()) subs_.emplace(subKey(h.getText(0), h.getText(1)), h.getText(2));
  }
  const std::string& account(const std::string& code) const { return find(accounts_, code); }
  // The account's name without blanks.
  const std::string& bareAccount(const std::string& code) const { return find(bare_, code); }
  const std::string& sub(const std::string& code, const std::string& sub) const {
    return sub.empty() ? none_ : find(subs_, subKey(code, sub));
  }

 private:
  using Map = std::unordered_map<std::string, std::string>;
  static std::string subKey(const std::string& code, const std::string& sub) {
    std::string key;
    key.reserve(code.size() + sub.size() + 1);
    key.append(code).push_back('\x1f');
    key.append(sub);
    return key;
  }
  const std::string& find(const Map& map, const std::string& key) const {
    auto it = map.find(key);
    return it == map.end() ? none_ : it->second;
  }
  Map accounts_, bare_, subs_;
  std::string none_;
};

void readLine(store::Statement& st, const ChartNames& names, LedgerLine& l) {
  l.sno = st.getInt(0);
  l.subNo = st.getInt(1);
  st.readText(2, l.hizuke);
  st.readText(3, l.lcode);
  st.readText(4, l.rcode);
  st.readText(5, l.lhcode);
  st.readText(6, l.rhcode);
  l.lkingaku = st.getMoney(7);
  l.rkingaku = st.getMoney(8);
  st.readText(9, l.tekiyou1);
  st.readText(10, l.tekiyou2);
  l.lflgS = st.getFlag(11);
  l.rflgS = st.getFlag(12);
  l.flgU = st.getFlag(13);
  l.flgV = st.getFlag(14);
  l.lname = names.account(l.lcode);
  l.rname = names.account(l.rcode);
  l.lnameBare = names.bareAccount(l.lcode);
  l.rnameBare = names.bareAccount(l.rcode);
  l.lhname = names.sub(l.lcode, l.lhcode);
  l.rhname = names.sub(l.rcode, l.rhcode);
}

bool kept(const LedgerPeriod& period, const std::string& hizuke, const Flag& flgU, const Flag& flgV) {
  return period.selection.timing(hizuke, flgU, flgV) == totals::LineTiming::InPeriod;
}

// WTBL2 emptied in a transaction of its own, committed before the rows are written: the pages of
// the previous ledger then go back to the file's free list for good, and the build reuses them
// without copying each one's old content into the journal first.
void RenewWtbl2(store::Store& store) {
  store::Transaction tx(store.db());
  store.drop(store::Folder::Work, "WTBL2");
  store.create(store::Folder::Work, Wtbl2Table());
  tx.commit();
}

// A row's values as parameters `at` + 1 … `at` + 16, in WTBL2's column order. Only the values are
// bound: the others stay NULL, an empty text too.
void BindLedgerRow(store::RowInserter& st, int at, const LedgerRow& r) {
  st.integer(at + 1, r.sno);
  if (r.voucher) st.integer(at + 2, *r.voucher);
  st.text(at + 3, r.hizuke).text(at + 4, r.tekiyou1).text(at + 5, r.tekiyou2).text(at + 6, r.ahojo);
  st.money(at + 7, r.debit).money(at + 8, r.credit).money(at + 9, r.balance);
  st.text(at + 10, r.aitekamoku).text(at + 11, r.aiteCode).text(at + 12, r.bhojo);
  if (r.subtotal) st.integer(at + 13, 1);
  if (r.sub) st.integer(at + 14, *r.sub);
  st.textAsIs(at + 15, r.bumonmei).text(at + 16, r.zei);
}

// The INSERT of `rows` rows of WTBL2 in one statement. OR FAIL: a statement of several rows that
// may abort half-way would first copy every page it touches into a statement journal, to take back
// its own first rows; a refused row throws instead, and the build's transaction takes back all.
std::string Wtbl2Insert(std::size_t rows) {
  std::string sql =
      R"(INSERT OR FAIL INTO "work"."WTBL2" ("SNo", "Denpyou_No", "hizuke", "tekiyou1", "tekiyou2", "Ahojokamoku",
             "Lkingaku", "Rkingaku", "zandaka", "aitekamoku", "aiteCode", "Bhojokamoku", "Flg", "Sub_No",
             "Bumonmei", "zei", rowid) VALUES )";
  for (std::size_t r = 0; r < rows; ++r) {
    sql += r == 0 ? "(" : ",(";
    for (int c = 1; c <= kWtbl2Values; ++c) {
      if (c > 1) sql += ',';
      sql += '?';
      sql += std::to_string(r * kWtbl2Values + c);
    }
    sql += ')';
  }
  return sql;
}

// Writes the rows a few dozen to a statement: each statement run costs about as much again as
// the row it inserts. The rows wait in slots reused from batch to batch, so memory stays the same
// however many rows a build writes; finish() writes the last ones.
class Wtbl2Writer {
 public:
  explicit Wtbl2Writer(store::Database& db) : db_(db), full_(db, Wtbl2Insert(kBatch)) {
    batch_.resize(kBatch);
  }

  // Block `block`'s row `r.sno`: the row id orders WTBL2 by block, then by row, however the
  // blocks' rows arrive.
  void write(std::int64_t block, LedgerRow& r) {
    Pending& p = batch_[held_++];
    p.rowid = (block << 32) + r.sno + 1;
    std::swap(p.row, r);  // the texts change hands; the slot's old ones go back to the builder
    if (held_ == kBatch) flush(full_);
  }

  void finish() {
    if (held_ == 0) return;
    store::RowInserter rest(db_, Wtbl2Insert(held_));
    flush(rest);
  }

 private:
  static constexpr std::size_t kBatch = 32;
  struct Pending {
    std::int64_t rowid = 0;
    LedgerRow row;
  };

  void flush(store::RowInserter& st) {
    for (std::size_t i = 0; i < held_; ++i) {
      const int at = static_cast<int>(i) * kWtbl2Values;
      BindLedgerRow(st, at, batch_[i].row);
      st.integer(at + kWtbl2Values, batch_[i].rowid);
    }
    st.insert();
    held_ = 0;
  }

  store::Database& db_;
  store::RowInserter full_;
  std::vector<Pending> batch_;
  std::size_t held_ = 0;
};

}  // namespace

std::vector<LedgerTarget> PostingAccounts(store::Database& db, const std::string& first,
                                          const std::string& last) {
  auto st = db.prepare(std::string(kAccountColumns) +
                       R"(WHERE "FlgA" = 0 AND "code" BETWEEN ?1 AND ?2 ORDER BY "code")");
  st.bind(1, first).bind(2, last);
  std::vector<LedgerTarget> out;
  while (st.step()) out.push_back(accountFrom(st));
  return out;
}

std::vector<LedgerTarget> SubAccountTargets(store::Database& db, const std::string& first,
                                            const std::string& last) {
  auto st = db.prepare(
      std::string(kSubColumns) +
      R"(WHERE h."kamoku_CD" || h."hojo_CD" BETWEEN ?1 AND ?2 ORDER BY h."kamoku_CD", h."hojo_CD")");
  st.bind(1, first).bind(2, last);
  std::vector<LedgerTarget> out;
  while (st.step()) out.push_back(subFrom(st));
  return out;
}

std::optional<LedgerTarget> AccountTarget(store::Database& db, const std::string& code) {
  auto st = db.prepare(std::string(kAccountColumns) + R"(WHERE "code" = ?1)");
  st.bind(1, code);
  if (!st.step()) return std::nullopt;
  return accountFrom(st);
}

std::optional<LedgerTarget> SubAccountTarget(store::Database& db, const std::string& code,
                                             const std::string& sub) {
  auto st = db.prepare(std::string(kSubColumns) + R"(WHERE h."kamoku_CD" = ?1 AND h."hojo_CD" = ?2)");
  st.bind(1, code).bind(2, sub);
  if (!st.step()) return std::nullopt;
  return subFrom(st);
}

std::vector<BlockSummary> BuildLedgers(session::Session& s, const std::vector<LedgerTarget>& targets,
                                       const LedgerOptions& options) {
  const LedgerPeriod period = ReadLedgerPeriod(s);
  const ChartNames names(s.db());
  RenewWtbl2(s.store());
  store::Transaction tx(s.db());
  Wtbl2Writer writer(s.db());
  std::vector<BlockSummary> out;
  LedgerLine line;

  if (targets.size() == 1) {
    const LedgerTarget& t = targets.front();
    auto st = s.db().prepare(
        std::string(kLineColumns) +
        (t.isSub() ? R"(WHERE ((d."Lcode" = ?1 AND d."LHcode" = ?4) OR (d."Rcode" = ?1 AND d."RHcode" = ?4)))"
                   : R"(WHERE (d."Lcode" = ?1 OR d."Rcode" = ?1))") +
        R"( AND d."hizuke" BETWEEN ?2 AND ?3 ORDER BY d."hizuke", d."SNo", d."Sub_No")");
    st.bind(1, t.code).bind(2, period.from).bind(3, period.to);
    if (t.isSub()) st.bind(4, t.sub);
    BlockBuilder block(t, options, [&writer](LedgerRow& r) { writer.write(0, r); });
    while (st.step()) {
      readLine(st, names, line);
      if (kept(period, line.hizuke, line.flgU, line.flgV)) block.add(line);
    }
    out.push_back(block.finish());
    writer.finish();
    tx.commit();
    return out;
  }

  // Several blocks: one ordered pass hands each line to the blocks of its two sides, and every
  // block writes its rows as it builds them, keyed so that WTBL2's row order is block by block.
  // Every block writes at its own place in WTBL2, so each block's last page and the tree's inner
  // pages are wanted again a few rows later; a cache smaller than that set drops a page only to
  // read it back (the library's default holds about 500 pages, fewer than an all-accounts build
  // keeps busy).
  const store::LargerPageCache cache(s.db(), "work", static_cast<std::int64_t>(2 * targets.size() + 512));
  std::unordered_map<std::string, std::size_t> byKey;
  bool subs = false;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    byKey.emplace(targets[i].key(), i);
    subs = subs || targets[i].isSub();
  }
  std::vector<std::unique_ptr<BlockBuilder>> blocks;
  blocks.reserve(targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    blocks.push_back(std::make_unique<BlockBuilder>(targets[i], options, [&writer, i](LedgerRow& r) {
      writer.write(static_cast<std::int64_t>(i), r);
    }));
  }
  auto scan =
      s.db().prepare(std::string(kLineColumns) +
                     R"(WHERE d."hizuke" BETWEEN ?1 AND ?2 ORDER BY d."hizuke", d."SNo", d."Sub_No")");
  scan.bind(1, period.from).bind(2, period.to);
  std::string key;
  while (scan.step()) {
    readLine(scan, names, line);
    if (!kept(period, line.hizuke, line.flgU, line.flgV)) continue;
    std::optional<std::size_t> debit;
    for (int side = 0; side < 2; ++side) {
      key = side == 0 ? line.lcode : line.rcode;
      if (subs) key += side == 0 ? line.lhcode : line.rhcode;
      auto it = byKey.find(key);
      // A line on the block's both sides is listed once.
      if (it == byKey.end() || (side == 1 && debit == it->second)) continue;
      blocks[it->second]->add(line);
      if (side == 0) debit = it->second;
    }
  }
  for (auto& block : blocks) out.push_back(block->finish());
  writer.finish();
  tx.commit();
  return out;
}

std::vector<LedgerRow> ReadLedgerRows(store::Database& db, std::int64_t first, std::int64_t count) {
  auto st = db.prepare(
      R"(SELECT "SNo", "Denpyou_No", "hizuke", "tekiyou1", "tekiyou2", "Ahojokamoku", "Lkingaku", "Rkingaku",
                "zandaka", "aitekamoku", "aiteCode", "Bhojokamoku", "Flg", "Sub_No", "Bumonmei", "zei"
         FROM "work"."WTBL2" ORDER BY rowid LIMIT ?2 OFFSET ?1)");
  st.bind(1, first).bind(2, count);
  std::vector<LedgerRow> out;
  while (st.step()) {
    LedgerRow& r = out.emplace_back();
    r.sno = st.getInt(0);
    r.voucher = st.getOptInt(1);
    r.hizuke = st.getText(2);
    r.tekiyou1 = st.getText(3);
    r.tekiyou2 = st.getText(4);
    r.ahojo = st.getText(5);
    r.debit = st.getMoney(6);
    r.credit = st.getMoney(7);
    r.balance = st.getMoney(8);
    r.aitekamoku = st.getText(9);
    r.aiteCode = st.getText(10);
    r.bhojo = st.getText(11);
    r.subtotal = st.getInt(12) == 1;
    r.sub = st.getOptInt(13);
    r.bumonmei = st.getText(14);
    r.zei = st.getText(15);
  }
  return out;
}

std::int64_t LedgerRowCount(store::Database& db) {
  auto st = db.prepare(R"(SELECT count(*) FROM "work"."WTBL2")");
  return st.step() ? st.getInt(0) : 0;
}

void WriteLedgerCsv(store::Database& db, const std::filesystem::path& path) {
  text::CsvWriter csv;
  std::vector<text::CsvValue> line;
  for (const char* h : {"伝票番号", "枝番号", "日付", "相手科目", "相手補助科目", "摘要名１", "摘要名２",
                        "借方金額", "貸方金額", "残高"})
    line.push_back(text::CsvValue::quote(h));
  csv.addLine(line);
  auto number = [](const std::optional<std::int64_t>& v) {
    return text::CsvValue::bare(v ? std::to_string(*v) : std::string());
  };
  auto money = [](Money m) { return text::CsvValue::bare(m.isBlank() ? std::string() : m.plainText()); };
  for (const LedgerRow& r : ReadLedgerRows(db)) {
    line = {number(r.voucher),
            number(r.sub),
            text::CsvValue::quote(r.hizuke),
            text::CsvValue::quote(r.aitekamoku),
            text::CsvValue::quote(r.ahojo),
            text::CsvValue::quote(r.tekiyou1),
            text::CsvValue::quote(r.tekiyou2),
            money(r.debit),
            money(r.credit),
            money(r.balance)};
    csv.addLine(line);
  }
  csv.save(path);
}

}  // namespace y5::ledgers
