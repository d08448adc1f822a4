/*
 * Builds the division-1 data that a totals run reads, and reads its results back. account, fund,
 * subAccount and line insert chart rows, fund lines, sub-accounts and voucher lines into the data
 * tables. run then drives a period dialog through the steps of its execute button, which fills the
 * work tables. acct, fundCell and sub each fetch one cell of those work tables as text, so tests
 * build their data first, call run, and only then read cells. ExpectTotalsGolden compares a print
 * dump with a stored text file.
 */
#include "totals_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "store/sqlite.h"
#include "totals/period_dialog.h"

namespace y5::testing {

using store::flagValue;

namespace {

// An absent amount becomes a default store::Value rather than Value(0), so openings and budgets
// left out of a spec are not written as zero.
store::Value yen(std::optional<std::int64_t> v) {
  return v ? store::Value(*v) : store::Value();
}

}  // namespace

Date D(const std::string& iso) {
  return *Date::parse(iso);
}

// Division 1 and the name 本部 are what the trial balance caption is expected to end with.
TotalsFixture::TotalsFixture() {
  session().currentDivision = kDivision;
  session().currentDivisionName = "本部";
}

void TotalsFixture::account(const AccountSpec& a) {
  // The same code, name and flags go to the data chart kamoku and, together with opening and
  // budget, to the division's Mkamoku row. For example, {"11100", "現金", 0, 1, 0, {}, {}, 1, {},
  // 100000} sets FlgA 0, FlgB 1, FlgC 0, FlgG 1 and an opening of 100,000.
  auto chart = db().prepare(
      R"(INSERT INTO "data"."kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgG", "FlgH")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9))");
  chart.bind(1, a.code)
      .bind(2, a.name)
      .bind(3, flagValue(a.a))
      .bind(4, flagValue(a.b))
      .bind(5, flagValue(a.c));
  chart.bind(6, flagValue(a.d)).bind(7, flagValue(a.e)).bind(8, flagValue(a.g)).bind(9, flagValue(a.h)).run();
  auto master = db().prepare(
      R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgG", "FlgH",
                                       "期首繰越", "予算")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12))");
  master.bind(1, kDivision).bind(2, a.code).bind(3, a.name).bind(4, flagValue(a.a)).bind(5, flagValue(a.b));
  master.bind(6, flagValue(a.c)).bind(7, flagValue(a.d)).bind(8, flagValue(a.e)).bind(9, flagValue(a.g));
  master.bind(10, flagValue(a.h)).bind(11, yen(a.opening)).bind(12, yen(a.budget)).run();
}

void TotalsFixture::fund(const FundSpec& f) {
  // Fund lines are written only to the division's Mkamoku2 and have no FlgD. fundCell later finds
  // them in the work table by SNo.
  auto st = db().prepare(
      R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG", "FlgH",
                                        "期首繰越", "予算")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12))");
  st.bind(1, kDivision)
      .bind(2, f.sno)
      .bind(3, f.code)
      .bind(4, f.name)
      .bind(5, flagValue(f.a))
      .bind(6, flagValue(f.b));
  st.bind(7, flagValue(f.c)).bind(8, flagValue(f.e)).bind(9, flagValue(f.g)).bind(10, flagValue(f.h));
  st.bind(11, yen(f.opening)).bind(12, yen(f.budget)).run();
}

void TotalsFixture::subAccount(const std::string& account, const std::string& code,
                               std::optional<std::int64_t> opening) {
  auto st = db().prepare(
      R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名", "期首繰越")
         VALUES (?1, ?2, ?3, ?4, ?5))");
  // The name is "補助" plus the code, for example "補助001", which the print tests search for.
  st.bind(1, kDivision).bind(2, account).bind(3, code).bind(4, "補助" + code).bind(5, yen(opening)).run();
}

void TotalsFixture::line(const LineSpec& l) {
  // Lines that share an SNo but differ in Sub_No form one compound voucher, as 10010 does. The
  // spec's division is written to FlgT.
  auto st = db().prepare(
      R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku",
                                        "Rkingaku", "tekiyou1", "FlgT", "FlgU", "FlgV")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13))");
  st.bind(1, l.sno)
      .bind(2, l.sub)
      .bind(3, l.date)
      .bind(4, store::textValue(l.lcode))
      .bind(5, store::textValue(l.rcode));
  st.bind(6, store::textValue(l.lhcode))
      .bind(7, store::textValue(l.rhcode))
      .bind(8, yen(l.lyen))
      .bind(9, yen(l.ryen));
  st.bind(10, store::textValue(l.tekiyou))
      .bind(11, l.division)
      .bind(12, flagValue(l.flgU))
      .bind(13, flagValue(l.flgV));
  st.run();
}

void TotalsFixture::run(const std::string& from, const std::string& to, int adjustment, int unsettled,
                        bool statements) {
  // statementsFlag is set before the dialog is built, and the dialog kind follows it: Tkikan for
  // statements, Tkikan1B otherwise.
  session().statementsFlag = statements ? 1 : 0;
  totals::PeriodDialog dialog(
      session(), ask(), statements ? totals::PeriodDialogKind::Tkikan : totals::PeriodDialogKind::Tkikan1B);
  dialog.activate();
  // On failure each ASSERT_TRUE ends only run itself, and the failure stays recorded on the
  // calling test. A failed execute also prints the last message shown.
  ASSERT_TRUE(dialog.setFrom(D(from)));
  ASSERT_TRUE(dialog.setTo(D(to)));
  ASSERT_TRUE(dialog.setAdjustment(adjustment));
  ASSERT_TRUE(dialog.setUnsettled(unsettled));
  ASSERT_TRUE(dialog.execute()) << ask().last();
}

namespace {

// Binds the key as parameter 1 and returns the first column of the first row as text. With no row
// it records a non-fatal failure and returns "?", so the test goes on and its comparison shows the
// missing row.
std::string cell(store::Database& db, const std::string& sql, const store::Value& key) {
  auto st = db.prepare(sql);
  st.bind(1, key);
  if (!st.step()) {
    ADD_FAILURE() << "no row " << store::valueText(key) << " for " << sql;
    return "?";
  }
  return store::valueText(st.value(0));
}

}  // namespace

std::string TotalsFixture::acct(const std::string& code, const std::string& column) {
  // The column name is spliced into the SQL as a quoted identifier, while the code is bound as a
  // parameter.
  return cell(db(),
              fmt::format(R"(SELECT {} FROM "work"."kamoku" WHERE "code" = ?1)", store::quoteId(column)),
              store::Value(code));
}

std::string TotalsFixture::fundCell(std::int64_t sno, const std::string& column) {
  return cell(db(),
              fmt::format(R"(SELECT {} FROM "work"."kamoku2" WHERE "SNo" = ?1)", store::quoteId(column)),
              store::Value(sno));
}

std::string TotalsFixture::sub(const std::string& key, const std::string& column) {
  // Sub-account rows are matched on kamoku_CD and hojo_CD joined with "/", so the key "11200/001"
  // finds sub-account 001 of 普通預金.
  return cell(db(),
              fmt::format(R"(SELECT {} FROM "work"."hojokamoku" WHERE "kamoku_CD" || '/' || "hojo_CD" = ?1)",
                          store::quoteId(column)),
              store::Value(key));
}

void BuildSampleChart(TotalsFixture& f) {
  store::Transaction tx(f.db());  // one commit: the data folder syncs every commit
  // Balance sheet. Opening: assets 1,600,000 = liabilities 350,000 + net assets 1,250,000.
  f.account({"10000", "資産の部", 9, 1, 0});
  f.account({"10100", "流動資産", 3, 1, 0});
  f.account({"11100", "現金", 0, 1, 0, {}, {}, 1, {}, 100000});
  f.account({"11200", "普通預金", 0, 1, 0, 1, {}, 1, {}, 500000});
  f.account({"12100", "建物", 0, 1, 0, {}, {}, {}, {}, 1000000});
  f.account({"19000", "資産の部合計", 4, 1, 0});
  f.account({"20100", "流動負債", 3, 1, 1});
  f.account({"21100", "未払金", 0, 1, 1, {}, {}, 1, {}, 50000});
  f.account({"22100", "設備資金借入金", 0, 1, 1, {}, {}, {}, 25, 300000});
  f.account({"29000", "負債の部合計", 4, 1, 1});
  f.account({"30100", "純資産", 3, 1, 1});
  f.account({"31100", "基本金", 0, 1, 1, {}, {}, {}, {}, 1000000});
  f.account({"35000", "次期繰越活動増減差額", 0, 1, 1, {}, {}, 110, {}, 250000});
  f.account({"35100", "（うち当期活動増減差額）", 10, 1, 1, {}, {}, 130});
  f.account({"39000", "純資産の部合計", 4, 1, 1});
  f.account({"39900", "負債及び純資産の部合計", 5, 1, 1});
  // The two sub-account openings, 300,000 + 200,000, equal the 500,000 opening of 11200.
  f.subAccount("11200", "001", 300000);
  f.subAccount("11200", "002", 200000);

  // Activity statement: income block with a major, a semi-major and a 中科目計 over two minor
  // accounts; a debit-normal expense block; net rows; the brought-forward rows.
  f.account({"40000", "【サービス活動増減の部】", 9, 2, 1});
  f.account({"40100", "事業収益", 3, 2, 1});
  f.account({"40200", "介護事業収益", 2, 2, 1});
  f.account({"40300", "施設介護料収益", 1, 2, 1});
  // Here the last value is the budget: 1,000,000 for 41100, 0 for 41200 and 100 for 41300, then
  // 500,000 and −4,000 for the wage accounts.
  f.account({"41100", "介護報酬収益", 0, 2, 1, {}, 1, {}, {}, {}, 1000000});
  f.account({"41200", "利用者負担金収益", 0, 2, 1, {}, 1, {}, {}, {}, 0});
  f.account({"41300", "その他の事業収益", 0, 2, 1, {}, 0, {}, {}, {}, 100});
  f.account({"44000", "サービス活動収益計", 4, 2, 1});
  f.account({"50100", "人件費", 3, 2, 0});
  f.account({"51100", "職員給料", 0, 2, 0, {}, {}, {}, {}, {}, 500000});
  f.account({"51200", "非常勤職員給与", 0, 2, 0, {}, {}, {}, {}, {}, -4000});
  f.account({"54000", "サービス活動費用計", 4, 2, 0});
  f.account({"56000", "サービス活動増減差額", 6, 2, 1});
  f.account({"58000", "当期活動増減差額", 7, 2, 1, {}, {}, 131});
  f.account({"58100", "前期繰越活動増減差額", 0, 2, 1, {}, {}, 112});
  f.account({"58200", "当期末繰越活動増減差額", 7, 2, 1});
  f.account({"59000", "次期繰越活動増減差額", 7, 2, 1, {}, {}, 111});
  f.account({"59500", "参考行", 10, 2, 1});

  // Fund statement.
  f.fund({100, "*****", "【事業活動による収支】", 9, 2, 1});
  f.fund({200, "*****", "介護事業収入", 1, 2, 1});
  f.fund({300, "41100", "介護報酬収入", 0, 2, 1, 1, {}, {}, {}, 900000});
  f.fund({400, "41200", "利用者負担金収入", 0, 2, 1, 1});
  f.fund({500, "41300", "その他の事業収入", 0, 2, 1, 0});
  f.fund({600, "22900", "設備資金借入金収入", 0, 2, 1, 0, {}, 25});
  f.fund({700, "*****", "事業活動収入計", 4, 2, 1});
  f.fund({800, "51100", "人件費支出", 0, 2, 0, 0, {}, {}, {}, 40000});
  f.fund({900, "51200", "非常勤職員給与支出", 0, 2, 0, 0});
  f.fund({1000, "12100", "建物取得支出", 0, 2, 0, 0});
  f.fund({1100, "*****", "事業活動支出計", 4, 2, 0});
  f.fund({1200, "*****", "事業活動資金収支差額", 6, 2, 1});
  f.fund({1300, "99990", "予備費支出", 10, 2, 0, 0, {}, {}, {}, 1000});
  f.fund({1400, "*****", "当期資金収支差額合計", 7, 2, 1, 0, {}, 215});
  f.fund({1500, "#1020", "前期末支払資金残高", 10, 2, 1, 0});
  f.fund({1600, "#0020", "当期末支払資金残高", 8, 2, 0, 0});
  tx.commit();
}

void BuildSampleVouchers(TotalsFixture& f) {
  store::Transaction tx(f.db());
  // Voucher 10001 falls before the fiscal year and 10006 after June, so their 1,000 and 999 stay
  // out. Cash closes June at 100,000 + 100,000 − 30,000 + 20,000 + 300,000 − 8,000 = 482,000.
  f.line({10001, 1, "2025-03-31", "11100", "41100", 1000, 1000, {}, {}, "年度前"});
  f.line({10002, 1, "2025-04-01", "11100", "41100", 100000, 100000, {}, {}, "介護報酬／4月分"});
  f.line({10003, 1, "2025-05-31", "51100", "11100", 30000, 30000, {}, {}, "給料"});
  f.line({10004, 1, "2025-06-01", "11100", "41200", 20000, 20000, {}, {}, "利用料／6月分"});
  f.line({10005, 1, "2025-06-30", "51200", "21100", 5000, 5000});
  f.line({10006, 1, "2025-07-01", "11100", "41100", 999, 999, {}, {}, "期間後"});
  // The 200,000 building purchase is credited to sub-account 001 of 普通預金, and the 7,000 on the
  // next line is debited to 002. That leaves 11200 at 500,000 − 200,000 + 7,000 = 307,000.
  f.line({10007, 1, "2025-06-15", "12100", "11200", 200000, 200000, {}, "001", "建物購入", 1});
  f.line({10008, 1, "2025-06-20", "11200", "41300", 7000, 7000, "002", {}, "雑収入", {}, 1});
  f.line({10009, 1, "2025-06-10", "11100", "22100", 300000, 300000, {}, {}, "借入"});
  // In this compound voucher, Sub_No 1 carries only the 8,000 debit and Sub_No 2 only the matching
  // credit.
  f.line({10010, 1, "2025-06-12", "51100", "", 8000, {}, {}, {}, "給料／追加"});
  f.line({10010, 2, "2025-06-12", "", "11100", {}, 8000});
  tx.commit();
}

void ExpectTotalsGolden(const std::string& name, const std::string& dump) {
  const auto path = std::filesystem::path(Y5_TEST_DATA_DIR) / "totals" / (name + ".txt");
  // Only the exact value "1" rewrites the file. The test then returns without comparing, so it
  // passes whatever the dump holds.
  if (const char* update = std::getenv("Y5_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << path << " (run with Y5_UPDATE_GOLDEN=1 to create it)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(expected.str(), dump) << "golden " << path << " differs";
}

}  // namespace y5::testing
