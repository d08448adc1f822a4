#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/flags.h"
#include "fixtures/session_fixture.h"

namespace y5::testing {

// A row of the work chart as a totals run leaves it, written straight into the work folder.
struct WorkAccount {
  std::string code;
  std::string name;
  Flag a, c, e, h;
  std::optional<std::int64_t> closing, opening, difference;
  Flag b = 1;
  Flag g = {};
};

void AddWorkAccount(SessionFixture& f, const WorkAccount& a);

}  // namespace y5::testing
