/*
 * Builds the figures of a small read-only box for one account of a division: a label for the
 * division, a label for the account, three captions and three amounts. The constructor does all
 * the work in one pass: it reads the division's name, then the account's master row, then the
 * account's posted totals on each side over all dates. From there it takes either the
 * opening-balance form or the budget form. amountText only formats an amount that is already
 * computed.
 */
#include "journal/budget_info.h"

#include <fmt/format.h>

#include "core/flags.h"
#include "store/sqlite.h"
#include "text/number_format.h"
#include "text/strings.h"

namespace y5::journal {

TInput_Work3::TInput_Work3(session::Session& s, int division, const std::string& code) {
  auto& db = s.db();
  {
    auto st = db.prepare(R"(SELECT "Bumonmei" FROM "data"."BUMON" WHERE "code" = ?1)");
    st.bind(1, division);
    // An unknown division leaves divisionLabel empty.
    if (st.step()) divisionLabel = fmt::format("{:3d} {}", division, text::StripSpaces(st.getText(0)));
  }
  auto m = db.prepare(
      R"(SELECT "科目名", "FlgB", "FlgC", "期首繰越" FROM "data"."Mkamoku" WHERE "B_ID" = ?1 AND "code" = ?2)");
  m.bind(1, division).bind(2, code);
  // An unknown account gets a code-only label. The amounts stay zero and the captions stay as
  // declared.
  if (!m.step()) {
    accountLabel = fmt::format("{:>5} ", code);
    return;
  }
  std::string name = m.getText(0);
  const Flag flgB = m.getFlag(1), flgC = m.getFlag(2);
  const Money opening = m.getMoney(3).orZero();

  // Posted so far: every line of the division, all dates (common lines only for division 0).
  auto sum = [&](const char* amount, const char* side) {
    // SUM over no matching line yields NULL, and orZero turns that into zero.
    auto st = db.prepare(fmt::format(R"(SELECT SUM({}) FROM "data"."denpyou1" WHERE "FlgT" = ?1 AND {} = ?2)",
                                     store::quoteId(amount), store::quoteId(side)));
    st.bind(1, division).bind(2, code);
    return st.step() ? st.getMoney(0).orZero() : Money::zero();
  };
  const Money ld = sum("Lkingaku", "Lcode"), rd = sum("Rkingaku", "Rcode");
  Money posted = Money::zero();
  // FlgC "0" counts debit minus credit, and "1" counts credit minus debit; any other value leaves
  // posted at zero. Example: debits 500 and credits 200 with FlgC "0" give 300.
  if (flagIs(flgC, "0"))
    posted = ld - rd;
  else if (flagIs(flgC, "1"))
    posted = rd - ld;

  // FlgB "1" takes the opening-balance form. Its total is opening plus posted, so an opening of
  // 1000 with 300 posted gives 1300.
  if (flagIs(flgB, "1")) {
    captions[0] = "期首繰越";
    captions[1] = "増 減 額";
    captions[2] = "残高合計";
    amounts[0] = opening;
    amounts[2] = opening + posted;
  } else {
    auto f = db.prepare(
        R"(SELECT "予算", "科目名" FROM "data"."Mkamoku2" WHERE "B_ID" = ?1 AND "FlgC" IS ?2 AND "code" = ?3)");
    f.bind(1, division).bind(2, store::flagValue(flgC)).bind(3, code);
    Money budget = Money::zero();
    if (f.step()) {
      budget = f.getMoney(0).orZero();
      // A budget row that is found also supplies the name shown in accountLabel.
      name = f.getText(1);
    }
    captions[0] = "予　　　算";
    captions[1] = "執　行　額";
    captions[2] = "差　　　異";
    amounts[0] = budget;
    // Example: a budget of 1000 with 300 posted leaves 700; an overspend comes out negative.
    amounts[2] = budget - posted;
  }
  amounts[1] = posted;
  accountLabel = fmt::format("{:>5} {}", code, text::StripSpaces(name));
}

std::string TInput_Work3::amountText(int i) const {
  return text::FormatN(amounts[i]);
}

}  // namespace y5::journal
