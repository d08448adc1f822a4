#pragma once

#include <memory>
#include <string>

#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"
#include "tax/tax_screen.h"
#include "tax/worksheet.h"

namespace y5::tax {

// The worksheet's prints: "消費税計算" (the account tally), "消費税本則計算" (the worksheet lines),
// "仕訳明細書（１）" and "仕訳明細書（２）" (the journal details, rows streamed from the work tables).
inline constexpr const char* kTallyTitle = "消費税計算";
inline constexpr const char* kWorksheetTitle = "消費税本則計算";
inline constexpr const char* kDetail1Title = "仕訳明細書（１）";
inline constexpr const char* kDetail2Title = "仕訳明細書（２）";

// Who and when the prints name: corporation, division and the tax period.
struct TaxPrintHeading {
  std::string corporation, division, from, to;
};
TaxPrintHeading HeadingOf(const session::Session& s);

struct TaxReport {
  report::Layout layout;
  std::unique_ptr<report::RowSource> rows;
  report::DisplayList layOut() const;
};

// The report of a tab: the tally for both tally tabs, the worksheet for the calculation tab.
TaxReport TabReport(session::Session& s, Tab tab, const Worksheet& w, Allocation allocation);

// The worksheet lines as the print shows them: caption and value text, section captions with an
// empty value.
struct WorksheetLine {
  std::string caption, value;
  bool section = false;
};
std::vector<WorksheetLine> WorksheetLines(const Worksheet& w, Allocation allocation);

}  // namespace y5::tax
