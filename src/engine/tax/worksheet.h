#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/money.h"
#include "session/tax_rates.h"
#include "store/sqlite.h"

namespace y5::tax {

// The principle-method worksheet (消費税本則計算) over the account tally.

// "課税売上95%未満の場合の選択"
enum class Allocation {
  Proportional,  // 一括比例配分方式A
  Individual,    // 個別対応方式B
};

// The purchases of one rate group at one deductible share (percent).
struct SharePurchases {
  int share = 100;
  Money purchases5, purchases6;
};

// The tally's base figures of one rate group: income accounts' kin0..kin4 and expense accounts'
// kin1, kin2. `byShare` splits (5) and (6) by deductible share; left empty, they deduct in full.
struct GroupFigures {
  session::ExactRates rates;
  Money sales0, sales1, sales2, sales3, sales4;  // (0) … (4)
  Money purchases5, purchases6;                  // (5), (6)
  std::vector<SharePurchases> byShare{};
};

// The purchases of one group at one share and the tax they deduct, trunc(P × n / m × s / 100).
struct ShareLines {
  int share = 100;
  Money purchases5, purchases6, tax5, tax6;
};

struct WorksheetInput {
  std::vector<GroupFigures> groups;  // in era order
  Date from, to;                     // the tax period
};

// The figures of one group the worksheet derives.
struct GroupLines {
  std::string group;
  Money sales1, sales1b, base, tax1;  // (1), (1b), T, ①
  Money sales2, sales3, purchases5, purchases6;
  std::vector<ShareLines> shares;  // by share, the full share first
};

// Ratios are kept in 1/10000 (9500 = 0.95 = 95 %).
inline constexpr std::int64_t kRatioOne = 10000;

struct Worksheet {
  Money s0, s1, s2, s3, s4, s5, s6, s1b;
  Money xNumerator, xDenominator, yNumerator, yDenominator, zNumerator, zDenominator;
  std::int64_t x = 0, y = 0, z = 0;   // as displayed and printed
  std::int64_t xUsed = 0, zUsed = 0;  // as the tax lines use them (the 95 % and 5 % rules)
  Money base;                         // T, 課税標準額
  Money c1, c2, c3, c4, c5, c6, c7, c8;
  Money c2a, c2b, c3a, c3b;  // method B only
  bool crossesEras = false;  // the local tax is settled per era
  std::vector<GroupLines> groups;
};

// Taxable sales above this (annualised for a shorter period) lose the 95 % rule.
inline constexpr std::int64_t kFullDeductionSalesLimit = 500'000'000;

Worksheet ComputeWorksheet(const WorksheetInput& in, Allocation allocation);

// Whether a group's purchases are listed per deductible share (some are not deducted in full).
bool SplitsByShare(const GroupLines& g);

// One line of the split by rate group (税率別内訳) as the calculation tab and its print list it:
// per group (1), (1b), T, ①, the purchases (5) and (6) with the tax each deducts before the
// ratios, per share when split, and (2)+(3).
struct BreakdownLine {
  std::string line;  // "(1)", "(1b)", "T", "①", "(5)", "(5)税額", "(6)", "(6)税額", "(2)+(3)"
  std::string group;
  std::optional<int> share;  // set on purchase lines when the group's purchases are split
  std::string caption;       // without group and share
  Money value;
};
std::vector<BreakdownLine> RateBreakdown(const Worksheet& w);
// The caption with its group and share in front: "10% 控除80% (5) 課税仕入".
std::string BreakdownCaption(const BreakdownLine& l, std::string_view separator);

// The base figures per rate group summed from WTBL9a.
WorksheetInput ReadWorksheetInput(store::Database& db, const Date& from, const Date& to);

// A ratio in 1/10000 as text with `decimals` decimals of its value ("0.9500") or, with
// `percent`, of its percentage ("95.00000").
std::string RatioText(std::int64_t ratio, int decimals, bool percent = false);

}  // namespace y5::tax
