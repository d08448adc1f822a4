#include "journal/history_list.h"

#include <fmt/format.h>

#include <algorithm>

#include "history/bulk_rows.h"
#include "report/report_runner.h"
#include "text/strings.h"

namespace y5::history {

namespace {

// The select list of a list line: the history row's keys, which side of it the line shows, and its
// before and after as stored. The fields are taken out of a line only when it is shown: a page far
// down the list passes every line ahead of it through the sort of its sides.
enum Field { fRid, fChange, fWhen, fAct, fLogin, fDivision, fNumber, fLine, fSide, fBefore, fAfter };
constexpr const char* kSelectList =
    R"("h"."RID", "h"."HenkouID", "h"."Nitiji", "h"."Sousa", "h"."Login", "h"."FlgT", "h"."SNo", "h"."Sub_No", )"
    R"("k"."side", "h"."Mae", "h"."Ato")";

// A history row is one line when it has a before or an after only (or neither: a purge's summary),
// two when it has both.
constexpr const char* kLinesOfRow = R"(CASE WHEN "h"."Mae" IS NOT NULL AND "h"."Ato" IS NOT NULL THEN 2 ELSE 1 END)";
// Each history row joined with the sides it shows: 0 its before (or its only line), 1 its after.
// The history row is the outer loop, so the lines come in RID order without sorting the history.
constexpr const char* kRowsAndSides =
    R"(FROM "data"."rireki" AS "h" CROSS JOIN (SELECT 0 AS "side" UNION ALL SELECT 1) AS "k" ON CASE "k"."side"
         WHEN 0 THEN "h"."Mae" IS NOT NULL OR "h"."Ato" IS NULL ELSE "h"."Ato" IS NOT NULL END)";

std::int64_t intValue(const store::Value& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  return 0;
}

}  // namespace

const std::vector<std::string>& ActChoices() {
  static const std::vector<std::string> choices = [] {
    std::vector<std::string> out;
    for (Act a : AllActs()) out.emplace_back(history::text(a));
    out.emplace_back(kNewYearAct);
    return out;
  }();
  return choices;
}

HistoryList::HistoryList(session::Session& s)
    : journal::PagedGrid(s.db(),
                         [] {
                           std::vector<GridColumn> out;
                           for (std::size_t c = 0; c < ListFields().names().size(); ++c) out.push_back(ListColumn(c));
                           return out;
                         }()),
      s_(s) {}

std::vector<std::pair<std::optional<int>, std::string>> HistoryList::divisionChoices() const {
  std::vector<std::pair<std::optional<int>, std::string>> out = {{std::nullopt, msg::kEvery}};
  auto st = s_.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" WHERE "code" >= 1 ORDER BY "code")");
  while (st.step()) {
    const std::string name = text::StripSpaces(st.getText(1));
    if (name.empty()) continue;
    const int code = static_cast<int>(st.getInt(0));
    out.emplace_back(code, fmt::format("{:2} {}", code, name));
  }
  return out;
}

bool HistoryList::run(Ask& ask) {
  const Conditions& c = conditions;
  Filter f;
  if (c.from && c.to && *c.to < *c.from) {
    ask.warn(msg::kBadPeriod);
    return false;
  }
  const std::string number = text::StripSpaces(c.number);
  if (!number.empty()) {
    if (number.size() > 9 || !std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      ask.warn(msg::kBadNumber);
      return false;
    }
    f.number = std::stoi(number);
  }
  f.from = c.from;
  f.to = c.to;
  f.division = c.division;
  const std::string act = c.act.value_or("");
  for (Act a : AllActs())
    if (act == history::text(a)) f.act = a;

  // One pass over the chosen rows (through the time index when a period is given): how many, how
  // many lines they make, and the first and last RID, which bound every page read after.
  std::vector<store::Value> params;
  const std::string where = FilterConditions(f, act, R"("h")", params);
  auto st = s_.db().prepare(fmt::format(R"(SELECT COUNT(*), TOTAL({}), MIN("h"."RID"), MAX("h"."RID")
                                             FROM "data"."rireki" AS "h" WHERE 1 = 1{})",
                                        kLinesOfRow, where));
  for (std::size_t i = 0; i < params.size(); ++i) st.bind(static_cast<int>(i) + 1, params[i]);
  st.step();
  const std::int64_t rows = st.getInt(0);
  const auto lines = static_cast<int>(st.getDouble(1));
  Query q;
  q.params = {rows ? st.getInt(2) : 0, rows ? st.getInt(3) : -1};
  q.from = fmt::format(R"({} WHERE "h"."RID" BETWEEN ?1 AND ?2{})", kRowsAndSides, FilterConditions(f, act, R"("h")", q.params, /*periodRowByRow=*/true));
  q.fields = kSelectList;
  q.orderBy = R"("h"."RID", "k"."side")";
  q.reverseOrderBy = R"("h"."RID" DESC, "k"."side" DESC)";
  historyRows_ = rows;
  filter_ = f;
  act_ = act;
  decodedRid_ = -1;
  setQuery(std::move(q), lines);
  if (rows == 0) ask.info(msg::kNoRows);
  return true;
}

const report::Row& HistoryList::decode(const std::vector<store::Value>& values) const {
  static const report::Row none(ListFields().names().size());
  if (values.size() <= static_cast<std::size_t>(fAfter)) return none;
  const std::int64_t rid = intValue(values[fRid]), side = intValue(values[fSide]);
  if (rid == decodedRid_ && side == decodedSide_) return decoded_;
  Row r;
  r.seq = rid;
  r.change = intValue(values[fChange]);
  r.when = store::valueText(values[fWhen]);
  r.act = store::valueText(values[fAct]);
  r.login = store::valueText(values[fLogin]);
  r.division = static_cast<int>(intValue(values[fDivision]));
  r.number = static_cast<int>(intValue(values[fNumber]));
  r.line = static_cast<int>(intValue(values[fLine]));
  // The sides as stored, read by the history's own reader of its line form.
  auto stored = [](const store::Value& v) {
    auto* json = std::get_if<std::string>(&v);
    return json ? LineValues(*json) : std::vector<store::Value>{};
  };
  r.before = stored(values[fBefore]);
  r.after = stored(values[fAfter]);
  std::vector<report::Row> lines;
  AppendListLines(r, s_.dateDisplayMode == 0, lines);
  decoded_ = side == 0 ? std::move(lines.front()) : std::move(lines.back());
  decodedRid_ = rid;
  decodedSide_ = side;
  return decoded_;
}

const report::Row& HistoryList::line(int row) const {
  return decode(PagedGrid::row(row));
}

std::string HistoryList::format(const std::vector<store::Value>& values, int column) const {
  const report::Row& l = decode(values);
  if (column < 0 || static_cast<std::size_t>(column) >= l.size()) return {};
  auto* s = std::get_if<std::string>(&l[static_cast<std::size_t>(column)]);
  return s ? *s : std::string();
}

CellStyle HistoryList::style(int row, int column) const {
  return Marked(line(row), static_cast<std::size_t>(column)) ? ChangedCellStyle() : CellStyle{};
}

report::SheetHeading HistoryList::sheetHeading() const {
  return ListHeading(s_, filter_);
}

report::DisplayList HistoryList::print() const {
  std::vector<report::Row> lines;
  lines.reserve(static_cast<std::size_t>(rowCount()));
  forEachRow([&](int, const std::vector<store::Value>& values) { lines.push_back(decode(values)); });
  return PrintList(s_, filter_, act_, lines);
}

}  // namespace y5::history
