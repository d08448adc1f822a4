#pragma once

#include "core/ask.h"
#include "session/session.h"
#include "tax/worksheet.h"
#include "totals/line_selection.h"
#include "totals/period_dialog.h"

namespace y5::tax {

// What "実　行" of Tsyohizei runs, in one transaction: the division's work copies are brought up to
// date (PrepareDivision), the three work tables are built for the period and the session's rate
// set is left at the from date's rates for the worksheet.
void RunPrincipleTax(session::Session& s, const totals::Period& period);

// The period dialog before the principle-method worksheet. Every division, the consolidated total
// included, is prepared by the run.
class Tsyohizei : public totals::PeriodDialog {
 public:
  Tsyohizei(session::Session& s, Ask& ask);
};

// The period dialog of the simplified method: Tsyohizei's configuration, its run RunSimplifiedTax.
class Tsyohizei2 : public totals::PeriodDialog {
 public:
  Tsyohizei2(session::Session& s, Ask& ask);
};

// The worksheet of the tables the last run built, for the period stored in the work header.
Worksheet CurrentWorksheet(session::Session& s, Allocation allocation);

}  // namespace y5::tax
