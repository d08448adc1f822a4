/*
 * Moves rows by column position between the data folder's per-division masters and the work
 * folder's tables, and checks the masters' entered amounts. copyByPosition builds each INSERT …
 * SELECT from both tables' described layouts, pairing fields in order and optionally one more by
 * name. Each loader empties its targets first and copies inside one transaction.
 * SaveDivisionMasters writes work rows back onto the current division's master rows, matched by
 * key, and the current division is bound as ?1 wherever a WHERE clause uses it.
 */
#include "session/division_masters.h"

#include <fmt/format.h>

namespace y5::session {

using store::Folder;
using store::quoteId;
using store::TableDef;

namespace {

// INSERT INTO target (target fields [tFrom, tFrom+count)) SELECT source fields [sFrom, ...)
// [+ one more field copied by name] FROM source [WHERE ...].
struct PositionCopy {
  Folder sourceFolder;
  std::string source;
  std::size_t sourceFrom;
  Folder targetFolder;
  std::string target;
  std::size_t count;  // SIZE_MAX: up to the end of the shorter layout
  // Appended after the positional pairs in both column lists, for a field whose position differs
  // between the two layouts. Empty adds nothing.
  std::string extraByName;
  // Given without the WHERE keyword. A division passed to copyByPosition is bound as ?1, so the
  // clause must use that parameter.
  std::string where;
};

void copyByPosition(Session& s, const PositionCopy& c, std::optional<int> division) {
  auto& st = s.store();
  TableDef src = st.describe(c.sourceFolder, c.source);
  TableDef dst = st.describe(c.targetFolder, c.target);
  // Source fields from sourceFrom pair with target fields from the first. Example: a master with
  // B_ID plus 16 fields, sourceFrom 1, into a 15-field work table gives n = 15; a count of 14 cuts
  // that to 14.
  std::size_t n = std::min(src.fields.size() - c.sourceFrom, dst.fields.size());
  if (c.count != SIZE_MAX) n = std::min(n, c.count);
  std::string targetCols = dst.fieldList(0, n);
  std::string sourceCols = src.fieldList(c.sourceFrom, c.sourceFrom + n);
  if (!c.extraByName.empty()) {
    targetCols += ", " + quoteId(dst.field(c.extraByName).name);
    sourceCols += ", " + quoteId(src.field(c.extraByName).name);
  }
  std::string sql = fmt::format("INSERT INTO {} ({}) SELECT {} FROM {}", st.table(c.targetFolder, c.target), targetCols,
                                sourceCols, st.table(c.sourceFolder, c.source));
  if (!c.where.empty()) sql += " WHERE " + c.where;
  auto stmt = s.db().prepare(sql);
  // Bound only when a division is given; the breakdown loads pass none and carry no WHERE.
  if (division) stmt.bind(1, *division);
  stmt.run();
}

// Removes every row, so nothing from an earlier load survives the copy that follows.
void empty(Session& s, Folder f, const char* table) { s.db().exec(fmt::format("DELETE FROM {}", s.store().table(f, table))); }

}  // namespace

void LoadDivisionMasters(Session& s) {
  store::Transaction tx(s.db());
  const std::pair<const char*, const char*> pairs[] = {
      {"Mkamoku", "kamoku"}, {"Mkamoku2", "kamoku2"}, {"Mhojokamoku", "hojokamoku"}};
  for (auto [master, work] : pairs) {
    empty(s, Folder::Work, work);
    // Source position 1 skips the leading B_ID, and only rows of the current division are copied.
    copyByPosition(s, {Folder::Data, master, 1, Folder::Work, work, SIZE_MAX, "", R"("B_ID" = ?1)"},
                   s.currentDivision);
  }
  tx.commit();
}

void CheckEnteredMasterAmounts(Session& s, int division) {
  static const std::vector<const char*> kChart = {"当初予算", "補正額１",  "補正額２", "補正額３",
                                                  "補正額４", "補正額５",  "予算",     "前年度予算",
                                                  "期首繰越", "次年度予算"};
  static const std::vector<const char*> kSub = {"予算", "期首繰越"};
  struct Target {
    const char* table;
    const char* key;  // SQL giving the row's name
    const std::vector<const char*>& columns;
  };
  const Target targets[] = {{"Mkamoku", R"('科目' || "code")", kChart},
                            {"Mkamoku2", R"('番号' || "SNo")", kChart},
                            {"Mhojokamoku", R"('補助科目' || "kamoku_CD" || '-' || "hojo_CD")", kSub}};
  for (const Target& t : targets) {
    // Only the rows holding such an amount come back: this runs before every period's totals.
    std::string cols, beyond;
    // Each column joins the SELECT list and an OR of abs(column) > limit. A row therefore returns
    // when any one column exceeds the limit; a NULL column never matches.
    for (const char* c : t.columns) {
      cols += ", " + quoteId(c);
      beyond += fmt::format("{}abs({}) > ?2", beyond.empty() ? "" : " OR ", quoteId(c));
    }
    auto st = s.db().prepare(fmt::format(R"(SELECT {}{} FROM "data".{} WHERE "B_ID" = ?1 AND ({}))", t.key,
                                         cols, quoteId(t.table), beyond));
    st.bind(1, division).bind(2, kMaxEnteredYen);
    while (st.step()) {
      // Column 0 is the row's name, so amount column c is read at c + 1. The first rejected amount
      // is reported with division, row and column, for example 部門3の科目101（予算）.
      for (std::size_t c = 0; c < t.columns.size(); ++c) {
        if (!st.getEnteredMoney(static_cast<int>(c) + 1)) {
          throw store::AmountOutOfRange(
              t.table, fmt::format("部門{}の{}（{}）", division, st.getText(0), t.columns[c]));
        }
      }
    }
  }
}

void SaveDivisionMasters(Session& s) {
  auto& st = s.store();
  store::Transaction tx(s.db());
  struct Target {
    const char* master;
    const char* work;
    std::vector<const char*> key;
  };
  const Target targets[] = {{"Mkamoku", "kamoku", {"code"}},
                            {"Mkamoku2", "kamoku2", {"SNo"}},
                            {"Mhojokamoku", "hojokamoku", {"kamoku_CD", "hojo_CD"}}};
  for (const Target& t : targets) {
    TableDef m = st.describe(Folder::Data, t.master);
    TableDef w = st.describe(Folder::Work, t.work);
    // Master field i+1 takes work field i, skipping B_ID. For example, a 10-field work table and
    // an 11-field master set all 10 master fields after B_ID.
    std::size_t n = std::min(w.fields.size(), m.fields.size() - 1);
    std::string sets;
    for (std::size_t i = 0; i < n; ++i) {
      sets += fmt::format("{}{} = w.{}", i ? ", " : "", quoteId(m.fields[i + 1].name), quoteId(w.fields[i].name));
    }
    std::string match;
    // The key is matched within the current division. A work row with no matching master row
    // changes nothing, and a master row with no work row keeps its values.
    for (const char* k : t.key) match += fmt::format(" AND m.{0} = w.{0}", quoteId(k));
    auto stmt = s.db().prepare(fmt::format("UPDATE {} AS m SET {} FROM {} AS w WHERE m.\"B_ID\" = ?1{}",
                                           st.table(Folder::Data, t.master), sets, st.table(Folder::Work, t.work), match));
    stmt.bind(1, s.currentDivision).run();
  }
  tx.commit();
}

void RefreshSubAccountNames(Session& s) {
  // Only the name column is copied, and this opens no transaction of its own. Work rows whose key
  // has no master row in the current division keep their names.
  auto stmt = s.db().prepare(
      R"(UPDATE "work"."hojokamoku" AS w SET "補助科目名" = m."補助科目名" FROM "data"."Mhojokamoku" AS m
         WHERE m."B_ID" = ?1 AND m."kamoku_CD" = w."kamoku_CD" AND m."hojo_CD" = w."hojo_CD")");
  stmt.bind(1, s.currentDivision).run();
}

void LoadMonthlyWorkTables(Session& s) {
  store::Transaction tx(s.db());
  empty(s, Folder::Work, "tukibetu");
  copyByPosition(s, {Folder::Data, "Mkamoku", 1, Folder::Work, "tukibetu", 14, "", R"("B_ID" = ?1)"},
                 s.currentDivision);
  empty(s, Folder::Work, "tukibetu2");
  // "code" is added by name after the 14 positional fields.
  copyByPosition(s, {Folder::Data, "Mkamoku2", 1, Folder::Work, "tukibetu2", 14, "code", R"("B_ID" = ?1)"},
                 s.currentDivision);
  tx.commit();
}

void LoadBreakdownWorkTables(Session& s) {
  store::Transaction tx(s.db());
  empty(s, Folder::Work, "Bumonbetu");
  // The source is the data folder's kamoku table, copied from its first field with no division
  // filter, so nothing is bound.
  copyByPosition(s, {Folder::Data, "kamoku", 0, Folder::Work, "Bumonbetu", 11, "", ""}, std::nullopt);
  empty(s, Folder::Work, "Bumonbetu2");
  copyByPosition(s, {Folder::Data, "kamoku2", 0, Folder::Work, "Bumonbetu2", 11, "code", ""}, std::nullopt);
  // The breakdown totals keep what the consolidation fills in as their starting point; a new
  // consolidation starts a new one.
  empty(s, Folder::Work, "BumonbetuBase");
  empty(s, Folder::Work, "Bumonbetu2Base");
  tx.commit();
}

}  // namespace y5::session
