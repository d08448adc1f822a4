#pragma once

#include <array>
#include <string>

#include "core/grid.h"
#include "core/money.h"
#include "session/session.h"
#include "store/sqlite.h"

namespace y5::budget {

// The division list of the budget, opening-balance and previous-year screens: the registry's
// names of divisions 0..20, index = division.
std::array<std::string, session::kDivisionCount> DivisionNames(session::Session& s);

// The division such a screen opens on: the current one when the login may open it, otherwise the
// first division the main menu would let it choose (division 1 when none may be opened).
int StartingDivision(const session::Session& s);

// A money column's stored value (an integer or a real, NULL blank).
Money AmountOf(const store::Value& v);
// An amount column of these screens' grids, shown "#,#" (a zero is blank).
GridColumn AmountColumn(std::string key, std::string caption, bool readOnly = false);

// Colours of the subtotal rows (blue) and of the accounts with sub-accounts (red).
inline constexpr std::uint32_t kSubtotalColour = 0x0000FF;
inline constexpr std::uint32_t kSubAccountColour = 0xFF0000;

}  // namespace y5::budget
