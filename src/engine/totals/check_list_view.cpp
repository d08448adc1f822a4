/*
 * Feeds the trial-balance check rows to an on-screen grid and builds the printed report of the
 * same rows. The grid maps columns 0 and 1 to code and name and columns 2–7 to kin1–kin6. It
 * colours the two difference columns when they are not zero, and it accepts no edits.
 * MakeCheckListReport copies the rows into report rows and builds a table spec whose widths fill
 * the page. It derives the header, detail, total and footer bands from that spec;
 * CheckListHeadingOf supplies the header texts from the session and the stored period.
 */
#include "totals/check_list_view.h"

#include "report/report_runner.h"
#include "report/table.h"
#include "text/era_date.h"
#include "text/number_format.h"
#include "totals/period_dialog.h"
#include "totals/trial_balance.h"

namespace y5::totals {

namespace {

constexpr std::uint32_t kDifferenceRed = 0xFF0000;

// Maps a grid column to an amount: columns 2–6 give kin1–kin5 and every other column gives kin6,
// so callers pass only amount columns.
Money amountAt(const CheckListRow& r, int column) {
  switch (column) {
    case 2:
      return r.kin1;
    case 3:
      return r.kin2;
    case 4:
      return r.kin3;
    case 5:
      return r.kin4;
    case 6:
      return r.kin5;
    default:
      return r.kin6;
  }
}

}  // namespace

CheckListGrid::CheckListGrid() {
  const auto& c = CheckListCaptions();
  // CheckListCaptions must hold at least eight captions: two are used here and six for the amount
  // columns.
  columns_ = {{"code", c[0], 8, Align::Left, CellKind::Code, true, 0},
              {"kamokumei", c[1], 30, Align::Left, CellKind::Text, true, 0}};
  const char* keys[] = {"kin1", "kin2", "kin3", "kin4", "kin5", "kin6"};
  for (std::size_t i = 0; i < 6; ++i)
    columns_.push_back({keys[i], c[i + 2], 14, Align::Right, CellKind::Amount, true, 0});
}

void CheckListGrid::setRows(std::vector<CheckListRow> rows) {
  rows_ = std::move(rows);
  reset();
}

std::string CheckListGrid::text(int row, int column) const {
  const CheckListRow& r = rows_.at(static_cast<std::size_t>(row));
  if (column == 0) return r.code;
  if (column == 1) return r.name;
  return text::FormatFloat("#,#", amountAt(r, column));
}

CellStyle CheckListGrid::style(int row, int column) const {
  const CheckListRow& r = rows_.at(static_cast<std::size_t>(row));
  CellStyle s;
  // Code and name cells are tinted whatever the row.
  if (column < 2) s.background = kCodeTint;
  // Columns 4 and 7 hold kin3 and kin6, the two 差 columns.
  if ((column == 4 || column == 7) && !amountAt(r, column).isZero()) {
    s.foreground = kDifferenceRed;
    s.bold = true;
  }
  return s;
}

CheckListHeading CheckListHeadingOf(session::Session& s, const Date& today) {
  const StoredPeriod period = ReadStoredPeriod(s.db());
  // Date display mode 0 selects era-style dates in the print.
  return {s.corporationName, s.currentDivisionName, period.from, period.to, today, s.dateDisplayMode == 0};
}

report::DisplayList CheckListReport::layOut() const {
  report::VectorRowSource source(fields, rows);
  return report::LayOut(layout, source);
}

CheckListReport MakeCheckListReport(const std::vector<CheckListRow>& rows, const CheckListHeading& h) {
  CheckListReport r;
  r.fields = report::Fields({"code", "kamokumei", "kin1", "kin2", "kin3", "kin4", "kin5", "kin6", "FlgA"});
  for (const CheckListRow& c : rows) {
    // FlgA is carried only for the detail hook's shading; a missing flag becomes a null value.
    r.rows.push_back({c.code, c.name, c.kin1, c.kin2, c.kin3, c.kin4, c.kin5, c.kin6,
                      c.flgA ? report::Value(static_cast<std::int64_t>(*c.flgA)) : report::Value()});
  }

  // Amounts as the statements print them: separators, △ for a negative, zero blank.
  const report::Format amount = report::Format::number("#,#;△#,#");
  const auto& captions = CheckListCaptions();
  report::TableSpec t;
  t.rowHeight = 5.5;
  t.headingRowHeight = 7;
  t.font = report::Font{report::kMincho, 9, false};
  t.headingFont = report::Font{report::kGothic, 9, false};
  auto column = [](std::string heading, std::string field, double width, report::Align align) {
    report::TableColumn c;
    c.headings = {std::move(heading)};
    c.field = std::move(field);
    c.width = width;
    c.align = align;
    return c;
  };
  // The widths add up to 20 + 73 + 6 × 30 = 273 mm, the content width of A4 landscape with 12 mm
  // side margins (297 − 24).
  t.columns = {column(captions[0], "code", 20, report::Align::Center),
               column(captions[1], "kamokumei", 73, report::Align::Left)};
  const char* kins[] = {"kin1", "kin2", "kin3", "kin4", "kin5", "kin6"};
  for (std::size_t i = 0; i < 6; ++i) {
    report::TableColumn c = column(captions[i + 2], kins[i], 30, report::Align::Right);
    c.format = amount;
    c.fit = report::Fit::Shrink;
    c.sum = true;
    t.columns.push_back(std::move(c));
  }

  // The table fills the landscape page's width (273 mm), so the row shading ends at its frame.
  report::Layout& l = r.layout;
  l.title = kCheckListPrintTitle;
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Landscape;
  l.page.margins = {12, 12, 12, 10};
  const double w = l.page.contentWidth();

  report::CellStyle titleStyle;
  titleStyle.font = report::Font{report::kGothic, 15, true};
  titleStyle.align = report::Align::Center;
  titleStyle.underline = true;
  report::CellStyle small;
  small.font = report::Font{report::kMincho, 9.5, false};
  report::CellStyle centre = small;
  centre.align = report::Align::Center;
  report::CellStyle right = small;
  right.align = report::Align::Right;

  const std::string datePattern = h.eraDates ? "gge年m月d日" : "yyyy年m月d日";
  auto date = [&](const std::optional<Date>& d) {
    // A missing from or to date prints as nothing, leaving only the surrounding text.
    return d ? text::FormatDateTime(datePattern, *d) : std::string();
  };
  std::string who = h.corporation;
  // A full-width space separates corporation and division, and none is added when the corporation
  // name is empty.
  if (!h.division.empty()) who += (who.empty() ? "" : "　") + h.division;
  // Title, the period under it, then the corporation on the left and the date on the right.
  l.pageHeader.height = 25;
  // The rows sit at these offsets: the title from 0 to 10 mm, the period at 11, and corporation
  // and date at 18. The corporation gets the left 60 % of the width and the date the right 40 %.
  l.pageHeader.cells = {
      report::Cell::label({0, 0, w, 10}, kCheckListPrintTitle, titleStyle),
      report::Cell::label({0, 11, w, 5}, "集計期間　" + date(h.from) + "　～　" + date(h.to), centre),
      report::Cell::label({0, 18, w * 0.6, 5}, who, small),
      report::Cell::label({w * 0.6, 18, w * 0.4, 5}, "作成日　" + date(h.printed), right)};

  l.pageFooter.height = 7;
  l.pageFooter.cells = {report::Cell::label({0, 2, w, 5}, "[PAGE] / [TOTALPAGES] 頁", centre)};

  l.columnHeader = report::TableHeader(t);
  l.detail = report::TableDetail(t);
  // Heading and total rows of the chart carry no amounts: shaded, as in the chart's lists.
  l.detail.hook = [](const report::BandContext& ctx, report::BandFormat& f) {
    const auto* level = std::get_if<std::int64_t>(&ctx.value("FlgA"));
    // A row with no FlgA, or with any level other than 0, is shaded; only FlgA 0 rows stay plain.
    if (!level || *level != 0) f.shade = report::kLightGrey;
  };
  // The total line: its label over the code and name columns.
  l.summary = report::TableTotals(t, "合　　　計");
  // The first cell is widened by the name column's width and the second is removed. The label then
  // spans both columns, and the amount cells keep their positions.
  l.summary.cells[0].box.w += t.columns[1].width;
  l.summary.cells.erase(l.summary.cells.begin() + 1);
  for (report::Cell& c : l.summary.cells) c.style.font.bold = true;
  return r;
}

}  // namespace y5::totals
