/*
 * Sums the selected voucher lines of the work denpyou1 in one pass. Account codes, sub-codes and
 * description keys are interned to small numbers in the order first met. Per-side, per-description
 * and per-pair sums each live in a vector found through its own KeyIndex. A new key gets the next
 * number and appends exactly one element, so key numbers and vector positions stay equal.
 * ScanVoucherLines asks the LineTotaller for each line's timing, stops on an amount beyond entry
 * range, and adds the rest.
 */
#include "totals/line_scan.h"

#include <fmt/format.h>

#include <bit>
#include <functional>

#include "text/cp932.h"

namespace y5::totals {

// Fibonacci hashing: the top bits of the product depend on every bit of the hash.
std::size_t SlotTable::home(std::uint64_t hash, std::size_t slots) {
  // Slot counts are powers of two (1024, then doubling), so countr_zero gives log2 of the count;
  // with 1024 slots the shift is 54, keeping the top 10 bits, which index 0..1023.
  return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(slots)));
}

// makeRoom runs before the lookup so at least half the slots stay free and the probe in slot
// always ends. Here the key serves as its own hash. Slots hold number + 1: the first key makes
// keys_ one long, stores 1 and returns 0.
std::uint32_t KeyIndex::find(std::uint64_t key, bool& added) {
  table_.makeRoom(keys_.size(), [&](std::uint32_t e) { return keys_[e]; });
  std::uint32_t& slot = table_.slot(key, [&](std::uint32_t e) { return keys_[e] == key; });
  added = slot == 0;
  if (added) {
    keys_.push_back(key);
    slot = static_cast<std::uint32_t>(keys_.size());
  }
  return slot - 1;
}

// Each text's hash is kept beside it, so growing the table rehashes without hashing the texts
// again. The match tests the hash before the text, and two texts with equal hashes still get
// separate numbers.
int Interner::id(std::string_view text) {
  table_.makeRoom(texts_.size(), [&](std::uint32_t e) { return hashes_[e]; });
  const std::uint64_t hash = std::hash<std::string_view>{}(text);
  std::uint32_t& slot =
      table_.slot(hash, [&](std::uint32_t e) { return hashes_[e] == hash && texts_[e] == text; });
  if (slot == 0) {
    texts_.emplace_back(text);
    hashes_.push_back(hash);
    slot = static_cast<std::uint32_t>(texts_.size());
  }
  return static_cast<int>(slot - 1);
}

// With no "／" find gives npos and substr keeps the whole text. An empty text, or one starting with
// "／", leaves an empty head.
std::string DescriptionKey(std::string_view tekiyou1) {
  static constexpr std::string_view kSlash = "／";
  static constexpr std::size_t kKeyBytes = 40;
  std::string_view head = tekiyou1.substr(0, tekiyou1.find(kSlash));
  std::string key = text::cutToBytes(head, kKeyBytes);
  return key.empty() ? "その他" : key;
}

namespace {

// Sums kept in a vector, found through a KeyIndex.
template <class Sums>
Sums& sumsOf(KeyIndex& index, std::vector<std::pair<std::uint64_t, Sums>>& sums, std::uint64_t key) {
  // Only holds when one KeyIndex serves one vector: a new key's number equals sums.size(), so
  // emplace_back puts its sums at index i.
  bool added = false;
  const std::uint32_t i = index.find(key, added);
  if (added) sums.emplace_back(key, Sums{});
  return sums[i].second;
}

}  // namespace

void LineTotaller::add(LineTiming timing, std::string_view hizuke, std::string_view lcode, std::string_view rcode,
                       std::string_view lhcode, std::string_view rhcode, Money lkingaku, Money rkingaku,
                       std::string_view tekiyou1) {
  VoucherLineTotals& t = t_;
  const bool inPeriod = timing == LineTiming::InPeriod;
  const bool datedInPeriod = selection_.datedInPeriod(hizuke);

  const int debit = t.codes.id(lcode);
  const int credit = t.codes.id(rcode);
  const int debitSub = t.subCodes.id(lhcode);
  const int creditSub = t.subCodes.id(rhcode);
  const int raw = rawDescriptions_.id(tekiyou1);
  // A text met for the first time gets the id equal to keyOfRaw_'s size, so its key is cut once
  // and stored at exactly that position.
  if (raw == static_cast<int>(keyOfRaw_.size())) {
    keyOfRaw_.push_back(t.descriptions.id(DescriptionKey(rawDescriptions_.text(raw))));
  }
  const int description = keyOfRaw_[static_cast<std::size_t>(raw)];

  // Side sums follow the line's timing. The description sums below follow the date alone, so with
  // "整理伝票のみ" an in-period ordinary line counts as before the period here but as in the period
  // there.
  SideSums& ls = sumsOf(sides_, t.bySide, VoucherLineTotals::key(debit, debitSub));
  (inPeriod ? ls.debitIn : ls.debitBefore) += lkingaku;
  SideSums& rs = sumsOf(sides_, t.bySide, VoucherLineTotals::key(credit, creditSub));
  (inPeriod ? rs.creditIn : rs.creditBefore) += rkingaku;

  DescriptionSums& ld = sumsOf(descriptions_, t.byDescription, VoucherLineTotals::key(debit, description));
  // A line naming the same code on both sides hits one entry twice, so its count rises by 2.
  ++ld.count;
  (datedInPeriod ? ld.debitIn : ld.debitBefore) += lkingaku;
  DescriptionSums& rd = sumsOf(descriptions_, t.byDescription, VoucherLineTotals::key(credit, description));
  ++rd.count;
  (datedInPeriod ? rd.creditIn : rd.creditBefore) += rkingaku;

  // A blank amount reads as 0 here, as the amounts of a line were compared.
  const bool compound = lkingaku.units() != rkingaku.units();
  // Bits 2..33 carry the credit id, bit 1 compound, bit 0 in-period. Debit 3, credit 5, compound,
  // in period gives (3<<34)|20|2|1 = 51539607575.
  const std::uint64_t pairKey = (static_cast<std::uint64_t>(debit) << 34) |
                                (static_cast<std::uint64_t>(credit) << 2) | (compound ? 2u : 0u) |
                                (inPeriod ? 1u : 0u);
  bool added = false;
  const std::uint32_t p = pairs_.find(pairKey, added);
  // As in sumsOf, a new pair's number p is the index of the element just appended.
  if (added) t.pairs.push_back({debit, credit, compound, inPeriod, Money(), Money()});
  t.pairs[p].debit += lkingaku;
  t.pairs[p].credit += rkingaku;
}

VoucherLineTotals ScanVoucherLines(store::Database& db, const LineSelection& selection) {
  LineTotaller lines(selection);
  // Table order, no index: the whole table is read anyway, and the selection is cheaper in C++
  // than a date range through the index.
  auto st =
      db.prepare(R"(SELECT "hizuke", "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku", "Rkingaku", "tekiyou1",
                                 "FlgU", "FlgV", "SNo", "Sub_No" FROM "work"."denpyou1")");
  while (st.step()) {
    const std::string hizuke = st.getText(0);
    const LineTiming timing = lines.timing(hizuke, st.getFlag(8), st.getFlag(9));
    if (timing == LineTiming::Ignored) continue;
    // Amounts beyond what can be entered come only from a damaged file: named, never summed.
    const std::optional<Money> lEntered = st.getEnteredMoney(5), rEntered = st.getEnteredMoney(6);
    if (!lEntered || !rEntered) {
      // SNo and Sub_No name the damaged line, and nothing is returned for the scan.
      throw store::VoucherAmountOutOfRange(st.getInt(10), st.getInt(11));
    }
    lines.add(timing, hizuke, st.getText(1), st.getText(2), st.getText(3), st.getText(4), *lEntered, *rEntered,
              st.getText(7));
  }
  // totals() returns a reference into the local totaller, so the move takes its vectors without
  // copying.
  return std::move(lines.totals());
}

}  // namespace y5::totals
