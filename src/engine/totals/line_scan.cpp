#include "totals/line_scan.h"

#include "text/cp932.h"

namespace y5::totals {

int Interner::id(std::string_view text) {
  auto it = ids_.find(text);
  if (it != ids_.end()) return it->second;
  const int id = size();
  texts_.emplace_back(text);
  ids_.emplace(texts_.back(), id);
  return id;
}

std::string DescriptionKey(std::string_view tekiyou1) {
  static constexpr std::string_view kSlash = "／";
  static constexpr std::size_t kKeyBytes = 40;
  std::string_view head = tekiyou1.substr(0, tekiyou1.find(kSlash));
  std::string key = text::cutToBytes(head, kKeyBytes);
  return key.empty() ? "その他" : key;
}

VoucherLineTotals ScanVoucherLines(store::Database& db, const LineSelection& selection) {
  VoucherLineTotals t;
  // Descriptions repeat: each distinct text is cut to its key once.
  Interner rawDescriptions;
  std::vector<int> keyOfRaw;
  std::unordered_map<std::uint64_t, std::size_t> pairIndex;

  // Table order, no index: the whole table is read anyway, and the selection is cheaper in C++
  // than a date range through the index.
  auto st =
      db.prepare(R"(SELECT "hizuke", "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku", "Rkingaku", "tekiyou1",
                                 "FlgU", "FlgV" FROM "work"."denpyou1")");
  while (st.step()) {
    const std::string hizuke = st.getText(0);
    const LineTiming timing = selection.timing(hizuke, st.getFlag(8), st.getFlag(9));
    if (timing == LineTiming::Ignored) continue;
    const bool inPeriod = timing == LineTiming::InPeriod;
    const bool datedInPeriod = selection.datedInPeriod(hizuke);

    const int debit = t.codes.id(st.getText(1));
    const int credit = t.codes.id(st.getText(2));
    const int debitSub = t.subCodes.id(st.getText(3));
    const int creditSub = t.subCodes.id(st.getText(4));
    const Money lkingaku = st.getMoney(5);
    const Money rkingaku = st.getMoney(6);
    const int raw = rawDescriptions.id(st.getText(7));
    if (raw == static_cast<int>(keyOfRaw.size())) {
      keyOfRaw.push_back(t.descriptions.id(DescriptionKey(rawDescriptions.text(raw))));
    }
    const int description = keyOfRaw[static_cast<std::size_t>(raw)];

    SideSums& ls = t.bySide[VoucherLineTotals::key(debit, debitSub)];
    (inPeriod ? ls.debitIn : ls.debitBefore) += lkingaku;
    SideSums& rs = t.bySide[VoucherLineTotals::key(credit, creditSub)];
    (inPeriod ? rs.creditIn : rs.creditBefore) += rkingaku;

    DescriptionSums& ld = t.byDescription[VoucherLineTotals::key(debit, description)];
    ++ld.count;
    (datedInPeriod ? ld.debitIn : ld.debitBefore) += lkingaku;
    DescriptionSums& rd = t.byDescription[VoucherLineTotals::key(credit, description)];
    ++rd.count;
    (datedInPeriod ? rd.creditIn : rd.creditBefore) += rkingaku;

    // A blank amount reads as 0 here, as the amounts of a line were compared.
    const bool compound = lkingaku.units() != rkingaku.units();
    const std::uint64_t pairKey = (static_cast<std::uint64_t>(debit) << 34) |
                                  (static_cast<std::uint64_t>(credit) << 2) | (compound ? 2u : 0u) |
                                  (inPeriod ? 1u : 0u);
    auto [it, added] = pairIndex.try_emplace(pairKey, t.pairs.size());
    if (added) t.pairs.push_back({debit, credit, compound, inPeriod, Money(), Money()});
    PairSums& p = t.pairs[it->second];
    p.debit += lkingaku;
    p.credit += rkingaku;
  }
  return t;
}

}  // namespace y5::totals
