#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/flags.h"
#include "fixtures/session_fixture.h"

namespace y5::testing {

// Breakdown work tables filled as a consolidation leaves them: each row's flags and, per entry k,
// the division's opening (部門k), budget (予算k) and next-year figure (残高k).
struct BreakdownRowSpec {
  std::string code;
  std::string name;
  Flag a, b, c, e, g, h;
  std::vector<std::optional<std::int64_t>> own = {}, budget = {}, next = {};
  std::int64_t sno = 0;  // fund lines
};

class BreakdownFixture : public ::testing::Test, public SessionFixture {
 public:
  BreakdownFixture();
  // Divisions 1..n marked with these row kinds ("" unmarked), names "部門d"; `hidden` sets F3 = 1.
  void marks(const std::vector<std::string>& kinds, const std::vector<int>& hidden = {});
  void account(const BreakdownRowSpec& r);
  void fund(const BreakdownRowSpec& r);
  // A merged voucher line of entry k.
  void line(int sno, const std::string& date, const std::string& lcode, const std::string& rcode,
            std::int64_t yen, int entry);
  // Two divisions (1 and 3) with a small chart and lines around May 2025.
  void buildSample();
  // Runs Tkikan3C's "実    行" for the period; false when the dialog refused.
  bool execute(const std::string& from, const std::string& to);
  // A column of a Bumonbetu row by code / a Bumonbetu2 row by SNo ("" blank).
  std::string acct(const std::string& code, const std::string& column);
  std::string fundCell(std::int64_t sno, const std::string& column);
};

}  // namespace y5::testing
