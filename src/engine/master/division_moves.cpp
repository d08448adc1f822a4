#include "master/division_moves.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "history/history.h"
#include "history/bulk_rows.h"
#include "master/division_files.h"
#include "store/catalogue.h"
#include "store/table_copy.h"

namespace y5::master {

using session::kMaxDivision;
using store::Folder;

namespace {

// Rows of a moved division are first parked at -1000 - new number, so that no key is held twice
// while the others move.
constexpr int kPark = -1000;

void checkMap(const DivisionMap& map) {
  std::array<bool, session::kDivisionCount> seen{};
  if (map[0] != 0) throw std::invalid_argument("division 0 cannot move");
  for (int d = 1; d <= kMaxDivision; ++d) {
    const int to = map[static_cast<std::size_t>(d)];
    if (to < 1 || to > kMaxDivision || seen[static_cast<std::size_t>(to)]) {
      throw std::invalid_argument("not a rearrangement of divisions 1..20");
    }
    seen[static_cast<std::size_t>(to)] = true;
  }
}

std::vector<int> movedDivisions(const DivisionMap& map) {
  std::vector<int> out;
  for (int d = 1; d <= kMaxDivision; ++d) {
    if (map[static_cast<std::size_t>(d)] != d) out.push_back(d);
  }
  return out;
}

// CASE <expr> WHEN ?1 THEN ?2 ... ELSE <expr> END over the moved divisions, parameters from `first`.
std::string caseOf(const std::string& expr, std::size_t moved, int first) {
  if (moved == 0) return expr;
  std::string s = "CASE " + expr;
  for (std::size_t i = 0; i < moved; ++i) {
    s += fmt::format(" WHEN ?{} THEN ?{}", first + 2 * static_cast<int>(i),
                     first + 2 * static_cast<int>(i) + 1);
  }
  return s + " ELSE " + expr + " END";
}

void bindMoves(store::Statement& st, const DivisionMap& map, const std::vector<int>& moved, int first) {
  for (std::size_t i = 0; i < moved.size(); ++i) {
    st.bind(first + 2 * static_cast<int>(i), moved[i]);
    st.bind(first + 2 * static_cast<int>(i) + 1, map[static_cast<std::size_t>(moved[i])]);
  }
}

int numberingMode(session::Session& s) {
  auto st = s.db().prepare(R"(SELECT "PM1" FROM "data"."Head" LIMIT 1)");
  return st.step() ? static_cast<int>(st.getInt(0)) : 0;
}

// The new division of a line, as SQL over the line's FlgT.
std::string newDivisionSql(std::size_t moved) {
  return caseOf(R"("FlgT")", moved, 1);
}

// The new number of a line: (SNo mod 10000) + division × 10000 for divisions above 0.
std::string newNumberSql(const std::string& division) {
  return fmt::format(R"(CASE WHEN {0} > 0 THEN "SNo" % 10000 + {0} * 10000 ELSE "SNo" END)", division);
}

// Two vouchers must never end up under one number: a new number that lines of two different old
// numbers would share is refused, even when their line numbers differ (they would otherwise be
// read, corrected and deleted as one voucher). This also covers two lines taking one key.
void checkNumbers(session::Session& s, const DivisionMap& map, const std::vector<int>& moved) {
  auto st = s.db().prepare(fmt::format(
      R"(SELECT n FROM (SELECT {} AS n, "SNo" FROM (SELECT "SNo", {} AS nd FROM "data"."denpyou1"))
         WHERE n IS NOT NULL GROUP BY n HAVING count(DISTINCT "SNo") > 1 ORDER BY n LIMIT 1)",
      newNumberSql("nd"), newDivisionSql(moved.size())));
  bindMoves(st, map, moved, 1);
  if (st.step()) throw VoucherNumberCollision(st.getInt(0));
}

void moveMasters(session::Session& s, const DivisionMap& map, const std::vector<int>& moved) {
  for (const char* t : {"Mkamoku", "Mkamoku2", "Mhojokamoku"}) {
    const std::string table = s.store().table(Folder::Data, t);
    std::string in;
    for (std::size_t i = 0; i < moved.size(); ++i) in += fmt::format("{}?{}", i ? ", " : "", 2 * i + 1);
    auto park = s.db().prepare(fmt::format(R"(UPDATE {} SET "B_ID" = {} - ({}) WHERE "B_ID" IN ({}))", table,
                                           kPark, caseOf(R"("B_ID")", moved.size(), 1), in));
    bindMoves(park, map, moved, 1);
    park.run();
    auto place = s.db().prepare(
        fmt::format(R"(UPDATE {} SET "B_ID" = {} - "B_ID" WHERE "B_ID" BETWEEN ?1 AND ?2)", table, kPark));
    place.bind(1, kPark - kMaxDivision).bind(2, kPark - 1).run();
  }
}

void moveVoucherLines(session::Session& s, const DivisionMap& map, const std::vector<int>& moved,
                      bool renumber) {
  auto& st = s.store();
  if (!renumber) {
    auto up = s.db().prepare(
        fmt::format(R"(UPDATE "data"."denpyou1" SET "FlgT" = {})", newDivisionSql(moved.size())));
    bindMoves(up, map, moved, 1);
    up.run();
    return;
  }
  // The numbers are part of the key: the lines are copied into a fresh table with their new
  // division and number, which then replaces the old one.
  store::TableDef layout = st.describe(Folder::Data, "denpyou1");
  const store::TableDef& known = store::catalogue::dataTable("denpyou1");
  store::TableDef scratch = layout.renamed("denpyou1$");
  scratch.primaryKey = known.primaryKey;
  st.drop(Folder::Data, scratch.name);
  st.create(Folder::Data, scratch);
  std::string select;
  for (const store::FieldDef& f : layout.fields) {
    if (store::sameName(f.name, "SNo")) {
      select += ", " + newNumberSql("nd");
    } else if (store::sameName(f.name, "FlgT")) {
      select += ", nd";
    } else {
      select += ", " + store::quoteId(f.name);
    }
  }
  auto copy =
      // Each line keeps its rowid, by which the history pairs the old line with the new one.
      s.db().prepare(fmt::format(R"(INSERT INTO {} (rowid, {}) SELECT "rowid$", {} FROM
                                      (SELECT rowid AS "rowid$", *, {} AS nd FROM {}))",
                                 st.table(Folder::Data, scratch.name), layout.fieldList(), select.substr(2),
                                 newDivisionSql(moved.size()), st.table(Folder::Data, "denpyou1")));
  bindMoves(copy, map, moved, 1);
  copy.run();
  history::LogLineSwap(s, scratch.name);
  store::ReplaceTable(st, Folder::Data, scratch.name, known);
}

void moveNames(session::Session& s, const DivisionMap& map) {
  const char* cols = R"("Bumonmei", "Path", "F1", "F2", "F3", "F4")";
  std::array<std::array<store::Value, 6>, session::kDivisionCount> rows{};
  auto read = s.db().prepare(
      fmt::format(R"(SELECT "code", {} FROM "data"."BUMON" WHERE "code" BETWEEN 1 AND ?1)", cols));
  read.bind(1, kMaxDivision);
  while (read.step()) {
    auto& r = rows[static_cast<std::size_t>(read.getInt(0))];
    for (int i = 0; i < 6; ++i) r[static_cast<std::size_t>(i)] = read.value(i + 1);
  }
  auto write = s.db().prepare(
      R"(UPDATE "data"."BUMON" SET "Bumonmei" = ?2, "Path" = ?3, "F1" = ?4, "F2" = ?5, "F3" = ?6, "F4" = ?7 WHERE "code" = ?1)");
  for (int d = 1; d <= kMaxDivision; ++d) {
    const int to = map[static_cast<std::size_t>(d)];
    if (to == d) continue;
    write.reset();
    write.bind(1, to);
    for (int i = 0; i < 6; ++i)
      write.bind(i + 2, rows[static_cast<std::size_t>(d)][static_cast<std::size_t>(i)]);
    write.run();
  }
}

// The chart keeps per-division columns: the allocation ratios A01..A20 and the display selection
// B01..B20. They follow their division, or a moved division would be shared out by another
// division's ratios. One UPDATE: every right-hand side reads the row as it was.
void moveChartColumns(session::Session& s, const DivisionMap& map) {
  std::string sets;
  for (int d = 1; d <= kMaxDivision; ++d) {
    const int to = map[static_cast<std::size_t>(d)];
    if (to == d) continue;
    for (char c : {'A', 'B'}) {
      sets += fmt::format(R"({}"{}{:02}" = "{}{:02}")", sets.empty() ? "" : ", ", c, to, c, d);
    }
  }
  if (!sets.empty()) s.db().exec(fmt::format(R"(UPDATE "data"."kamoku" SET {})", sets));
}

// Loan details, the supplementary registers and the wage tables name the division a row belongs
// to. A folder from an older version may lack a table: nothing of it to move.
void moveDivisionCodes(session::Session& s, const DivisionMap& map, const std::vector<int>& moved) {
  if (moved.empty()) return;
  static const std::pair<const char*, const char*> codes[] = {
      {"kariire", "bumon"},  {"kariireB", "kubun2"}, {"kuriire", "kubun1"},  {"kuriire", "kubun2"},
      {"kihonkin", "bumon"}, {"kokuho", "bumon"},    {"taisyoku", "kubun1"}, {"CWork", "bumon"},
      {"CWork", "bumon2"},   {"CKojin", "bumon"},    {"CKojin", "bumon2"},   {"CCalc", "bumon"}};
  // Two steps, through codes far above any division: the wage tables hold the code in their key,
  // and a swap done in place would meet the other row's key halfway.
  constexpr int kAside = 1000000;
  for (const auto& [table, field] : codes) {
    if (!s.store().tableExists(store::Folder::Data, table)) continue;
    const std::string t = s.store().table(store::Folder::Data, table);
    const std::string f = store::quoteId(field);
    auto st = s.db().prepare(fmt::format(R"(UPDATE {0} SET {1} = {2} + {3} WHERE {1} BETWEEN 1 AND {4})", t,
                                         f, caseOf(f, moved.size(), 1), kAside, kMaxDivision));
    bindMoves(st, map, moved, 1);
    st.run();
    s.db().exec(fmt::format(R"(UPDATE {0} SET {1} = {1} - {2} WHERE {1} BETWEEN {3} AND {4})", t, f, kAside,
                            kAside + 1, kAside + kMaxDivision));
  }
}

}  // namespace

DivisionMap IdentityMap() {
  DivisionMap m{};
  for (int d = 0; d <= kMaxDivision; ++d) m[static_cast<std::size_t>(d)] = d;
  return m;
}

DivisionMap SwapMap(int x, int y) {
  DivisionMap m = IdentityMap();
  std::swap(m.at(static_cast<std::size_t>(x)), m.at(static_cast<std::size_t>(y)));
  return m;
}

DivisionMap InsertMap(int a) {
  DivisionMap m = IdentityMap();
  for (int d = a; d < kMaxDivision; ++d) m.at(static_cast<std::size_t>(d)) = d + 1;
  m.at(kMaxDivision) = a;
  return m;
}

DivisionMap DeleteMap(int n) {
  DivisionMap m = IdentityMap();
  for (int d = n + 1; d <= kMaxDivision; ++d) m.at(static_cast<std::size_t>(d)) = d - 1;
  m.at(static_cast<std::size_t>(n)) = kMaxDivision;
  return m;
}

VoucherNumberCollision::VoucherNumberCollision(std::int64_t n)
    : std::runtime_error(fmt::format("voucher number {} would be held twice", n)), sno(n) {}

std::int64_t DivisionVoucherNumber(std::int64_t sno, int division) {
  return division > 0 ? sno % 10000 + static_cast<std::int64_t>(division) * 10000 : sno;
}

namespace {

// The rows of MoveDivisionData, in a transaction of their own (a savepoint inside the caller's).
void moveRows(session::Session& s, const DivisionMap& map) {
  const std::vector<int> moved = movedDivisions(map);
  const bool renumber = numberingMode(s) == 1;
  history::Change tx(s, history::Act::DivisionMove);
  if (renumber) checkNumbers(s, map, moved);
  if (!moved.empty()) {
    moveMasters(s, map, moved);
    moveNames(s, map);
    moveChartColumns(s, map);
    moveDivisionCodes(s, map, moved);
  }
  moveVoucherLines(s, map, moved, renumber);
  tx.commit();
}

}  // namespace

void MoveDivisionData(session::Session& s, const DivisionMap& map) {
  checkMap(map);
  DivisionFileMove files(s.dataFolder, map);
  moveRows(s, map);
  files.commit();
}

void DeleteDivision(session::Session& s, int n) {
  if (n < 1 || n > kMaxDivision) throw std::invalid_argument("division to delete is not 1..20");
  DivisionFileMove files(s.dataFolder, DeleteMap(n), n);
  // The division's lines go as a deletion; the divisions after it then move up (部門変更).
  history::Change tx(s, history::Act::Deletion);
  auto clear =
      s.db().prepare(R"(UPDATE "data"."BUMON" SET "Bumonmei" = NULL, "F1" = NULL WHERE "code" = ?1)");
  clear.bind(1, n).run();
  for (const char* t : {"Mkamoku", "Mkamoku2", "Mhojokamoku"}) {
    auto del =
        s.db().prepare(fmt::format(R"(DELETE FROM {} WHERE "B_ID" = ?1)", s.store().table(Folder::Data, t)));
    del.bind(1, n).run();
  }
  auto lines = s.db().prepare(R"(DELETE FROM "data"."denpyou1" WHERE "FlgT" = ?1)");
  lines.bind(1, n).run();
  s.db().exec(fmt::format(R"(UPDATE "data"."kamoku" SET "A{0:02}" = NULL, "B{0:02}" = NULL)", n));
  s.db().prepare(R"(DELETE FROM "data"."kariire" WHERE "bumon" = ?1)").bind(1, n).run();
  moveRows(s, DeleteMap(n));
  tx.commit();
  files.commit();  // the deleted division's files go only now that nothing can roll back
}

}  // namespace y5::master
