#pragma once

#include <string>
#include <vector>

#include "core/date.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"
#include "store/store.h"

namespace y5::master {

// The printed lists of "勘定科目設定": the account list, the fund-account list, the sub-account list
// and the check list. Each is its rows (for the preview, the printer and a spreadsheet) and a
// layout with the title, the corporation, the date and page numbers.

struct PrintHeading {
  std::string corporation;
  Date date;
  bool eraDates = false;  // the year's date display mode 0 prints "令和7年6月1日"
};

struct ChartReport {
  report::Layout layout;
  report::Fields fields;
  std::vector<report::Row> rows;

  report::DisplayList layOut() const;
};

ChartReport AccountListReport(store::Store& chart, const PrintHeading& heading);
ChartReport FundListReport(store::Store& chart, const PrintHeading& heading);
// Sub-accounts in account and sub-account order, each with its account's name.
ChartReport SubAccountListReport(store::Store& chart, const PrintHeading& heading);
// The rows of the work folder's WTBL (built by RebuildCheckTable) in code order.
ChartReport CheckListReport(session::Session& s, const PrintHeading& heading);

}  // namespace y5::master
