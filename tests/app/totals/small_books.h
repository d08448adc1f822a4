#pragma once

#include "fixtures/session_fixture.h"

namespace y5::testing {

// A small set of books for division 1 (fiscal year from 2025-04-01): a balance sheet, an activity
// statement and a fund statement of a care home with a dozen vouchers from April to June.
// For the period 2025-04-01 – 2025-06-30 with every option "含める":
//   debit and credit totals 6,883,000; the 110 and 111 figures 1,653,000; the payment funds and
//   the closing funds 1,653,000. Depreciation (53100, 100,000) has no fund line, so the check list
//   shows it as the one difference.
void BuildSmallBooks(SessionFixture& f);

}  // namespace y5::testing
