/*
 * Lays out the voucher forms and the journal book from the print rows and the lines of the voucher
 * tables. VoucherFormsReport takes the rows that BuildVoucherPrintRows has already split into
 * forms, padded and given kinds. It turns each row into one record whose header fields come from
 * the first written line of its form, then lays the records out in memory under a group per form.
 * MakeJournalBook writes the period and division name into the work header and picks the data or
 * work folder. It returns a layout with a row source that steps one shared statement, applying the
 * total's marks only as rows are pulled. Heading, style, amount and taxText serve both reports.
 */
#include <fmt/format.h>

#include <charconv>
#include <map>
#include <memory>

#include "journal/messages.h"
#include "journal/voucher_print.h"
#include "report/layout.h"
#include "report/report_runner.h"
#include "report/row_source.h"
#include "session/allocation.h"
#include "session/division_masters.h"
#include "store/sqlite.h"
#include "text/era_date.h"
#include "text/strings.h"

namespace y5::journal {

using report::Align;
using report::Cell;
using report::CellStyle;
using report::Font;
using report::Format;
using report::RectMm;
using report::Row;

namespace {

constexpr const char* kAmount = "#,#";  // "%2.0n" with zero left blank

// Every cell shrinks its text to fit its box; the defaults give an unframed, left-aligned Mincho
// cell.
CellStyle style(double size, Align align = Align::Left, bool gothic = false,
                unsigned frame = report::kNoSide) {
  CellStyle c;
  c.font = Font{gothic ? report::kGothic : report::kMincho, size, false};
  c.align = align;
  c.frame = frame;
  c.fit = report::Fit::Shrink;
  return c;
}

// A missing date prints as nothing; date display mode 0 uses the era pattern, and any other mode
// uses the four-digit year.
std::string longDate(session::Session& s, const std::optional<Date>& d) {
  if (!d) return {};
  return text::FormatDateTime(
      s.dateDisplayMode == 0 ? "ggee\"年\"mm\"月\"dd\"日\"" : "yyyy\"年\"mm\"月\"dd\"日\"", *d);
}

// A blank flag prints nothing, and a flag of 3 prints "税3".
std::string taxText(const Flag& f) {
  return f ? "税" + std::to_string(*f) : std::string();
}

// A blank amount becomes an empty value, so the cell stays empty rather than showing 0.
report::Value amount(const Money& m) {
  if (m.isBlank()) return {};
  return m.wholeYen();
}

// The corporation name and the five seal labels of the year header.
struct Heading {
  std::string corporation;
  std::array<std::string, 5> seals;
  // Without a Head row, the seal labels stay empty and the corporation falls back to the session's
  // name, as it also does when the stored name is only spaces.
  explicit Heading(session::Session& s) {
    auto st = s.db().prepare(
        R"(SELECT "法人名", "職印１", "職印２", "職印３", "職印４", "職印５" FROM "data"."Head" LIMIT 1)");
    if (st.step()) {
      corporation = text::StripSpaces(st.getText(0));
      for (int i = 0; i < 5; ++i) seals[static_cast<std::size_t>(i)] = text::StripSpaces(st.getText(i + 1));
    }
    if (corporation.empty()) corporation = s.corporationName;
  }
  // Five seal boxes with their labels, right-aligned at `right`, from `top`.
  void addSeals(report::Band& band, double right, double top, double size = 15) const {
    for (int i = 0; i < 5; ++i) {
      // The boxes end flush at `right`: with size 15 and right 190, box 0 starts at 115 and box 4
      // at 175. Each label is 4.5 mm tall and sits above its size×size box.
      const double x = right - size * (5 - i);
      band.cells.push_back(Cell::label({x, top, size, 4.5}, seals[static_cast<std::size_t>(i)],
                                       style(7, Align::Center, false, report::kAllSides)));
      report::BoxItem box;
      box.box = {x, top + 4.5, size, size};
      box.stroke = 0.2;
      band.boxes.push_back(box);
    }
  }
};

// Anything that is not a whole number from 1 to 99 gives the default 8, e.g. "", "12pt" or "0".
// The same range is used by VoucherPrintRefusal.
int fontSizeOf(const VoucherPrintOptions& o) {
  int v = 0;
  auto [p, ec] = std::from_chars(o.fontSize.data(), o.fontSize.data() + o.fontSize.size(), v);
  return ec == std::errc() && p == o.fontSize.data() + o.fontSize.size() && v >= 1 && v <= 99 ? v : 8;
}

// The order must match the Row built in VoucherFormsReport one for one (24 fields). "Lsub" and
// "Rsub" carry the sub-account names, not their codes.
const std::vector<std::string> kFormFields = {
    "form",     "formTitle", "formNumber", "formDate", "formDivision", "number", "Lcode", "Lname",
    "Lsub",     "Lkingaku",  "Ltax",       "desc1",    "desc2",        "Rcode",  "Rname", "Rsub",
    "Rkingaku", "Rtax",      "cIn",        "cOut",     "cTr",          "upper",  "lower", "vTotal"};

// The column heading and the rows of a form of items 0–5 and 6: amount, debit, description,
// credit, amount; `rowHeight` per line, descriptions in `descSize`.
void formColumns(report::Band& heading, report::Band& detail, double width, double rowHeight, double descSize,
                 bool byKind) {
  // The six side columns take 88% of the width, so the description gets 12%. At width 190 this
  // gives amount 26.6, code 36.1, sub 20.9 and description 22.8 mm.
  const double amountW = width * 0.14, codeW = width * 0.19, subW = width * 0.11;
  const double descW = width - 2 * amountW - 2 * codeW - 2 * subW;
  // byKind: debit, sub, amount, credit, sub, amount, description last.
  struct Col {
    const char* heading;
    double w;
  };
  std::vector<Col> cols =
      byKind ? std::vector<Col>{{"借方科目", codeW},  {"補助科目", subW}, {"金　　額", amountW},
                                {"貸方科目", codeW},  {"補助科目", subW}, {"金　　額", amountW},
                                {"摘　要　名", descW}}
             : std::vector<Col>{{"金　　額", amountW}, {"借方科目", codeW}, {"補助科目", subW},
                                {"摘　要　名", descW}, {"貸方科目", codeW}, {"補助科目", subW},
                                {"金　　額", amountW}};
  // Parallel to `cols`; the first field of each entry decides how the column's cell is drawn.
  std::vector<std::vector<std::string>> fieldsOf =
      byKind ? std::vector<std::vector<std::string>>{{"Lcode", "Lname"}, {"Lsub"}, {"Lkingaku", "Ltax"},
                                                     {"Rcode", "Rname"}, {"Rsub"}, {"Rkingaku", "Rtax"},
                                                     {"desc1", "desc2"}}
             : std::vector<std::vector<std::string>>{{"Lkingaku", "Ltax"}, {"Lcode", "Lname"}, {"Lsub"},
                                                     {"desc1", "desc2"},   {"Rcode", "Rname"}, {"Rsub"},
                                                     {"Rkingaku", "Rtax"}};
  double x = 0;
  const double half = rowHeight / 2;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    // Headings sit in the last 6 mm of the header band, so the band's height must be final before
    // this is called.
    heading.cells.push_back(Cell::label({x, heading.height - 6, cols[i].w, 6}, cols[i].heading,
                                        style(8, Align::Center, true, report::kAllSides)));
    const auto& f = fieldsOf[i];
    // An amount column is recognised by "kingaku" in its first field name.
    const bool money = f[0].find("kingaku") != std::string::npos;
    const bool desc = f[0] == "desc1";
    report::BoxItem frame;
    frame.box = {x, 0, cols[i].w, rowHeight};
    frame.stroke = 0.2;
    detail.boxes.push_back(frame);
    // One-field columns (the sub-account names) fill the whole row height; two-field columns split
    // it into an upper and a lower half.
    if (f.size() == 1) {
      detail.cells.push_back(Cell::value({x, 0, cols[i].w, rowHeight}, f[0], {}, style(8)));
    } else if (money) {
      detail.cells.push_back(
          Cell::value({x, 0, cols[i].w, half}, f[0], Format::number(kAmount), style(9, Align::Right)));
      detail.cells.push_back(Cell::value({x, half, cols[i].w, half}, f[1], {}, style(7, Align::Right)));
    } else {
      // Only the description column follows `descSize`; codes and names stay at 8.
      const double size = desc ? descSize : 8;
      detail.cells.push_back(Cell::value({x, 0, cols[i].w, half}, f[0], {}, style(desc ? size : 8)));
      detail.cells.push_back(Cell::value({x, half, cols[i].w, half}, f[1], {}, style(desc ? size : 8)));
    }
    x += cols[i].w;
  }
}

}  // namespace

// ---- items 0–6 --------------------------------------------------------------------------------

report::DisplayList VoucherFormsReport(session::Session& s, const VoucherPrintOptions& o,
                                       const std::vector<PrintRow>& rows) {
  const Heading head(s);
  const bool byKind = o.layout == VoucherLayout::ByKind;

  // The header of each form comes from its first written line; item 6 sums each voucher.
  std::map<int, const PrintRow*> firstOfForm;
  std::map<int, std::vector<const PrintRow*>> voucherLines;
  std::map<int, Money> voucherTotal;
  for (const PrintRow& r : rows) {
    if (r.padding) continue;
    // emplace never overwrites, so each form keeps its first non-padding row, which is the lowest
    // row on the form.
    firstOfForm.emplace(r.form, &r);
    voucherLines[r.number].push_back(&r);
    // The voucher total sums the debit of every written line of the voucher number, across all its
    // forms.
    voucherTotal[r.number] = voucherTotal.count(r.number) ? voucherTotal[r.number] + r.debit : r.debit;
  }
  std::map<int, KindCircles> circles;
  if (byKind) {
    // Circles are looked up per voucher only for the by-kind layout, one query per account code of
    // each line.
    for (const auto& [number, lines] : voucherLines) circles[number] = CirclesOf(s, lines);
  }
  std::vector<Row> data;
  data.reserve(rows.size());
  for (const PrintRow& r : rows) {
    // A form without any written line falls back to the row itself for its header.
    const PrintRow* first = firstOfForm.count(r.form) ? firstOfForm[r.form] : &r;
    std::string number;
    if (o.layout == VoucherLayout::OnePerPage20 || byKind) {
      number = std::to_string(first->number);
    } else if (o.layout == VoucherLayout::OneLine) {
      number = fmt::format("{}-{}", first->number, first->line);
    } else {
      number = fmt::format("{}-{}", first->number, (first->line - 1) / 7 + 1);
    }
    const std::string division = o.division == 0 && o.totalName ? std::string("合　計") : first->division;
    const KindCircles k = byKind ? circles[r.number] : KindCircles{};
    // The by-kind layout groups on the voucher number, so a voucher spilling over several 20-row
    // forms stays one group with one footer total. The other layouts group on the form.
    Row row = {std::int64_t{byKind ? r.number : r.form},
               byKind ? std::string("仕   訳   伝   票") : FormTitle(first->kind),
               number,
               longDate(s, first->date),
               division,
               std::int64_t{r.number},
               r.lcode,
               r.lname,
               r.lsubName,
               amount(r.debit),
               taxText(r.ltax),
               r.desc1,
               r.desc2,
               r.rcode,
               r.rname,
               r.rsubName,
               amount(r.credit),
               taxText(r.rtax),
               std::string(k.receipt ? "○" : ""),
               std::string(k.payment ? "○" : ""),
               std::string(k.transfer ? "○" : ""),
               o.counterpartUpper ? r.desc1 : r.desc2,
               o.counterpartUpper ? r.desc2 : r.desc1,
               amount(voucherTotal.count(r.number) ? voucherTotal[r.number] : Money::zero())};
    data.push_back(std::move(row));
  }

  report::Layout l;
  l.title = "伝票印刷";
  switch (o.layout) {
    case VoucherLayout::A5:
      l.page.paper = report::Paper::A5;
      l.page.orientation = report::Orientation::Landscape;
      break;
    case VoucherLayout::B5:
      l.page.paper = report::Paper::B5;
      l.page.orientation = report::Orientation::Landscape;
      break;
    default:
      l.page.paper = report::Paper::A4;
      l.page.orientation = report::Orientation::Portrait;
  }
  l.page.margins = {10, 8, 10, 8};
  const double w = l.page.contentWidth();
  const double pageBody = l.page.height() - l.page.margins.top - l.page.margins.bottom;
  const int n = FormRows(o.layout);
  // 20-row forms use 9 mm rows; 7-row and one-line forms use 11 mm rows.
  const double rowHeight = n == 20 ? 9 : 11;
  // The by-kind layout ignores the chosen font size and keeps descriptions at 8.
  const double descSize = byKind ? 8 : fontSizeOf(o);

  // The group breaks whenever the "form" value changes, which starts a new header and footer.
  report::Group form;
  form.field = "form";
  report::Band& h = form.header;
  h.height = 40;
  CellStyle title = style(16, Align::Center, true);
  title.underline = true;
  h.cells.push_back(Cell::value({w * 0.3, 0, w * 0.4, 10}, "formTitle", {}, title));
  h.cells.push_back(Cell::label({0, 2, 20, 6}, byKind ? "伝票番号" : "伝票番号　", style(9)));
  h.cells.push_back(Cell::value({20, 2, 35, 6}, "formNumber", {}, style(10)));
  h.cells.push_back(Cell::value({0, 9, w * 0.35, 6}, "formDate", {}, style(10)));
  h.cells.push_back(Cell::label({0, 16, w * 0.4, 6}, head.corporation, style(9)));
  h.cells.push_back(Cell::value({0, 23, w * 0.4, 6}, "formDivision", {}, style(9)));
  head.addSeals(h, w, 12, 14);
  if (byKind) {
    // "入　金　　　出　金　　　振　替" with circles over the kinds of the voucher's lines.
    h.height = 54;
    const double x0 = w * 0.3;
    const char* words[] = {"入　金", "出　金", "振　替"};
    const char* marks[] = {"cIn", "cOut", "cTr"};
    for (int i = 0; i < 3; ++i) {
      const double x = x0 + i * 22;
      // The 22-point circle and the word share one box, so a "○" is drawn over the word of each
      // kind found.
      h.cells.push_back(Cell::value({x, 11, 16, 10}, marks[i], {}, style(22, Align::Center)));
      h.cells.push_back(Cell::label({x, 11, 16, 10}, words[i], style(10, Align::Center)));
    }
    h.cells.push_back(Cell::label({0, 31, 15, 7}, "金額", style(9, Align::Center, true, report::kAllSides)));
    // The header total uses "#,0", so a zero total prints 0 where the detail amounts would stay
    // blank.
    h.cells.push_back(Cell::value({15, 31, 40, 7}, "vTotal", Format::number("#,0"),
                                  style(11, Align::Right, false, report::kAllSides)));
    h.cells.push_back(
        Cell::label({60, 31, 15, 7}, "相手方", style(9, Align::Center, true, report::kAllSides)));
    h.cells.push_back(
        Cell::value({75, 31, w - 75, 7}, "upper", {}, style(9, Align::Left, false, report::kAllSides)));
    h.cells.push_back(Cell::label({60, 38, 15, 7}, "摘要", style(9, Align::Center, true, report::kAllSides)));
    h.cells.push_back(
        Cell::value({75, 38, w - 75, 7}, "lower", {}, style(9, Align::Left, false, report::kAllSides)));
  }
  formColumns(form.header, l.detail, w, rowHeight, descSize, byKind);
  l.detail.height = rowHeight;

  report::Band& f = form.footer;
  f.height = 8;
  if (byKind) {
    // Under the debit and credit amount columns.
    const double codeW = w * 0.19, subW = w * 0.11, amountW = w * 0.14;
    f.cells.push_back(
        Cell::label({0, 0, codeW + subW, 7}, "計", style(9, Align::Center, true, report::kAllSides)));
    f.cells.push_back(Cell::sum({codeW + subW, 0, amountW, 7}, "Lkingaku", Format::number("#,0"),
                                style(9, Align::Right, false, report::kAllSides)));
    f.cells.push_back(Cell::sum({2 * (codeW + subW) + amountW, 0, amountW, 7}, "Rkingaku",
                                Format::number("#,0"), style(9, Align::Right, false, report::kAllSides)));
    // The footer is raised only after the sums are placed in its top 7 mm; the remaining space
    // holds the "帳簿記載済" box.
    f.height = 30;
    f.cells.push_back(Cell::label({w - 40, 12, 22, 6}, "帳簿記載済", style(9, Align::Center)));
    report::BoxItem box;
    box.box = {w - 18, 10, 16, 16};
    box.stroke = 0.2;
    f.boxes.push_back(box);
  } else {
    const double amountW = w * 0.14;
    f.cells.push_back(Cell::sum({0, 0, amountW, 7}, "Lkingaku", Format::number("#,0"),
                                style(9, Align::Right, false, report::kAllSides)));
    f.cells.push_back(Cell::label({amountW, 0, w - 2 * amountW, 7}, "合計",
                                  style(9, Align::Center, true, report::kAllSides)));
    f.cells.push_back(Cell::sum({w - amountW, 0, amountW, 7}, "Rkingaku", Format::number("#,0"),
                                style(9, Align::Right, false, report::kAllSides)));
    // The height is taken before padding: 40 + 7×11 + 8 = 125 mm for a 7-row form and 40 + 11 + 8
    // = 59 mm for a one-line form. The footer then grows so each form fills half, or a third less
    // 0.5 mm, of the page body. max() keeps a taller form from shrinking its footer.
    const double formHeight = h.height + rowHeight * n + f.height;
    if (o.layout == VoucherLayout::TwoPerPage7) f.height += std::max(0.0, pageBody / 2 - formHeight);
    if (o.layout == VoucherLayout::OneLine) f.height += std::max(0.0, pageBody / 3 - formHeight - 0.5);
    // As a page footer, the receipt prints on every page, and only for the 20-row one-per-page
    // layout.
    if (o.layout == VoucherLayout::OnePerPage20 && o.receipt) {
      // The receipt at the page foot.
      report::Band& r = l.pageFooter;
      r.height = 48;
      r.lines.push_back({0, 2, w, 2, 0.2, report::kBlack});
      CellStyle big = style(16, Align::Center, true);
      r.cells.push_back(Cell::label({w * 0.3, 5, w * 0.4, 9}, "領　収　書", big));
      r.cells.push_back(
          Cell::label({0, 16, w, 6}, "裏面添付・振込依頼書綴・担当部保存", style(9, Align::Center)));
      r.cells.push_back(Cell::label({0, 24, w, 6}, "上記の金額確かに受領しました。", style(10)));
      r.cells.push_back(Cell::label({w * 0.45, 32, w * 0.5, 6}, "　　　　年　　月　　日", style(10)));
      r.cells.push_back(
          Cell::label({w * 0.45, 40, w * 0.5, 6}, "氏名　　　　　　　　　　　　　　　　㊞", style(10)));
    }
  }
  // The two-per-page and one-line layouts stack forms on a page and rely on the footer padding
  // above to space them.
  form.newPage = o.layout == VoucherLayout::OnePerPage7 || o.layout == VoucherLayout::OnePerPage20 ||
                 o.layout == VoucherLayout::A5 || o.layout == VoucherLayout::B5 || byKind;
  l.groups.push_back(std::move(form));

  report::VectorRowSource source(report::Fields(kFormFields), std::move(data));
  return report::LayOut(l, source);
}

// ---- the journal ------------------------------------------------------------------------------

JournalBookJob MakeJournalBook(session::Session& s, const VoucherPrintOptions& o) {
  const Heading head(s);
  // Step 1: the period and the printed division's name into the work header.
  std::map<std::int64_t, std::string> names;
  // This reads the same names and total marks as the voucher print's division reading; `marked` is
  // copied into the row generator below.
  std::map<std::int64_t, bool> marked;
  {
    auto st = s.db().prepare(R"(SELECT "code", "Bumonmei", "F1" FROM "data"."BUMON")");
    while (st.step()) {
      names[st.getInt(0)] = text::StripSpaces(st.getText(1));
      marked[st.getInt(0)] = st.getFlag(2) == Flag(1);
    }
  }
  // For the total, this is the name stored under code 0 if there is one, else empty.
  const std::string facility = names.count(o.division) ? names[o.division] : std::string();
  {
    auto st = s.db().prepare(R"(UPDATE "work"."Head" SET "自期日" = ?1, "至期日" = ?2, "施設名" = ?3)");
    st.bind(1, o.from).bind(2, o.to).bind(3, facility);
    st.run();
  }
  // Step 2: the source.
  std::string folder = "data";
  // A division prints from the work folder after BuildDivisionVouchers, whereas the voucher
  // print's prepareSource calls EnsureDivisionVouchers.
  if (o.division != 0) {
    s.currentDivision = o.division;
    session::LoadDivisionMasters(s);
    session::RefreshSubAccountNames(s);
    session::BuildDivisionVouchers(s);
    folder = "work";
  }
  // Lines and names come from the same folder. Without FlgU–FlgW, the name columns are 14–17, not
  // 17–20 as in lineQuery. The division filter binds ?3 only when a division is printed.
  const std::string sql = fmt::format(
      R"(SELECT d."SNo", d."Sub_No", d."hizuke", d."Lcode", d."Rcode", d."LHcode", d."RHcode", d."Lkingaku",
                d."Rkingaku", d."tekiyou1", d."tekiyou2", d."LflgS", d."RflgS", d."FlgT",
                lk."科目名", rk."科目名", lh."補助科目名", rh."補助科目名"
         FROM "{0}"."denpyou1" d
         LEFT JOIN "{0}"."kamoku" lk ON d."Lcode" = lk."code"
         LEFT JOIN "{0}"."kamoku" rk ON d."Rcode" = rk."code"
         LEFT JOIN "{0}"."hojokamoku" lh ON d."Lcode" = lh."kamoku_CD" AND d."LHcode" = lh."hojo_CD"
         LEFT JOIN "{0}"."hojokamoku" rh ON d."Rcode" = rh."kamoku_CD" AND d."RHcode" = rh."hojo_CD"
         WHERE d."hizuke" >= ?1 AND d."hizuke" <= ?2 {1}
         ORDER BY d."hizuke", d."SNo", d."Sub_No")",
      folder, o.division != 0 ? R"(AND d."FlgT" = ?3)" : "");
  // The statement is shared because both lambdas hold it and the returned row source outlives this
  // function.
  auto st = std::make_shared<store::Statement>(s.db().prepare(sql));
  const int division = o.division;
  const bool includeCommon = o.includeCommon;
  // The options are captured by copy, so the job does not depend on the caller's options staying
  // alive.
  auto bindAll = [st, o] {
    st->reset();
    st->bind(1, o.from).bind(2, o.to);
    if (o.division != 0) st->bind(3, o.division);
  };
  bindAll();
  report::Fields fields({"date", "no", "Lcode", "Lname", "Lsub", "Lkingaku", "Ltax", "desc1", "desc2",
                         "Rcode", "Rname", "Rsub", "Rkingaku", "Rtax"});
  auto rows = std::make_unique<report::GeneratedRowSource>(
      fields, [st, bindAll, division, includeCommon, marked](std::size_t index, Row& row) {
        // Rebinding at the first row restarts the query, so the same source can be read again from
        // the top.
        if (index == 0) bindAll();
        while (st->step()) {
          const Flag t = st->getFlag(13);
          // The total keeps a line when its division is marked, and common lines (division 0) only
          // with the include-common flag. With the flag off, a line of division 0 is skipped while
          // a marked division 3 prints.
          if (division == 0) {
            const std::int64_t d = t.value_or(0);
            auto it = marked.find(d);
            const bool mark = it != marked.end() && it->second;
            if (!(includeCommon ? (mark || d == 0) : (d != 0 && mark))) continue;
          }
          auto date = st->getDate(2);
          // The ISO date string is also the day group's key; the ORDER BY keeps each day's lines
          // together.
          row = {date ? date->iso() : std::string(),
                 fmt::format("{}-{}", st->getInt(0), st->getInt(1)),
                 st->getText(3),
                 text::StripSpaces(st->getText(14)),
                 text::StripSpaces(st->getText(16)),
                 amount(st->getMoney(7)),
                 taxText(st->getFlag(11)),
                 st->getText(9),
                 st->getText(10),
                 st->getText(4),
                 text::StripSpaces(st->getText(15)),
                 text::StripSpaces(st->getText(17)),
                 amount(st->getMoney(8)),
                 taxText(st->getFlag(12))};
          return true;
        }
        // Returning false ends the rows once the statement runs out.
        return false;
      });

  report::Layout l;
  l.title = msg::kJournalTitle;
  l.page.paper = report::Paper::A4;
  l.page.orientation = report::Orientation::Landscape;
  l.page.margins = {10, 8, 10, 8};
  const double w = l.page.contentWidth();
  report::Band& ph = l.pageHeader;
  ph.height = 36;
  CellStyle title = style(16, Align::Center, true);
  title.underline = true;
  ph.cells.push_back(Cell::label({w * 0.25, 0, w * 0.5, 10}, msg::kJournalTitle, title));
  ph.cells.push_back(Cell::label({w * 0.25, 11, w * 0.5, 6}, longDate(s, o.from) + "～" + longDate(s, o.to),
                                 style(10, Align::Center)));
  ph.cells.push_back(Cell::label({0, 18, w * 0.4, 6}, head.corporation, style(10)));
  ph.cells.push_back(Cell::label({0, 25, w * 0.4, 6}, facility, style(10)));
  // The seals sit at the top right of every page at 13 mm, beside the title.
  head.addSeals(ph, w, 0, 13);

  // Columns: date over number, debit (code over name), sub, amount, description, credit, sub,
  // amount.
  struct Col {
    const char* heading;
    const char* sub;
    double w;
    const char* top;
    const char* bottom;
    bool money;
  };
  // Widths are in millimetres, and the description takes what is left (w − 210). A 277 mm content
  // width would give it 67 mm.
  const std::vector<Col> cols = {
      {"日　　付", "伝票番号", 26, "date", "no", false},
      {"借方科目", nullptr, 38, "Lcode", "Lname", false},
      {"補助科目", nullptr, 26, "Lsub", nullptr, false},
      {"金　　額", nullptr, 28, "Lkingaku", "Ltax", true},
      {"摘　要　名", nullptr, w - 26 - 2 * 38 - 2 * 26 - 2 * 28, "desc1", "desc2", false},
      {"貸方科目", nullptr, 38, "Rcode", "Rname", false},
      {"補助科目", nullptr, 26, "Rsub", nullptr, false},
      {"金　　額", nullptr, 28, "Rkingaku", "Rtax", true}};
  l.columnHeader.height = 10;
  l.detail.height = 10;
  report::Band& dayFooter = l.groups.emplace_back().footer;
  l.groups.back().field = "date";
  // Each change of date closes a day footer, and starts a new page only when the day-break option
  // is set.
  l.groups.back().newPage = o.dayBreak;
  dayFooter.height = 7;
  l.summary.height = 7;
  double x = 0;
  for (const Col& c : cols) {
    // A column with a sub-heading splits its heading into two 5 mm halves, leaving the shared edge
    // unframed.
    l.columnHeader.cells.push_back(
        Cell::label({x, 0, c.w, c.sub ? 5.0 : 10.0}, c.heading,
                    style(8, Align::Center, true,
                          c.sub ? report::kLeft | report::kTop | report::kRight : report::kAllSides)));
    if (c.sub)
      l.columnHeader.cells.push_back(
          Cell::label({x, 5, c.w, 5}, c.sub,
                      style(8, Align::Center, true, report::kLeft | report::kBottom | report::kRight)));
    report::BoxItem frame;
    frame.box = {x, 0, c.w, 10};
    frame.stroke = 0.2;
    l.detail.boxes.push_back(frame);
    const Align align = c.money ? Align::Right : Align::Left;
    if (c.bottom) {
      l.detail.cells.push_back(Cell::value({x, 0, c.w, 5}, c.top, c.money ? Format::number("#,0") : Format{},
                                           style(c.money ? 9 : 8, align)));
      l.detail.cells.push_back(Cell::value({x, 5, c.w, 5}, c.bottom, {}, style(c.money ? 7 : 8, align)));
    } else {
      l.detail.cells.push_back(Cell::value({x, 0, c.w, 10}, c.top, {}, style(8)));
    }
    if (c.money) {
      // Each amount column gets its sum at the same x in both the day footer and the summary, so
      // the totals line up under it.
      for (report::Band* b : {&dayFooter, &l.summary}) {
        b->cells.push_back(Cell::sum({x, 0, c.w, 7}, c.top, Format::number("#,0"),
                                     style(9, Align::Right, false, report::kAllSides)));
      }
    }
    x += c.w;
  }
  // The label spans x 26 to 90, over the debit code and sub-account columns.
  dayFooter.cells.push_back(
      Cell::label({26, 0, 38 + 26, 7}, "日　合　計", style(9, Align::Center, true, report::kAllSides)));
  l.summary.cells.push_back(
      Cell::label({26, 0, 38 + 26, 7}, "合　　計", style(9, Align::Center, true, report::kAllSides)));
  l.pageFooter.height = 7;
  l.pageFooter.cells.push_back(Cell::label({0, 1, w, 5}, "[PAGE] 頁", style(9, Align::Center)));
  return {std::move(l), std::move(rows)};
}

report::DisplayList JournalBookReport(session::Session& s, const VoucherPrintOptions& o) {
  // The job stays alive until LayOut has read every row from its statement.
  JournalBookJob job = MakeJournalBook(s, o);
  return report::LayOut(job.layout, *job.rows);
}

}  // namespace y5::journal
