#pragma once

#include <string>

#include "core/date.h"
#include "session/session.h"
#include "store/catalogue.h"
#include "store/sqlite.h"

namespace y5::tax {

// The principle method's work tables (本則課税), rebuilt by every run of its period dialog:
//   WTBL9a  the account tally: one row per income or expense account and rate group;
//   WTBL9b  journal detail 1: one row per voucher-line side with a tax category;
//   WTBL9   journal detail 2: the tax contained in each taxable side.
// Each side counts in the rate group of its line's date ("5%", "8%", "10%"), so a period that
// crosses a rate change keeps the two rates apart.
inline constexpr const char* kTallyTable = "WTBL9a";
inline constexpr const char* kDetail1Table = "WTBL9b";
inline constexpr const char* kDetail2Table = "WTBL9";

const store::TableDef& TallyTable();
const store::TableDef& Detail1Table();
const store::TableDef& Detail2Table();

// The category an empty side counts as in the tally: outside the tax (課税対象外).
inline constexpr int kOutsideCategory = 6;
// The old 5 % categories: a line with an 11 side is taxed at 1.05 whatever its date.
inline constexpr int kOldTaxable = 11, kOldIndividual = 12;

// The amount of one side counted in its account's natural direction: positive on the side the
// account grows on (debit for debit-natured accounts, FlgC 0; credit for credit-natured ones).
inline Money NaturalAmount(Money amount, bool creditNatured, bool creditSide) {
  return creditNatured == creditSide ? amount : -amount;
}

// "12345-01": the voucher number and the line number.
std::string VoucherLineNumber(std::int64_t sno, std::int64_t subNo);

// One scan of the work folder's voucher lines dated from..to with FlgT > 0 (in voucher order),
// the work chart in memory, drops, re-creates and fills the three tables in one transaction: a
// failure leaves the tables of the last run.
void BuildPrincipleTables(session::Session& s, const Date& from, const Date& to);

}  // namespace y5::tax
