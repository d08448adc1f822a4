/*
 * Builds the printed journal list. `JournalListReport` packs a query, its parameters, nine field
 * names and a nine-column landscape table into a `JournalReport`. `layOut` then runs the query and
 * turns each of its 15 columns into those nine fields as rows are asked for. Each row gets the
 * date in era or western form, "SNo-Sub_No", each code joined with its space-stripped name,
 * amounts in whole yen or blank, and both descriptions joined.
 */
#include "journal/journal_print.h"

#include <fmt/format.h>

#include <memory>

#include "journal/messages.h"
#include "report/report_runner.h"
#include "report/row_source.h"
#include "report/table.h"
#include "text/era_date.h"
#include "text/strings.h"

namespace y5::journal {

using namespace report;

namespace {

// Every column has a single heading row and shrinks its text to fit the width.
TableColumn column(std::string heading, std::string field, double width, Align align = Align::Left,
                   Format format = {}) {
  TableColumn c;
  c.headings = {std::move(heading)};
  c.field = std::move(field);
  c.width = width;
  c.align = align;
  c.fit = Fit::Shrink;
  c.format = std::move(format);
  return c;
}

// A space is added only when both parts are present; for example "1110" and "" give "1110".
std::string joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " " + b;
}

// A NULL amount becomes an empty value, so the cell prints blank rather than 0.
report::Value money(const store::Statement& st, int i) {
  if (st.isNull(i)) return {};
  return st.getMoney(i).wholeYen();
}

}  // namespace

JournalReport JournalListReport(session::Session& s, std::string sql, std::vector<store::Value> params) {
  JournalReport r;
  r.session = &s;
  r.sql = std::move(sql);
  r.params = std::move(params);
  // These names must stay in the order `layOut` pushes row values, since rows carry no names.
  r.fields = Fields(
      {"日付", "伝票番号", "借方科目", "借方補助", "借方金額", "貸方科目", "貸方補助", "貸方金額", "摘要名"});

  TableSpec t;
  const Format amount = Format::number("#,0");
  t.columns = {column("日付", "日付", 22, Align::Center),
               column("伝票番号", "伝票番号", 20, Align::Right),
               column("借方科目", "借方科目", 40),
               column("補助科目", "借方補助", 25),
               column("金額", "借方金額", 24, Align::Right, amount),
               column("貸方科目", "貸方科目", 40),
               column("補助科目", "貸方補助", 25),
               column("金額", "貸方金額", 24, Align::Right, amount),
               column("摘要名", "摘要名", 53)};
  t.rowHeight = 5.5;
  t.headingRowHeight = 6;
  t.font = Font{kMincho, 8, false};
  t.headingFont = Font{kMincho, 9, false};

  LandscapeList(r.layout, t, msg::kListReportTitle, s.corporationName);
  return r;
}

report::DisplayList JournalReport::layOut() const {
  // The statement is shared so the bind helper and the row callback can keep using it after
  // `layOut` builds the row source.
  auto st = std::make_shared<store::Statement>(session->db().prepare(sql));
  // Display mode 0 selects the era date form "ge.mm.dd"; any other mode prints "yyyy/mm/dd".
  const bool era = session->dateDisplayMode == 0;
  auto bindAll = [this, st] {
    // Resetting before binding lets the same statement run again from its first row; parameters
    // bind from index 1.
    st->reset();
    for (std::size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i) + 1, params[i]);
  };
  bindAll();
  GeneratedRowSource rows(fields, [st, era, bindAll](std::size_t index, Row& row) {
    // A request for row 0 rebinds and restarts the query, so a second pass over the rows reads
    // them again from the start.
    if (index == 0) bindAll();
    if (!st->step()) return false;
    auto date = st->getDate(0);
    row.clear();
    row.push_back(date ? text::FormatDateTime(era ? "ge.mm.dd" : "yyyy/mm/dd", *date) : std::string());
    // For example, SNo 12 and Sub_No 3 print as "12-3".
    row.push_back(fmt::format("{}-{}", st->getInt(1), st->getInt(2)));
    row.push_back(joined(st->getText(3), text::StripSpaces(st->getText(4))));
    row.push_back(joined(st->getText(5), text::StripSpaces(st->getText(6))));
    row.push_back(money(*st, 7));
    row.push_back(joined(st->getText(8), text::StripSpaces(st->getText(9))));
    row.push_back(joined(st->getText(10), text::StripSpaces(st->getText(11))));
    row.push_back(money(*st, 12));
    // Unlike the code and name pairs, the two descriptions are joined without stripping spaces.
    row.push_back(joined(st->getText(13), st->getText(14)));
    return true;
  });
  return LayOut(layout, rows);
}

}  // namespace y5::journal
