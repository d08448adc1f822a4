#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/flags.h"
#include "core/money.h"
#include "store/catalogue.h"
#include "store/store.h"
#include "totals/chart.h"
#include "totals/line_scan.h"

namespace y5::totals {

// One row of the description totals WTBL7: an account's lines with one description key.
struct DescriptionRow {
  std::string code;
  Flag flgC, flgH;
  std::string key;         // tekiyoumei
  Money kin0;              // dated before the period, on the normal side
  Money kinL, kinR;        // debit and credit amounts dated within the period
  Money kin1;              // closing
  Money kin2;              // kin1 − kin0
  std::int64_t count = 0;  // Cnt: voucher-line sides counted
};

// The layout of WTBL7 in the work folder (primary key code, FlgC, tekiyoumei).
const store::TableDef& Wtbl7Table();

// The rows of every account of the chart that the lines name, in key order. Codes that are not in
// the chart are skipped silently.
std::vector<DescriptionRow> DescriptionTotals(const std::vector<ChartRow>& accounts,
                                              const VoucherLineTotals& lines);

// Drops WTBL7 and writes it anew with these rows. The caller holds the transaction.
void WriteDescriptionTotals(store::Store& store, const std::vector<DescriptionRow>& rows);

}  // namespace y5::totals
