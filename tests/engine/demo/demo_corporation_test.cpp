#include "demo/demo_corporation.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "demo/chart_check.h"
#include "fixtures/session_fixture.h"
#include "master/template_charts.h"
#include "store/store.h"
#include "template_folder.h"
#include "totals/period_dialog.h"
#include "totals/trial_balance.h"

namespace y5::demo {
namespace {

struct Figures {
  totals::CheckFigures f;
  std::string period;
};

// "実    行" of Tkikan1B for one division and period, then the trial balance's check figures.
totals::CheckFigures run(session::Session& s, int division, const Date& from, const Date& to,
                         int adjustment) {
  s.currentDivision = division;
  SilentAsk ask;
  totals::PeriodDialog dialog(s, ask, totals::PeriodDialogKind::Tkikan1B);
  dialog.activate();
  EXPECT_TRUE(dialog.setFrom(from) && dialog.setTo(to));
  dialog.setAdjustment(adjustment);
  EXPECT_TRUE(dialog.execute());
  return totals::ComputeCheckFigures(s.db());
}

void expectAgree(const totals::CheckFigures& f, const std::string& where) {
  EXPECT_EQ(f.debitTotal, f.creditTotal)
      << where << " 借方合計 " << f.debitTotal.plainText() << " 貸方合計 " << f.creditTotal.plainText();
  EXPECT_EQ(f.closing110, f.closing111)
      << where << " 110 " << f.closing110.plainText() << " 111 " << f.closing111.plainText();
  EXPECT_EQ(f.paymentFunds, f.closingFunds)
      << where << " B/S " << f.paymentFunds.plainText() << " C/F " << f.closingFunds.plainText();
}

Date monthStart(int i) {
  const int m = (3 + i) % 12 + 1;
  return *Date::fromYmd(m >= 4 ? 2025 : 2026, m, 1);
}

// The three check figures agree for every division, every month and the whole year with each
// adjustment option, on every shipped template.
TEST(DemoCorporation, CheckFiguresAgreeOnEveryTemplate) {
  for (int item = 0; item < master::kTemplateCount; ++item) {
    testing::SessionFixture fx;
    session::Session& s = fx.session();
    const auto folder = testing::ShippedTemplate(fx.dir() / "templates", item);
    const DemoSummary sum = BuildDemoCorporation(s, folder, {item, 0, 7}, fx.ask());
    ASSERT_GT(sum.lines, 500);
    ASSERT_GT(sum.adjustmentVouchers, 0);
    for (int d = 1; d <= kDemoDivisions; ++d) {
      for (int i = 0; i < 12; ++i) {
        const Date from = monthStart(i), to = (i == 11 ? DemoFiscalEnd() : monthStart(i + 1).addDays(-1));
        expectAgree(run(s, d, from, to, 0), fmt::format("Data{} division {} {}", item + 1, d, to.iso()));
      }
      for (int adjustment = 0; adjustment <= 2; ++adjustment) {
        expectAgree(run(s, d, DemoFiscalStart(), DemoFiscalEnd(), adjustment),
                    fmt::format("Data{} division {} year, adjustment {}", item + 1, d, adjustment));
      }
    }
    if (HasFailure()) return;
  }
}

// The year is not trivially balanced: money moves in every division and the statements show it.
TEST(DemoCorporation, YearHasRealFigures) {
  testing::SessionFixture fx;
  session::Session& s = fx.session();
  BuildDemoCorporation(s, testing::ShippedTemplate(fx.dir() / "templates", 0), {}, fx.ask());
  // Opening balance sheets balance in every division.
  for (
      const std::string& row : fx.rows(
          R"(SELECT m."B_ID", sum(CASE WHEN k."FlgC" = 0 THEN m."期首繰越" ELSE -m."期首繰越" END), count(m."期首繰越")
              FROM "data"."Mkamoku" m JOIN "data"."kamoku" k ON k."code" = m."code"
              WHERE k."FlgB" = 1 AND k."FlgA" = 0 AND m."B_ID" > 0 GROUP BY m."B_ID" ORDER BY m."B_ID")")) {
    EXPECT_EQ(row.substr(row.find('|'), 3), "|0|") << row;
    EXPECT_GT(std::stoi(row.substr(row.rfind('|') + 1)), 3) << row;
  }
  const auto f = run(s, 2, DemoFiscalStart(), DemoFiscalEnd(), 0);
  EXPECT_GT(f.debitTotal.wholeYen(), 500000000);
  EXPECT_NE(f.closing111, Money::zero());
  EXPECT_GT(f.closingFunds.wholeYen(), 0);
  // Common vouchers and adjustment vouchers exist; budgets sit on the fund lines.
  EXPECT_FALSE(fx.rows(R"(SELECT 1 FROM "data"."denpyou1" WHERE "FlgT" = 0 LIMIT 1)").empty());
  EXPECT_FALSE(fx.rows(R"(SELECT 1 FROM "data"."denpyou1" WHERE "FlgU" = 1 LIMIT 1)").empty());
  EXPECT_FALSE(fx.rows(R"(SELECT 1 FROM "data"."Mkamoku2" WHERE "予算" > 0 LIMIT 1)").empty());
  EXPECT_EQ(fx.rows(R"(SELECT count(*) FROM "data"."BUMON" WHERE "F1" = 1)"), std::vector<std::string>{"4"});
}

// The nursing home carries a first budget revision (two income lines, one expense line) that
// counts in its 予算; no other division has one.
TEST(DemoCorporation, NursingHomeHasAFirstRevision) {
  testing::SessionFixture fx;
  BuildDemoCorporation(fx.session(), testing::ShippedTemplate(fx.dir() / "templates", 0), {}, fx.ask());
  EXPECT_EQ(fx.rows(R"(SELECT "B_ID", "FlgC", count(*), sum("予算" = "当初予算" + "補正額１")
                       FROM "data"."Mkamoku2" WHERE "補正額１" > 0 GROUP BY "B_ID", "FlgC" ORDER BY "FlgC")"),
            (std::vector<std::string>{"2|0|1|1", "2|1|2|2"}));
}

TEST(DemoCorporation, DeterministicForASeedAndScalable) {
  auto build = [](std::uint64_t seed, long lines, std::string& digest) {
    testing::SessionFixture fx;
    const DemoSummary sum = BuildDemoCorporation(
        fx.session(), testing::ShippedTemplate(fx.dir() / "templates", 2), {2, lines, seed}, fx.ask());
    digest.clear();
    for (const std::string& r :
         fx.rows(R"(SELECT "SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "FlgT"
                                           FROM "data"."denpyou1" ORDER BY "SNo", "Sub_No")"))
      digest += r + ";";
    if (lines) {
      const auto f = run(fx.session(), 3, DemoFiscalStart(), DemoFiscalEnd(), 0);
      expectAgree(f, "scaled year");
    }
    return sum;
  };
  std::string a, b, c;
  build(5, 0, a);
  build(5, 0, b);
  build(6, 0, c);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  std::string big;
  const DemoSummary sum = build(5, 6000, big);
  EXPECT_GE(sum.lines, 6000);
}

// What a demo writes, in the data folder and the program folder.
std::vector<std::string> demoTraces(testing::SessionFixture& fx) {
  return fx.rows(R"(SELECT (SELECT count(*) FROM "data"."kamoku"), (SELECT count(*) FROM "data"."kamoku2"),
                           (SELECT count(*) FROM "data"."hojokamoku"), (SELECT count(*) FROM "data"."Mkamoku"),
                           (SELECT count(*) FROM "data"."Mkamoku2"), (SELECT count(*) FROM "data"."denpyou1"),
                           (SELECT group_concat(coalesce("Bumonmei", '-')) FROM "data"."BUMON"),
                           (SELECT "会計期首" || '/' || coalesce("PM1", '') FROM "data"."Head"),
                           (SELECT coalesce("法人名", '') FROM "main"."HeadM"))");
}

// A failure half way through the vouchers, long after the chart, masters and opening balances
// were written, leaves the folder as it was; the next run builds the demo.
TEST(DemoCorporation, AFailureHalfWayLeavesNothing) {
  testing::SessionFixture fx;
  session::Session& s = fx.session();
  const auto folder = testing::ShippedTemplate(fx.dir() / "templates", 0);
  fx.db().exec(R"(CREATE TRIGGER "data"."refuse" BEFORE INSERT ON "denpyou1"
                  WHEN (SELECT count(*) FROM "denpyou1") >= 100 BEGIN SELECT RAISE(ABORT, 'refused'); END)");
  const auto before = demoTraces(fx);
  EXPECT_THROW(BuildDemoCorporation(s, folder, {}, fx.ask()), std::runtime_error);
  EXPECT_EQ(demoTraces(fx), before);
  fx.db().exec(R"(DROP TRIGGER "data"."refuse")");
  EXPECT_GT(BuildDemoCorporation(s, folder, {}, fx.ask()).lines, 500);
  EXPECT_THROW(BuildDemoCorporation(s, folder, {}, fx.ask()), std::runtime_error);  // it has a chart now
}

// A new data folder appears only complete: a run that fails after the chart leaves no folder (and
// nothing beside it), a good run leaves the whole year under the folder's name, and a second run
// on it is refused.
TEST(DemoCorporation, ANewFolderAppearsOnlyComplete) {
  namespace fs = std::filesystem;
  testing::SessionFixture fx;
  session::Session& s = fx.session();
  const auto good = testing::ShippedTemplate(fx.dir() / "good", 0);
  const auto bad = testing::ShippedTemplate(fx.dir() / "bad", 0);
  store::Database(bad / store::kDataFile).exec(R"(DELETE FROM "kamoku" WHERE "科目名" = '現金')");
  const fs::path target = fx.dir() / "years" / "demo";
  fs::create_directories(target.parent_path());

  EXPECT_THROW(BuildDemoFolder(s, target, bad, {}, fx.ask()), std::runtime_error);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_empty(target.parent_path()));

  EXPECT_GT(BuildDemoFolder(s, target, good, {}, fx.ask()).lines, 500);
  EXPECT_EQ(s.dataFolder, target);
  EXPECT_EQ(fx.rows(R"(SELECT count(*) > 0 FROM "data"."denpyou1")"), std::vector<std::string>{"1"});
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(target.parent_path()))
    beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"demo"});
  EXPECT_THROW(BuildDemoFolder(s, target, good, {}, fx.ask()), std::runtime_error);
}

}  // namespace
}  // namespace y5::demo
