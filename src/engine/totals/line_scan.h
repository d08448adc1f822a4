#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/money.h"
#include "store/sqlite.h"
#include "totals/line_selection.h"

namespace y5::totals {

// Open addressing over one flat table of entry numbers, entries numbered 0, 1, … as they are
// added: the scan of a million lines looks several keys up per line, and a flat table keeps those
// lookups in the cache.
class SlotTable {
 public:
  // The slot of `hash`: the one whose entry `same(entry)` accepts, or the free slot (0) for it.
  template <class Same>
  std::uint32_t& slot(std::uint64_t hash, Same same) {
    for (std::size_t i = home(hash, slots_.size());; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == 0 || same(slots_[i] - 1)) return slots_[i];
    }
  }
  // Room for one entry more than `entries`; `hashOf(entry)` gives the hash of an entry already in.
  template <class HashOf>
  void makeRoom(std::size_t entries, HashOf hashOf) {
    if ((entries + 1) * 2 <= slots_.size()) return;
    std::vector<std::uint32_t> slots(std::max<std::size_t>(1024, slots_.size() * 2));
    for (std::uint32_t e = 0; e < entries; ++e) {
      std::size_t i = home(hashOf(e), slots.size());
      while (slots[i] != 0) i = (i + 1) & (slots.size() - 1);
      slots[i] = e + 1;
    }
    slots_.swap(slots);
  }

 private:
  static std::size_t home(std::uint64_t hash, std::size_t slots);
  std::vector<std::uint32_t> slots_;  // entry + 1; 0 marks a free slot
};

// Numbers 64-bit keys in the order first met.
class KeyIndex {
 public:
  // The key's number; `added` tells that it was new.
  std::uint32_t find(std::uint64_t key, bool& added);

 private:
  SlotTable table_;
  std::vector<std::uint64_t> keys_;
};

// Texts numbered in the order first met, so that the scan keys its sums by small numbers.
class Interner {
 public:
  int id(std::string_view text);
  const std::string& text(int id) const { return texts_[static_cast<std::size_t>(id)]; }
  int size() const { return static_cast<int>(texts_.size()); }

 private:
  SlotTable table_;
  std::vector<std::string> texts_;
  std::vector<std::uint64_t> hashes_;
};

// Adds a sum that lines made; a blank sum means no line added to it, and leaves `to` as it is.
inline void AddSum(Money& to, Money sum, bool negate = false) {
  if (!sum.isBlank()) to += negate ? -sum : sum;
}

// Sums of one account side. Each sum stays blank until a line adds to it: adding a line with a
// blank amount still turns the column into 0, as adding to a field did.
struct SideSums {
  Money debitIn, debitBefore, creditIn, creditBefore;
};

// Sums of the lines that name one account with one description key; split by date alone.
struct DescriptionSums {
  std::int64_t count = 0;
  Money debitIn, creditIn, debitBefore, creditBefore;
};

// Sums of the lines with the same debit and credit code, the same "compound" state and the same
// timing: the fund translation books each such group as one line.
struct PairSums {
  int debitCode = 0, creditCode = 0;  // ids in `codes`
  bool compound = false;
  bool inPeriod = false;
  Money debit, credit;
};

// Everything the totals need from the voucher lines, read in one scan of the work denpyou1.
struct VoucherLineTotals {
  Interner codes;         // account codes ("" included)
  Interner subCodes;      // sub-account codes
  Interner descriptions;  // description keys
  // key(code id, sub-code id) and its sums
  std::vector<std::pair<std::uint64_t, SideSums>> bySide;
  // key(code id, description id) and its sums
  std::vector<std::pair<std::uint64_t, DescriptionSums>> byDescription;
  std::vector<PairSums> pairs;

  static std::uint64_t key(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
  }
  static int first(std::uint64_t key) { return static_cast<int>(key >> 32); }
  static int second(std::uint64_t key) { return static_cast<int>(key & 0xffffffffu); }
};

// The description key of a line: `tekiyou1` cut before its first "／", then to its first 40 CP932
// bytes without splitting a character; "その他" when nothing is left.
std::string DescriptionKey(std::string_view tekiyou1);

// Sums selected lines one at a time: the one rule by which a line counts towards the totals, for
// the scan of the work folder's lines and for the scan of every division's lines at once.
class LineTotaller {
 public:
  explicit LineTotaller(const LineSelection& selection) : selection_(selection) {}
  // Where a line counts; an Ignored line is not added.
  LineTiming timing(std::string_view hizuke, const Flag& flgU, const Flag& flgV) const {
    return selection_.timing(hizuke, flgU, flgV);
  }
  // Adds a line whose timing is not Ignored; the amounts are read as entered amounts.
  void add(LineTiming timing, std::string_view hizuke, std::string_view lcode, std::string_view rcode,
           std::string_view lhcode, std::string_view rhcode, Money lkingaku, Money rkingaku,
           std::string_view tekiyou1);
  VoucherLineTotals& totals() { return t_; }

 private:
  const LineSelection& selection_;
  VoucherLineTotals t_;
  // Descriptions repeat: each distinct text is cut to its key once.
  Interner rawDescriptions_;
  std::vector<int> keyOfRaw_;
  KeyIndex sides_, descriptions_, pairs_;
};

// Selects and sums the work folder's voucher lines: one ordered scan, each line read once.
VoucherLineTotals ScanVoucherLines(store::Database& db, const LineSelection& selection);

}  // namespace y5::totals
