#include "breakdown/breakdown_totals.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "breakdown_fixture.h"
#include "session/division_masters.h"

namespace y5::testing {
namespace {

using breakdown::DivisionColumn;

struct Cell {
  std::string code;  // Bumonbetu code, or "#" + SNo of Bumonbetu2
  std::string column;
  std::string value;
};

class BreakdownTotalsTest : public BreakdownFixture {
 protected:
  void expectCells(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
      const std::string got =
          c.code[0] == '#' ? fundCell(std::stoll(c.code.substr(1)), c.column) : acct(c.code, c.column);
      EXPECT_EQ(got, c.value) << c.code << " " << c.column;
    }
  }
  std::vector<std::string> dump() {
    auto a = rows(R"(SELECT * FROM "work"."Bumonbetu" ORDER BY "code")");
    auto f = rows(R"(SELECT * FROM "work"."Bumonbetu2" ORDER BY "SNo")");
    a.insert(a.end(), f.begin(), f.end());
    return a;
  }
};

TEST_F(BreakdownTotalsTest, MayByDivision) {
  buildSample();
  ASSERT_TRUE(execute("2025-05-01", "2025-05-31"));
  expectCells({
      // Movements of the period on the opening balances; April's receipt of entry 2 stays out.
      {"11100", "部門１", "120000"},
      {"11100", "部門２", "50000"},
      {"11100", "部門合計", "170000"},
      {"11200", "部門１", "0"},
      {"11200", "部門２", "20000"},
      {"51100", "部門１", "30000"},
      {"51100", "部門２", "20000"},
      {"52100", "部門２", "0"},
      // Headers, totals and net differences per column, budgets rolled up alike.
      {"11000", "部門２", "70000"},
      {"19000", "部門１", "120000"},
      {"51000", "部門１", "30000"},
      {"51000", "予算１", "40000"},
      {"52000", "部門１", "10000"},
      {"59000", "部門１", "20000"},
      {"59000", "予算１", "28000"},
      {"59900", "部門２", "20000"},
      // The balancing row shows each division's activity result; the sheet balances per division.
      {"31000", "部門１", "20000"},
      {"31000", "部門２", "20000"},
      {"39000", "部門２", "70000"},
      {"39900", "部門１", "120000"},
      {"39900", "部門２", "70000"},
      {"29000", "部門１", "0"},
      // A caption row is blank in every column; columns beyond the two entries are blank.
      {"50000", "部門１", ""},
      {"50000", "部門合計", ""},
      {"52100", "部門３", ""},
      {"11100", "残高３", ""},
      // Fund lines: bookings through the fund translation, payment funds by division, the net
      // change of the funds as closing minus opening.
      {"#210", "部門１", "30000"},
      {"#210", "部門２", "20000"},
      {"#210", "部門合計", "50000"},
      {"#210", "予算", "65000"},
      {"#210", "前残高", "67000"},
      {"#310", "部門１", "10000"},
      {"#200", "部門２", "20000"},
      {"#400", "部門１", "20000"},
      {"#520", "部門１", "120000"},
      {"#520", "部門２", "70000"},
      {"#510", "部門１", "100000"},
      {"#510", "部門２", "50000"},
      {"#500", "部門１", "20000"},
      {"#500", "部門２", "20000"},
      {"#500", "部門合計", "40000"},
      {"#100", "部門１", ""},
      {"#310", "予算差異", "0"},
  });
  EXPECT_TRUE(ask().shown.empty());
}

TEST_F(BreakdownTotalsTest, PeriodFromTheFiscalStartCountsApril) {
  buildSample();
  ASSERT_TRUE(execute("2025-04-01", "2025-05-31"));
  expectCells({{"11100", "部門２", "55000"}, {"51100", "部門２", "25000"}, {"#500", "部門２", "25000"}});
}

TEST_F(BreakdownTotalsTest, RunningAgainStartsFromTheConsolidationsFigures) {
  buildSample();
  ASSERT_TRUE(execute("2025-05-01", "2025-05-31"));
  const auto first = dump();
  ASSERT_TRUE(execute("2025-05-01", "2025-05-31"));
  EXPECT_EQ(dump(), first);
  ASSERT_TRUE(execute("2025-04-01", "2025-05-31"));
  EXPECT_EQ(acct("11100", "部門２"), "55000");
  ASSERT_TRUE(execute("2025-05-01", "2025-05-31"));
  EXPECT_EQ(dump(), first);
  // A new consolidation rebuilds the tables and drops what the runs kept of the old one.
  session::LoadBreakdownWorkTables(session());
  EXPECT_EQ(rows(R"(SELECT count(*) FROM "work"."BumonbetuBase")"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(rows(R"(SELECT count(*) FROM "work"."Bumonbetu2Base")"), (std::vector<std::string>{"0"}));
}

TEST_F(BreakdownTotalsTest, DialogStoresThePeriodAndStartsAtTheFiscalStart) {
  buildSample();
  db().exec(R"(INSERT INTO "work"."Head" ("自期日", "至期日") VALUES ('2025-06-01', '2025-06-30'))");
  breakdown::Tkikan3C d(session(), ask());
  d.activate();
  EXPECT_EQ(d.config().adjustmentItems, (std::vector<std::string>{"含める", "整理伝票は除く"}));
  EXPECT_EQ(d.from().month, 4);  // the fiscal start, not the stored 自期日
  EXPECT_EQ(d.to().month, 6);
  ASSERT_TRUE(d.setTo(*Date::parse("2025-05-31")));
  ASSERT_TRUE(d.execute());
  EXPECT_EQ(rows(R"(SELECT "自期日", "至期日" FROM "work"."Head")"),
            (std::vector<std::string>{"2025-04-01|2025-05-31"}));
  // An impossible date computes nothing.
  d.set(totals::DateField::ToDay, 31);
  d.set(totals::DateField::ToMonth, 2);
  const auto before = rows(R"(SELECT "部門１" FROM "work"."Bumonbetu" WHERE "code" = '11100')");
  EXPECT_FALSE(d.execute());
  EXPECT_EQ(rows(R"(SELECT "部門１" FROM "work"."Bumonbetu" WHERE "code" = '11100')"), before);
}

// One row with the given division values, walked by CalcG with the given kinds.
std::vector<std::string> subtotals(const std::vector<std::string>& kinds,
                                   const std::vector<std::int64_t>& values) {
  std::vector<breakdown::Entry> entries;
  for (std::size_t i = 0; i < kinds.size(); ++i) entries.push_back({static_cast<int>(i) + 1, "", kinds[i]});
  breakdown::Tables t;
  breakdown::Row& r = t.accounts.emplace_back();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] >= 0) {
      r.money[static_cast<std::size_t>(DivisionColumn(0, static_cast<int>(i) + 1))] = Money::yen(values[i]);
      r.money[static_cast<std::size_t>(DivisionColumn(2, static_cast<int>(i) + 1))] =
          Money::yen(values[i] * 10);
    }
  }
  breakdown::CalcG(t, entries);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    out.push_back(r.money[static_cast<std::size_t>(DivisionColumn(0, static_cast<int>(i) + 1))].plainText() +
                  "/" +
                  r.money[static_cast<std::size_t>(DivisionColumn(2, static_cast<int>(i) + 1))].plainText());
  }
  return out;
}

TEST(CalcG, SubtotalColumnsSumThePlainColumnsToTheirRight) {
  struct Case {
    std::vector<std::string> kinds;
    std::vector<std::int64_t> values;  // -1: blank
    std::vector<std::string> expected;
  } cases[] = {
      // Column 3 sums columns 4 and 5; columns 1 and 2 are in no subtotal.
      {{"1", "1", "2", "1", "1"}, {1, 2, 500, 4, 8}, {"1/10", "2/20", "12/120", "4/40", "8/80"}},
      // A kind-3 column stops at the next kind 3 or lower; a kind-2 column runs past it.
      {{"1", "2", "1", "3", "1"}, {1, -1, 4, -1, 16}, {"1/10", "20/200", "4/40", "16/160", "16/160"}},
      // A subtotal over nothing is written as 0, not blank; blank plain columns stay blank.
      {{"2", "1", "1"}, {-1, -1, -1}, {"0/0", "/", "/"}},
      // Kinds 4 and 5 nest inside 3.
      {{"3", "4", "1", "5", "1"}, {-1, -1, 2, -1, 3}, {"5/50", "5/50", "2/20", "3/30", "3/30"}},
  };
  for (const Case& c : cases) EXPECT_EQ(subtotals(c.kinds, c.values), c.expected);
}

}  // namespace
}  // namespace y5::testing
