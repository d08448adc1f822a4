#pragma once

#include <map>
#include <memory>
#include <string>

#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"

namespace y5::ledgers {

// The printed ledgers: one block per account (or fund line), its heading repeated on continued
// pages, month subtotals shaded, a new page per block unless printed continuously, and with duplex
// printing every block starting on an odd page (which wins over continuous printing).

struct LedgerPrintFlags {
  bool pageNumbers = false;  // "ページ番号" "印刷する"
  bool duplex = false;       // "両面印刷時科目改頁"
  bool continuous = false;   // "科目改頁しないで印刷"
};

// The fixed texts of every block's heading.
struct LedgerHeading {
  std::string period;  // FormatPeriodDate kind 1 of 自期日 + " " + kind 2 of 至期日
  std::string corporation;
  std::string division;
};
LedgerHeading ReadLedgerHeading(session::Session& s);

// A block's title and code caption, by its key (Bumonmei, or the fund line's SNo as text).
struct BlockTitle {
  std::string title;
  std::string codeCaption;
};
using BlockTitles = std::map<std::string, BlockTitle>;

// A print job over rows read from the work folder while the report is laid out.
struct LedgerReport {
  report::Layout layout;
  std::shared_ptr<report::RowSource> rows;
  report::DisplayList layOut() const;
};

// The general ledger over WTBL2 in written order.
LedgerReport GeneralLedgerReport(session::Session& s, const LedgerHeading& heading,
                                 const LedgerPrintFlags& flags, BlockTitles titles);
// The fund ledger over WTBL2B in written order.
LedgerReport FundLedgerReport(session::Session& s, const LedgerHeading& heading,
                              const LedgerPrintFlags& flags, BlockTitles titles);

// "yy-mm-dd" of a stored date ("" for a blank).
std::string ShortDate(const std::string& iso);

}  // namespace y5::ledgers
