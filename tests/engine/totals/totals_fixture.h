#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/flags.h"
#include "fixtures/session_fixture.h"
#include "totals/line_selection.h"

namespace y5::testing {

// A chart row of division 1: written to the data chart (flags) and to the division master (flags
// and money), so that a totals run loads it into the work folder.
struct AccountSpec {
  std::string code;
  std::string name;
  Flag a, b, c, d, e, g, h;
  std::optional<std::int64_t> opening;  // 期首繰越
  std::optional<std::int64_t> budget;   // 予算
};

struct FundSpec {
  std::int64_t sno = 0;
  std::string code;
  std::string name;
  Flag a, b, c, e, g, h;
  std::optional<std::int64_t> opening;
  std::optional<std::int64_t> budget;
};

struct LineSpec {
  int sno = 0;
  int sub = 1;
  std::string date;
  std::string lcode, rcode;
  std::optional<std::int64_t> lyen, ryen;
  std::string lhcode = {}, rhcode = {};
  std::string tekiyou = {};
  Flag flgU = {}, flgV = {};
  int division = 1;
};

// The session fixture with division 1 current and builders for its chart and vouchers.
class TotalsFixture : public ::testing::Test, public SessionFixture {
 public:
  static constexpr int kDivision = 1;
  TotalsFixture();

  void account(const AccountSpec& a);
  void fund(const FundSpec& f);
  void subAccount(const std::string& account, const std::string& code, std::optional<std::int64_t> opening);
  void line(const LineSpec& l);

  // Runs what "実    行" of a period dialog runs (Tkikan1B, or Tkikan with `statements`).
  void run(const std::string& from, const std::string& to, int adjustment = 0, int unsettled = 0,
           bool statements = false);

  // One column of a work row ("" for blank): kamoku by code, kamoku2 by SNo, hojokamoku by
  // "code/hojo".
  std::string acct(const std::string& code, const std::string& column);
  std::string fundCell(std::int64_t sno, const std::string& column);
  std::string sub(const std::string& key, const std::string& column);
};

// A chart that has every kind of row the totals treat specially; opening balances balance.
void BuildSampleChart(TotalsFixture& f);

// Vouchers of division 1 around the period June 2025 on the sample chart: lines outside the fiscal
// year and after the period, an adjustment and an unsettled voucher, a loan, a compound voucher.
// With all options "含める", June gives: balance-sheet totals 1,989,000 on both sides, 334,000 as
// the 110 and 111 figures, 734,000 as the payment funds and the closing funds.
void BuildSampleVouchers(TotalsFixture& f);

Date D(const std::string& iso);

// Compares a print's dump with tests/fixtures/totals/<name>.txt. Y5_UPDATE_GOLDEN=1 writes the
// file anew; read the diff before committing it.
void ExpectTotalsGolden(const std::string& name, const std::string& dump);

}  // namespace y5::testing
