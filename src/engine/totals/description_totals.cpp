/*
 * Builds per-account, per-description totals from the grouped voucher lines and writes them to the
 * work table WTBL7. DescriptionTotals takes each account's flags from the loaded chart and derives
 * the opening, closing and change figures on the account's side. It then sorts the rows into the
 * table's key order, and WriteDescriptionTotals recreates the table and inserts them.
 */
#include "totals/description_totals.h"

#include <algorithm>
#include <tuple>

namespace y5::totals {

using store::FieldType;

const store::TableDef& Wtbl7Table() {
  // Held in a static, so every call returns the same definition. Its key (code, FlgC, tekiyoumei)
  // is the order DescriptionTotals sorts into.
  static const store::TableDef def{"WTBL7",
                                   {{"code", FieldType::Character, 5},
                                    {"FlgC", FieldType::Integer, 0},
                                    {"FlgH", FieldType::Integer, 0},
                                    {"tekiyoumei", FieldType::Character, 40},
                                    {"kin0", FieldType::Money, 0},
                                    {"kinL", FieldType::Money, 0},
                                    {"kinR", FieldType::Money, 0},
                                    {"kin1", FieldType::Money, 0},
                                    {"kin2", FieldType::Money, 0},
                                    {"Cnt", FieldType::Integer, 0}},
                                   {"code", "FlgC", "tekiyoumei"},
                                   {}};
  return def;
}

std::vector<DescriptionRow> DescriptionTotals(const std::vector<ChartRow>& accounts,
                                              const VoucherLineTotals& lines) {
  std::vector<DescriptionRow> rows;
  for (const auto& [key, sums] : lines.byDescription) {
    // The key packs a code id and a description id, and each is resolved through its own text
    // table.
    const std::string& code = lines.codes.text(VoucherLineTotals::first(key));
    const ChartRow* account = FindAccount(accounts, code);
    if (!account) continue;
    DescriptionRow& r = rows.emplace_back();
    r.code = code;
    r.flgC = account->flgC;
    r.flgH = account->flgH;
    r.key = lines.descriptions.text(VoucherLineTotals::second(key));
    r.count = sums.count;
    r.kinL = sums.debitIn;
    r.kinR = sums.creditIn;
    // Lines dated before the period go into kin0, with the flag set for the side opposite the
    // account's FlgC.
    AddSum(r.kin0, sums.debitBefore, Is(r.flgC, "1"));
    AddSum(r.kin0, sums.creditBefore, Is(r.flgC, "0"));
    // Example with FlgC 0: kin0 100, kinL 30 and kinR 10 give kin1 120 and kin2 20; with FlgC 1
    // the two sides swap. Any other FlgC leaves kin1 at its default.
    if (Is(r.flgC, "0")) r.kin1 = r.kin0 + r.kinL - r.kinR;
    if (Is(r.flgC, "1")) r.kin1 = r.kin0 + r.kinR - r.kinL;
    r.kin2 = r.kin1 - r.kin0;
    // Blanks in these four columns become zero before the row is stored.
    for (Money* m : {&r.kin0, &r.kinL, &r.kinR, &r.kin1}) *m = m->orZero();
  }
  std::sort(rows.begin(), rows.end(), [](const DescriptionRow& a, const DescriptionRow& b) {
    return std::tie(a.code, a.flgC, a.key) < std::tie(b.code, b.flgC, b.key);
  });
  return rows;
}

void WriteDescriptionTotals(store::Store& store, const std::vector<DescriptionRow>& rows) {
  // The table is dropped and recreated on every call, so rows from an earlier run never remain.
  store.drop(store::Folder::Work, "WTBL7");
  store.create(store::Folder::Work, Wtbl7Table());
  auto st = store.db().prepare(
      R"(INSERT INTO "work"."WTBL7" ("code", "FlgC", "FlgH", "tekiyoumei", "kin0", "kinL", "kinR", "kin1", "kin2", "Cnt")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))");
  for (const DescriptionRow& r : rows) {
    st.reset();
    st.bind(1, r.code).bind(2, store::flagValue(r.flgC)).bind(3, store::flagValue(r.flgH)).bind(4, r.key);
    st.bind(5, r.kin0).bind(6, r.kinL).bind(7, r.kinR).bind(8, r.kin1).bind(9, r.kin2).bind(10, r.count);
    st.run();
  }
}

}  // namespace y5::totals
