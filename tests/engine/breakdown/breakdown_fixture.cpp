/*
 * Fills the tables that the breakdown dialog Tkikan3C reads, then runs it and reads single cells
 * back as plain money text. Those tables are the BUMON marks, the work-schema Bumonbetu accounts,
 * the Bumonbetu2 fund lines and the merged denpyou1 lines. insertRow builds one INSERT per row,
 * with the flag columns, the fund SNo and one column for each value present in the spec's own,
 * budget and next vectors, so entries past a vector's end stay unset. buildSample puts these
 * pieces together into a two-division chart. execute must come after the rows are in place, and
 * acct and fundCell read the results after it.
 */
#include "breakdown_fixture.h"

#include <fmt/format.h>

#include "breakdown/breakdown_totals.h"
#include "store/sqlite.h"

namespace y5::testing {

using store::flagValue;
using store::quoteId;

namespace {

// An empty optional binds NULL, so V{{}, {}} writes two NULL cells instead of leaving the columns
// out.
store::Value yen(const std::vector<std::optional<std::int64_t>>& v, std::size_t i) {
  return i < v.size() && v[i] ? store::Value(*v[i]) : store::Value();
}

// The columns and the placeholders grow together: ?1..?8 are the flags, ?9 is the SNo for fund
// lines, and after that comes one placeholder per present entry in the order own, budget, next.
// The binds below must follow the same order.
void insertRow(store::Database& db, const char* table, bool fund, const BreakdownRowSpec& r) {
  std::string cols = R"("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG", "FlgH")";
  std::string marks = "?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8";
  int n = 8;
  if (fund) {
    cols += R"(, "SNo")";
    marks += fmt::format(", ?{}", ++n);
  }
  const std::vector<std::optional<std::int64_t>>* values[] = {&r.own, &r.budget, &r.next};
  for (int g = 0; g < 3; ++g) {
    for (std::size_t k = 0; k < values[g]->size(); ++k) {
      // DivisionColumn(g, k + 1) gives the index in ColumnNames of group g's column for entry k +
      // 1. For example, the second budget entry is DivisionColumn(1, 2).
      cols += ", " + quoteId(breakdown::ColumnNames()[static_cast<std::size_t>(
                         breakdown::DivisionColumn(g, static_cast<int>(k) + 1))]);
      marks += fmt::format(", ?{}", ++n);
    }
  }
  // Rows go into the work schema's copy of the table, which is what the dialog reads.
  auto st = db.prepare(fmt::format(R"(INSERT INTO "work".{} ({}) VALUES ({}))", quoteId(table), cols, marks));
  st.bind(1, r.code).bind(2, r.name).bind(3, flagValue(r.a)).bind(4, flagValue(r.b)).bind(5, flagValue(r.c));
  st.bind(6, flagValue(r.e)).bind(7, flagValue(r.g)).bind(8, flagValue(r.h));
  int i = 8;
  if (fund) st.bind(++i, r.sno);
  for (int g = 0; g < 3; ++g) {
    for (std::size_t k = 0; k < values[g]->size(); ++k) st.bind(++i, yen(*values[g], k));
  }
  st.run();
}

}  // namespace

// Every test starts in division 0, named 法人合計.
BreakdownFixture::BreakdownFixture() {
  session().currentDivision = 0;
  session().currentDivisionName = "法人合計";
}

void BreakdownFixture::marks(const std::vector<std::string>& kinds, const std::vector<int>& hidden) {
  // F1 and F3 are cleared for every division first, so divisions past kinds.size() end up unmarked
  // and visible.
  db().exec(R"(UPDATE "data"."BUMON" SET "F1" = NULL, "F3" = NULL)");
  auto st =
      db().prepare(R"(UPDATE "data"."BUMON" SET "F1" = ?1, "F3" = ?2, "Bumonmei" = ?3 WHERE "code" = ?4)");
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const int d = static_cast<int>(i) + 1;
    // reset lets the single prepared statement be bound again for each division.
    st.reset();
    // An empty kind binds NULL; any other kind is read as an integer with stoll.
    st.bind(1, kinds[i].empty() ? store::Value() : store::Value(std::stoll(kinds[i])));
    st.bind(2, std::find(hidden.begin(), hidden.end(), d) != hidden.end() ? store::Value(std::int64_t{1})
                                                                          : store::Value());
    st.bind(3, fmt::format("部門{}", d)).bind(4, d).run();
    // Division d must already exist in BUMON; a change count of 1 shows that the UPDATE matched
    // its row.
    ASSERT_EQ(db().changes(), 1) << "division " << d;
  }
}

void BreakdownFixture::account(const BreakdownRowSpec& r) {
  insertRow(db(), "Bumonbetu", false, r);
}

void BreakdownFixture::fund(const BreakdownRowSpec& r) {
  insertRow(db(), "Bumonbetu2", true, r);
}

void BreakdownFixture::line(int sno, const std::string& date, const std::string& lcode,
                            const std::string& rcode, std::int64_t amount, int entry) {
  // Sub_No is always 1, ?5 fills both amounts, and FlgT carries the entry number.
  auto st = db().prepare(
      R"(INSERT INTO "work"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "FlgT")
         VALUES (?1, 1, ?2, ?3, ?4, ?5, ?5, ?6))");
  st.bind(1, sno).bind(2, date).bind(3, lcode).bind(4, rcode).bind(5, amount).bind(6, entry).run();
}

void BreakdownFixture::buildSample() {
  // Divisions 1 and 3 are included: entry 1 is division 1, entry 2 division 3.
  marks({"1", "", "1"});
  using V = std::vector<std::optional<std::int64_t>>;
  // Balance sheet; the payment-fund accounts carry FlgG 1 and their openings also in 残高k.
  account({"11000", "流動資産", 2, 1, 0, {}, {}, {}});
  // The braced values follow BreakdownRowSpec's order: code, name, a, b, c, e, g, h, then own,
  // budget, next and, for fund lines, sno.
  account({"11100", "現金預金", 0, 1, 0, 1, 1, {}, V{100000, 50000}, {}, V{100000, 50000}});
  account({"11200", "事業未収金", 0, 1, 0, 1, 1, {}, V{{}, {}}, {}, V{{}, {}}});
  account({"19000", "資産の部合計", 4, 1, 0, {}, {}, {}});
  account({"21000", "事業未払金", 0, 1, 1, 1, 1, {}, {}, {}, {}});
  account({"29000", "負債の部合計", 4, 1, 1, {}, {}, {}});
  account({"31000", "次期繰越活動増減差額", 0, 1, 1, {}, 110, {}, V{7, 7}});
  account({"31100", "前期繰越活動増減差額", 0, 1, 1, {}, {}, {}, V{100000, 50000}});
  account({"39000", "純資産の部合計", 4, 1, 1, {}, {}, {}});
  account({"39900", "負債及び純資産の部合計", 5, 1, 1, {}, {}, {}});
  // Activity statement.
  account({"50000", "【サービス活動増減の部】", 9, 2, 1, {}, {}, {}, V{1, 1}});
  account({"51000", "介護保険事業収益", 3, 2, 1, {}, {}, {}});
  // 51100 has no opening. Its budget is 40000 and 25000 and its next-year figures 41000 and 26000,
  // for entries 1 and 2.
  account({"51100", "介護報酬収益", 0, 2, 1, 1, {}, {}, {}, V{40000, 25000}, V{41000, 26000}});
  account({"52000", "人件費", 3, 2, 0, {}, {}, {}});
  // Staff pay has figures only for entry 1; entry 2's budget and next-year cells are NULL.
  account({"52100", "職員給料", 0, 2, 0, 1, {}, {}, {}, V{12000, {}}, V{13000, {}}});
  account({"59000", "サービス活動増減差額", 6, 2, 1, {}, {}, {}});
  account({"59900", "当期活動増減差額", 7, 2, 1, {}, 111, {}});
  // Fund statement.
  fund({"*****", "【事業活動による収支】", 9, 2, 1, {}, {}, {}, {}, {}, {}, 100});
  fund({"*****", "介護保険事業収入", 3, 2, 1, {}, {}, {}, {}, {}, {}, 200});
  // The fund line for 51100 repeats the account's figures and is found by SNo 210.
  fund({"51100", "介護報酬収入", 0, 2, 1, 1, {}, {}, {}, V{40000, 25000}, V{41000, 26000}, 210});
  fund({"*****", "人件費支出", 3, 2, 0, {}, {}, {}, {}, {}, {}, 300});
  fund({"52100", "職員給料支出", 0, 2, 0, 1, {}, {}, {}, V{12000, {}}, V{13000, {}}, 310});
  fund({"*****", "事業活動資金収支差額", 6, 2, 1, {}, {}, {}, {}, {}, {}, 400});
  fund({"*****", "当期資金収支差額合計", 7, 2, 0, {}, 215, {}, {}, {}, {}, 500});
  fund({"#1020", "前期末支払資金残高", 10, 2, 1, {}, 213, {}, {}, {}, {}, 510});
  fund({"#0020", "当期末支払資金残高", 8, 2, 0, {}, 216, {}, {}, {}, {}, 520});

  line(1, "2025-04-10", "11100", "51100", 5000, 2);   // before the period
  line(2, "2025-05-10", "11100", "51100", 30000, 1);  // a receipt
  line(3, "2025-05-15", "11200", "51100", 20000, 2);  // a receivable
  line(4, "2025-05-20", "52100", "11100", 10000, 1);  // a payment
  line(5, "2025-06-10", "52100", "11100", 999, 1);    // after the period
  line(6, "2025-05-21", "52100", "11100", 777, 3);    // a column beyond the included entries
  line(7, "2025-05-22", "99999", "88888", 1, 1);      // codes without a row
}

// The dialog is activated before its dates are set. If setFrom or setTo refuses, execute is never
// run and the result is false.
bool BreakdownFixture::execute(const std::string& from, const std::string& to) {
  breakdown::Tkikan3C d(session(), ask());
  d.activate();
  if (!d.setFrom(*Date::parse(from)) || !d.setTo(*Date::parse(to))) return false;
  return d.execute();
}

// The column name goes through quoteId and is spliced into the SQL, while the code is bound. A
// missing row returns "(no row)", which tests can tell apart from a blank cell.
std::string BreakdownFixture::acct(const std::string& code, const std::string& column) {
  auto st =
      db().prepare(fmt::format(R"(SELECT {} FROM "work"."Bumonbetu" WHERE "code" = ?1)", quoteId(column)));
  st.bind(1, code);
  if (!st.step()) return "(no row)";
  return st.getMoney(0).plainText();
}

// Works like acct, but reads Bumonbetu2 and finds the row by the fund line's SNo.
std::string BreakdownFixture::fundCell(std::int64_t sno, const std::string& column) {
  auto st =
      db().prepare(fmt::format(R"(SELECT {} FROM "work"."Bumonbetu2" WHERE "SNo" = ?1)", quoteId(column)));
  st.bind(1, sno);
  if (!st.step()) return "(no row)";
  return st.getMoney(0).plainText();
}

}  // namespace y5::testing
