#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/money.h"
#include "session/session.h"

namespace y5::wages {

// The wages an employment-support facility pays its users: the surplus of the business's fund
// accounts over a period is divided by the hours the users worked, and each person is paid that
// rate for their hours. The figures live in the data folder's CWork (the hours file as imported),
// CKojin (one line per person, period and division), CCalc (the period's calculation) and
// Ckamoku (the accounts the surplus was taken from).

// Which calculation the screen works on: the division whose surplus is shared out and the period.
struct WagePeriod {
  int division = 0;
  Date from;
  Date to;
};

inline constexpr const char* kMsgNoDivision = "部門を入力してください。";
inline constexpr const char* kMsgNoHours =
    "総時間数が0のため時給を計算できません。時間数取込を行ってください。";

// --- The arithmetic, on values already rounded to 1/10000 ----------------------------------------

// a / b rounded to 1/10000 half away from zero. b must not be 0.
Money DivideRounded(Money a, Money b);
// The value rounded to 1/1000 (half away from zero).
Money RoundToThousandth(Money v);

struct Rate {
  Money computed;  // tanka0: surplus / hours, to 1/10000
  Money cut;       // tanka: the computed rate (to 1/1000) cut down to a multiple of 10 yen
  Money paid;      // tanka2: cut + adjustment, whole yen (toward zero)
};
// Hours must not be zero.
Rate ComputeRate(Money surplus, Money hours, Money adjustment);

struct Pay {
  Money wage;        // chingin: rate × hours, whole yen
  Money payTotal;    // kei1: wage + allowance
  Money deductions;  // kei2: savings + other deductions
  Money net;         // goukei
};
// Blank allowances and deductions read as 0; each is cut to whole yen first.
Pay ComputePay(Money rate, Money hours, Money allowance, Money savings, Money otherDeduction);

// --- The stored figures ---------------------------------------------------------------------------

struct Calculation {
  Money income, expense, surplus, hours, computedRate, cutRate, adjustment, paidRate, daysOpen, wagesTotal,
      remainder;
};
// The CCalc row of the period, if there is one.
std::optional<Calculation> ReadCalculation(session::Session& s, const WagePeriod& p);

struct Person {
  std::int64_t id = 0;
  std::string name;
  std::int64_t workplace = 0;  // bumon2
  std::string workplaceName;   // BUMON.Bumonmei of bumon2
  Money daysOpen, daysWorked, hours, rate, wage, allowance, payTotal, savings, otherDeduction, deductions,
      net;
};
// The period's person rows in (ID, bumon2) order; `paidOnly` keeps those with a net pay other
// than 0 (the wage statements).
std::vector<Person> ReadPersons(session::Session& s, const WagePeriod& p, bool paidOnly = false);

// "収支取込": Ckamoku := the work folder's employment-support fund lines with a positive closing
// total (FlgA 0, FlgH 1), then the period's CCalc row (found or added) takes their debit and
// credit sums and the surplus. One transaction.
void TakeIncome(session::Session& s, const WagePeriod& p);

// "時間数取込": CWork := the hours file (a header line, then ID, name, bumon, bumon2, kainiti,
// kinniti, jikan); the lines of other divisions dropped; the period's person rows replaced by the
// file's; CCalc's hours and days open from the file. One transaction: a file that cannot be read,
// a bad line or a person listed twice for a workplace changes nothing (the message names the line,
// thrown as store::CsvImportError).
void ImportHours(session::Session& s, const WagePeriod& p, const std::filesystem::path& file);

// "時給＆賃金計算": the rate from the period's surplus and hours with the adjustment, then every
// person's pay, then the wages total and the remainder. Returns the refusal (no hours), empty when
// done. One transaction.
std::string CalculateWages(session::Session& s, const WagePeriod& p, Money adjustment);

// The ledgers' double click: the value of the column in one row copied to every person row of
// the period. `field` is one of kainiti, teate, tumikin, koujo. One statement.
void CopyToEveryPerson(session::Session& s, const WagePeriod& p, const std::string& field, Money value);

}  // namespace y5::wages
