/*
 * Splits amounts among divisions by an activity account's whole-percent ratios and builds one
 * division's working voucher lines. LoadAllocationRatios reads every activity account's ratios
 * into a map by code. ChooseCommonLineRatios picks the debit or the credit account's ratios for a
 * common line, and AllocationShares turns them into whole-yen shares. BuildDivisionVouchers
 * empties the work voucher table and runs these steps over every common line inside one
 * transaction.
 */
#include "session/allocation.h"

#include <fmt/format.h>

#include "session/work_copy.h"

namespace y5::session {

using store::Folder;

// Example: x = 100 yen with ratios 33, 33, 33 gives 33 each, summing to 99. Only a strictly larger
// ratio moves `largest`, so the leftover 1 yen goes to division 1, giving 34, 33, 33.
Shares AllocationShares(Money x, const Ratios& ratios) {
  Shares share;
  share.fill(Money::zero());
  Money sum = Money::zero();
  int largestRatio = 0;
  int largest = 0;
  for (int k = 1; k <= kMaxDivision; ++k) {
    const auto i = static_cast<std::size_t>(k);
    share[i] = x.mulDiv(ratios[i], 100).truncatedToYen();
    sum += share[i];
    if (ratios[i] > largestRatio) {
      largestRatio = ratios[i];
      largest = k;
    }
  }
  // largest stays 0 when no ratio is above 0, and index 0 is unused, so in that case no remainder
  // is placed anywhere.
  if (largest != 0) share[static_cast<std::size_t>(largest)] += x - sum;
  return share;
}

std::map<std::string, Ratios> LoadAllocationRatios(Session& s) {
  std::string cols;
  // Column k of the query holds ratio k because column 0 is the code; for example, k = 3 adds
  // "A03".
  for (int k = 1; k <= kMaxDivision; ++k) cols += fmt::format(", \"A{:02}\"", k);
  auto st = s.db().prepare(fmt::format(R"(SELECT "code"{} FROM "data"."kamoku" WHERE "FlgB" = 2)", cols));
  std::map<std::string, Ratios> out;
  while (st.step()) {
    Ratios r{};
    for (int k = 1; k <= kMaxDivision; ++k) r[static_cast<std::size_t>(k)] = static_cast<int>(st.getInt(k));
    // emplace keeps the first row when two rows share a code.
    out.emplace(st.getText(0), r);
  }
  return out;
}

namespace {

bool carriesRatios(const Ratios& r) {
  for (int k = 1; k <= kMaxDivision; ++k) {
    if (r[static_cast<std::size_t>(k)] > 0) return true;
  }
  return false;
}

}  // namespace

Shares CommonLineRatios::shares(Money debitAmount, Money creditAmount) const {
  return AllocationShares(byDebit ? debitAmount : creditAmount, *ratios);
}

// The returned pointer points into `ratios`, so the map must outlive the result. The debit account
// wins when both accounts carry ratios.
CommonLineRatios ChooseCommonLineRatios(const std::map<std::string, Ratios>& ratios, const std::string& lcode,
                                        const std::string& rcode) {
  const auto debit = ratios.find(lcode);
  const auto credit = ratios.find(rcode);
  CommonLineRatios out;
  if (debit != ratios.end() && carriesRatios(debit->second)) {
    out.ratios = &debit->second;
    out.byDebit = true;
  } else if (credit != ratios.end() && carriesRatios(credit->second)) {
    out.ratios = &credit->second;
  } else {
    out.listed = debit != ratios.end() || credit != ratios.end();
  }
  return out;
}

void BuildDivisionVouchers(Session& s) {
  auto& db = s.db();
  const store::TableDef& line = store::catalogue::voucherLines();
  const std::string fields = line.fieldList();
  const int d = s.currentDivision;
  store::Transaction tx(db);
  db.exec(R"(DELETE FROM "work"."denpyou1")");
  // Both voucher work copies are forgotten inside the same transaction, since they describe the
  // lines being replaced.
  ForgetWorkCopy(s, kVoucherCopy);
  ForgetWorkCopy(s, kConsolidatedVoucherCopy);

  // Every line but the common ones is copied as it stands, in one statement.
  const std::string copy =
      fmt::format(R"(INSERT INTO "work"."denpyou1" ({0}) SELECT {0} FROM "data"."denpyou1")", fields);
  if (d == 0) {
    std::string tagged = fields;
    // The quoted "FlgT" is 6 characters with its quotes. It becomes the literal 0 in the SELECT
    // list only, so every copied line lands tagged 0. The field list must contain it.
    tagged.replace(tagged.find(R"("FlgT")"), 6, "0");
    // The filter keeps every division's own lines and drops common lines whose amounts are both
    // zero or NULL, matching the division path below.
    db.exec(
        fmt::format(R"(INSERT INTO "work"."denpyou1" ({}) SELECT {} FROM "data"."denpyou1")", fields,
                    tagged) +
        R"( WHERE coalesce("FlgT", 0) <> 0 OR coalesce("Lkingaku", 0) <> 0 OR coalesce("Rkingaku", 0) <> 0)");
    tx.commit();
    return;
  }
  auto own = db.prepare(copy + R"( WHERE "FlgT" = ?1)");
  own.bind(1, d).run();

  // Common lines get the division's share.
  const auto ratios = LoadAllocationRatios(s);
  auto common = db.prepare(fmt::format(R"(SELECT {} FROM "data"."denpyou1" WHERE "FlgT" = 0)", fields));
  // This builds one ? per field joined by commas. For 3 fields that is 2*3-1 = 5 characters,
  // "?,?,?", once the even positions are set.
  std::string marks(2 * line.fields.size() - 1, ',');
  for (std::size_t i = 0; i < marks.size(); i += 2) marks[i] = '?';
  auto insert = db.prepare(fmt::format(R"(INSERT INTO "work"."denpyou1" ({}) VALUES ({}))", fields, marks));
  const int kLcode = *line.fieldIndex("Lcode"), kRcode = *line.fieldIndex("Rcode");
  const int kLkingaku = *line.fieldIndex("Lkingaku"), kRkingaku = *line.fieldIndex("Rkingaku");
  const int kFlgT = *line.fieldIndex("FlgT"), kFields = static_cast<int>(line.fields.size());
  const auto di = static_cast<std::size_t>(d);
  while (common.step()) {
    const std::optional<Money> lEntered = common.getEnteredMoney(kLkingaku);
    const std::optional<Money> rEntered = common.getEnteredMoney(kRkingaku);
    // An amount outside the enterable range stops the whole build, naming the line by SNo and
    // Sub_No, before commit is reached.
    if (!lEntered || !rEntered) {
      throw store::VoucherAmountOutOfRange(common.getInt(*line.fieldIndex("SNo")), common.getInt(*line.fieldIndex("Sub_No")));
    }
    Money l = *lEntered;
    Money r = *rEntered;
    store::Value lv = common.value(kLkingaku), rv = common.value(kRkingaku);
    const CommonLineRatios by =
        ChooseCommonLineRatios(ratios, common.getText(kLcode), common.getText(kRcode));
    if (by.ratios) {
      // Both sides take the same share. For example, a debit of 1000 yen with ratio 40 for this
      // division gives 400 on each side, and the credit amount is ignored when the debit account's
      // ratios apply.
      l = r = by.shares(l, r)[di];
      lv = rv = store::moneyValue(l);
    } else if (by.listed) {
      continue;
    }
    // A line whose accounts are both unlisted also reaches here with its own amounts. It is
    // dropped only when both amounts are zero.
    if (l.isZero() && r.isZero()) continue;
    insert.reset();
    // Statement positions are 1-based. Only the amounts and FlgT differ from the source row.
    for (int i = 0; i < kFields; ++i) {
      if (i == kLkingaku) {
        insert.bind(i + 1, lv);
      } else if (i == kRkingaku) {
        insert.bind(i + 1, rv);
      } else if (i == kFlgT) {
        insert.bind(i + 1, d);
      } else {
        insert.bind(i + 1, common.value(i));
      }
    }
    insert.run();
  }
  tx.commit();
}

}  // namespace y5::session
