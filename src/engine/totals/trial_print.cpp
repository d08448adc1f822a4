/*
 * Lays out the printed trial balance in three families, built from the work charts and the print
 * options. Family A prints one ruled table per statement with shaded levels. Family B prints a
 * two-column balance sheet fed through the WTBL9 work table, plus one-column statements with
 * vertical section labels. Family C prints the balance sheet or the activity statement with each
 * sub-account on its own row. Each layout builds a report::Layout and a VectorRowSource whose
 * fields match its row values one for one, and the LayOut functions run the parts as one job.
 * TrialPrintDialog loads and stores the options, rewrites the zero display in the charts, checks
 * the sizes and hands the display list to the preview.
 */
#include "totals/trial_print.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>

#include "report/layout.h"
#include "report/report_runner.h"
#include "report/row_source.h"
#include "report/table.h"
#include "report/text_measure.h"
#include "session/period_format.h"
#include "store/settings_row.h"
#include "text/number_format.h"
#include "text/strings.h"

namespace y5::totals {

namespace {

// One size unit is 1/96 inch, about 0.265 mm. A row height of 20 gives 19 units, about 5.0 mm, in
// layouts A, C and the two-column sheet.
constexpr double kUnit = 25.4 / 96.0;  // mm per size unit
constexpr std::uint32_t kShade = 0xE4E4E4;

template <class T>
int indexOr(const store::SettingsRow& row, const char* field, int fallback, const std::vector<T>& items) {
  // A stored index outside the item list falls back, so P8 stored as 7 against four shading items
  // keeps the default.
  const int v = row.integer(field, fallback);
  return v >= 0 && v < static_cast<int>(items.size()) ? v : fallback;
}

bool allZero(const ChartRow& row, std::initializer_list<Col> cols) {
  for (Col c : cols) {
    if (!row[c].isZero()) return false;
  }
  return true;
}

bool shaded(const Flag& flgA, int shading) {
  // Level 1 shades FlgA 3, level 2 adds FlgA 2 and level 3 adds FlgA 1; 0 or any other level
  // shades nothing.
  switch (shading) {
    case 1:
      return Is(flgA, "3");
    case 2:
      return Is(flgA, "3") || Is(flgA, "2");
    case 3:
      return Is(flgA, "3") || Is(flgA, "2") || Is(flgA, "1");
    default:
      return false;
  }
}

// The two-column balance sheet's emphasis: levels 5 to 3, 5 to 2 or 5 to 1.
bool twoColumnGothic(const Flag& flgA, int shading) {
  if (shading <= 0) return false;
  static const char* levels[] = {"5", "4", "3", "2", "1"};
  // The loop reads the first 2 + shading entries, so shading must stay between 1 and 3 for this
  // table of five.
  for (int i = 0; i < 2 + shading; ++i) {
    if (Is(flgA, levels[i])) return true;
  }
  return false;
}

TrialTab tabOf(TrialLayout layout) {
  switch (layout) {
    case TrialLayout::BalanceSheetA:
    case TrialLayout::BalanceSheetB:
    case TrialLayout::BalanceSheetC:
      return TrialTab::BalanceSheet;
    case TrialLayout::ActivityA:
    case TrialLayout::ActivityB:
    case TrialLayout::ActivityC:
      return TrialTab::Activity;
    case TrialLayout::FundsA:
    case TrialLayout::FundsB:
      break;
  }
  // The funds layouts, and any value outside the listed ones, map to the funds tab.
  return TrialTab::Funds;
}

bool isSheet(TrialLayout layout) {
  return layout == TrialLayout::BalanceSheetA || layout == TrialLayout::BalanceSheetB ||
         layout == TrialLayout::BalanceSheetC;
}

// The first layout of a print family ('A', 'B', 'C') for the statement chosen.
TrialLayout firstLayout(char family, TrialPrintStatement statement) {
  // AllThree starts with the balance sheet. Otherwise the statement's integer value indexes the
  // family's table. Family C has no funds layout of its own, so its funds entry is FundsA, and any
  // family letter other than B or C selects A.
  const int tab = statement == TrialPrintStatement::AllThree ? 0 : static_cast<int>(statement);
  const TrialLayout a[] = {TrialLayout::BalanceSheetA, TrialLayout::ActivityA, TrialLayout::FundsA};
  const TrialLayout b[] = {TrialLayout::BalanceSheetB, TrialLayout::ActivityB, TrialLayout::FundsB};
  const TrialLayout c[] = {TrialLayout::BalanceSheetC, TrialLayout::ActivityC, TrialLayout::FundsA};
  return (family == 'B' ? b : family == 'C' ? c : a)[tab];
}

report::TableColumn column(std::string heading, std::string field, double width, const char* format) {
  // Each column shrinks its text to fit. A null format makes a text column, and any format makes
  // it numeric and right-aligned.
  report::TableColumn c;
  c.headings = {std::move(heading)};
  c.field = std::move(field);
  c.width = width;
  c.fit = report::Fit::Shrink;
  if (format) {
    c.format = report::Format::number(format);
    c.align = report::Align::Right;
  }
  return c;
}

report::Value money(Money m) {
  // A blank prints as an empty cell, while an amount of 0 is passed on as an amount.
  return m.isBlank() ? report::Value() : report::Value(m);
}

report::Layout headedLayout(const std::string& title, const report::TableSpec& t, const TrialPrintHeading& h,
                            bool seals) {
  report::Layout l;
  // Leading spaces of the title are dropped, since several print titles begin with one; a title of
  // only spaces would make find_first_not_of return npos.
  l.title = title.substr(title.find_first_not_of(' '));
  // The header is as wide as the table's columns together, with title, period, corporation and
  // division down the left and the page number at the right of the last line.
  double width = 0;
  for (const auto& c : t.columns) width += c.width;
  report::CellStyle big;
  big.font = report::Font{report::kMincho, 14, true};
  big.align = report::Align::Center;
  report::CellStyle small;
  small.font = report::Font{report::kMincho, 9, false};
  report::CellStyle centre = small;
  centre.align = report::Align::Center;
  report::CellStyle right = small;
  right.align = report::Align::Right;
  l.pageHeader.height = 34;
  l.pageHeader.cells = {
      report::Cell::label({0, 0, width, 9}, title, big),
      report::Cell::label({0, 10, width, 5}, h.from + "　" + h.to, centre),
      report::Cell::label({0, 17, width * 0.6, 5}, h.corporationLabel + "　" + h.corporation, small),
      report::Cell::label({0, 23, width * 0.6, 5}, h.divisionLabel + "　" + h.division, small),
      report::Cell::label({width * 0.7, 29, width * 0.3, 5}, "- [PAGE] -", right)};
  // The seal boxes at the top right, one label each.
  for (std::size_t i = 0; seals && i < h.seals.size(); ++i) {
    // The seals are 14 wide and packed against the right edge in order: with five, the first
    // starts at width − 70 and the last at width − 14.
    const double w = 14;
    l.pageHeader.cells.push_back(report::Cell::label(
        {width - w * static_cast<double>(h.seals.size() - i), 17, w, 5}, h.seals[i], centre));
  }
  return l;
}

// Keeps a layout together with its rows so both stay alive until the job has run.
struct LaidOut {
  report::Layout layout;
  report::VectorRowSource rows;
};

LaidOut layoutA(store::Database& db, TrialLayout which, const TrialPrintOptions& o, const TrialPrintSizes& z,
                const TrialPrintHeading& h) {
  const bool sheet = which == TrialLayout::BalanceSheetA;
  // The statements print one point smaller than the balance sheet, both in the band and in the
  // name column.
  const int bandFont = sheet ? z.a : z.a - 1, nameFont = sheet ? z.n : z.n - 1;
  report::TableSpec t;
  // The printed row is one unit lower than the entered row height.
  t.rowHeight = (z.r - 1) * kUnit;
  t.headingRowHeight = 7;
  t.font = report::Font{report::kMincho, static_cast<double>(bandFont), false};
  // FlgA is carried only for the shading hook. After it the fields follow the columns, so
  // fields[i] for i ≥ 2 names the value the row loop appends at that position.
  std::vector<std::string> fields{"name", "FlgA"};
  if (sheet) {
    // The balance sheet's widths add up to 180: 50 for the name and 26 for each of five amounts.
    t.columns = {column("科　　　　　　目", "name", 50, nullptr), column("前　残　高", "前残高", 26, "#,0"),
                 column("借　　方", "借方", 26, "#,0"),           column("貸　　方", "貸方", 26, "#,0"),
                 column("当　残　高", "残高合計", 26, "#,0"),     column("増　　減", "差異", 26, "#,0")};
  } else {
    // On the funds statement (A) is the budget and (B) the closing balance; on the activity
    // statement (A) is the closing balance and (B) last year's result. The widths add up to 190.
    const bool funds = which == TrialLayout::FundsA;
    t.columns = {column("科　　　　　　目", "name", 46, nullptr),
                 column(funds ? "予　　算(A)" : "前年実績(B)", "予算", 22, "#,0"),
                 column("前 残 高", "前残高", 22, "#,0"),
                 column("借    方", "借方", 22, "#,0"),
                 column("貸    方", "貸方", 22, "#,0"),
                 column(funds ? "当残高(B)" : "当残高(A)", "残高合計", 22, "#,0"),
                 column("(A) - (B)", "差異", 22, "#,0"),
                 column("率", "比", 12, "0.0")};
  }
  for (const auto& c : t.columns) {
    if (c.field != "name") fields.push_back(c.field);
  }

  std::vector<report::Row> rows;
  for (const ChartRow& r : TrialRows(db, tabOf(which))) {
    if (!TrialRowPrinted(which, r, o)) continue;
    report::Row row{TrialPrintName(r),
                    r.flgA ? report::Value(static_cast<std::int64_t>(*r.flgA)) : report::Value()};
    // Any field not matched by name is the ratio, the last column of the statements.
    for (std::size_t i = 2; i < fields.size(); ++i) {
      const std::string& f = fields[i];
      if (f == "前残高")
        row.push_back(money(r[Col::Before]));
      else if (f == "借方")
        row.push_back(money(r[Col::Debit]));
      else if (f == "貸方")
        row.push_back(money(r[Col::Credit]));
      else if (f == "残高合計")
        row.push_back(money(r[Col::Closing]));
      else if (f == "差異")
        row.push_back(money(r[Col::Difference]));
      else if (f == "予算")
        row.push_back(money(r[Col::Budget]));
      else
        row.push_back(r.ratio ? report::Value(*r.ratio) : report::Value());
    }
    rows.push_back(std::move(row));
  }

  report::Layout l = headedLayout(TrialPrintTitle(which) + h.suffix, t, h, true);
  l.columnHeader = report::TableHeader(t);
  l.detail = report::TableDetail(t);
  l.detail.cells.at(0).style.font = report::Font{report::kMincho, static_cast<double>(nameFont), false};
  const int shading = o.shading;
  // A shaded level fills every cell of the row.
  l.detail.hook = [shading](const report::BandContext& ctx, report::BandFormat& f) {
    const auto* level = std::get_if<std::int64_t>(&ctx.value("FlgA"));
    if (level && shaded(Flag(*level), shading)) {
      for (report::CellFormat& c : f.cells) c.fill = report::Color{kShade};
    }
  };
  return {std::move(l), report::VectorRowSource(report::Fields(fields), std::move(rows))};
}

LaidOut layoutC(store::Database& db, TrialLayout which, const TrialPrintOptions& o, const TrialPrintSizes& z,
                const TrialPrintHeading& h) {
  const bool sheet = which == TrialLayout::BalanceSheetC;
  report::TableSpec t;
  t.rowHeight = (z.r - 1) * kUnit;
  t.headingRowHeight = 7;
  // The whole table prints one point below the amount size, whichever statement it is.
  t.font = report::Font{report::kMincho, static_cast<double>(z.a - 1), false};
  const double w = sheet ? 20 : 18;
  t.columns = {column("科　　　　　　目", "name", 36, nullptr)};
  if (!sheet) t.columns.push_back(column("前年実績(B)", "予算", w, "#,0"));
  for (auto c : {column("前　残　高", "前残高", w, "#,0"), column("借　　方", "借方", w, "#,0"),
                 column("貸　　方", "貸方", w, "#,0"), column("当　残　高", "残高合計", w, "#,0"),
                 column("増　　減", "差異", w, "#,0"), column("補助科目", "補助科目名", 26, nullptr),
                 column("補助科目残高", "残高合計_1", w, "#,0")})
    t.columns.push_back(std::move(c));
  // first is 1 on an account's own row and 0 on its continuation rows; FlgC drives the balance
  // sheet's page break.
  std::vector<std::string> fields{"FlgA", "FlgC", "first"};
  for (const auto& c : t.columns) fields.push_back(c.field);

  // Sub-account names and closing balances are keyed by account code, each list in sub-account
  // code order.
  std::map<std::string, std::vector<std::pair<std::string, Money>>> subs;
  auto st = db.prepare(R"(SELECT "kamoku_CD", "補助科目名", "残高合計" FROM "work"."hojokamoku"
                           ORDER BY "kamoku_CD", "hojo_CD")");
  while (st.step()) subs[st.getText(0)].emplace_back(st.getText(1), st.getMoney(2));

  std::vector<report::Row> rows;
  for (const ChartRow& r : TrialRows(db, tabOf(which))) {
    if (!TrialRowPrinted(which, r, o)) continue;
    auto found = subs.find(r.code);
    // An account without sub-accounts still prints once, through a single placeholder with no name
    // and a blank amount.
    const std::vector<std::pair<std::string, Money>> none{{std::string(), Money::blank()}};
    const auto& list = found == subs.end() ? none : found->second;
    bool first = true;
    // An account with three sub-accounts gives three rows. The first carries the account's name
    // and amounts, and the other two leave those columns empty and show only their sub-account.
    for (const auto& [subName, subClosing] : list) {
      report::Row row{r.flgA ? report::Value(*r.flgA) : report::Value(),
                      r.flgC ? report::Value(*r.flgC) : report::Value(), std::int64_t{first ? 1 : 0}};
      if (first) {
        row.push_back(TrialPrintName(r));
        if (!sheet) row.push_back(money(r[Col::Budget]));
        for (Col c : {Col::Before, Col::Debit, Col::Credit, Col::Closing, Col::Difference})
          row.push_back(money(r[c]));
      } else {
        // The continuation rows get 6 empty cells on the balance sheet (name and five amounts) and
        // 7 on the activity statement (with last year's result), so the sub-account columns stay
        // aligned.
        for (std::size_t i = 0; i < (sheet ? 6u : 7u); ++i) row.emplace_back();
      }
      row.push_back(subName.empty() ? report::Value() : report::Value(subName));
      row.push_back(money(subClosing));
      rows.push_back(std::move(row));
      first = false;
    }
  }

  report::Layout l = headedLayout(TrialPrintTitle(which) + h.suffix, t, h, false);
  l.columnHeader = report::TableHeader(t);
  l.detail = report::TableDetail(t);
  l.detail.cells.at(0).style.font = report::Font{report::kMincho, static_cast<double>(z.n - 1), false};
  // Grouping on FlgC with a page break starts each FlgC value on a page of its own.
  if (sheet) {
    report::Group g;
    g.field = "FlgC";
    g.newPage = true;
    l.groups.push_back(std::move(g));
  }
  const int shading = o.shading;
  l.detail.hook = [shading](const report::BandContext& ctx, report::BandFormat& f) {
    const auto* level = std::get_if<std::int64_t>(&ctx.value("FlgA"));
    if (level && shaded(Flag(*level), shading)) {
      for (report::CellFormat& c : f.cells) c.fill = report::Color{kShade};
    }
    // A further row of the same account: the first two columns run on without rules between.
    const auto* first = std::get_if<std::int64_t>(&ctx.value("first"));
    if (first && *first == 0) {
      for (std::size_t c = 0; c < 2 && c < f.cells.size(); ++c)
        f.cells[c].frame = report::kLeft | report::kRight;
    }
  };
  return {std::move(l), report::VectorRowSource(report::Fields(fields), std::move(rows))};
}

// The two-column balance sheet: WTBL9 line by line, assets on the left, liabilities and net
// assets on the right, and the closing band with the totals of each side's posting accounts.
LaidOut layoutBSheet(store::Database& db, const TrialPrintOptions& o, const TrialPrintSizes& z,
                     const TrialPrintHeading& h) {
  report::TableSpec t;
  t.rowHeight = (z.r - 1) * kUnit;
  t.headingRowHeight = 6;
  // The two-column sheet has two heading lines: every column gets an empty first line, and the
  // spans fill that line over each side's five columns.
  t.headingRows = 2;
  // The amounts print three points below the amount size; the minimum of 4 in ParseTrialPrintSizes
  // keeps this at 1 point or more.
  t.font = report::Font{report::kMincho, static_cast<double>(z.a - 3), false};
  for (const char* side : {"L", "R"}) {
    const std::string s = side;
    t.columns.push_back(column("科　　　目", s + "name", 28, nullptr));
    t.columns.push_back(column("前残高", s + "kin1", 16.5, "#,0"));
    t.columns.push_back(column("借　　方", s + "kin2", 16.5, "#,0"));
    t.columns.push_back(column("貸　　方", s + "kin3", 16.5, "#,0"));
    t.columns.push_back(column("当残高", s + "kin4", 16.5, "#,0"));
  }
  for (auto& c : t.columns) c.headings.insert(c.headings.begin(), std::string());
  t.spans = {{0, 0, 5, "資　　産　　の　　部"}, {0, 5, 5, "負債および純資産の部"}};

  std::vector<report::Row> rows;
  auto st = db.prepare(R"(SELECT "Lkamoku", "Lkin1", "Lkin2", "Lkin3", "Lkin4", "LflgA", "LflgE",
                                 "Rkamoku", "Rkin1", "Rkin2", "Rkin3", "Rkin4", "RflgA", "RflgE"
                            FROM "work"."WTBL9" ORDER BY "SNo")");
  while (st.step()) {
    report::Row row;
    for (int side = 0; side < 2; ++side) {
      // WTBL9 is read seven columns per side: the name at 0, four amounts at 1–4, FlgA at 5 and
      // FlgE at 6, so the right side starts at 7.
      const int at = side * 7;
      row.push_back(TwoColumnPrintName(st.getText(at), st.getFlag(at + 5), st.getFlag(at + 6)));
      for (int k = 1; k <= 4; ++k) row.push_back(money(st.getMoney(at + k)));
    }
    // Both levels go after the ten printed columns, matching the extra fields LflgA and RflgA.
    for (int at : {5, 12}) {
      const Flag level = st.getFlag(at);
      row.push_back(level ? report::Value(*level) : report::Value());
    }
    rows.push_back(std::move(row));
  }
  std::vector<std::string> fields;
  for (const auto& c : t.columns) fields.push_back(c.field);
  fields.insert(fields.end(), {"LflgA", "RflgA"});

  report::Layout l = headedLayout(TrialPrintTitle(TrialLayout::BalanceSheetB) + h.suffix, t, h, false);
  l.columnHeader = report::TableHeader(t);
  l.detail = report::TableDetail(t);
  // Instead of shading, the names of the emphasised levels print in Gothic, each side by its own
  // level.
  const int shading = o.shading;
  const report::Font gothic{report::kGothic, t.font.size, false};
  l.detail.hook = [shading, gothic](const report::BandContext& ctx, report::BandFormat& f) {
    for (std::size_t side = 0; side < 2; ++side) {
      const auto* level = std::get_if<std::int64_t>(&ctx.value(side == 0 ? "LflgA" : "RflgA"));
      // side * 5 is each side's name cell.
      if (level && twoColumnGothic(Flag(*level), shading)) f.cells.at(side * 5).font = gothic;
    }
  };

  // The closing band: the posting accounts' sums by side, taken by key (0 for a side without any).
  std::map<int, std::array<Money, 4>> sums;
  // The posting accounts' sums by FlgC: the group with FlgC 0 fills the left side of the band and
  // the group with FlgC 1 the right side.
  auto q = db.prepare(R"(SELECT "FlgC", Sum("前残高"), Sum("借方"), Sum("貸方"), Sum("残高合計")
                           FROM "work"."kamoku" WHERE "FlgA" = 0 AND "FlgB" = 1 AND "FlgC" IN (0, 1)
                           GROUP BY "FlgC")");
  while (q.step()) {
    auto& s = sums[static_cast<int>(q.getInt(0))];
    for (int k = 0; k < 4; ++k) s[static_cast<std::size_t>(k)] = q.getMoney(1 + k);
  }
  report::Band band;
  band.height = t.rowHeight;
  double x = 0;
  const char* labels[] = {"資産の部合計", "負債及び純資産の部合計"};
  // Each side's five summary cells sit under its five columns: the label under the name, then the
  // four sums. x runs across both sides, so the right side starts at 28 + 4 × 16.5 = 94.
  for (int side = 0; side < 2; ++side) {
    const auto found = sums.find(side);
    for (std::size_t k = 0; k < 5; ++k) {
      const report::TableColumn& c = t.columns[static_cast<std::size_t>(side) * 5 + k];
      report::CellStyle style;
      style.font = t.font;
      style.frame = report::kAllSides;
      style.fit = report::Fit::Shrink;
      std::string text = labels[side];
      if (k > 0) {
        style.align = report::Align::Right;
        // A side with no rows, or a sum that comes back blank, prints as 0.
        Money m = found == sums.end() ? Money::zero() : found->second[k - 1];
        text = text::FormatN(m.isBlank() ? Money::zero() : m);
      }
      band.cells.push_back(report::Cell::label({x, 0, c.width, t.rowHeight}, text, style));
      x += c.width;
    }
  }
  l.summary = std::move(band);
  return {std::move(l), report::VectorRowSource(report::Fields(fields), std::move(rows))};
}

// Activity B and fund B: the one-column statement with the section and side labels at its left,
// ruled under totals and differences only.
LaidOut layoutBStatement(store::Database& db, TrialLayout which, const TrialPrintOptions& o,
                         const TrialPrintSizes& z, const TrialPrintHeading& h) {
  const bool funds = which == TrialLayout::FundsB;
  const double nameFont = z.n - 1;
  report::TableSpec t;
  // Here the row is the full entered height, not one unit less as in the other layouts.
  t.rowHeight = z.r * kUnit;
  t.headingRowHeight = 7;
  // Only vertical rules are drawn for the body; horizontal rules come from each row's rules bits.
  t.grid = report::kLeft | report::kRight;
  t.font = report::Font{report::kMincho, static_cast<double>(funds ? z.a - 1 : z.a), false};
  // The widths add up to 180; the first three columns share the one 科目 heading through the span.
  t.columns = {column("", "section", 8, nullptr),
               column("", "side", 6, nullptr),
               column("", "name", 58, nullptr),
               column(funds ? "予　　算(A)" : "前年実績(B)", "予算", 30, "#,0"),
               column(funds ? "当残高(B)" : "当残高(A)", "残高合計", 30, "#,0"),
               column("(A) - (B)", "差異", 30, "#,0"),
               column("率", "比", 18, "0.0")};
  t.spans = {{0, 0, 3, "科　　　　　　目"}};
  std::vector<std::string> fields;
  for (const auto& c : t.columns) fields.push_back(c.field);
  // FlgA and rules are not printed; they feed only the hook.
  fields.insert(fields.end(), {"FlgA", "rules"});

  std::vector<report::Row> rows;
  TrialSectionLabels labels;
  for (const ChartRow& r : TrialRows(db, tabOf(which))) {
    // next runs for every row, printed or not, so caption rows that never print still open their
    // section and keep the side labels in step.
    const auto cells = labels.next(r, TrialRowPrinted(which, r, o));
    if (!cells) continue;
    // The three rule flags are packed as bits: 1 for the section column, 2 for the side column and
    // 4 for every other column, so a total row (FlgA 4) gives 6.
    const std::int64_t rules =
        (cells->sectionRule ? 1 : 0) | (cells->sideRule ? 2 : 0) | (cells->bodyRule ? 4 : 0);
    rows.push_back({cells->section.empty() ? report::Value() : report::Value(cells->section),
                    cells->side.empty() ? report::Value() : report::Value(cells->side), TrialPrintName(r),
                    money(r[Col::Budget]), money(r[Col::Closing]), money(r[Col::Difference]),
                    r.ratio ? report::Value(*r.ratio) : report::Value(),
                    r.flgA ? report::Value(*r.flgA) : report::Value(), rules});
  }

  report::Layout l = headedLayout(TrialPrintTitle(which) + h.suffix, t, h, false);
  l.columnHeader = report::TableHeader(t);
  // The column header is fully framed, unlike the body.
  for (report::Cell& c : l.columnHeader.cells) c.style.frame = report::kAllSides;
  l.detail = report::TableDetail(t);
  // Two characters of the section name stand one under the other within a row.
  const double fit = t.rowHeight / (2 * report::kMmPerPoint * 1.05);
  report::Cell& section = l.detail.cells.at(0);
  section.style.vertical = true;
  section.style.padding = 0;
  section.style.font = report::Font{report::kMincho, std::min(nameFont, std::floor(fit * 2) / 2), false};
  l.detail.cells.at(1).style.align = report::Align::Center;
  l.detail.cells.at(1).style.padding = 0;
  l.detail.cells.at(1).style.font = report::Font{report::kMincho, nameFont, false};
  l.detail.cells.at(2).style.font = report::Font{report::kMincho, nameFont, false};
  const int shading = o.shading;
  l.detail.hook = [shading](const report::BandContext& ctx, report::BandFormat& f) {
    const auto* level = std::get_if<std::int64_t>(&ctx.value("FlgA"));
    const bool shade = level && shaded(Flag(*level), shading);
    const auto* rules = std::get_if<std::int64_t>(&ctx.value("rules"));
    const std::int64_t r = rules ? *rules : 0;
    for (std::size_t c = 0; c < f.cells.size(); ++c) {
      // Shading leaves the section and side columns unfilled and starts at the name.
      if (shade && c >= 2) f.cells[c].fill = report::Color{kShade};
      const std::int64_t bit = c == 0 ? 1 : c == 1 ? 2 : 4;
      if (r & bit) f.cells[c].rules |= report::kBottom;
    }
  };
  return {std::move(l), report::VectorRowSource(report::Fields(fields), std::move(rows))};
}

}  // namespace

const std::vector<std::string>& TrialPrintStatementItems() {
  static const std::vector<std::string> items{"貸借対照表", "事業活動収支計算書", "資金収支計算書",
                                              "３表の連続印刷"};
  return items;
}
const std::vector<std::string>& TrialPrintRangeItems() {
  static const std::vector<std::string> items{"小区分以上", "中区分以上", "大区分以上"};
  return items;
}
const std::vector<std::string>& TrialPrintShadingItems() {
  static const std::vector<std::string> items{"しない", "大科目のみ", "準大科目以上", "小科目の合計科目以上"};
  return items;
}

TrialPrintOptions TrialPrintOptions::Load(store::Database& db) {
  const store::SettingsRow row = store::SettingsRow::Load(db, kTrialPrintSettingsRow);
  TrialPrintOptions o;
  // Without a stored row every option keeps its default. Indices are checked against their lists,
  // and the three sizes are kept as text and only checked when printing.
  if (!row.exists()) return o;
  const std::vector<int> two{0, 1};
  o.zeroRows = indexOr(row, "P1", o.zeroRows, two);
  o.range = indexOr(row, "P2", o.range, TrialPrintRangeItems());
  o.majorZero = indexOr(row, "P7", o.majorZero, two);
  o.shading = indexOr(row, "P8", o.shading, TrialPrintShadingItems());
  o.rowHeight = row.text("S1", "");
  o.nameFont = row.text("S2", "");
  o.amountFont = row.text("S5", "");
  return o;
}

void TrialPrintOptions::store(store::Database& db) const {
  // The row is loaded first so its other fields survive; only these seven are written.
  store::SettingsRow row = store::SettingsRow::Load(db, kTrialPrintSettingsRow);
  row.setInteger("P1", zeroRows);
  row.setInteger("P2", range);
  row.setInteger("P7", majorZero);
  row.setInteger("P8", shading);
  row.setText("S1", rowHeight);
  row.setText("S2", nameFont);
  row.setText("S5", amountFont);
  row.store(db);
}

std::optional<TrialPrintSizes> ParseTrialPrintSizes(const TrialPrintOptions& o) {
  const auto r = text::WholeNumberText(o.rowHeight), n = text::WholeNumberText(o.nameFont),
             a = text::WholeNumberText(o.amountFont);
  // All three sizes must be whole numbers, and the minimums keep the derived values positive: rows
  // print at r − 1 units, names at n − 1 points and amounts as low as a − 3 points. So a = 4 gives
  // 1 point on the two-column sheet.
  if (!r || !n || !a || *r < 2 || *n < 2 || *a < 4) return std::nullopt;
  return TrialPrintSizes{*r, *n, *a};
}

bool TrialRowInRange(TrialLayout layout, const ChartRow& row, int range) {
  // Flags compared as text; a blank FlgE passes "FlgE<>1".
  if (range == 1 && Is(row.flgE, "1")) return false;
  // The sub-account layouts ask "FlgA>1", the others "FlgA>=2": as text "10" passes only the first.
  const bool c = layout == TrialLayout::BalanceSheetC || layout == TrialLayout::ActivityC;
  if (range == 2 && !(row.flgA && (c ? flagCompare(row.flgA, "1") > 0 : flagCompare(row.flgA, "2") >= 0)))
    return false;
  // Range 0, and any other value not tested above, lets every row through.
  return true;
}

bool TrialRowPrinted(TrialLayout layout, const ChartRow& row, const TrialPrintOptions& o) {
  if (!TrialRowInRange(layout, row, o.range)) return false;
  // The two-column balance sheet prints every line of its table.
  if (layout == TrialLayout::BalanceSheetB) return true;
  const bool sheet = isSheet(layout);
  const bool labelled = layout == TrialLayout::ActivityB || layout == TrialLayout::FundsB;
  // Outside the balance sheets, rows with FlgH 999 never print.
  if (!sheet && Is(row.flgH, "999")) return false;
  // A section caption only feeds the vertical labels.
  if (labelled && Is(row.flgA, "9") && Is(row.flgC, "1")) return false;
  // With zero rows shown every remaining row prints. Otherwise a row prints when one of its
  // amounts is non-zero or when its FlgA reaches the threshold, compared with flagCompare.
  if (o.zeroRows == 0) return true;
  const bool major = row.flgA && flagCompare(row.flgA, o.threshold()) >= 0;
  // The zero test depends on the layout: four movement and balance columns on the balance sheets,
  // closing and budget on the labelled statements, and those five together on the other
  // statements.
  const bool zero = sheet ? allZero(row, {Col::Before, Col::Debit, Col::Credit, Col::Closing})
                    : labelled
                        ? allZero(row, {Col::Closing, Col::Budget})
                        : allZero(row, {Col::Budget, Col::Before, Col::Debit, Col::Credit, Col::Closing});
  return !zero || major;
}

std::vector<TwoColumnLine> TwoColumnLines(const std::vector<ChartRow>& accounts, int range) {
  std::vector<TwoColumnLine> lines;
  std::size_t left = 0, right = 0;
  for (const ChartRow& r : accounts) {
    // Only balance-sheet rows (FlgB 1) whose FlgA is at most 5 by flagCompare, or is 10, reach the
    // two columns; FlgC 0 goes left, FlgC 1 right, and any other value is dropped.
    if (!Is(r.flgB, "1") || !r.flgA || !(flagCompare(r.flgA, "5") <= 0 || Is(r.flgA, "10"))) continue;
    if (!TrialRowInRange(TrialLayout::BalanceSheetB, r, range)) continue;
    const bool isLeft = Is(r.flgC, "0");
    if (!isLeft && !Is(r.flgC, "1")) continue;
    // Each side keeps its own counter, so line i holds the i-th left row and the i-th right row.
    // Three assets and five liabilities give five lines, the last two with a right side only; a
    // line is added only when the side that moves on is the longer one.
    std::size_t& at = isLeft ? left : right;
    if (at == lines.size()) lines.emplace_back();
    TwoColumnSide side;
    side.code = r.code;
    // Lower levels are indented with ASCII spaces: three for FlgA 0, two for 1, one for 2, none
    // above.
    const char* indent = Is(r.flgA, "0") ? "   " : Is(r.flgA, "1") ? "  " : Is(r.flgA, "2") ? " " : "";
    side.name = indent + text::StripSpaces(r.name);
    side.before = r[Col::Before];
    side.debit = r[Col::Debit];
    side.credit = r[Col::Credit];
    side.closing = r[Col::Closing];
    side.flgA = r.flgA;
    side.flgB = r.flgB;
    side.flgC = r.flgC;
    side.flgD = r.flgD;
    side.flgE = r.flgE;
    (isLeft ? lines[at].left : lines[at].right) = std::move(side);
    ++at;
  }
  return lines;
}

const store::TableDef& TwoColumnTable() {
  // The table holds SNo, then per side a code of 5 characters, a name of 40 and four amounts, then
  // six SmallInt flags per side; SNo is the key.
  static const store::TableDef def = [] {
    using store::FieldType;
    store::TableDef t;
    t.name = "WTBL9";
    t.fields.push_back({"SNo", FieldType::Integer, 0});
    for (const char* side : {"L", "R"}) {
      const std::string s = side;
      t.fields.push_back({s + "code", FieldType::Character, 5});
      t.fields.push_back({s + "kamoku", FieldType::Character, 40});
      for (const char* k : {"kin1", "kin2", "kin3", "kin4"}) t.fields.push_back({s + k, FieldType::Money, 0});
    }
    for (const char* side : {"L", "R"}) {
      for (const char* f : {"flgA", "flgB", "flgC", "flgD", "flgE", "flgF"})
        t.fields.push_back({std::string(side) + f, FieldType::SmallInt, 0});
    }
    t.primaryKey = {"SNo"};
    return t;
  }();
  return def;
}

void BuildTwoColumnTable(store::Store& st, int range) {
  store::Database& db = st.db();
  const std::vector<TwoColumnLine> lines = TwoColumnLines(LoadChart(db, ChartTable::Accounts), range);
  // Drop, create and every insert run in one transaction, so WTBL9 is rebuilt from the current
  // chart and range each time the two-column sheet is laid out.
  store::Transaction tx(db);
  st.drop(store::Folder::Work, "WTBL9");
  st.create(store::Folder::Work, TwoColumnTable());
  auto insert = db.prepare(
      R"(INSERT INTO "work"."WTBL9" ("SNo", "Lcode", "Lkamoku", "Lkin1", "Lkin2", "Lkin3", "Lkin4",
           "Rcode", "Rkamoku", "Rkin1", "Rkin2", "Rkin3", "Rkin4",
           "LflgA", "LflgB", "LflgC", "LflgD", "LflgE", "RflgA", "RflgB", "RflgC", "RflgD", "RflgE")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21,
                 ?22, ?23))");
  std::int64_t sno = 0;
  for (const TwoColumnLine& line : lines) {
    insert.reset();
    // SNo counts from 1 in line order; layoutBSheet reads the table back ORDER BY SNo.
    insert.bind(1, ++sno);
    for (int side = 0; side < 2; ++side) {
      const std::optional<TwoColumnSide>& s = side == 0 ? line.left : line.right;
      // Parameters: 1 is SNo, 2–7 the left code, name and four amounts, 8–13 the right's, 14–18
      // the left FlgA–FlgE and 19–23 the right's.
      const int at = 2 + side * 6, flags = 14 + side * 5;
      // A side without a row binds NULL to all eleven of its parameters, which prints as empty
      // cells.
      if (!s) {
        for (int i = 0; i < 6; ++i) insert.bindNull(at + i);
        for (int i = 0; i < 5; ++i) insert.bindNull(flags + i);
        continue;
      }
      insert.bind(at, store::textValue(s->code)).bind(at + 1, store::textValue(s->name));
      insert.bind(at + 2, s->before).bind(at + 3, s->debit).bind(at + 4, s->credit).bind(at + 5, s->closing);
      const Flag* f[] = {&s->flgA, &s->flgB, &s->flgC, &s->flgD, &s->flgE};
      for (int i = 0; i < 5; ++i) insert.bind(flags + i, store::flagValue(*f[i]));
    }
    insert.run();
  }
  tx.commit();
}

std::string TwoColumnPrintName(std::string_view name, const Flag& flgA, const Flag& flgE) {
  // Indents with full-width spaces: two for FlgA 0 or 1, one for 2, and one more when FlgE is 1.
  std::string indent = Is(flgA, "0") || Is(flgA, "1") ? "　　" : Is(flgA, "2") ? "　" : "";
  if (Is(flgE, "1")) indent += "　";
  return indent + text::StripSpaces(name);
}

std::optional<TrialLabelCells> TrialSectionLabels::next(const ChartRow& row, bool printed) {
  // A caption row (FlgA 9, FlgC 1) starts a section: each bracket is removed once, two full-width
  // spaces go in front, and the result is split into characters. A four-character name gives six
  // entries, so the first printed row gets the two spaces and the next two rows two characters
  // each.
  if (Is(row.flgA, "9") && Is(row.flgC, "1")) {
    std::string name = row.name;
    for (const char* bracket : {"【", "】"}) {
      if (const auto at = name.find(bracket); at != std::string::npos)
        name.erase(at, std::string_view(bracket).size());
    }
    section_ = report::SplitChars("　　" + name);
    sectionAt_ = 0;
    state_ = 1;
    ++captions_;
  }
  // The caption row itself has FlgC 1, so it also starts the income side. The first FlgC 0 row
  // after it starts the expense side and ends the cycle until the next caption.
  if (state_ == 1 && Is(row.flgC, "1")) {
    side_ = report::SplitChars("　収入");
    sideAt_ = 0;
    state_ = 2;
  } else if (state_ == 2 && Is(row.flgC, "0")) {
    side_ = report::SplitChars("支出");
    sideAt_ = 0;
    state_ = 0;
  }
  std::optional<TrialLabelCells> out;
  if (printed) {
    TrialLabelCells c;
    for (int i = 0; i < 2 && sectionAt_ < section_.size(); ++i) c.section += section_[sectionAt_++];
    // A difference row closes its section: what is left of the name is not carried on.
    if (Is(row.flgA, "6")) sectionAt_ = section_.size();
    std::string side;
    if (sideAt_ < side_.size()) side = side_[sideAt_++];
    // The fourth section (the carried-forward block) has no income and expense sides.
    const bool fourth = captions_ == 5;
    if (!fourth) c.side = std::move(side);
    // A total row (FlgA 4) rules the side and body columns; a difference or closing row (FlgA 6 or
    // 7) rules all three.
    if (Is(row.flgA, "4")) c.sideRule = c.bodyRule = true;
    if (Is(row.flgA, "6") || Is(row.flgA, "7")) c.sectionRule = c.sideRule = c.bodyRule = true;
    if (fourth) c.sectionRule = c.sideRule = false;
    out = std::move(c);
  }
  // captions_ turns 5 only after the fourth caption row has been handled, so the rows after it get
  // no side labels and no section or side rules; a fifth caption would take the count past 5 and
  // end this.
  if (captions_ == 4) captions_ = 5;
  return out;
}

std::string TrialPrintName(const ChartRow& row) {
  std::string indent;
  // Posting rows (FlgA 0) are indented by two ASCII spaces, or three when FlgE is 1; FlgA 1 gets
  // two and FlgA 2 one.
  if (Is(row.flgA, "0"))
    indent = Is(row.flgE, "1") ? "   " : "  ";
  else if (Is(row.flgA, "1"))
    indent = "  ";
  else if (Is(row.flgA, "2"))
    indent = " ";
  return indent + text::StripSpaces(row.name);
}

void ApplyTrialZeroDisplay(store::Database& db, bool showZero) {
  // Both charts are rewritten and stored back in one transaction.
  store::Transaction tx(db);
  for (ChartTable table : {ChartTable::Accounts, ChartTable::Funds}) {
    std::vector<ChartRow> rows = LoadChart(db, table);
    for (ChartRow& r : rows) {
      // Rows with a blank FlgA or FlgA 9 lose every amount. Otherwise showing zeros turns blanks
      // into 0, and hiding them blanks any amount whose magnitude is under half of Money::kScale
      // units.
      const bool blankRow = !r.flgA || Is(r.flgA, "9");
      for (Money& m : r.money) {
        if (blankRow)
          m = Money::blank();
        else if (showZero && m.isBlank())
          m = Money::zero();
        else if (!showZero && std::llabs(m.units()) < Money::kScale / 2)
          m = Money::blank();
      }
    }
    StoreChart(db, table, rows);
  }
  tx.commit();
}

std::string TrialPrintTitle(TrialLayout layout) {
  // Titles that begin with a space lose it where they are used, in headedLayout and in the
  // preview's title.
  switch (layout) {
    case TrialLayout::BalanceSheetA:
    case TrialLayout::BalanceSheetC:
      return " 試算表（貸借対照表）";
    case TrialLayout::BalanceSheetB:
      return "貸借対照表（試算表）";
    case TrialLayout::ActivityA:
    case TrialLayout::ActivityB:
    case TrialLayout::ActivityC:
      return " 試算表（事業活動収支計算書）";
    case TrialLayout::FundsA:
    case TrialLayout::FundsB:
      break;
  }
  return " 試算表（資金収支計算書）";
}

report::DisplayList LayOutTrialPrintA(store::Database& db, const TrialPrintOptions& o,
                                      const TrialPrintSizes& sizes, const TrialPrintHeading& heading) {
  std::vector<TrialLayout> which;
  if (o.statement == TrialPrintStatement::AllThree) {
    which = {TrialLayout::BalanceSheetA, TrialLayout::ActivityA, TrialLayout::FundsA};
  } else {
    // A single statement is turned straight into a layout through its integer value.
    which = {static_cast<TrialLayout>(static_cast<int>(o.statement))};
  }
  std::vector<LaidOut> parts;
  // parts keeps each layout and its row source alive until RunJob returns.
  parts.reserve(which.size());
  for (TrialLayout w : which) parts.push_back(layoutA(db, w, o, sizes, heading));
  std::vector<report::JobPart> job;
  for (LaidOut& p : parts) job.push_back({p.layout, p.rows});
  report::DisplayList list;
  report::RunJob(job, list);
  return list;
}

report::DisplayList LayOutTrialPrintB(store::Store& st, const TrialPrintOptions& o,
                                      const TrialPrintSizes& sizes, const TrialPrintHeading& heading) {
  std::vector<TrialLayout> which;
  if (o.statement == TrialPrintStatement::AllThree) {
    which = {TrialLayout::BalanceSheetB, TrialLayout::ActivityB, TrialLayout::FundsB};
  } else {
    which = {firstLayout('B', o.statement)};
  }
  std::vector<LaidOut> parts;
  parts.reserve(which.size());
  for (TrialLayout w : which) {
    if (w == TrialLayout::BalanceSheetB) {
      // WTBL9 is rebuilt with the current range before the two-column sheet reads it.
      BuildTwoColumnTable(st, o.range);
      parts.push_back(layoutBSheet(st.db(), o, sizes, heading));
    } else {
      parts.push_back(layoutBStatement(st.db(), w, o, sizes, heading));
    }
  }
  std::vector<report::JobPart> job;
  for (LaidOut& p : parts) job.push_back({p.layout, p.rows});
  report::DisplayList list;
  report::RunJob(job, list);
  return list;
}

report::DisplayList LayOutTrialPrintC(store::Database& db, const TrialPrintOptions& o,
                                      const TrialPrintSizes& sizes, const TrialPrintHeading& heading) {
  // Any other statement throws; print catches the exception and shows its text as an error.
  if (o.statement != TrialPrintStatement::BalanceSheet && o.statement != TrialPrintStatement::Activity)
    throw std::invalid_argument("the sub-account layout prints the balance sheet or the activity statement");
  LaidOut part = layoutC(
      db,
      o.statement == TrialPrintStatement::BalanceSheet ? TrialLayout::BalanceSheetC : TrialLayout::ActivityC,
      o, sizes, heading);
  report::DisplayList list;
  report::RunJob({{part.layout, part.rows}}, list);
  return list;
}

TrialPrintDialog::TrialPrintDialog(session::Session& s, Ask& ask, TrialTab active)
    : s_(s), ask_(ask), active_(active) {}

void TrialPrintDialog::show() {
  options_ = TrialPrintOptions::Load(s_.db());
  // The statement starts out as the tab that was active on the screen.
  options_.statement = static_cast<TrialPrintStatement>(static_cast<int>(active_));
}

TrialPrintHeading TrialPrintDialog::heading() const {
  TrialPrintHeading h;
  auto st =
      s_.db().prepare(R"(SELECT "施設名", "自期日", "至期日", "職印１", "職印２", "職印３", "職印４", "職印５"
                               FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  // Only the first Head row is read; without one the division, period and seals stay empty, and a
  // missing date leaves its text empty.
  if (st.step()) {
    h.division = st.getText(0);
    using session::FormatPeriodDate;
    using session::PeriodDateKind;
    if (const auto from = st.getDate(1)) h.from = FormatPeriodDate(s_, PeriodDateKind::Start, *from);
    if (const auto to = st.getDate(2)) h.to = FormatPeriodDate(s_, PeriodDateKind::End, *to);
    for (int i = 0; i < 5; ++i) h.seals[static_cast<std::size_t>(i)] = st.getText(3 + i);
  }
  h.corporationLabel = s_.corporationLabel;
  h.corporation = s_.corporationName;
  h.divisionLabel = s_.divisionLabel;
  // The suffix follows the adjustment-voucher option: 1 excludes adjustment vouchers, 2 prints
  // them alone, and any other value adds nothing.
  h.suffix = s_.adjustmentOption == 1   ? " 【整理伝票を除く】"
             : s_.adjustmentOption == 2 ? " 【整理伝票のみ】"
                                        : "";
  return h;
}

bool TrialPrintDialog::printA(const Preview& preview) {
  return print('A', preview);
}

bool TrialPrintDialog::printB(const Preview& preview) {
  return print('B', preview);
}

bool TrialPrintDialog::printC(const Preview& preview) {
  // Layout C is only printed while printCVisible() is true; otherwise nothing happens and the call
  // returns false.
  if (!printCVisible()) return false;
  return print('C', preview);
}

bool TrialPrintDialog::print(char family, const Preview& preview) {
  // Release clears busy_ on every way out, whether by a return or by an exception.
  busy_ = true;
  struct Release {
    bool& busy;
    ~Release() { busy = false; }
  } release{busy_};
  try {
    // The zero display is written into the charts before the sizes are checked, so it stays
    // applied even when the sizes are then refused; zeroDisplay 0 shows zeros.
    ApplyTrialZeroDisplay(s_.db(), options_.zeroDisplay == 0);
    const auto sizes = ParseTrialPrintSizes(options_);
    if (!sizes) {
      ask_.warn(kMsgTrialPrintSizes);
      return false;
    }
    const TrialPrintHeading h = heading();
    // The preview title comes from the family's first layout, so printing all three statements is
    // titled as the balance sheet.
    const std::string title = TrialPrintTitle(firstLayout(family, options_.statement)) + h.suffix;
    preview(family == 'C'   ? LayOutTrialPrintC(s_.db(), options_, *sizes, h)
            : family == 'B' ? LayOutTrialPrintB(s_.store(), options_, *sizes, h)
                            : LayOutTrialPrintA(s_.db(), options_, *sizes, h),
            title.substr(title.find_first_not_of(' ')));
    return true;
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
}

void TrialPrintDialog::close() {
  // The options are saved only when the session is not restricted.
  if (!s_.restricted) options_.store(s_.db());
}

}  // namespace y5::totals
