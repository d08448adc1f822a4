#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ask.h"
#include "session/session.h"
#include "store/store.h"

namespace y5::master {

// Old code -> new code of each account that moves, in code order.
using CodeMoves = std::vector<std::pair<std::string, std::string>>;

// The renumbering of the accounts whose codes (as whole numbers written without leading zeros)
// lie from `first` to `last`: in their order they get start, start + 10, start + 20, ...
// `refusal` says why it cannot be done (a new code that is not 5 characters, or one that is still
// named by something outside the range: the chart and, with `references`, every table that
// ApplyAccountRenumber rewrites); empty when the moves can be applied.
struct RenumberPlan {
  CodeMoves moves;
  std::string refusal;
};
RenumberPlan PlanAccountRenumber(store::Store& chart, std::int64_t first, std::int64_t last,
                                 std::int64_t start, bool references);

// Applies the moves in one transaction: the chart's accounts, the fund accounts' codes and the
// sub-accounts; with `references` also everything of the data and work folders that names an
// account (voucher lines, division masters, loan register, print range of the header, work
// copies, learning lists, description box, journal memory).
void ApplyAccountRenumber(store::Store& chart, const CodeMoves& moves, bool references);

// `Tkamoku_Renumber`: the hidden tool of the chart screen, on the chart it shows (the data
// folder's, or a template folder's whose chart alone moves).
class Tkamoku_Renumber {
 public:
  Tkamoku_Renumber(session::Session& s, Ask& ask, store::Store& chart);

  // The three numbers as typed; asks first ("実行してもよいですか。"), refuses with a message
  // and changes nothing when the plan cannot be applied. True when the codes moved.
  bool run(std::string_view first, std::string_view last, std::string_view start);

 private:
  session::Session& s_;
  Ask& ask_;
  store::Store& chart_;
};

}  // namespace y5::master
