#pragma once

#include <string>
#include <vector>

#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"
#include "store/sqlite.h"

namespace y5::journal {

// "仕訳検索一覧表": the lines of the list or search tab, printed with the corporation name. The rows
// are read from the query while the report is laid out, so a whole year never sits in memory.
struct JournalReport {
  report::Layout layout;
  report::Fields fields;
  session::Session* session = nullptr;
  std::string sql;  // returns the report's fields in order
  std::vector<store::Value> params;

  report::DisplayList layOut() const;
};

// `sql` returns: hizuke, SNo, Sub_No, Lcode, Lkamoku, LHcode, LHkamoku, Lkingaku, Rcode, Rkamoku,
// RHcode, RHkamoku, Rkingaku, tekiyou1, tekiyou2.
JournalReport JournalListReport(session::Session& s, std::string sql, std::vector<store::Value> params);

}  // namespace y5::journal
