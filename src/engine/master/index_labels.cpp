/*
 * Turns the ticked index options into labels and lays them out on label sheets. IndexLabelQuery
 * builds the SQL from fixed fragments, IndexLabels runs it and strips spaces from the names, and
 * IndexLabelSheets packs the labels into report rows of one sheet row each, then lays them out
 * with the layout from IndexLabelLayout. The two functions tie together only through the field
 * names "name{c}" and "code{c}", which must match on both sides. TIndex::print chains these steps,
 * or shows a message when nothing matches.
 */
#include "master/index_labels.h"

#include <fmt/format.h>

#include <algorithm>

#include "master/picker_messages.h"
#include "report/report_runner.h"
#include "report/row_source.h"
#include "text/strings.h"

namespace y5::master {

namespace {

// Joins the ticked fragments of one group with "or"; an empty group restricts nothing.
void addGroup(std::string& where, const std::vector<std::pair<bool, const char*>>& group) {
  // Only ticked fragments are joined. For example, level3 and level1 ticked add ` and ( "FlgA"=3
  // or  "FlgA"=1 )`.
  std::string joined;
  for (const auto& [ticked, fragment] : group) {
    if (!ticked) continue;
    joined += joined.empty() ? "" : " or ";
    joined += fragment;
  }
  if (!joined.empty()) where += " and (" + joined + ")";
}

}  // namespace

// The base WHERE is always present, so each addGroup can append " and (...)". Fund rows are kept
// only for FlgG 500..510; account rows drop FlgG 101..299.
std::string IndexLabelQuery(const IndexOptions& o) {
  // A blank FlgG is an ordinary row: it must not drop out of the account labels by NULL logic.
  std::string sql =
      o.funds
          ? R"( Select "code", "科目名" from "work"."kamoku2" Where Not ("FlgG"<500 or "FlgG">510))"
          : R"( Select "code", "科目名" from "work"."kamoku" Where Not (coalesce("FlgG", 0)>100 and coalesce("FlgG", 0)<300))";
  addGroup(sql, {{o.level3, R"( "FlgA"=3 )"},
                 {o.level2, R"( "FlgA"=2 )"},
                 {o.level1, R"( "FlgA"=1 )"},
                 {o.level0, R"( "FlgA"=0 )"}});
  addGroup(sql, {{o.assets, R"( ("FlgB"=1 and "FlgC"=0))"},
                 {o.liabilities, R"( ("FlgB"=1 and "FlgC"=1))"},
                 {o.income, R"( ("FlgB"=2 and "FlgC"=1))"},
                 {o.expense, R"( ("FlgB"=2 and "FlgC"=0))"}});
  // Each amount is coalesced, so a NULL column counts as zero and does not make the row vanish.
  if (o.usedOnly) {
    sql += R"( and (coalesce("借方", 0)<>0 or coalesce("貸方", 0)<>0 or coalesce("残高合計", 0)<>0))";
  }
  // Fund accounts come in SNo order and accounts in code order, which is also the order the labels
  // fill the sheets.
  sql += o.funds ? R"( Order By "SNo" )" : R"( Order By "code" )";
  return sql;
}

std::vector<IndexLabel> IndexLabels(session::Session& s, const IndexOptions& options) {
  auto st = s.db().prepare(IndexLabelQuery(options));
  std::vector<IndexLabel> out;
  while (st.step()) out.push_back({st.getText(0), text::StripSpaces(st.getText(1))});
  return out;
}

report::Layout IndexLabelLayout(const IndexOptions& o) {
  // Clamping keeps the index inside the two-entry table, so any other sheet number falls back to
  // the nearest sheet.
  const LabelSheet& sheet = kLabelSheets[std::clamp(o.sheet, 0, 1)];
  report::Layout l;
  l.title = kIndexCaption;
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Portrait;
  // Half a millimetre to spare at the foot, so that exactly `rows` label rows fit a page.
  l.page.margins = {sheet.left, sheet.top, sheet.left, sheet.top - 0.5};
  report::CellStyle name;
  name.font = report::Font{report::kGothic, o.fontSize, true};
  name.align = report::Align::Center;
  name.fit = report::Fit::Shrink;
  name.padding = 2;
  report::CellStyle code;
  code.font = report::Font{report::kMincho, 6, false};
  l.detail.height = sheet.labelHeight;
  // Column c starts at c times the label width. On sheet 0, column 2 starts at x = 132, and its
  // code cell sits 1.5 mm in and 0.8 mm down from there.
  for (int c = 0; c < sheet.columns; ++c) {
    const double x = c * sheet.labelWidth;
    l.detail.cells.push_back(
        report::Cell::value({x, 0, sheet.labelWidth, sheet.labelHeight}, fmt::format("name{}", c), {}, name));
    l.detail.cells.push_back(report::Cell::value({x + 1.5, 0.8, 20, 3}, fmt::format("code{}", c), {}, code));
  }
  return l;
}

report::DisplayList IndexLabelSheets(const std::vector<IndexLabel>& labels, const IndexOptions& o) {
  const LabelSheet& sheet = kLabelSheets[std::clamp(o.sheet, 0, 1)];
  std::vector<std::string> names;
  for (int c = 0; c < sheet.columns; ++c) {
    names.push_back(fmt::format("name{}", c));
    names.push_back(fmt::format("code{}", c));
  }
  std::vector<report::Row> rows;
  // Each step takes one sheet row of labels. The last report row may be partly filled: 7 labels on
  // sheet 0 give rows of 3, 3 and 1.
  for (std::size_t i = 0; i < labels.size(); i += static_cast<std::size_t>(sheet.columns)) {
    report::Row row(names.size());
    for (int c = 0; c < sheet.columns && i + static_cast<std::size_t>(c) < labels.size(); ++c) {
      const IndexLabel& label = labels[i + static_cast<std::size_t>(c)];
      // Fields run name0, code0, name1, code1 and so on, so label c fills slots 2c and 2c+1.
      row[static_cast<std::size_t>(2 * c)] = label.name;
      row[static_cast<std::size_t>(2 * c + 1)] = label.code;
    }
    rows.push_back(std::move(row));
  }
  report::VectorRowSource source(report::Fields(names), std::move(rows));
  return report::LayOut(IndexLabelLayout(o), source);
}

TIndex::TIndex(session::Session& s, Ask& ask, bool funds) : s_(s), ask_(ask) {
  options.funds = funds;
}

// Returns nothing after the message when no account matches. Otherwise it returns the laid-out
// sheets.
std::optional<report::DisplayList> TIndex::print() {
  std::vector<IndexLabel> labels = IndexLabels(s_, options);
  if (labels.empty()) {
    ask_.info(kMsgNoLabels);
    return std::nullopt;
  }
  return IndexLabelSheets(labels, options);
}

}  // namespace y5::master
