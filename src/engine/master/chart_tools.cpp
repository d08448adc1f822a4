/*
 * Builds a chart's fund-account names and numbers, and the check list that sets each account
 * beside its fund accounts. FundAccountName shapes a fund line's name from an account's name and
 * level, and CopyNamesToFundAccounts writes it to the first matching fund line on each side.
 * RenumberFundAccounts respaces fund-line numbers by 100 through a temporary map, so division rows
 * move with their line. CheckListRows reads kamoku and kamoku2 into rows, which RebuildCheckTable
 * writes into a fresh WTBL laid out by WtblTable; the flag order of these three must agree.
 */
#include "master/chart_tools.h"

#include <fmt/format.h>

#include <map>
#include <utility>

#include "store/field_value.h"
#include "store/table_copy.h"
#include "text/cp932.h"
#include "text/strings.h"

namespace y5::master {

using store::Folder;

namespace {

constexpr std::string_view kWideSpace = "\u3000";
constexpr std::string_view kWideSlash = "\uFF0F";
constexpr std::size_t kNameBytes = 40;

// Removes only the first occurrence; a name without `what` is left unchanged.
void eraseFirst(std::string& s, std::string_view what) {
  if (auto p = s.find(what); p != std::string::npos) s.erase(p, what.size());
}

}  // namespace

std::string FundAccountName(std::string_view accountName, const Flag& flgA, const Flag& flgE,
                            bool incomeSide) {
  std::string name = text::StripSpaces(accountName);
  // The cut takes the slash with it, so "A／B" becomes "B" and "A／B／C" becomes "B／C".
  if (auto p = name.find(kWideSlash); p != std::string::npos) name.erase(0, p + kWideSlash.size());
  // Activity-statement names end in "…収益" or "…益"; fund lines on either side are named
  // "…収入" / "…支出", so the first "収益" and then the first "益" go on both sides.
  eraseFirst(name, "収益");
  eraseFirst(name, "益");
  // Later tests override earlier ones: FlgA 2 gives one level, 1 or 0 gives two, and 0 with FlgE 1
  // gives three; any other FlgA leaves the name unindented.
  int indent = 0;
  if (flagIs(flgA, "2")) indent = 1;
  if (flagIs(flgA, "1") || flagIs(flgA, "0")) indent = 2;
  if (flagIs(flgA, "0") && flagIs(flgE, "1")) indent = 3;
  std::string prefix;
  for (int i = 0; i < indent; ++i) prefix += kWideSpace;
  const std::string_view suffix = incomeSide ? "収入" : "支出";
  // The side word is added only when it appears nowhere in the name, not merely when the name
  // lacks it at the end.
  std::string tail = name.find(suffix) == std::string::npos ? std::string(suffix) : std::string();
  // The name field holds 40 bytes; the side word is kept and the name cut before it.
  const std::size_t fixed = text::cp932Length(prefix) + text::cp932Length(tail);
  // Only the name is shortened: if prefix and tail measure 10 bytes, a longer name is cut to 30
  // bytes, so the three together come to at most 40.
  if (text::cp932Length(name) + fixed > kNameBytes) name = text::cutToBytes(name, kNameBytes - fixed);
  return prefix + name + tail;
}

// Reads the income and expense accounts once and, for each side, looks up the lowest-SNo fund line
// with that side and code; any later fund lines with the same code are left untouched.
int CopyNamesToFundAccounts(store::Store& chart) {
  auto& db = chart.db();
  const std::string kamoku2 = chart.table(Folder::Data, "kamoku2");
  store::Transaction tx(db);
  auto accounts = db.prepare(fmt::format(R"(SELECT "code", "科目名", "FlgA", "FlgE", "FlgH" FROM {}
                                            WHERE "FlgB" = 2 ORDER BY "code")",
                                         chart.table(Folder::Data, "kamoku")));
  auto find = db.prepare(fmt::format(
      R"(SELECT rowid FROM {} WHERE "FlgC" = ?1 AND "code" = ?2 ORDER BY "SNo" LIMIT 1)", kamoku2));
  auto write =
      db.prepare(fmt::format(R"(UPDATE {} SET "科目名" = ?1, "FlgA" = ?2, "FlgB" = 2, "FlgC" = ?3, "FlgE" = ?4
                                         WHERE rowid = ?5)",
                             kamoku2));
  int written = 0;
  while (accounts.step()) {
    const std::string code = accounts.getText(0);
    const std::string name = accounts.getText(1);
    const Flag flgA = accounts.getFlag(2), flgE = accounts.getFlag(3), flgH = accounts.getFlag(4);
    // This is a string comparison, so codes are ordered character by character against "90000".
    if (code >= "90000") continue;
    for (int side : {0, 1}) {
      // Side 0 is expenditure and side 1 is income; FlgH 13 keeps an account off the expenditure
      // side, and FlgH 11 keeps it off the income side.
      if (flagIs(flgH, side == 0 ? "13" : "11")) continue;
      find.reset();
      find.bind(1, side).bind(2, code);
      if (!find.step()) continue;
      const std::int64_t rowid = find.getInt(0);
      write.reset();
      write.bind(1, store::textValue(FundAccountName(name, flgA, flgE, side == 1)))
          .bind(2, store::flagValue(flgA))
          .bind(3, side)
          .bind(4, store::flagValue(flgE))
          .bind(5, rowid);
      write.run();
      ++written;
    }
  }
  tx.commit();
  return written;
}

// Every SNo is read in ascending order and its position stored; then, table by table, each row
// moves first to a parked number and from there to 100 × (position + 1).
void RenumberFundAccounts(store::Store& chart) {
  auto& db = chart.db();
  const std::string kamoku2 = chart.table(Folder::Data, "kamoku2");
  // The division rows of a fund line (budgets, opening and previous-year figures) are keyed by its
  // number: they take the new number with their line, or the close step would hand every line its
  // predecessor's figures (a line inserted at 350 makes the old 400 the new 500, and so on).
  std::vector<std::string> tables{kamoku2};
  if (chart.tableExists(Folder::Data, "Mkamoku2")) tables.push_back(chart.table(Folder::Data, "Mkamoku2"));
  store::Transaction tx(db);
  std::vector<std::int64_t> numbers;
  auto rows = db.prepare(fmt::format(R"(SELECT "SNo" FROM {} ORDER BY "SNo")", kamoku2));
  while (rows.step()) numbers.push_back(rows.getInt(0));
  const auto n = static_cast<std::int64_t>(numbers.size());
  if (n == 0) return;
  if (tables.size() > 1) {
    // Division rows of numbers the chart no longer has would go at the close anyway; they go now,
    // so that none of them stands on a new number.
    db.exec(
        fmt::format(R"(DELETE FROM {} AS m WHERE NOT EXISTS (SELECT 1 FROM {} AS k WHERE k."SNo" = m."SNo"))",
                    tables[1], kamoku2));
  }
  // The map goes from old SNo to zero-based position; one map drives both tables, so a division
  // row lands on its line's new number.
  db.exec(R"(CREATE TEMP TABLE IF NOT EXISTS "fund_renumber" ("old" INTEGER PRIMARY KEY, "pos" INTEGER))");
  db.exec(R"(DELETE FROM "temp"."fund_renumber")");
  auto add = db.prepare(R"(INSERT INTO "temp"."fund_renumber" VALUES (?1, ?2))");
  for (std::int64_t i = 0; i < n; ++i) {
    add.reset();
    add.bind(1, numbers[static_cast<std::size_t>(i)]).bind(2, i).run();
  }
  // First out of the way of every old and every new number, then 100, 200, ... in the old order.
  const std::int64_t parked = std::max(numbers.back(), 100 * n) + 1;
  // In the place step, SNo >= parked matches only parked rows, because every old number is below
  // parked.
  for (const std::string& t : tables) {
    auto park = db.prepare(fmt::format(
        R"(UPDATE {0} SET "SNo" = ?1 + (SELECT "pos" FROM "temp"."fund_renumber" WHERE "old" = {0}."SNo")
           WHERE "SNo" IN (SELECT "old" FROM "temp"."fund_renumber"))",
        t));
    park.bind(1, parked).run();
    auto place =
        db.prepare(fmt::format(R"(UPDATE {} SET "SNo" = 100 * ("SNo" - ?1 + 1) WHERE "SNo" >= ?1)", t));
    place.bind(1, parked).run();
  }
  db.exec(R"(DELETE FROM "temp"."fund_renumber")");
  tx.commit();
}

// Built once, on the first call: for the account and then its L and R sides, a 5-character code, a
// 40-character name and seven integer flags, keyed by code; RebuildCheckTable supplies values in
// this same order.
const store::TableDef& WtblTable() {
  static const store::TableDef def = [] {
    using store::FieldDef;
    using store::FieldType;
    store::TableDef t;
    t.name = "WTBL";
    for (const char* side : {"", "L", "R"}) {
      const std::string s = side;
      // Code and name fields take the side letter as a suffix, but flags take it as a prefix:
      // codeL, kamokuL, LFlgA.
      t.fields.push_back({s.empty() ? "code" : "code" + s, FieldType::Character, 5});
      t.fields.push_back({s.empty() ? "kamoku" : "kamoku" + s, FieldType::Character, 40});
      for (const char* flag : {"FlgA", "FlgB", "FlgC", "FlgE", "FlgD", "FlgG", "FlgH"}) {
        t.fields.push_back({s + flag, FieldType::Integer, 0});
      }
    }
    t.primaryKey = {"code"};
    return t;
  }();
  return def;
}

std::vector<CheckRow> CheckListRows(store::Store& chart) {
  auto& db = chart.db();
  // This column order fixes the indexes that `read` uses and matches WTBL's flag order.
  const char* cols = R"("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgD", "FlgG", "FlgH")";
  auto read = [](store::Statement& st) {
    CheckSide c;
    c.code = st.getText(0);
    c.name = st.getText(1);
    c.flgA = st.getFlag(2);
    c.flgB = st.getFlag(3);
    c.flgC = st.getFlag(4);
    c.flgE = st.getFlag(5);
    c.flgD = st.getFlag(6);
    c.flgG = st.getFlag(7);
    c.flgH = st.getFlag(8);
    return c;
  };

  std::map<std::pair<std::int64_t, std::string>, CheckSide> bySideAndCode;  // first in SNo order
  std::map<std::int64_t, CheckSide> byLink;                                 // last in SNo order
  auto funds = db.prepare(
      fmt::format("SELECT {} FROM {} ORDER BY \"SNo\"", cols, chart.table(Folder::Data, "kamoku2")));
  while (funds.step()) {
    CheckSide f = read(funds);
    if (f.flgC) bySideAndCode.try_emplace({*f.flgC, f.code}, f);
    if (f.flgH) byLink[*f.flgH] = f;
  }

  std::vector<CheckRow> out;
  auto accounts = db.prepare(
      fmt::format("SELECT {} FROM {} ORDER BY \"code\"", cols, chart.table(Folder::Data, "kamoku")));
  while (accounts.step()) {
    CheckRow r;
    r.account = read(accounts);
    // Only FlgA 0 accounts get fund sides; every other row keeps default-constructed left and
    // right sides.
    if (flagIs(r.account.flgA, "0")) {
      if (auto it = bySideAndCode.find({0, r.account.code}); it != bySideAndCode.end()) r.left = it->second;
      if (auto it = bySideAndCode.find({1, r.account.code}); it != bySideAndCode.end()) r.right = it->second;
      // A fund line linked through FlgH above 20 replaces any income side found by code.
      if (flagCompare(r.account.flgH, "20") > 0) {
        if (auto it = byLink.find(*r.account.flgH); it != byLink.end()) r.right = it->second;
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

// WTBL is dropped and recreated in the same transaction as the inserts, so each call starts from
// an empty table.
void RebuildCheckTable(session::Session& s, const std::vector<CheckRow>& rows) {
  auto& st = s.store();
  const store::TableDef& def = WtblTable();
  store::Transaction tx(s.db());
  st.drop(Folder::Work, def.name);
  st.create(Folder::Work, def);
  std::vector<store::Value> values;
  for (const CheckRow& r : rows) {
    values.clear();
    // Each account is written as account, left and right, and each of these as code, name and
    // seven flags.
    for (const CheckSide* c : {&r.account, &r.left, &r.right}) {
      values.push_back(store::textValue(c->code));
      values.push_back(store::textValue(text::cutToBytes(c->name, 40)));
      for (const Flag* f : {&c->flgA, &c->flgB, &c->flgC, &c->flgE, &c->flgD, &c->flgG, &c->flgH}) {
        values.push_back(store::flagValue(*f));
      }
    }
    store::insertRow(st, Folder::Work, def, values);
  }
  tx.commit();
}

}  // namespace y5::master
