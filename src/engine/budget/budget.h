#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/money.h"
#include "session/session.h"

namespace y5::budget {

// The eleven budget columns of a fund row (division master Mkamoku2), in table order.
inline constexpr int kBudgetColumns = 11;
extern const std::array<const char*, kBudgetColumns> kBudgetColumnNames;
enum class BudgetCol : int {
  Initial,  // 当初予算
  Revision1,
  Revision2,
  Revision3,
  Revision4,
  Revision5,  // never entered, never counted
  Budget,     // 予算
  Prior,      // 前年度予算
  Change,     // 予算増減額
  Next,       // 次年度予算
  NextChange  // 予算増減額２
};

// Which revisions 1..4 count in 予算: the year header's chk1..chk4, shared by all divisions.
using RevisionSwitches = std::array<bool, 4>;

// Reads the switches; a blank one is set on and saved (a view-only session saves nothing).
RevisionSwitches LoadRevisionSwitches(session::Session& s);
void SaveRevisionSwitches(session::Session& s, const RevisionSwitches& on);

// One row's computed columns from its entered ones: 予算 = 当初予算 + the revisions switched on,
// 予算増減額 = 予算 − 前年度予算, 予算増減額２ = 次年度予算 − 予算. A computed 0 is blank.
void ComputeRow(std::array<Money, kBudgetColumns>& row, const RevisionSwitches& on);

// The budget roll-up of one division's fund rows (FlgB 2): the row formulas, the subtotals of
// levels 1–3, the block totals of level 4, the differences of levels 6–8 and the zero fill of the
// money columns. One transaction.
void RollUpBudget(session::Session& s, int division, const RevisionSwitches& on);

// The divisions summed into the consolidated total: 1..20 of kind 1.
std::vector<int> PlainDivisions(session::Session& s);

// The consolidated total's budget (division 0): each of its fund rows := the sum of the plain
// divisions' rows with the same SNo (blank values skipped), then its roll-up.
void ConsolidateBudgets(session::Session& s, const RevisionSwitches& on);

// The revision work table WKTBL (work folder) for revision k (1..4) of a division: every master
// row of the division with kin1 = the budget before revision k, kin2 = revision k, kin3 = the
// two together; the switches play no part. Level 9 and level-less rows get no amounts.
void BuildRevisionTable(session::Session& s, int division, int k);

}  // namespace y5::budget
