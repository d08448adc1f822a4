/*
 * Builds the donation and subsidy lists. GrantLines picks the chart's accounts whose FlgH puts
 * them on the chosen list. It turns each period voucher line of the consolidated work table that
 * books those accounts into listed lines, each tagged with the consolidation entry's division
 * name. GrantHeadingOf reads the corporation and period from the work Head table and formats them.
 * MakeGrantReport turns the lines and heading into an A4 layout with a group per FlgT and a
 * closing total, and GrantListsScreen::execute chains the three for the chosen list.
 */
#include "statements/grant_lists.h"

#include <fmt/format.h>

#include <map>

#include "consolidation/consolidate.h"
#include "report/report_runner.h"
#include "report/table.h"
#include "session/period_format.h"
#include "text/era_date.h"

namespace y5::statements {

namespace {

constexpr const char* kAmountMask = "#,###";

// Decides which flags fill the part column: FlgH 4 on the donation list, FlgH 7 or 8 on the
// subsidy list.
bool endowmentOrReserve(GrantList list, std::int64_t flgH) {
  return list == GrantList::Donations ? flgH == 4 : flgH == 7 || flgH == 8;
}

}  // namespace

const std::vector<std::string>& GrantListNames() {
  static const std::vector<std::string> names{"寄附金収入明細表", "補助金収入明細表"};
  return names;
}

bool OnList(GrantList list, std::int64_t flgH) {
  // Donations take FlgH 3 and 4 and subsidies take 5 through 9, so no flag is on both lists.
  return list == GrantList::Donations ? flgH == 3 || flgH == 4 : flgH >= 5 && flgH <= 9;
}

std::string SubsidyLetter(std::int64_t flgH) {
  // Flags outside 5..9 give an empty letter.
  switch (flgH) {
    case 5:
      return "経";
    case 6:
      return "利";
    case 7:
      return "施";
    case 8:
      return "設";
    case 9:
      return "借";
    default:
      return {};
  }
}

std::vector<GrantLine> GrantLines(session::Session& s, GrantList list, const Date& from, const Date& to) {
  auto& db = s.db();
  // The list's accounts, from the chart: a handful, held in memory, so each line is matched by
  // its two codes instead of pairing every line with every account.
  std::map<std::string, std::int64_t> accounts;
  {
    // Only flags 3..9 are fetched; OnList then keeps the chosen list's share of them.
    auto st = db.prepare(R"(SELECT "code", "FlgH" FROM "data"."kamoku" WHERE "FlgH" BETWEEN 3 AND 9)");
    while (st.step()) {
      const std::int64_t h = st.getInt(1);
      if (OnList(list, h)) accounts.emplace(st.getText(0), h);
    }
  }
  std::vector<GrantLine> out;
  // With no account on the list, the vouchers are not queried and the result is empty.
  if (accounts.empty()) return out;
  std::map<int, std::string> names;
  const std::vector<session::IncludedDivision> entries = consolidation::ReadIncludedDivisions(s);
  // The consolidation's entries are numbered from 1 in the order read, matching FlgT, so the third
  // entry's name is stored under 3.
  for (std::size_t k = 0; k < entries.size(); ++k) names[static_cast<int>(k) + 1] = entries[k].name;

  std::string codes;
  // Adds one numbered placeholder per account, starting at ?3 after the two dates. Three accounts
  // give "?3, ?4, ?5", and both IN lists reuse them.
  for (std::size_t i = 0; i < accounts.size(); ++i) codes += fmt::format("{}?{}", i ? ", " : "", i + 3);
  auto st = db.prepare(fmt::format(
      R"(SELECT "FlgT", "hizuke", "tekiyou1", "tekiyou2", "Lcode", "Rcode", "Lkingaku", "Rkingaku"
         FROM "work"."denpyou1"
         WHERE "hizuke" BETWEEN ?1 AND ?2 AND ("Lcode" IN ({0}) OR "Rcode" IN ({0}))
         ORDER BY "FlgT", "hizuke", "SNo", "Sub_No")",
      codes));
  st.bind(1, from).bind(2, to);
  int p = 3;
  // Codes are bound in the map's order, the same order in which the placeholders were counted.
  for (const auto& a : accounts) st.bind(p++, a.first);
  while (st.step()) {
    const std::string lcode = st.getText(4), rcode = st.getText(5);
    const auto left = accounts.find(lcode), right = accounts.find(rcode);
    const bool onLeft = left != accounts.end(), onRight = right != accounts.end();
    const Money debit = st.getMoney(6).orZero(), credit = st.getMoney(7).orZero();
    // One listed line per account of the list the voucher line books (once when both sides book
    // the same account); each takes the credit amount when the credit side is on the list.
    std::vector<std::int64_t> joined;
    if (onLeft) joined.push_back(left->second);
    // When the two sides book two different listed accounts, the voucher line yields two listed
    // lines.
    if (onRight && !(onLeft && lcode == rcode)) joined.push_back(right->second);
    for (std::int64_t h : joined) {
      GrantLine l;
      l.entry = static_cast<int>(st.getInt(0));
      const auto name = names.find(l.entry);
      if (name != names.end()) l.division = name->second;
      l.date = st.getDate(1);
      l.tekiyou1 = st.getText(2);
      l.tekiyou2 = st.getText(3);
      if (list == GrantList::Subsidies) l.letter = SubsidyLetter(h);
      l.part = Money::zero();
      // Both branches run when both sides are on the list, so the credit then overwrites the
      // negated debit in every line made from it. Example: a debit of 500 on a listed account with
      // an unlisted credit side gives an amount of −500.
      if (onLeft) {
        l.amount = -debit;
        // The part takes the same amount as the line only when this line's own account is an
        // endowment or reserve account; otherwise it stays zero.
        if (endowmentOrReserve(list, h)) l.part = -debit;
      }
      if (onRight) {
        l.amount = credit;
        if (endowmentOrReserve(list, h)) l.part = credit;
      }
      out.push_back(std::move(l));
    }
  }
  return out;
}

GrantHeading GrantHeadingOf(session::Session& s) {
  GrantHeading h;
  auto st =
      s.db().prepare(R"(SELECT "法人名", "自期日", "至期日" FROM "work"."Head" ORDER BY rowid LIMIT 1)");
  // With no Head row the heading is empty and its dates are unset, which execute treats as nothing
  // to print.
  if (!st.step()) return h;
  h.corporation = st.getText(0);
  h.fromDate = st.getDate(1);
  h.toDate = st.getDate(2);
  // Formatting the period needs both dates; with either one missing, both texts stay empty.
  if (h.fromDate && h.toDate) {
    const session::PeriodDisplayFormats f =
        session::SetPeriodDisplayFormats(s, *h.fromDate, *h.toDate, false);
    h.from = text::FormatDateTime(f.from, *h.fromDate);
    h.to = text::FormatDateTime(f.to, *h.toDate);
  }
  return h;
}

report::DisplayList GrantReport::layOut() const {
  report::VectorRowSource source(fields, rows);
  return report::LayOut(layout, source);
}

GrantReport MakeGrantReport(GrantList list, const GrantHeading& heading, const std::vector<GrantLine>& lines,
                            const session::Session& s) {
  const bool donations = list == GrantList::Donations;
  GrantReport r;
  r.fields =
      report::Fields({"FlgT", "letter", "tekiyou1", "tekiyou2", "hizuke", "amount", "part", "division"});
  // Row values follow the field order above, and a line without a date prints an empty date.
  for (const GrantLine& l : lines) {
    r.rows.push_back(
        {std::int64_t{l.entry}, l.letter, l.tekiyou1, l.tekiyou2,
         l.date ? session::FormatPeriodDate(s, session::PeriodDateKind::Plain, *l.date) : std::string(),
         l.amount, l.part, l.division});
  }
  report::Layout& l = r.layout;
  l.title = GrantListNames()[static_cast<std::size_t>(list)];
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Portrait;
  l.page.margins = {12, 12, 12, 12};
  const double w = l.page.contentWidth();

  report::TableSpec t;
  t.rowHeight = 10;
  t.headingRowHeight = 12;
  t.headingFont = report::Font{report::kMincho, 8, false};
  t.font = report::Font{report::kMincho, 8, false};
  auto column = [](std::string caption, std::string field, double width, report::Align align) {
    report::TableColumn c;
    c.headings = {std::move(caption)};
    c.field = std::move(field);
    c.width = width;
    c.align = align;
    c.fit = report::Fit::Shrink;
    return c;
  };
  auto amount = [&](std::string caption, std::string field) {
    report::TableColumn c = column(std::move(caption), std::move(field), 30, report::Align::Right);
    c.format = report::Format::number(kAmountMask);
    c.sum = true;
    return c;
  };
  // The donation list has no category column, so its width is 0 and that column is never added.
  const double letterWidth = donations ? 0 : 10;
  const double divisionWidth = 40, dateWidth = 26;
  // The two amount columns are 30 each, hence the 60. For a content width of 186, the donation
  // list's purpose column is 186 − 26 − 60 − 40 = 60 wide and the subsidy list's is 50.
  const double purposeWidth = w - letterWidth - dateWidth - 60 - divisionWidth;
  // The purpose column holds two lines (tekiyou1 over tekiyou2): its field stays empty in the
  // table and two cells of the detail carry the texts.
  if (!donations) t.columns.push_back(column("区分", "letter", letterWidth, report::Align::Center));
  t.columns.push_back(column(donations ? "寄附者及び寄付の目的" : "交付団体及び交付の目的", "", purposeWidth,
                             report::Align::Left));
  t.columns.push_back(column("受領年月日", "hizuke", dateWidth, report::Align::Center));
  t.columns.push_back(amount(donations ? "寄附金額" : "交付金額", "amount"));
  t.columns.push_back(amount(donations ? "うち基本金組入額" : "うち国庫補助金等特別積立金積立額", "part"));
  t.columns.push_back(column(donations ? "寄附金額の経理区分別の内訳" : "交付金額の経理区分の内訳",
                             "division", divisionWidth, report::Align::Left));
  for (report::TableColumn& c : t.columns) c.fit = report::Fit::Shrink;

  report::CellStyle plain;
  plain.font = report::Font{report::kMincho, 10, false};
  report::CellStyle title = plain;
  title.font = report::Font{report::kMincho, 14, true};
  title.align = report::Align::Center;
  report::CellStyle centre = plain;
  centre.align = report::Align::Center;
  report::CellStyle right = plain;
  right.align = report::Align::Right;
  l.pageHeader.height = 30;
  l.pageHeader.cells = {
      report::Cell::label({0, 0, 30, 6}, donations ? "別紙２" : "別紙４", plain),
      report::Cell::label({0, 6, w, 9},
                          donations ? "寄　附　金　収　入　明　細　表" : "補　助　金　収　入　明　細　表",
                          title),
      report::Cell::label({0, 16, w, 6}, heading.from + "　" + heading.to, centre),
      report::Cell::label({0, 23, w * 0.6, 6}, heading.corporation, plain),
      report::Cell::label({w * 0.6, 23, w * 0.4, 6}, "（単位：円）", right)};
  l.columnHeader = report::TableHeader(t);
  // The long headings take two lines in their cells.
  for (report::Cell& c : l.columnHeader.cells) c.style.fit = report::Fit::Wrap;
  l.detail = report::TableDetail(t);
  // This is the purpose column's index among the detail cells: first on the donation list, second
  // after the category column on the subsidy list.
  const std::size_t purpose = donations ? 0 : 1;
  const report::RectMm box = l.detail.cells[purpose].box;
  // The table's cell stays as an empty label so its box and frame still draw; the texts come from
  // the two cells added below.
  l.detail.cells[purpose] = report::Cell::label(box, "", l.detail.cells[purpose].style);
  report::CellStyle text = l.detail.cells[purpose].style;
  text.frame = report::kNoSide;
  // Each text takes half of the detail row, so with a row height of 10 the upper and lower cells
  // are 5 high.
  l.detail.cells.push_back(report::Cell::value({box.x, 0, box.w, box.h / 2}, "tekiyou1", {}, text));
  l.detail.cells.push_back(report::Cell::value({box.x, box.h / 2, box.w, box.h / 2}, "tekiyou2", {}, text));
  // The totals rows are lower; their label stands in the purpose column.
  t.rowHeight = 7;
  auto totals = [&](const char* label) {
    report::Band b = report::TableTotals(t, "");
    b.cells[purpose].text = label;
    return b;
  };
  report::Group division;
  // GrantLines returns rows in FlgT order, so each consolidation entry gets its own subtotal.
  division.field = "FlgT";
  division.footer = totals("小　　計");
  l.groups.push_back(std::move(division));
  l.summary = totals("合　　計");
  return r;
}

GrantListsScreen::GrantListsScreen(session::Session& s, Ask& ask) : s_(s), ask_(ask) {}

const char* GrantListsScreen::Warning() {
  return "金額が正しく集計されていることを元帳・試算表等で必ずご確認ください。";
}

const char* GrantListsScreen::DonationInstruction() {
  return "寄附金収入明細表：勘定科目設定のFlgHに 3（寄附金）または 4（施設整備等寄附金：全額を基本金組入）を"
         "設定した科目の伝票を集計します。\n対象科目どうしの振替は、諸口を使って２行の伝票にしてください。";
}

const char* GrantListsScreen::SubsidyInstruction() {
  return "補助金収入明細表：勘定科目設定のFlgHに 5 経常補助金、6 借入金利息補助金、7 施設整備補助金、"
         "8 設備整備補助金、9 借入金元金償還金補助金 を設定した科目の伝票を集計します。\n"
         "対象科目どうしの振替は、諸口を使って２行の伝票にしてください。";
}

bool GrantListsScreen::execute(const std::function<void(const GrantReport&)>& preview) {
  // Without a chosen list nothing happens and no message is shown.
  if (!chosen_) return false;
  try {
    const GrantHeading h = GrantHeadingOf(s_);
    // A period missing from the heading also returns false without a message.
    if (!h.fromDate || !h.toDate) return false;
    preview(MakeGrantReport(*chosen_, h, GrantLines(s_, *chosen_, *h.fromDate, *h.toDate), s_));
    return true;
  } catch (const std::exception& e) {
    ask_.error(e.what());
    return false;
  }
}

}  // namespace y5::statements
