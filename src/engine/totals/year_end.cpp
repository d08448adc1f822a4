#include "totals/year_end.h"

#include <fmt/format.h>

#include "session/access.h"
#include "store/store.h"

namespace y5::totals {

using store::Folder;
using store::quoteId;

namespace {

using Names = std::vector<const char*>;

Names concat(std::initializer_list<Names> groups) {
  Names out;
  for (const Names& g : groups) out.insert(out.end(), g.begin(), g.end());
  return out;
}

const Names kOpeningToRatio{"期首繰越", "前残高", "借方", "貸方", "残高", "残高合計", "差異", "比"};
const Names kRevisions{"補正額１", "補正額２", "補正額３", "補正額４", "補正額５"};

// "a = NULL, b = NULL, …" for the named columns.
std::string blanks(const Names& columns) {
  std::string out;
  for (const char* c : columns) out += fmt::format("{}{} = NULL", out.empty() ? "" : ", ", quoteId(c));
  return out;
}

}  // namespace

void CarryForward(session::Session& s) {
  auto& db = s.db();
  store::Transaction tx(db);
  // Sub-accounts first: they are chosen by their account's statement, which stays as it is.
  db.exec(fmt::format(R"(UPDATE "work"."hojokamoku" SET "期首繰越" = "残高合計", {}
                         WHERE "kamoku_CD" IN (SELECT "code" FROM "work"."kamoku" WHERE "FlgB" = 1))",
                      blanks({"予算", "前残高", "借方", "貸方", "残高", "残高合計", "差異", "比"})));
  db.exec(fmt::format(R"(UPDATE "work"."hojokamoku" SET {}
                         WHERE "kamoku_CD" IN (SELECT "code" FROM "work"."kamoku" WHERE "FlgB" = 2))",
                      blanks(concat({{"予算"}, kOpeningToRatio}))));
  // Every right-hand side reads the row as it was, so a column can be read and blanked at once.
  db.exec(fmt::format(R"(UPDATE "work"."kamoku" SET "期首繰越" = "残高合計", {} WHERE "FlgB" = 1)",
                      blanks({"前残高", "借方", "貸方", "残高", "残高合計", "差異", "比"})));
  db.exec(fmt::format(
      R"(UPDATE "work"."kamoku" SET "当初予算" = "残高合計", "予算" = "残高合計", "注記" = "注記２", {}
                         WHERE "FlgB" = 2)",
      blanks(concat({{"注記２"},
                     kRevisions,
                     {"次年度予算", "前年度予算", "予算増減額", "予算増減額２"},
                     kOpeningToRatio}))));
  db.exec(fmt::format(
      R"(UPDATE "work"."kamoku2" SET "前年度予算" = "予算", "当初予算" = "次年度予算",
                         "予算" = "次年度予算", "注記" = "注記２", {} WHERE "FlgB" = 2)",
      blanks(
          concat({{"注記２"}, kRevisions, {"次年度予算", "予算増減額", "予算増減額２"}, kOpeningToRatio}))));
  tx.commit();
}

std::string MsgPurgeBandFull(int division, std::int64_t vouchers) {
  const int first = division == 0 ? 990001 : division * 10000 + 1;
  return fmt::format(
      "経理区分{}の伝票が{}件あり、伝票番号の範囲（{}～{}"
      "）に収まりません。\r伝票の整理を中止しました。データは変更されていません。",
      division, vouchers, first, first + kVouchersPerDivision - 1);
}

std::string MsgPurgeBadDivision(std::int64_t lines) {
  return fmt::format(
      "経理区分が0～20でない仕訳が{}行あります。\r伝票の整理を中止しました。データは変更されていません。",
      lines);
}

bool PurgeVouchers(session::Session& s, Ask& ask, const Date& cutoff) {
  if (!session::RequireFullSession(s, ask)) return false;
  auto& db = s.db();
  auto& st = s.store();
  const bool perDivision = store::valueText(db.scalar(R"(SELECT "PM1" FROM "data"."Head" LIMIT 1)")) == "1";
  const std::string cut = cutoff.iso();
  constexpr const char* kRemaining = R"(("hizuke" IS NULL OR "hizuke" > ?1))";

  if (perDivision) {
    // Lines of no division 0..20 would be walked by no division and lost.
    auto bad = db.prepare(fmt::format(R"(SELECT count(*) FROM "data"."denpyou1"
                                         WHERE {} AND ("FlgT" IS NULL OR "FlgT" NOT BETWEEN 0 AND 20))",
                                      kRemaining));
    bad.bind(1, cut).step();
    if (bad.getInt(0) > 0) {
      ask.warn(MsgPurgeBadDivision(bad.getInt(0)));
      return false;
    }
    auto full = db.prepare(fmt::format(R"(SELECT "FlgT", count(*) FROM
                                            (SELECT DISTINCT "FlgT", "hizuke", "SNo" FROM "data"."denpyou1" WHERE {})
                                          GROUP BY "FlgT" HAVING count(*) > ?2 ORDER BY "FlgT" LIMIT 1)",
                                       kRemaining));
    full.bind(1, cut).bind(2, kVouchersPerDivision);
    if (full.step()) {
      ask.warn(MsgPurgeBandFull(static_cast<int>(full.getInt(0)), full.getInt(1)));
      return false;
    }
  }

  const store::TableDef& line = store::catalogue::dataTable("denpyou1");
  // A voucher is a run of lines with the same date and number in (hizuke, SNo, Sub_No) order.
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

  store::Transaction tx(db);
  auto purge = db.prepare(R"(DELETE FROM "data"."denpyou1" WHERE "hizuke" <= ?1)");
  purge.bind(1, cut).run();
  st.drop(Folder::Data, "W$$$");
  st.create(Folder::Data, line.renamed("W$$$"));
  db.exec(fmt::format(R"(INSERT INTO "data"."W$$$" ({0}) SELECT {2} FROM
                           (SELECT *, dense_rank() OVER ({1}) AS k,
                                      row_number() OVER (PARTITION BY {3}"hizuke", "SNo" ORDER BY "Sub_No") AS n
                            FROM "data"."denpyou1"))",
                      line.fieldList(), voucherOrder, selected, division));
  st.drop(Folder::Data, "denpyou1");
  st.rename(Folder::Data, "W$$$", "denpyou1");
  st.createIndexes(Folder::Data, line);
  tx.commit();
  return true;
}

}  // namespace y5::totals
