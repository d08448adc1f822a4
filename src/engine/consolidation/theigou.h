#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "session/session.h"

namespace y5::consolidation {

// `Theigou`: which divisions the consolidated total (division 0) sums, each division's kind in
// the breakdown ("選択" = BUMON.F1: 1 a plain division, 2..5 a subtotal column) and its hidden mark
// ("非表示" = F3), and the total's name. The grid holds the divisions 1..20; cells can be changed,
// rows neither added nor removed. Nothing is stored before OK.
class Theigou {
 public:
  static constexpr int kNameColumn = 0;
  static constexpr int kKindColumn = 1;
  static constexpr int kHiddenColumn = 2;

  Theigou(session::Session& s, Ask& ask);
  ~Theigou();

  // Reads the divisions and their marks; the total's own row takes kind 1; the name is preset with
  // the current division's name.
  void activate();
  GridSource& grid();
  // The division shown in a grid row.
  int divisionAt(int row) const;
  // Double click on a division's name: it becomes the total's name.
  void pickName(int row);
  std::string name;

  // OK: refuses a kind other than blank or 0..5, a hidden mark other than blank, 0 or 1, and a
  // choice without a plain division (message shown, nothing stored, false). Otherwise stores the
  // marks, row 0 (kind 1, the name) and the name in the work header, in one transaction, and the
  // name as the current division's. A view-only session stores nothing: the building steps then
  // sum the choice stored before.
  bool ok();

 private:
  class Grid;
  session::Session& s_;
  Ask& ask_;
  std::unique_ptr<Grid> grid_;
};

}  // namespace y5::consolidation
