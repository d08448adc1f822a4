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
TaxPrintHeading HeadingOf(session::Session& s);

struct TaxReport {
  report::Layout layout;
  std::unique_ptr<report::RowSource> rows;
  report::DisplayList layOut() const;
};

// The report of a tab: the tally for both tally tabs, the worksheet for the calculation tab.
TaxReport TabReport(session::Session& s, Tab tab, const Worksheet& w, Allocation allocation);

// The simplified method's prints: "簡易消費税計算（１）" (WTBL9 by account with, per rate group,
// 合計（税込） and the three rows per class; a closing 消費税合計 when there are several groups)
// and "簡易消費税計算（２）" (WTBL9b by code and date). Corporation and facility from the work header.
inline constexpr const char* kSimplifiedSummaryTitle = "簡易消費税計算（１）";
inline constexpr const char* kSimplifiedListTitle = "簡易消費税計算（２）";
TaxReport SimplifiedReport(session::Session& s, bool summary);
// "課税区分" of the line list: "1".."6" the class's rate, "25".."30" the class's rate at the reduced
// tax rate, "0" 非課税, anything else as stored.
std::string ClassLabel(const std::string& category);

// The worksheet lines as the print shows them: caption and value text, section captions with an
// empty value.
struct WorksheetLine {
  std::string caption, value;
  bool section = false;
};
std::vector<WorksheetLine> WorksheetLines(const Worksheet& w, Allocation allocation);

}  // namespace y5::tax
