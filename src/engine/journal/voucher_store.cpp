/*
 * Stores, numbers and reads journal vouchers, each a set of lines in the table named by kLines,
 * keyed by "SNo" and "Sub_No" and tagged with a division in "FlgT". VoucherStore answers list
 * navigation through listScalar and picks voucher numbers that no other division's lines hold. It
 * saves either a whole transfer voucher from a VoucherBuffer or the rows of a cash and deposit
 * book: it checks the input first, then writes inside one history::Change that is committed at the
 * end. load fills a VoucherBuffer back from the lines and the chart names, and builds a notice
 * about other divisions and overlong vouchers. VoucherLineWriter writes whole lines in the
 * catalogue's field order, either plainly or as an upsert.
 */
#include "journal/voucher_store.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <map>

#include "history/history.h"
#include "journal/messages.h"
#include "master/pickers.h"
#include "store/catalogue.h"
#include "store/sqlite.h"
#include "text/strings.h"

namespace y5::journal {

using store::Statement;

namespace {

// The quoted table name spliced into every statement here, so every voucher-line query reads the
// same table.
constexpr const char* kLines = R"("data"."denpyou1")";

// Accepts only a string that is a whole decimal int from start to end. For example "12" gives 12,
// while "12a", " 12", "" and values outside int give nullopt; from_chars also accepts a leading
// minus.
std::optional<int> parseInt(const std::string& t) {
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

// What a chart look-up yields for one account code; found stays false when the code is empty or
// has no row, and then both flags stay unset.
struct ChartFacts {
  bool found = false;
  Flag flgD;
  Flag a00;
};

}  // namespace

// ---- tax labels -------------------------------------------------------------------------------

TaxLabels::TaxLabels(session::Session& s) : s_(s) {
  // Only the tax IDs present in the data table are kept, so label() can refuse a category that the
  // session's label list covers but the data does not.
  auto st = s.db().prepare(R"(SELECT "zeiID" FROM "data"."syohizei" WHERE "zeiID" IS NOT NULL)");
  while (st.step()) known_.insert(st.getInt(0));
}

// A label is given only when the category is set, is among the known IDs and indexes inside
// s_.taxLabels. Any other case gives an empty string; for example, category 7 with five labels
// gives "".
std::string TaxLabels::label(const Flag& category) const {
  if (!category || !known_.count(*category)) return {};
  if (*category < 0 || *category >= static_cast<std::int64_t>(s_.taxLabels.size())) return {};
  return s_.taxLabels[static_cast<std::size_t>(*category)];
}

// ---- helpers ----------------------------------------------------------------------------------

std::optional<Date> DateFromFields(const std::string& year, const std::string& month,
                                   const std::string& day) {
  // Each part must parse whole; whether the three numbers form a real day is left to
  // Date::fromYmd.
  auto y = parseInt(year), m = parseInt(month), d = parseInt(day);
  if (!y || !m || !d) return std::nullopt;
  return Date::fromYmd(*y, *m, *d);
}

// Division 0 always gives the common division's message text and is never looked up. Another code
// gives its stored name with spaces stripped, or an empty string when no row has that code.
std::string DivisionName(session::Session& s, int division) {
  if (division == 0) return msg::kCommonDivision;
  auto st = s.db().prepare(R"(SELECT "Bumonmei" FROM "data"."BUMON" WHERE "code" = ?1)");
  st.bind(1, division);
  return st.step() ? text::StripSpaces(st.getText(0)) : std::string();
}

// Gives an empty string when the counter account may be used, otherwise the refusal text. The
// checks run in order, so a code missing from the chart is reported before one that is not a
// posting account, and the division-0 check runs only on a code that passes both.
std::string CashBookCounterRefusal(session::Session& s, const std::string& code, int division) {
  auto st = s.db().prepare(R"(SELECT "FlgA", "FlgB", "FlgH", "A00" FROM "data"."kamoku" WHERE "code" = ?1)");
  st.bind(1, code);
  if (!st.step()) return fmt::format("【{}】{}", code, msg::kCodeNotInChart);
  if (!master::PostingAccount(st.getFlag(0), st.getFlag(1), st.getFlag(2)))
    return fmt::format("【{}】{}", code, msg::kCodeNotPosting);
  // A common (division 0) book needs a counter account whose A00 flag is "100"; other divisions
  // skip this check.
  if (division == 0 && !flagIs(st.getFlag(3), "100")) return msg::kBookNotAllocation;
  return {};
}

namespace {

// A division as a notice names it: its name, or its code when it has none.
std::string DivisionNameOrCode(session::Session& s, int division) {
  // Falls back to the code because DivisionName returns empty for an unknown division; an unknown
  // 12 is shown as 部門12.
  std::string name = DivisionName(s, division);
  return name.empty() ? fmt::format("部門{}", division) : name;
}

}  // namespace

// ---- the voucher list -------------------------------------------------------------------------

VoucherStore::VoucherStore(session::Session& s) : s_(s) {}

// Builds one aggregate query over the lines. ?1 is always bound, so outside per-division mode the
// filter "?1 IS NOT NULL" is true for any int division and only keeps the parameter in use. ?2
// exists only when the extra condition names it. A missing row or a NULL aggregate, as on an empty
// table, gives nullopt.
std::optional<int> VoucherStore::listScalar(const char* aggregate, const char* extra, int division,
                                            std::optional<int> number) {
  std::string where = perDivision() ? R"("FlgT" = ?1)" : "?1 IS NOT NULL";
  if (extra) where += std::string(" AND ") + extra;
  auto st = s_.db().prepare(fmt::format("SELECT {} FROM {} WHERE {}", aggregate, kLines, where));
  st.bind(1, division);
  if (number) st.bind(2, *number);
  if (!st.step() || st.isNull(0)) return std::nullopt;
  return static_cast<int>(st.getInt(0));
}

std::optional<int> VoucherStore::highest(int division) {
  return listScalar(R"(MAX("SNo"))", nullptr, division, std::nullopt);
}
std::optional<int> VoucherStore::lowest(int division) {
  return listScalar(R"(MIN("SNo"))", nullptr, division, std::nullopt);
}
// before and after search strictly below or above the number, limited to the division in
// per-division mode; nullopt means there is no such voucher.
std::optional<int> VoucherStore::before(int division, int number) {
  return listScalar(R"(MAX("SNo"))", R"("SNo" < ?2)", division, number);
}
std::optional<int> VoucherStore::after(int division, int number) {
  return listScalar(R"(MIN("SNo"))", R"("SNo" > ?2)", division, number);
}
// True when some line has the number, counting only the given division's lines in per-division
// mode.
bool VoucherStore::listed(int division, int number) {
  return listScalar(R"(MIN("SNo"))", R"("SNo" = ?2)", division, number).has_value();
}
// Counts vouchers, not lines: several lines sharing one SNo count once.
int VoucherStore::count(int division) {
  return listScalar(R"(COUNT(DISTINCT "SNo"))", nullptr, division, std::nullopt).value_or(0);
}

// ---- numbering --------------------------------------------------------------------------------

int VoucherStore::shownNumber(int division) {
  // Outside per-division mode this is just one above the highest number. In per-division mode a
  // result below kDivisionBlock is moved into the division's own range: with no vouchers yet,
  // division 3 gets 3 * kDivisionBlock + 1 and division 0 gets kCommonBase + 1. Once highest + 1
  // reaches kDivisionBlock it is kept as it is.
  int n = highest(division).value_or(0) + 1;
  if (perDivision() && n < kDivisionBlock) n += division == 0 ? kCommonBase : division * kDivisionBlock;
  return n;
}

// The number shown on screen is used only when the division has no voucher yet. Otherwise the save
// takes highest + 1, which differs from what was shown if another voucher was stored meanwhile.
int VoucherStore::saveNumber(int division, int shown) {
  auto h = highest(division);
  return h ? *h + 1 : shown;
}

// Works like saveNumber, but with no shown number to fall back on, it derives the first number
// through shownNumber.
int VoucherStore::copyNumber(int division) {
  auto h = highest(division);
  return h ? *h + 1 : shownNumber(division);
}

// In mode 0 this ignores the division and takes one above the highest number of all lines. In
// per-division mode an empty division starts at its block's first number, and any division below 1
// starts at kCommonBase + 1.
int VoucherStore::cashBookNumber(int division) {
  int n = 0;
  if (!perDivision()) {
    auto st = s_.db().prepare(fmt::format(R"(SELECT MAX("SNo") FROM {})", kLines));
    n = st.step() && !st.isNull(0) ? static_cast<int>(st.getInt(0)) + 1 : 1;
  } else {
    auto st = s_.db().prepare(fmt::format(R"(SELECT MAX("SNo") FROM {} WHERE "FlgT" = ?1)", kLines));
    st.bind(1, division);
    if (st.step() && !st.isNull(0)) {
      n = static_cast<int>(st.getInt(0)) + 1;
    } else {
      n = division < 1 ? kCommonBase + 1 : division * kDivisionBlock + 1;
    }
  }
  // Old numbers of mode 0 can make a division's next number one another division already uses.
  return freeNumberFrom(n);
}

// Sub_No is counted over the number's lines of every division, so an added line never reuses a
// line number another division holds under the same SNo; an unused number gives 1.
int VoucherStore::addedLineNumber(int number) {
  auto st = s_.db().prepare(fmt::format(R"(SELECT MAX("Sub_No") FROM {} WHERE "SNo" = ?1)", kLines));
  st.bind(1, number);
  return st.step() && !st.isNull(0) ? static_cast<int>(st.getInt(0)) + 1 : 1;
}

// True when any line of any division has this number.
bool VoucherStore::held(int number) {
  auto st = s_.db().prepare(fmt::format(R"(SELECT 1 FROM {} WHERE "SNo" = ?1 LIMIT 1)", kLines));
  st.bind(1, number);
  return st.step();
}

// Walks the held numbers from n upwards in order and stops at the first gap. With 10, 11 and 13
// held, n = 10 gives 12; an unheld n is returned unchanged.
int VoucherStore::freeNumberFrom(int n) {
  auto st = s_.db().prepare(
      fmt::format(R"(SELECT DISTINCT "SNo" FROM {} WHERE "SNo" >= ?1 ORDER BY "SNo")", kLines));
  st.bind(1, n);
  while (st.step() && st.getInt(0) == n) ++n;
  return n;
}

// Returns count numbers above n, in ascending order, that no line holds and that are not in
// reserved. With 6 and 8 held, reserved {7}, n = 5 and count 2, the walk skips 6, 7 and 8 and
// returns 9 and 10.
std::vector<int> VoucherStore::freeNumbersAfter(int n, std::size_t count, const std::set<int>& reserved) {
  std::vector<int> out;
  out.reserve(count);
  // One ordered walk over the numbers held above n instead of a look-up per number.
  auto st = s_.db().prepare(
      fmt::format(R"(SELECT DISTINCT "SNo" FROM {} WHERE "SNo" > ?1 ORDER BY "SNo")", kLines));
  st.bind(1, n);
  bool more = st.step();
  while (out.size() < count) {
    ++n;
    while (more && st.getInt(0) < n) more = st.step();
    if ((more && st.getInt(0) == n) || reserved.count(n)) continue;
    out.push_back(n);
  }
  return out;
}

// ---- the transfer voucher ---------------------------------------------------------------------

std::optional<int> VoucherStore::saveTransfer(const TransferSave& in, VoucherBuffer& slots, Ask& ask) {
  // A stored voucher longer than the buffer would lose its lines beyond it on being replaced.
  if (!in.newMode) {
    // In correction mode the count covers only the stored division's lines when storedDivision is
    // set (IS also matches NULL); otherwise it covers every line under the number.
    auto st = s_.db().prepare(
        in.storedDivision
            ? fmt::format(R"(SELECT COUNT(*) FROM {} WHERE "SNo" = ?1 AND "FlgT" IS ?2)", kLines)
            : fmt::format(R"(SELECT COUNT(*) FROM {} WHERE "SNo" = ?1)", kLines));
    st.bind(1, in.number);
    if (in.storedDivision) st.bind(2, *in.storedDivision);
    if (st.step() && st.getInt(0) > kVoucherLines) {
      ask.warn(msg::kTooManyLinesSave);
      return std::nullopt;
    }
  }
  // 1. The date.
  auto date = DateFromFields(in.year, in.month, in.day);
  if (!date) {
    ask.error(std::string(msg::kErrorPrefix) + msg::kNoSuchDay);
    return std::nullopt;
  }
  // The fiscal start may be unknown, and then no lower bound is checked.
  const std::optional<Date> start = fiscalStart();
  if (start && *date < *start) {
    ask.warn(msg::kBeforeFiscalStart);
    return std::nullopt;
  }

  // 2. Sub-accounts against the data chart.
  auto look = s_.db().prepare(R"(SELECT "FlgD", "A00" FROM "data"."kamoku" WHERE "code" = ?1)");
  // One prepared look-up is reset and rebound for each code rather than prepared per side; an
  // empty code skips the query.
  auto facts = [&](const std::string& code) {
    ChartFacts f;
    if (code.empty()) return f;
    look.reset();
    look.bind(1, code);
    if (look.step()) f = {true, look.getFlag(0), look.getFlag(1)};
    return f;
  };
  std::string missingSub;
  const std::string divisionText = std::to_string(in.division);
  // Sub-account fields are cleared on sides whose account lacks FlgD "1", and the last side that
  // needs a sub-account but has none is remembered. The loop also stamps the division on every
  // slot, so the buffer is changed even when a later check refuses the save.
  for (VoucherSlot& slot : slots) {
    for (Side* side : {&slot.debit, &slot.credit}) {
      ChartFacts f = facts(side->code);
      if (!f.found) continue;
      if (!flagIs(f.flgD, "1")) {
        side->subCode.clear();
        side->subName.clear();
      } else if (side->subCode.empty()) {
        missingSub = side->code;
      }
    }
    slot.divisionCode = divisionText;
  }
  // 3.
  if (!missingSub.empty()) {
    ask.warn(std::string(msg::kNoSubAccountBefore) + missingSub + msg::kNoSubAccountAfter);
    return std::nullopt;
  }
  // 4. A code exactly where an amount is.
  for (const VoucherSlot& slot : slots) {
    for (const Side* side : {&slot.debit, &slot.credit}) {
      // A side is incomplete when exactly one of code and amount is given; a side with neither is
      // an unused half of a slot.
      if (side->code.empty() != side->amount.isBlank()) {
        ask.error(msg::kIncompleteVoucher);
        return std::nullopt;
      }
    }
  }
  // 5. Common vouchers: allocation accounts and simple lines only.
  if (in.division == 0) {
    // Each slot with both codes needs at least one side whose account has A00 "100"; the notice
    // names the slot by its 1-based position.
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const VoucherSlot& slot = slots[k];
      if (slot.debit.code.empty() || slot.credit.code.empty()) continue;
      if (!flagIs(facts(slot.debit.code).a00, "100") && !flagIs(facts(slot.credit.code).a00, "100")) {
        ask.warn(fmt::format("{}{}{}", msg::kNotAllocationBefore, k + 1, msg::kNotAllocationAfter));
        return std::nullopt;
      }
    }
    // Every slot of a common voucher must balance on its own, blank slots included, so a compound
    // line is refused even when the totals agree.
    for (std::size_t k = 0; k < slots.size(); ++k) {
      if (slots[k].debit.amount != slots[k].credit.amount) {
        ask.warn(fmt::format("{}{}{}", msg::kNotAllocationBefore, k + 1, msg::kCompoundCommonAfter));
        return std::nullopt;
      }
    }
  }
  // 6. Debit and credit totals agree.
  Money debit = Money::zero(), credit = Money::zero();
  for (const VoucherSlot& slot : slots) {
    debit += slot.debit.amount;
    credit += slot.credit.amount;
  }
  // A mismatch of the totals over all slots is reported the same way as an incomplete side.
  if (debit != credit) {
    ask.error(msg::kIncompleteVoucher);
    return std::nullopt;
  }

  // 7.–8. Number and write, in one transaction.
  int number = in.number;
  try {
    // The Change's act follows the mode. Any exception from here up to commit is reported as a
    // write error, and the save returns nullopt before the slots get a number.
    history::Change change(s_, in.newMode ? history::Act::Entry : history::Act::Correction);
    // Each line's 入力日, given with the line: today's for a new line, the one it had for a line
    // written again under its own key (what the history's trigger would otherwise give it).
    std::map<std::pair<std::optional<std::int64_t>, std::int64_t>, store::Value> entered;
    if (in.newMode) {
      // A new voucher's number is computed again at save time and can differ from in.number.
      number = saveNumber(in.division, in.number);
    } else {
      // Before the stored lines are deleted, each one's entry date is kept under its FlgT and
      // Sub_No, so a line rewritten under the same key keeps it.
      auto had = s_.db().prepare(
          in.storedDivision
              ? fmt::format(R"(SELECT "FlgT", "Sub_No", {} FROM {} WHERE "SNo" = ?1 AND "FlgT" IS ?2)",
                            store::quoteId(store::catalogue::kEntryDate), kLines)
              : fmt::format(R"(SELECT "FlgT", "Sub_No", {} FROM {} WHERE "SNo" = ?1)",
                            store::quoteId(store::catalogue::kEntryDate), kLines));
      had.bind(1, number);
      if (in.storedDivision) had.bind(2, *in.storedDivision);
      while (had.step()) entered[{had.getOptInt(0), had.getInt(1)}] = had.value(2);
      // Replace the voucher's own lines only; lines of another division that share its number stay.
      auto del = s_.db().prepare(
          in.storedDivision ? fmt::format(R"(DELETE FROM {} WHERE "SNo" = ?1 AND "FlgT" IS ?2)", kLines)
                            : fmt::format(R"(DELETE FROM {} WHERE "SNo" = ?1)", kLines));
      del.bind(1, number);
      if (in.storedDivision) del.bind(2, *in.storedDivision);
      del.run();
    }
    // A number another division's lines hold is never written over: the voucher takes the next
    // number nobody holds.
    if (held(number)) number = freeNumberFrom(number + 1);

    // The placeholders ?1 to ?18 follow the column order; ?18 fills the entry-date column.
    auto ins = s_.db().prepare(fmt::format(
        R"(INSERT INTO {0} ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku", "Rkingaku",
             "tekiyou1", "tekiyou2", "LflgS", "RflgS", "FlgT", "FlgU", "FlgV", "FlgW", {1})
           VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18))",
        kLines, store::quoteId(store::catalogue::kEntryDate)));
    const store::Value today = store::dateValue(Date::today());
    // When the voucher moved to a free number, no stored key applies and every line gets today's
    // date.
    const bool sameNumber = number == in.number;
    for (std::size_t k = 0; k < slots.size(); ++k) {
      const VoucherSlot& slot = slots[k];
      // A slot without an amount is not written, but line numbers come from the slot's position:
      // with slots 1 and 3 filled, the lines get Sub_No 1 and 3.
      if (!slot.hasAmount()) continue;
      ins.reset();
      ins.bind(1, number).bind(2, static_cast<int>(k) + 1).bind(3, *date);
      ins.bind(4, store::textValue(slot.debit.code)).bind(5, store::textValue(slot.credit.code));
      ins.bind(6, store::textValue(slot.debit.subCode)).bind(7, store::textValue(slot.credit.subCode));
      ins.bind(8, slot.debit.amount).bind(9, slot.credit.amount);
      ins.bind(10, store::textValue(slot.desc1)).bind(11, store::textValue(slot.desc2));
      ins.bind(12, store::flagValue(slot.debit.tax)).bind(13, store::flagValue(slot.credit.tax));
      ins.bind(14, in.division);
      // The adjustment and unsettled marks are stored on every line as 1 or NULL, never 0.
      ins.bind(15, in.adjustment ? store::Value(std::int64_t{1}) : store::Value());
      ins.bind(16, in.unsettled ? store::Value(std::int64_t{1}) : store::Value());
      ins.bind(17, store::flagValue(slot.flgW));
      // Looks up by the new division and the slot position, so a line that moved to another
      // division or slot gets today's date.
      auto had = sameNumber ? entered.find({std::int64_t{in.division}, static_cast<std::int64_t>(k) + 1})
                            : entered.end();
      ins.bind(18, had == entered.end() ? today : had->second);
      ins.run();
    }
    change.commit();
  } catch (const std::exception&) {
    ask.error(msg::kWriteErrorB);
    return std::nullopt;
  }
  // Only a successful save writes the final number back into every slot, blank ones included.
  for (VoucherSlot& slot : slots) slot.number = number;
  return number;
}

// ---- the cash and deposit book ----------------------------------------------------------------

bool VoucherStore::saveCashBook(const std::vector<CashBookRow>& rows, Ask& ask) {
  // Rows are checked in order; the rows before the first bad one are written (in one transaction),
  // so the book keeps what was right and stops where the user must correct.
  // The write lock is taken before the rows are checked, so a line another user stores meanwhile
  // under one of the book's numbers is seen by the check rather than written over.
  // Its rows are one change: new lines are entries, changed ones corrections.
  std::optional<history::Change> change;
  // act is the kind the open Change currently records; actAs calls setAct only when a row needs a
  // different kind.
  history::Act act = history::Act::Entry;
  auto actAs = [&](history::Act a) {
    if (a != act) change->setAct(act = a);
  };
  try {
    // Opening the Change comes before any check, and a failure there refuses the whole book before
    // any row is looked at.
    change.emplace(s_, act);
  } catch (const std::exception&) {
    ask.error(msg::kWriteErrorB);
    return false;
  }
  const std::optional<Date> start = fiscalStart();
  // good counts the rows that passed every check; it stops at the first refused row or at
  // rows.size().
  std::size_t good = 0;
  std::string refusal;
  // The fields a book row writes, in this order, and what is stored in them now.
  static constexpr std::array<const char*, 12> kFields = {"hizuke",   "Lcode",    "LHcode",   "Rcode",
                                                          "RHcode",   "Lkingaku", "Rkingaku", "tekiyou1",
                                                          "tekiyou2", "FlgT",     "LflgS",    "RflgS"};
  using Fields = std::array<store::Value, kFields.size()>;
  // One entry per row: the stored field values for a row whose line exists, nullopt for a row that
  // will be inserted.
  std::vector<std::optional<Fields>> before(rows.size());
  std::string list;
  for (const char* f : kFields) list += (list.empty() ? "" : ", ") + store::quoteId(f);
  auto stored =
      s_.db().prepare(fmt::format(R"(SELECT {} FROM {} WHERE "SNo" = ?1 AND "Sub_No" = ?2)", list, kLines));
  // One answer per counter account: a book's rows share a few.
  std::map<std::pair<std::string, int>, std::string> counters;
  for (; good < rows.size(); ++good) {
    const CashBookRow& r = rows[good];
    const std::string id = fmt::format("{}-{}", r.number, r.line);
    // A row needs a date, both account codes, and a payment or a receipt.
    if (!r.date || r.aCode.empty() || r.bCode.empty() || (r.payment.isBlank() && r.receipt.isBlank())) {
      refusal = id + msg::kBookRowIncomplete;
      break;
    }
    if (r.bSubCode == "???") {
      refusal = id + msg::kBookBadSubCode;
      break;
    }
    // A line dated before the year would be stored where no total counts it.
    if (start && *r.date < *start) {
      refusal = id + " " + msg::kBeforeFiscalStart;
      break;
    }
    // The counter check depends only on the code and the division, so its answer is computed once
    // per pair and reused.
    auto counter = counters.find({r.bCode, r.division});
    if (counter == counters.end())
      counter =
          counters.emplace(std::pair(r.bCode, r.division), CashBookCounterRefusal(s_, r.bCode, r.division))
              .first;
    if (!counter->second.empty()) {
      refusal = id + " " + counter->second;
      break;
    }
    stored.reset();
    stored.bind(1, r.number).bind(2, r.line);
    if (stored.step()) {
      // A stored line under the same number and line but with another FlgT (index 9 of kFields)
      // belongs to another division and refuses the row. A matching line is read whole for the
      // later comparison.
      if (stored.getOptInt(9) != std::optional<std::int64_t>(r.division)) {
        refusal = id + msg::kBookNumberHeld;
        break;
      }
      Fields f;
      for (std::size_t i = 0; i < kFields.size(); ++i) f[i] = stored.value(static_cast<int>(i));
      before[good] = std::move(f);
    }
  }
  try {
    // A new line of a stored voucher takes the voucher's adjustment and unsettled marks: both are
    // one value per voucher.
    auto insert = s_.db().prepare(fmt::format(
        R"(INSERT INTO {0} ("SNo", "Sub_No", "hizuke", "Lcode", "LHcode", "Rcode", "RHcode", "Lkingaku", "Rkingaku",
             "tekiyou1", "tekiyou2", "FlgT", "FlgU", "FlgV", {1})
           VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8, ?9, ?10, ?11,
             (SELECT "FlgU" FROM {0} WHERE "SNo" = ?1 AND "FlgT" IS ?11 ORDER BY "Sub_No" LIMIT 1),
             (SELECT "FlgV" FROM {0} WHERE "SNo" = ?1 AND "FlgT" IS ?11 ORDER BY "Sub_No" LIMIT 1), ?12))",
        kLines, store::quoteId(store::catalogue::kEntryDate)));
    // A new line's 入力日 is given with it (the history's trigger would otherwise write it again).
    const store::Value today = store::dateValue(Date::today());
    // A stored line gets only the fields that differ: an unchanged field keeps its index entries
    // (the date and division indexes) untouched, and a line with nothing new is not written.
    std::map<std::uint32_t, store::Statement> updates;
    // Only the rows before the first refusal are written; the refused row and every row after it
    // stay as they are stored.
    for (std::size_t i = 0; i < good; ++i) {
      const CashBookRow& r = rows[i];
      // A receipt wins over a payment on the same row.
      const bool receipt = !r.receipt.isBlank();
      // A receipt puts the book account aCode on the left and a payment puts it on the right; both
      // sides carry the same amount.
      const std::string& lcode = receipt ? r.aCode : r.bCode;
      const std::string& lsub = receipt ? r.aSubCode : r.bSubCode;
      const std::string& rcode = receipt ? r.bCode : r.aCode;
      const std::string& rsub = receipt ? r.bSubCode : r.aSubCode;
      const Money amount = receipt ? r.receipt : r.payment;
      // A row with no stored line is inserted, and ?8 fills both amount columns. When the number
      // has no line of this division yet, the FlgU and FlgV subqueries give NULL.
      if (!before[i]) {
        actAs(history::Act::Entry);
        insert.reset();
        insert.bind(1, r.number).bind(2, r.line).bind(3, r.date);
        insert.bind(4, store::textValue(lcode)).bind(5, store::textValue(lsub));
        insert.bind(6, store::textValue(rcode)).bind(7, store::textValue(rsub));
        insert.bind(8, amount);
        insert.bind(9, store::textValue(r.desc1)).bind(10, store::textValue(r.desc2)).bind(11, r.division);
        insert.bind(12, today);
        insert.run();
        continue;
      }
      const Fields& was = *before[i];
      // A row turned from receipt to payment (or back) swaps the line's sides: the tax categories
      // follow their accounts.
      const std::string wasL = store::valueText(was[1]), wasR = store::valueText(was[3]);
      // Decides whether the stored line was a receipt: its left code must be the book account.
      // When both sides hold the same account, the left sub code must also match aSubCode to tell
      // the sides apart.
      const bool wasReceipt = wasL == r.aCode && (wasL != wasR || store::valueText(was[2]) == r.aSubCode);
      // swapped is true when the row's kind differs from the stored one, such as a stored receipt
      // whose row now has a blank receipt.
      const bool swapped = wasReceipt == r.receipt.isBlank();
      // Built in kFields order. Tax categories are never taken from the row; they are kept from
      // the stored line and exchanged when the sides swapped.
      const Fields now = {store::dateValue(r.date),    store::textValue(lcode),
                          store::textValue(lsub),      store::textValue(rcode),
                          store::textValue(rsub),      store::moneyValue(amount),
                          store::moneyValue(amount),   store::textValue(r.desc1),
                          store::textValue(r.desc2),   store::Value(std::int64_t{r.division}),
                          swapped ? was[11] : was[10], swapped ? was[10] : was[11]};
      // Bit k marks field k as changed. With only the date and tekiyou1 changed, the mask has bits
      // 0 and 7 and the statement sets "hizuke" = ?3, "tekiyou1" = ?10; the twelve fields fit in
      // the 32-bit mask.
      std::uint32_t mask = 0;
      for (std::size_t k = 0; k < kFields.size(); ++k) {
        if (now[k] != was[k]) mask |= 1u << k;
      }
      if (mask == 0) continue;
      // Statements are cached per mask, so rows that change the same set of fields share one
      // prepared UPDATE.
      auto upd = updates.find(mask);
      if (upd == updates.end()) {
        std::string set;
        for (std::size_t k = 0; k < kFields.size(); ++k) {
          if (mask & (1u << k))
            set += fmt::format("{}{} = ?{}", set.empty() ? "" : ", ", store::quoteId(kFields[k]), k + 3);
        }
        upd = updates
                  .emplace(mask, s_.db().prepare(fmt::format(
                                     R"(UPDATE {} SET {} WHERE "SNo" = ?1 AND "Sub_No" = ?2)", kLines, set)))
                  .first;
      }
      // A correction is recorded only when a stored line is actually updated; unchanged lines were
      // skipped above.
      actAs(history::Act::Correction);
      store::Statement& st = upd->second;
      st.reset();
      // ?1 and ?2 select the line, and field k binds at ?k+3, matching the SET list built for this
      // mask.
      st.bind(1, r.number).bind(2, r.line);
      for (std::size_t k = 0; k < kFields.size(); ++k) {
        if (mask & (1u << k)) st.bind(static_cast<int>(k) + 3, now[k]);
      }
      st.run();
    }
    // The valid rows are committed even when a refusal is pending; the refusal is shown afterwards
    // and the call then returns false.
    change->commit();
  } catch (const std::exception&) {
    ask.error(msg::kWriteErrorB);
    return false;
  }
  if (!refusal.empty()) {
    ask.warn(refusal);
    return false;
  }
  return true;
}

// Removes one line. FlgT IS ?3 requires its division to equal the given one, so a line with the
// same number and Sub_No under another division stays.
void VoucherStore::deleteLine(int number, int line, int division) {
  history::Change change(s_, history::Act::Deletion);
  auto st = s_.db().prepare(
      fmt::format(R"(DELETE FROM {} WHERE "SNo" = ?1 AND "Sub_No" = ?2 AND "FlgT" IS ?3)", kLines));
  st.bind(1, number).bind(2, line).bind(3, division);
  st.run();
  change.commit();
}

// The session's value wins when set. Otherwise the first row of the head table is read on each
// call, without storing it in the session; no row gives nullopt.
std::optional<Date> VoucherStore::fiscalStart() {
  if (s_.fiscalStart) return s_.fiscalStart;
  auto st = s_.db().prepare(R"(SELECT "会計期首" FROM "data"."Head" LIMIT 1)");
  if (st.step()) return st.getDate(0);
  return std::nullopt;
}

// With a division, only that division's lines of the number are removed; without one, every line
// under the number goes, whatever its division.
void VoucherStore::deleteVoucher(int number, std::optional<int> division) {
  history::Change change(s_, history::Act::Deletion);
  auto st =
      s_.db().prepare(division ? fmt::format(R"(DELETE FROM {} WHERE "SNo" = ?1 AND "FlgT" IS ?2)", kLines)
                               : fmt::format(R"(DELETE FROM {} WHERE "SNo" = ?1)", kLines));
  st.bind(1, number);
  if (division) st.bind(2, *division);
  st.run();
  change.commit();
}

// ---- reading ----------------------------------------------------------------------------------

std::optional<int> VoucherStore::listDivision(int number, int screenDivision) {
  // A number above kCommonBase is taken as a common voucher. In per-division mode the screen's
  // division is returned as it is. Otherwise the result is the division of the number's first
  // line, or nullopt when no line has the number.
  if (number > kCommonBase) return 0;
  if (perDivision()) return screenDivision;
  auto st = s_.db().prepare(
      fmt::format(R"(SELECT "FlgT" FROM {} WHERE "SNo" = ?1 ORDER BY "Sub_No" LIMIT 1)", kLines));
  st.bind(1, number);
  if (!st.step()) return std::nullopt;
  return static_cast<int>(st.getInt(0));
}

// Lines without a division count as division 0; the result is sorted and lists each division once.
std::vector<int> VoucherStore::holders(int number) {
  std::vector<int> out;
  auto st = s_.db().prepare(
      fmt::format(R"(SELECT DISTINCT coalesce("FlgT", 0) FROM {} WHERE "SNo" = ?1 ORDER BY 1)", kLines));
  st.bind(1, number);
  while (st.step()) out.push_back(static_cast<int>(st.getInt(0)));
  return out;
}

// Joins with "、" the names of the number's holders other than except; a division with no name
// shows as its code.
std::string VoucherStore::holderNames(int number, std::optional<int> except) {
  std::string names;
  for (int d : holders(number)) {
    if (d != except) names += (names.empty() ? "" : "、") + DivisionNameOrCode(s_, d);
  }
  return names;
}

// Reads the lines of one number and division in Sub_No order into slots, renumbering them from 1.
// slots must hold at least kVoucherLines entries, since slot k is written for every line up to
// that count.
LoadedVoucher VoucherStore::load(int number, int division, VoucherBuffer& slots) {
  LoadedVoucher out;
  out.division = division;
  TaxLabels labels(s_);
  // Names and flags come from the work copies of the chart and sub-chart. Left joins let a line
  // whose codes are missing there still load, with empty names.
  auto st = s_.db().prepare(fmt::format(
      R"(SELECT d."Sub_No", d."hizuke", d."Lcode", d."Rcode", d."LHcode", d."RHcode", d."Lkingaku", d."Rkingaku",
                d."tekiyou1", d."tekiyou2", d."LflgS", d."RflgS", d."FlgT", d."FlgU", d."FlgV", d."FlgW",
                lk."科目名", rk."科目名", lh."補助科目名", rh."補助科目名", lk."FlgD", rk."FlgD", lk."FlgF", rk."FlgF",
                b."Bumonmei"
         FROM {} d
         LEFT JOIN "work"."kamoku" lk ON lk."code" = d."Lcode"
         LEFT JOIN "work"."kamoku" rk ON rk."code" = d."Rcode"
         LEFT JOIN "work"."hojokamoku" lh ON lh."kamoku_CD" = d."Lcode" AND lh."hojo_CD" = d."LHcode"
         LEFT JOIN "work"."hojokamoku" rh ON rh."kamoku_CD" = d."Rcode" AND rh."hojo_CD" = d."RHcode"
         LEFT JOIN "data"."BUMON" b ON b."code" = d."FlgT"
         WHERE d."SNo" = ?1 AND d."FlgT" IS ?2 ORDER BY d."Sub_No")",
      kLines));
  st.bind(1, number).bind(2, division);
  std::size_t k = 0;
  while (st.step()) {
    // Lines beyond the screen's slots are counted, not shown: the voucher then opens read-only.
    if (++out.storedLines > kVoucherLines) continue;
    VoucherSlot& slot = slots[k];
    slot = {};
    slot.number = number;
    slot.line = static_cast<int>(k) + 1;
    slot.date = st.getDate(1);
    slot.debit.code = st.getText(2);
    slot.credit.code = st.getText(3);
    slot.debit.subCode = st.getText(4);
    slot.credit.subCode = st.getText(5);
    const std::optional<Money> debit = st.getEnteredMoney(6), credit = st.getEnteredMoney(7);
    // An amount that cannot be read as an entered amount stops the whole load with an exception
    // naming the number and the stored Sub_No.
    if (!debit || !credit) throw store::VoucherAmountOutOfRange(number, st.getInt(0));
    slot.debit.amount = *debit;
    slot.credit.amount = *credit;
    slot.desc1 = st.getText(8);
    slot.desc2 = st.getText(9);
    slot.debit.tax = st.getFlag(10);
    slot.credit.tax = st.getFlag(11);
    slot.divisionCode = std::to_string(division);
    slot.flgU = st.getFlag(13);
    slot.flgV = st.getFlag(14);
    slot.flgW = st.getFlag(15);
    slot.debit.name = text::StripSpaces(st.getText(16));
    slot.credit.name = text::StripSpaces(st.getText(17));
    slot.debit.subName = text::StripSpaces(st.getText(18));
    slot.credit.subName = text::StripSpaces(st.getText(19));
    slot.debit.flgD = st.getFlag(20);
    slot.credit.flgD = st.getFlag(21);
    slot.debit.flgF = st.getFlag(22);
    slot.credit.flgF = st.getFlag(23);
    // Division 0 shows the common division's name instead of the joined name.
    slot.divisionName = division == 0 ? std::string(msg::kCommonDivision) : text::StripSpaces(st.getText(24));
    // Labels stay empty for categories TaxLabels does not know.
    slot.debit.taxLabel = labels.label(slot.debit.tax);
    slot.credit.taxLabel = labels.label(slot.credit.tax);
    // The voucher's date and its adjustment and unsettled marks are taken from its first line
    // only.
    if (k == 0) {
      out.date = slot.date;
      out.adjustment = flagIs(slot.flgU, "1");
      out.unsettled = flagIs(slot.flgV, "1");
    }
    ++k;
  }
  out.lines = static_cast<int>(k);
  out.readOnly = out.storedLines > kVoucherLines;
  const std::string divisionCode = std::to_string(division);
  const std::string divisionName = k ? slots[0].divisionName : std::string();
  // The unused slots are reset to blank lines that still carry the voucher's number, their line
  // position, the first line's date and the division.
  for (; k < slots.size(); ++k) {
    slots[k] = {};
    slots[k].number = number;
    slots[k].line = static_cast<int>(k) + 1;
    slots[k].date = out.date;
    slots[k].divisionCode = divisionCode;
    slots[k].divisionName = divisionName;
  }
  // A number with no lines for this division returns without a notice, even when other divisions
  // hold it.
  if (out.lines == 0) return out;

  for (int d : holders(number)) {
    if (d != division) out.otherDivisions.push_back(d);
  }
  std::vector<std::string> parts;
  if (!out.otherDivisions.empty()) {
    // The notice names the number, every other division holding it and this voucher's own
    // division.
    parts.push_back(fmt::format(fmt::runtime(msg::kOtherDivisionLines), number, holderNames(number, division),
                                DivisionNameOrCode(s_, division)));
  }
  if (out.readOnly)
    parts.push_back(fmt::format(fmt::runtime(msg::kTooManyLinesOpened), out.storedLines, kVoucherLines));
  // Several notices are joined with a carriage return.
  for (const std::string& p : parts) out.notice += (out.notice.empty() ? "" : "\r") + p;
  return out;
}

// ---- whole lines ------------------------------------------------------------------------------

namespace {

// Builds a statement whose placeholders follow the catalogue's field order. The first
// primaryKey.size() fields are treated as the key and are never in the update list; every later
// field is replaced from excluded.
std::string LineWriterSql(VoucherLineWriter::Kind kind) {
  // The shared fields: an overwritten line keeps its 入力日.
  const store::TableDef& def = store::catalogue::voucherLines();
  std::string marks, sets;
  for (std::size_t i = 0; i < def.fields.size(); ++i) {
    marks += fmt::format("{}?{}", i ? ", " : "", i + 1);
    if (i >= def.primaryKey.size()) {
      const std::string name = store::quoteId(def.fields[i].name);
      sets += fmt::format("{}{} = excluded.{}", sets.empty() ? "" : ", ", name, name);
    }
  }
  // The Insert kind stays a plain INSERT, so a line whose key is already stored is left to the
  // table's constraints.
  std::string sql = fmt::format("INSERT INTO {} ({}) VALUES ({})", kLines, def.fieldList(), marks);
  // An upsert updates the stored line in place, so the table's update triggers see a change.
  if (kind == VoucherLineWriter::Kind::Overwrite)
    sql += fmt::format(R"( ON CONFLICT ("SNo", "Sub_No") DO UPDATE SET {})", sets);
  return sql;
}

}  // namespace

// The statement is prepared once and reused for every write.
VoucherLineWriter::VoucherLineWriter(session::Session& s, Kind kind)
    : st_(s.db().prepare(LineWriterSql(kind))) {}

// Binds the values to ?1, ?2 and so on in order, so the vector must follow the catalogue's field
// order; resetting first lets the same statement run again.
void VoucherLineWriter::write(const std::vector<store::Value>& fields) {
  st_.reset();
  for (std::size_t i = 0; i < fields.size(); ++i) st_.bind(static_cast<int>(i) + 1, fields[i]);
  st_.run();
}

}  // namespace y5::journal
