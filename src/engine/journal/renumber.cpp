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
  const std::string division = perDivision ? R"("FlgT", )" : "";
  const std::string voucherOrder =
      perDivision ? R"(PARTITION BY "FlgT" ORDER BY "hizuke", "SNo")" : R"(ORDER BY "hizuke", "SNo")";
  const std::string number =
      perDivision ? R"(CASE WHEN "FlgT" = 0 THEN 990000 + k ELSE "FlgT" * 10000 + k END)" : "k";
  std::string selected;
  for (const store::FieldDef& f : line.fields) {
    const std::string field = f.name == "SNo" ? number : f.name == "Sub_No" ? "n" : quoteId(f.name);
    selected += (selected.empty() ? "" : ", ") + field;
  }

  history::Change tx(s, history::Act::Renumbering);
  st.drop(Folder::Data, "W$$$");
  // The table alone: its indexes are built once, after the rows, when it takes the lines' place
  // (indexes made now would be kept up row by row and then dropped by the rename). The rows come in
  // (hizuke, SNo, Sub_No) order, the order the windows walk, which is the new key's order.
  db.exec(line.renamed("W$$$").createSql(store::schemaOf(Folder::Data)));
  // Each line keeps its rowid, by which the history pairs the old line with the new one.
  db.exec(fmt::format(R"(INSERT INTO "data"."W$$$" (rowid, {0}) SELECT "rowid$", {2} FROM
                           (SELECT rowid AS "rowid$", *, dense_rank() OVER ({1}) AS k,
                                      row_number() OVER (PARTITION BY {3}"hizuke", "SNo" ORDER BY "Sub_No") AS n
                            FROM "data"."denpyou1"))",
                      line.fieldList(), voucherOrder, selected, division));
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
