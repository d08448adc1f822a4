/*
 * Builds the voucher lines of one division (0 to kMaxDivision) into the work table. It loads that
 * division's masters after setting it as the current division, then prints how many lines
 * work.denpyou1 holds.
 */
#include <cstdio>
#include <optional>

#include "cli.h"
#include "session/allocation.h"
#include "session/division_masters.h"
#include "session/init.h"

namespace y5::cli {

int RunBuildDivision(const Args& args) {
  const int division = args.integer("division", 0, session::kMaxDivision);
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  s.currentDivision = division;
  session::LoadDivisionMasters(s);
  session::BuildDivisionVouchers(s);
  auto lines = s.db().scalar(R"(SELECT count(*) FROM "work"."denpyou1")");
  std::printf("division %d: %lld voucher lines\n", division, static_cast<long long>(std::get<std::int64_t>(lines)));
  return 0;
}

}  // namespace y5::cli
