/*
 * Works out the wages that the users of a division are paid for a period, from the fund accounts'
 * surplus and the hours they worked. The screen's steps call in order TakeIncome (the surplus into
 * CCalc), ImportHours (the hours file into CWork and CKojin, and the totals into CCalc) and
 * CalculateWages (the rate into CCalc, each person's pay into CKojin). All of them find the
 * period's rows through the same three-parameter condition, kikan1, kikan2 and bumon. The money
 * arithmetic is done in 128-bit integers on Money's fixed-point units, so products and scaled
 * quotients cannot overflow before the final range check.
 */
#include "wages/wage_calculation.h"

#include <fmt/format.h>

#include <string_view>

#include "store/csv_exchange.h"
#include "store/sqlite.h"

namespace y5::wages {

namespace {

__extension__ using Wide = __int128;

constexpr std::int64_t kScale = Money::kScale;

// n / d rounded half away from zero.
Wide roundedQuotient(Wide n, Wide d) {
  // The sign is settled separately and the rounding is done on magnitudes, so negative quotients
  // round away from zero too. For example, n = 5 and d = 2 give (10 + 2) / 4 = 3, and n = −5 gives
  // −3. d must not be 0.
  const bool negative = (n < 0) != (d < 0);
  const Wide an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
  const Wide q = (2 * an + ad) / (2 * ad);
  return negative ? -q : q;
}

// Any result outside int64 throws MoneyOverflow rather than being cut to fit.
Money fromWide(Wide units) {
  if (units > Wide(INT64_MAX) || units < Wide(INT64_MIN)) throw MoneyOverflow();
  return Money::fromUnits(static_cast<std::int64_t>(units));
}

std::string table(session::Session& s, const char* name) {
  return s.store().table(store::Folder::Data, name);
}

// The period's CCalc row, added when it is missing, so that the updates below always find it.
void ensureCalculationRow(session::Session& s, const WagePeriod& p) {
  const std::string t = table(s, "CCalc");
  auto st = s.db().prepare(fmt::format(
      R"(INSERT INTO {0} ("kikan1", "kikan2", "bumon") SELECT ?1, ?2, ?3
         WHERE NOT EXISTS (SELECT 1 FROM {0} WHERE "kikan1" = ?1 AND "kikan2" = ?2 AND "bumon" = ?3))",
      t));
  // Run twice, this still leaves a single row, because the NOT EXISTS reuses the same three
  // parameters.
  st.bind(1, p.from).bind(2, p.to).bind(3, p.division).run();
}

// Parameters ?1 to ?3 belong to the period (see bindPeriod), so every statement that uses this
// condition numbers its own values from ?4 on.
std::string calculationWhere() {
  return R"("kikan1" = ?1 AND "kikan2" = ?2 AND "bumon" = ?3)";
}

void bindPeriod(store::Statement& st, const WagePeriod& p) {
  st.bind(1, p.from).bind(2, p.to).bind(3, p.division);
}

}  // namespace

Money DivideRounded(Money a, Money b) {
  // a is widened by kScale before the division so that the quotient comes out in units again. With
  // units of 1/10000, 100000 ÷ 300 gives 333.3333.
  return fromWide(roundedQuotient(Wide(a.units()) * kScale, Wide(b.units())));
}

Money RoundToThousandth(Money v) {
  // This rounds away the last decimal place of the units, then scales back up. For example,
  // 333.3335 becomes 333.334 and −1.2345 becomes −1.235.
  return fromWide(roundedQuotient(Wide(v.units()), 10) * 10);
}

Rate ComputeRate(Money surplus, Money hours, Money adjustment) {
  Rate r;
  // A blank surplus counts as 0, but hours are passed as they are, so the caller must rule out
  // zero hours.
  r.computed = DivideRounded(surplus.orZero(), hours);
  // Cut toward zero to a multiple of 10 yen, from the rate rounded to 1/1000.
  const std::int64_t tenYen = 10 * kScale;
  // Integer division truncates toward zero, so the result is a multiple of 10 yen. For example,
  // 333.333 is held as 3333330 units, and 3333330 / 100000 × 100000 gives 3000000 units, which is
  // 300 yen. A rate of −123.4 becomes −120.
  r.cut = Money::fromUnits(RoundToThousandth(r.computed).units() / tenYen * tenYen);
  r.paid = (r.cut + adjustment.orZero()).truncatedToYen();
  return r;
}

Pay ComputePay(Money rate, Money hours, Money allowance, Money savings, Money otherDeduction) {
  Pay p;
  // rate × hours in 1/10000² yen, cut to whole yen.
  const Wide product = Wide(rate.units()) * Wide(hours.units());
  // The product carries two scales, so dividing by kScale² truncates it to whole yen. For example,
  // 330 yen (3300000 units) × 12.5 hours (125000 units) is 412500000000, which gives 4125 yen.
  p.wage = Money::yen(static_cast<std::int64_t>(product / (Wide(kScale) * kScale)));
  p.payTotal = p.wage + allowance.orZero().truncatedToYen();
  p.deductions = savings.orZero().truncatedToYen() + otherDeduction.orZero().truncatedToYen();
  p.net = p.payTotal - p.deductions;
  return p;
}

std::optional<Calculation> ReadCalculation(session::Session& s, const WagePeriod& p) {
  auto st = s.db().prepare(fmt::format(
      R"(SELECT "syunyu", "sisyutu", "sagaku", "jikan", "tanka0", "tanka", "cyosei", "tanka2", "kainiti",
                "yobi1", "yobi2" FROM {} WHERE {})",
      table(s, "CCalc"), calculationWhere()));
  bindPeriod(st, p);
  // Only the first matching row is read.
  if (!st.step()) return std::nullopt;
  Calculation c;
  // The order of this array must match the column order of the SELECT, since column i fills
  // fields[i].
  Money* fields[] = {&c.income,     &c.expense,  &c.surplus,  &c.hours,      &c.computedRate, &c.cutRate,
                     &c.adjustment, &c.paidRate, &c.daysOpen, &c.wagesTotal, &c.remainder};
  for (int i = 0; i < 11; ++i) *fields[i] = st.getMoney(i);
  return c;
}

std::vector<Person> ReadPersons(session::Session& s, const WagePeriod& p, bool paidOnly) {
  // The LEFT JOIN keeps persons whose bumon2 has no BUMON row. With paidOnly, a row whose goukei
  // is NULL is left out as well, because NULL <> 0 is not true in SQL.
  auto st = s.db().prepare(fmt::format(
      R"(SELECT k."ID", k."name", k."bumon2", b."Bumonmei", k."kainiti", k."kinniti", k."jikan", k."tanka2",
                k."chingin", k."teate", k."kei1", k."tumikin", k."koujo", k."kei2", k."goukei"
         FROM {} AS k LEFT JOIN "data"."BUMON" AS b ON b."code" = k."bumon2"
         WHERE k."kikan1" = ?1 AND k."kikan2" = ?2 AND k."bumon" = ?3{}
         ORDER BY k."ID", k."bumon2")",
      table(s, "CKojin"), paidOnly ? R"( AND k."goukei" <> 0)" : ""));
  bindPeriod(st, p);
  std::vector<Person> out;
  while (st.step()) {
    Person r;
    r.id = st.getInt(0);
    r.name = st.getText(1);
    r.workplace = st.getInt(2);
    r.workplaceName = st.getText(3);
    Money* fields[] = {&r.daysOpen, &r.daysWorked, &r.hours,          &r.rate,       &r.wage, &r.allowance,
                       &r.payTotal, &r.savings,    &r.otherDeduction, &r.deductions, &r.net};
    // The Money columns start at 4, after ID, name, bumon2 and Bumonmei.
    for (int i = 0; i < 11; ++i) *fields[i] = st.getMoney(4 + i);
    out.push_back(std::move(r));
  }
  return out;
}

void TakeIncome(session::Session& s, const WagePeriod& p) {
  // An immediate transaction takes the write lock before the first read. The delete, the refill
  // and the CCalc update then commit together or not at all.
  store::Transaction tx(s.db(), store::Transaction::Start::Immediate);
  const std::string accounts = table(s, "Ckamoku");
  s.db().prepare(fmt::format("DELETE FROM {}", accounts)).run();
  // Ckamoku has no closing-total field: 収益 keeps the fund line's 残高合計 for the tab's column.
  s.db()
      .prepare(fmt::format(
          R"(INSERT INTO {} ("SNo", "科目名", "借方", "貸方", "収益")
             SELECT "SNo", "科目名", "借方", "貸方", "残高合計" FROM {}
             WHERE "FlgA" = 0 AND "FlgH" = 1 AND "残高合計" > 0 ORDER BY "SNo")",
          accounts, s.store().table(store::Folder::Work, "kamoku2")))
      .run();
  auto sums = s.db().prepare(fmt::format(R"(SELECT SUM("借方"), SUM("貸方") FROM {})", accounts));
  sums.step();
  // SUM over an empty Ckamoku gives NULL, which reads as 0 here. The surplus is credit minus
  // debit; for example, a credit of 1000000 and a debit of 400000 give 600000.
  const Money debit = sums.getMoney(0).orZero(), credit = sums.getMoney(1).orZero();
  ensureCalculationRow(s, p);
  auto up =
      s.db().prepare(fmt::format(R"(UPDATE {} SET "sisyutu" = ?4, "syunyu" = ?5, "sagaku" = ?6 WHERE {})",
                                 table(s, "CCalc"), calculationWhere()));
  bindPeriod(up, p);
  up.bind(4, debit).bind(5, credit).bind(6, credit - debit).run();
  tx.commit();
}

void ImportHours(session::Session& s, const WagePeriod& p, const std::filesystem::path& file) {
  std::error_code ec;
  // Passing the error_code makes a missing or unreadable path answer false instead of throwing
  // filesystem_error, so the user sees the "not found" message.
  if (!std::filesystem::is_regular_file(file, ec))
    throw store::CsvImportError(fmt::format("ファイル【{}】が見つかりません。", file.string()));
  store::Transaction tx(s.db(), store::Transaction::Start::Immediate);
  try {
    store::ImportCsv(s.store(), file, {store::Folder::Data, "CWork", {}, {}, {}}, 0);
  } catch (const store::CsvImportError& e) {
    // The store refuses a second line of the same person and workplace by the table's key; say
    // so in the user's words, keeping the line number the import gave.
    const std::string what = e.what();
    // The rewritten message keeps the text up to "行目" and replaces only the reason. For example,
    // "12行目: UNIQUE …" becomes "12行目: 同じIDと部門の行が前にあります。". Any other import error is rethrown
    // unchanged, and tx is left uncommitted.
    const std::size_t cut = what.find("行目");
    if (what.find("UNIQUE") != std::string::npos && cut != std::string::npos)
      throw store::CsvImportError(what.substr(0, cut) + "行目: 同じIDと部門の行が前にあります。");
    throw;
  }
  // A line without a division is no line of this division either.
  const std::string work = table(s, "CWork");
  // IS NOT treats NULL as a value. With <>, a NULL bumon would compare as unknown and the line
  // would survive.
  s.db().prepare(fmt::format(R"(DELETE FROM {} WHERE "bumon" IS NOT ?1)", work)).bind(1, p.division).run();
  const std::string persons = table(s, "CKojin");
  // The period's person rows are removed before the copy, so the import replaces them rather than
  // adding to them.
  auto del = s.db().prepare(fmt::format(R"(DELETE FROM {} WHERE {})", persons, calculationWhere()));
  bindPeriod(del, p);
  del.run();
  // Days are whole numbers (rounded half away from zero, as SQLite's round does).
  auto copy = s.db().prepare(fmt::format(
      R"(INSERT INTO {} ("ID", "name", "bumon2", "kainiti", "kinniti", "jikan", "kikan1", "kikan2", "bumon")
         SELECT "ID", "name", "bumon2", round("kainiti"), round("kinniti"), "jikan", ?1, ?2, ?3 FROM {}
         ORDER BY "ID", "bumon2")",
      persons, work));
  bindPeriod(copy, p);
  copy.run();

  // Blank hours count as 0.
  Money hours = Money::zero();
  Money daysOpen;  // of the last line in key order
  auto rows =
      s.db().prepare(fmt::format(R"(SELECT "jikan", "kainiti" FROM {} ORDER BY "ID", "bumon2")", work));
  while (rows.step()) {
    hours += rows.getMoney(0).orZero();
    // CCalc's kainiti takes the file's value without the rounding applied to the person rows. It
    // stays at Money's default when CWork has no lines.
    daysOpen = rows.getMoney(1);
  }
  ensureCalculationRow(s, p);
  auto up = s.db().prepare(fmt::format(R"(UPDATE {} SET "jikan" = ?4, "kainiti" = ?5 WHERE {})",
                                       table(s, "CCalc"), calculationWhere()));
  bindPeriod(up, p);
  up.bind(4, hours).bind(5, daysOpen).run();
  tx.commit();
}

std::string CalculateWages(session::Session& s, const WagePeriod& p, Money adjustment) {
  const std::optional<Calculation> calc = ReadCalculation(s, p);
  // This check also meets ComputeRate's precondition that hours are not zero.
  if (!calc || calc->hours.isZero()) return kMsgNoHours;
  const Rate rate = ComputeRate(calc->surplus, calc->hours, adjustment);

  // The rate is computed before the transaction begins, from the CCalc row as read above.
  store::Transaction tx(s.db(), store::Transaction::Start::Immediate);
  const std::string calcTable = table(s, "CCalc");
  auto up = s.db().prepare(
      fmt::format(R"(UPDATE {} SET "tanka0" = ?4, "tanka" = ?5, "cyosei" = ?6, "tanka2" = ?7 WHERE {})",
                  calcTable, calculationWhere()));
  bindPeriod(up, p);
  up.bind(4, rate.computed).bind(5, rate.cut).bind(6, adjustment.orZero()).bind(7, rate.paid).run();

  const std::string persons = table(s, "CKojin");
  auto read = s.db().prepare(fmt::format(
      R"(SELECT rowid, "jikan", "teate", "tumikin", "koujo" FROM {} WHERE {} ORDER BY "ID", "bumon2")",
      persons, calculationWhere()));
  bindPeriod(read, p);
  auto write = s.db().prepare(fmt::format(
      R"(UPDATE {} SET "tanka2" = ?1, "chingin" = ?2, "kei1" = ?3, "kei2" = ?4, "goukei" = ?5 WHERE rowid = ?6)",
      persons));
  Money wages = Money::zero();
  while (read.step()) {
    const Pay pay = ComputePay(rate.paid, read.getMoney(1).orZero(), read.getMoney(2), read.getMoney(3),
                               read.getMoney(4));
    // The one UPDATE statement is reused for every row, so it is reset before each new set of
    // bindings.
    write.reset();
    write.bind(1, rate.paid).bind(2, pay.wage).bind(3, pay.payTotal).bind(4, pay.deductions).bind(5, pay.net);
    // The row is targeted by rowid, which this same query read, so each person row is written
    // exactly once.
    write.bind(6, read.getInt(0)).run();
    wages += pay.wage;
  }
  auto totals = s.db().prepare(
      fmt::format(R"(UPDATE {} SET "yobi1" = ?4, "yobi2" = ?5 WHERE {})", calcTable, calculationWhere()));
  bindPeriod(totals, p);
  // The remainder is the surplus cut to whole yen minus the wages paid. For example, a surplus of
  // 600000.5 and wages of 598500 leave 1500.
  totals.bind(4, wages).bind(5, calc->surplus.orZero().truncatedToYen() - wages).run();
  tx.commit();
  return {};
}

void CopyToEveryPerson(session::Session& s, const WagePeriod& p, const std::string& field, Money value) {
  // The field name goes into the SQL text as an identifier, where it cannot be a bound parameter,
  // so only the four listed columns are accepted.
  if (field != "kainiti" && field != "teate" && field != "tumikin" && field != "koujo")
    throw std::invalid_argument("CopyToEveryPerson: " + field);
  auto st = s.db().prepare(fmt::format(R"(UPDATE {} SET {} = ?4 WHERE {})", table(s, "CKojin"),
                                       store::quoteId(field), calculationWhere()));
  bindPeriod(st, p);
  st.bind(4, value).run();
}

}  // namespace y5::wages
