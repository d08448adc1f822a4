#include "journal/renumber.h"

#include <fmt/format.h>

#include "history/history.h"
#include "history/bulk_rows.h"
#include "journal/voucher_csv.h"
#include "store/store.h"
#include "store/table_copy.h"

namespace y5::journal {

using store::Folder;
using store::quoteId;

std::string MsgRenumberRefused(const RenumberRefusal& r, std::string_view command) {
  if (r.division < 0) {
    return fmt::format(
        "経理区分が0～20でない仕訳が{}行あります。\r{}を中止しました。データは変更されていません。", r.count,
        command);
  }
  const NumberBand band = DivisionBand(r.division);
  return fmt::format(
      "経理区分{}の伝票が{}件あり、伝票番号の範囲（{}～{}）に収まりません。\r{}"
      "を中止しました。データは変更されていま"
      "せん。",
      r.division, r.count, band.first, band.last, command);
}

namespace {

// The data file's secure deletion set to FAST (freed pages are zeroed only where that costs no
// extra writes) while it lives, then put back.
class FastDeletion {
 public:
  explicit FastDeletion(store::Database& db)
      : db_(db), was_(std::get<std::int64_t>(db.scalar(R"(PRAGMA "data".secure_delete)"))) {
    db_.exec(R"(PRAGMA "data".secure_delete = FAST)");
  }
  ~FastDeletion() {
    try {
      db_.exec(fmt::format(R"(PRAGMA "data".secure_delete = {})", was_ == 2 ? "FAST" : was_ ? "1" : "0"));
    } catch (const store::StoreError&) {
      // Only this connection's setting: the next opening takes the library's default again.
    }
  }
  FastDeletion(const FastDeletion&) = delete;
  FastDeletion& operator=(const FastDeletion&) = delete;

 private:
  store::Database& db_;
  std::int64_t was_;
};

}  // namespace

bool RenumberMayRefuse(int mode) { return mode == 1; }

std::optional<RenumberRefusal> CheckRenumber(session::Session& s, int mode) {
  if (!RenumberMayRefuse(mode)) return std::nullopt;
  auto& db = s.db();
  const std::int64_t bad = std::get<std::int64_t>(db.scalar(
      R"(SELECT count(*) FROM "data"."denpyou1" WHERE "FlgT" IS NULL OR "FlgT" NOT BETWEEN 0 AND 20)"));
  if (bad > 0) return RenumberRefusal{-1, bad};
  auto full = db.prepare(R"(SELECT "FlgT", count(*) FROM
                              (SELECT DISTINCT "FlgT", "hizuke", "SNo" FROM "data"."denpyou1")
                            GROUP BY "FlgT" HAVING count(*) > ?1 ORDER BY "FlgT" LIMIT 1)");
  full.bind(1, kVouchersPerDivision);
  if (full.step()) return RenumberRefusal{static_cast<int>(full.getInt(0)), full.getInt(1)};
  return std::nullopt;
}

std::optional<RenumberRefusal> RenumberVouchers(session::Session& s, int mode, Check check) {
  if (check == Check::Run) {
    if (auto refused = CheckRenumber(s, mode)) return refused;
  }
  auto& db = s.db();
  auto& st = s.store();
  const bool perDivision = mode == 1;
  const store::TableDef& line = store::catalogue::dataTable("denpyou1");
  // The lines of one voucher share their date and number; in mode 1 their division too.
  const std::string voucher = perDivision ? R"("FlgT", "hizuke", "SNo")" : R"("hizuke", "SNo")";
  const std::string perDivisionRank = perDivision ? R"(PARTITION BY "FlgT" )" : "";
  const std::string number =
      perDivision ? R"(CASE WHEN d."FlgT" = 0 THEN 990000 + m."k" ELSE d."FlgT" * 10000 + m."k" END)" : R"(m."k")";
  std::string selected;
  for (const store::FieldDef& f : line.fields) {
    const std::string field = f.name == "SNo" ? number : f.name == "Sub_No" ? R"(m."n")" : "d." + quoteId(f.name);
    selected += (selected.empty() ? "" : ", ") + field;
  }

  history::Change tx(s, history::Act::Renumbering);
  st.drop(Folder::Data, "W$$$");
  // The table alone: its indexes are built once, after the rows, when it takes the lines' place
  // (indexes made now would be kept up row by row and then dropped by the rename).
  db.exec(line.renamed("W$$$").createSql(store::schemaOf(Folder::Data)));

  // The new numbers, set-based, in three narrow passes (SQLite's window functions over every line
  // cost several times a copy of the lines): every line's place in voucher order, (division,)
  // date, number, line number — the rowid of `lines`, given in the order of the INSERT; every
  // voucher's number (the count of vouchers up to it, per division in mode 1) and the place of
  // its first line; then each line's new number and line number by its rowid.
  db.exec(R"(DROP TABLE IF EXISTS "temp"."renumber$lines"; DROP TABLE IF EXISTS "temp"."renumber$vouchers";
             DROP TABLE IF EXISTS "temp"."renumber$numbers";
             CREATE TEMP TABLE "renumber$lines" ("p" INTEGER PRIMARY KEY, "rid" INTEGER);
             CREATE TEMP TABLE "renumber$numbers" ("rid" INTEGER PRIMARY KEY, "k" INTEGER, "n" INTEGER))");
  db.exec(fmt::format(
      R"(INSERT INTO "temp"."renumber$lines" ("rid") SELECT rowid FROM "data"."denpyou1" ORDER BY {0}, "Sub_No")",
      voucher));
  db.exec(fmt::format(R"(CREATE TEMP TABLE "renumber$vouchers" AS
                           SELECT row_number() OVER ({1}ORDER BY {0}) AS "k",
                                  sum("c") OVER (ORDER BY {0} ROWS UNBOUNDED PRECEDING) - "c" + 1 AS "first", "c"
                           FROM (SELECT {0}, count(*) AS "c" FROM "data"."denpyou1" GROUP BY {0}))",
                      voucher, perDivisionRank));
  db.exec(R"(INSERT INTO "temp"."renumber$numbers" ("rid", "k", "n")
               SELECT l."rid", v."k", l."p" - v."first" + 1
               FROM "temp"."renumber$vouchers" v JOIN "temp"."renumber$lines" l
                 ON l."p" BETWEEN v."first" AND v."first" + v."c" - 1
               ORDER BY l."rid")");
  // Each line keeps its rowid, by which the history pairs the old line with the new one; the lines
  // are read and written in rowid order.
  db.exec(fmt::format(R"(INSERT INTO "data"."W$$$" (rowid, {0}) SELECT d.rowid, {1}
                         FROM "data"."denpyou1" d JOIN "temp"."renumber$numbers" m ON m."rid" = d.rowid)",
                      line.fieldList(), selected));
  db.exec(R"(DROP TABLE "temp"."renumber$lines"; DROP TABLE "temp"."renumber$vouchers";
             DROP TABLE "temp"."renumber$numbers")");
  history::LogLineSwap(s, "W$$$");
  {
    // The old table's pages are freed without being overwritten with zeros first (the library's
    // secure deletion would write the whole table once more): every value on them lives on in the
    // new table, and each number they held in the history.
    FastDeletion fast(db);
    store::ReplaceTable(st, Folder::Data, "W$$$", line);
  }
  auto head = db.prepare(R"(UPDATE "data"."Head" SET "PM1" = ?1)");
  head.bind(1, mode).run();
  tx.commit();
  s.numberingMode = mode;
  return std::nullopt;
}

}  // namespace y5::journal
