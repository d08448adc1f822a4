/*
 * Builds the small books for the totals tests in one transaction. Accounts are written to
 * data.kamoku and data.Mkamoku, fund statement rows to data.Mkamoku2, and eleven vouchers to
 * data.denpyou1, all for one division. The session is then pointed at that division. Each helper
 * prepares a single INSERT, binds one Account, Fund or voucher and runs it; optional fields left
 * unset become SQL NULL through opt.
 */
#include "small_books.h"

#include <optional>
#include <string>

#include "store/sqlite.h"

namespace y5::testing {

namespace {

// Written as B_ID in both masters and as FlgT on each voucher, and then set as the session's
// current division, so all three agree.
constexpr int kDivision = 1;

// An empty optional binds as a default store::Value, which stands for NULL; a set one binds its
// number.
store::Value opt(std::optional<std::int64_t> v) {
  return v ? store::Value(*v) : store::Value();
}

// Initializers give code, name, FlgA, FlgB and FlgC, then g, opening, budget and d in that order;
// trailing fields may be left out. For example, {"11200", …, 0, 1, 0, 1, 800000, {}, 1} sets g=1,
// an opening of 800,000, no budget and d=1.
struct Account {
  const char* code;
  const char* name;
  int a, b, c;
  std::optional<std::int64_t> g = {};
  std::optional<std::int64_t> opening = {};
  std::optional<std::int64_t> budget = {};
  std::optional<std::int64_t> d = {};
};

// code is either an account code or a marker such as "*****" or a "#"-prefixed value; budget is
// written to 予算.
struct Fund {
  std::int64_t sno;
  const char* code;
  const char* name;
  int a, b, c;
  std::optional<std::int64_t> budget = {};
};

// Writes two rows: the chart row in kamoku, with no division, opening or budget, and the
// division's master row in Mkamoku, which also carries 期首繰越 and 予算.
void account(SessionFixture& f, const Account& x) {
  auto chart = f.db().prepare(
      R"(INSERT INTO "data"."kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgG")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))");
  chart.bind(1, x.code)
      .bind(2, x.name)
      .bind(3, x.a)
      .bind(4, x.b)
      .bind(5, x.c)
      .bind(6, opt(x.d))
      .bind(7, opt(x.g));
  chart.run();
  auto master = f.db().prepare(
      R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgG", "期首繰越", "予算")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))");
  master.bind(1, kDivision).bind(2, x.code).bind(3, x.name).bind(4, x.a).bind(5, x.b).bind(6, x.c);
  master.bind(7, opt(x.d)).bind(8, opt(x.g)).bind(9, opt(x.opening)).bind(10, opt(x.budget));
  master.run();
}

void fund(SessionFixture& f, const Fund& x) {
  auto st = f.db().prepare(
      R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "code", "科目名", "FlgA", "FlgB", "FlgC", "予算")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
  st.bind(1, kDivision).bind(2, x.sno).bind(3, x.code).bind(4, x.name).bind(5, x.a).bind(6, x.b).bind(7, x.c);
  st.bind(8, opt(x.budget));
  st.run();
}

// Sub_No is fixed at 1, and ?5 binds the amount to both Lkingaku and Rkingaku, so every voucher is
// one line with equal debit and credit.
void line(SessionFixture& f, int sno, const char* date, const char* debit, const char* credit,
          std::int64_t yen, const char* description) {
  auto st = f.db().prepare(
      R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku",
                                        "tekiyou1", "FlgT")
         VALUES (?1, 1, ?2, ?3, ?4, ?5, ?5, ?6, ?7))");
  st.bind(1, sno)
      .bind(2, date)
      .bind(3, debit)
      .bind(4, credit)
      .bind(5, yen)
      .bind(6, description)
      .bind(7, kDivision);
  st.run();
}

}  // namespace

void BuildSmallBooks(SessionFixture& f) {
  // All inserts below are committed together at the end of the function.
  store::Transaction tx(f.db());
  // Balance sheet; opening: assets 7,000,000 = liabilities 2,300,000 + net assets 4,700,000.
  for (const Account& a : std::initializer_list<Account>{
           {"10000", "【資産の部】", 9, 1, 0},
           {"10100", "流動資産", 3, 1, 0},
           {"11100", "現金預金", 0, 1, 0, 1, 1200000},
           {"11200", "事業未収金", 0, 1, 0, 1, 800000, {}, 1},
           {"12000", "固定資産", 3, 1, 0},
           {"12100", "建物", 0, 1, 0, {}, 5000000},
           {"19000", "資産の部合計", 4, 1, 0},
           {"20000", "【負債の部】", 9, 1, 1},
           {"20100", "流動負債", 3, 1, 1},
           {"21100", "事業未払金", 0, 1, 1, 1, 300000},
           {"22000", "固定負債", 3, 1, 1},
           {"22100", "設備資金借入金", 0, 1, 1, {}, 2000000},
           {"29000", "負債の部合計", 4, 1, 1},
           {"30100", "純資産の部", 3, 1, 1},
           {"31100", "基本金", 0, 1, 1, {}, 3000000},
           {"35000", "次期繰越活動増減差額", 0, 1, 1, 110, 1700000},
           {"39000", "純資産の部合計", 4, 1, 1},
           {"39900", "負債及び純資産の部合計", 5, 1, 1},
           // Activity statement; 予算 holds the comparison figure.
           {"40000", "【サービス活動増減の部】", 9, 2, 1},
           {"40100", "介護保険事業収益", 3, 2, 1},
           {"41100", "施設介護料収益", 0, 2, 1, {}, {}, 3000000},
           {"41200", "利用者負担金収益", 0, 2, 1, {}, {}, 600000},
           {"44000", "サービス活動収益計", 4, 2, 1},
           {"50100", "人件費", 3, 2, 0},
           {"51100", "職員給料", 0, 2, 0, {}, {}, 1800000},
           {"51200", "法定福利費", 0, 2, 0, {}, {}, 250000},
           {"52000", "事業費", 3, 2, 0},
           {"52100", "給食費", 0, 2, 0, {}, {}, 300000},
           {"53000", "その他の費用", 3, 2, 0},
           {"53100", "減価償却費", 0, 2, 0, {}, {}, 400000},
           {"54000", "サービス活動費用計", 4, 2, 0},
           {"56000", "サービス活動増減差額", 6, 2, 1},
           {"58000", "当期活動増減差額", 7, 2, 1, 131},
           {"58100", "前期繰越活動増減差額", 0, 2, 1, 112},
           {"59000", "次期繰越活動増減差額", 7, 2, 1, 111},
       }) {
    account(f, a);
  }
  for (const Fund& x : std::initializer_list<Fund>{
           {100, "*****", "【事業活動による収支】", 9, 2, 1},
           {200, "41100", "施設介護料収入", 0, 2, 1, 3000000},
           {300, "41200", "利用者負担金収入", 0, 2, 1, 600000},
           {400, "*****", "事業活動収入計", 4, 2, 1},
           {500, "51100", "職員給料支出", 0, 2, 0, 1800000},
           {600, "51200", "法定福利費支出", 0, 2, 0, 250000},
           {700, "52100", "給食費支出", 0, 2, 0, 300000},
           {800, "*****", "事業活動支出計", 4, 2, 0},
           {900, "*****", "事業活動資金収支差額", 6, 2, 1},
           {1000, "22100", "設備資金借入金元金償還支出", 0, 2, 0, 400000},
           {1100, "*****", "当期資金収支差額合計", 7, 2, 1},
           {1200, "#1020", "前期末支払資金残高", 10, 2, 1},
           {1300, "#0020", "当期末支払資金残高", 8, 2, 0},
       }) {
    fund(f, x);
  }
  // Cash receipts from April to June total 560,000 and payments total 577,000, so 11100 ends June
  // at 1,183,000.
  line(f, 1, "2025-04-10", "11100", "41100", 250000, "介護報酬／4月分");
  line(f, 2, "2025-04-25", "51100", "11100", 150000, "4月分給料");
  line(f, 3, "2025-05-10", "11100", "41100", 260000, "介護報酬／5月分");
  line(f, 4, "2025-05-15", "11200", "41200", 50000, "利用者負担金");
  line(f, 5, "2025-05-25", "51100", "11100", 150000, "5月分給料");
  line(f, 6, "2025-05-31", "51200", "11100", 22000, "社会保険料");
  line(f, 7, "2025-06-10", "11100", "11200", 50000, "利用者負担金入金");
  line(f, 8, "2025-06-20", "52100", "21100", 30000, "6月分食材費");
  line(f, 9, "2025-06-25", "51100", "11100", 155000, "6月分給料");
  line(f, 10, "2025-06-30", "22100", "11100", 100000, "借入金返済");
  // The one voucher that moves no cash: depreciation (53100) against the building (12100).
  line(f, 11, "2025-06-30", "53100", "12100", 100000, "減価償却");
  tx.commit();
  // Set only after commit, so the session names a division whose books are all in place.
  f.session().currentDivision = kDivision;
  f.session().currentDivisionName = "特別養護老人ホーム　みどりの里";
  f.session().corporationName = "社会福祉法人　みどり会";
}

}  // namespace y5::testing
