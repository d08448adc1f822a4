#pragma once

#include <string>
#include <vector>

#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"
#include "wages/wage_calculation.h"

namespace y5::wages {

// A wage print, ready to lay out.
struct WageReport {
  report::Layout layout;
  report::Fields fields;
  std::vector<report::Row> rows;
  report::DisplayList layOut() const;
};

// "2025年4月": the year and month of the period's start.
std::string MonthText(const WagePeriod& p);

// "一覧表": "賃　金　一　覧　表", the period's person rows grouped by workplace with their sums,
// the corporation's name and the calculation box below the total.
WageReport MakeWageList(session::Session& s, const WagePeriod& p);
// "個人票印刷" on the wage tabs: "賃　金　明　細　書", one A4 page per person whose net pay is not 0,
// with the corporation's name, address and telephone.
WageReport MakeWageStatements(session::Session& s, const WagePeriod& p);
// "個人票印刷" on the bonus tab: "賞与明細票", one per person, dated the period's start.
WageReport MakeBonusStatements(session::Session& s, const WagePeriod& p);

}  // namespace y5::wages
