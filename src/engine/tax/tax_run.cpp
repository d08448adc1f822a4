/*
 * Connects the two period dialogs to their runs and rebuilds the principle-method worksheet from
 * the stored tables. RunPrincipleTax prepares the division and builds the tables inside one
 * transaction. It commits before moving the session's rate set to the from date, so the rates
 * change only after the tables are written.
 */
#include "tax/tax_run.h"

#include <stdexcept>

#include "session/tax_rates.h"
#include "tax/simplified.h"
#include "tax/tax_tables.h"
#include "totals/totals_run.h"

namespace y5::tax {

void RunPrincipleTax(session::Session& s, const totals::Period& period) {
  store::Transaction tx(s.db());
  totals::PrepareDivision(s);
  BuildPrincipleTables(s, period.from, period.to);
  tx.commit();
  session::SetTaxRatesForDate(s, period.from);
}

Tsyohizei::Tsyohizei(session::Session& s, Ask& ask)
    : totals::PeriodDialog(s, ask, totals::PeriodDialogKind::Tsyohizei,
                           [&s](const totals::Period& p) { RunPrincipleTax(s, p); }) {}

Tsyohizei2::Tsyohizei2(session::Session& s, Ask& ask)
    : totals::PeriodDialog(s, ask, totals::PeriodDialogKind::Tsyohizei,
                           [&s](const totals::Period& p) { RunSimplifiedTax(s, p); }) {}

Worksheet CurrentWorksheet(session::Session& s, Allocation allocation) {
  const totals::StoredPeriod stored = totals::ReadStoredPeriod(s.db());
  // The worksheet needs both dates, so a header missing either date raises an error.
  // TaxScreen::activate instead uses today in their place.
  if (!stored.from || !stored.to) throw std::runtime_error("the tax period is not stored");
  return ComputeWorksheet(ReadWorksheetInput(s.db(), *stored.from, *stored.to), allocation);
}

}  // namespace y5::tax
