/*
 * Helpers shared by the division-based budget screens: the division name list, the division a
 * screen opens on, and conversion of stored money values into Money and into amount grid columns.
 */
#include "budget/division_screen.h"

#include "shell/division_choice.h"
#include "store/sqlite.h"

namespace y5::budget {

std::array<std::string, session::kDivisionCount> DivisionNames(session::Session& s) {
  std::array<std::string, session::kDivisionCount> names;
  // Codes outside 0..kMaxDivision are not read. A division with no registry row keeps an empty
  // name.
  auto st = s.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" WHERE "code" BETWEEN 0 AND ?1)");
  st.bind(1, session::kMaxDivision);
  while (st.step()) names[static_cast<std::size_t>(st.getInt(0))] = st.getText(1);
  return names;
}

int StartingDivision(const session::Session& s) {
  const int current = s.currentDivision;
  // The current division is kept only when DivisionRefusal returns no refusal text for it.
  if (current != session::kNoDivision && shell::DivisionRefusal(s, current).empty()) return current;
  // The fallback search starts at 1, so division 0 is never chosen here.
  for (int d = 1; d <= session::kMaxDivision; ++d) {
    if (shell::DivisionRefusal(s, d).empty()) return d;
  }
  return 1;
}

Money AmountOf(const store::Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::yen(*i);
  if (const auto* d = std::get_if<double>(&v)) return Money::fromDouble(*d);
  // Anything other than an integer or a real, NULL included, is blank.
  return Money::blank();
}

GridColumn AmountColumn(std::string key, std::string caption, bool readOnly) {
  return GridColumn::of(std::move(key), std::move(caption), 12, CellKind::Amount, readOnly);
}

}  // namespace y5::budget
