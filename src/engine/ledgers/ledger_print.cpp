/*
 * Builds the print layouts of the general ledger and the fund ledger and feeds them the rows of
 * the work tables WTBL2 and WTBL2B. Each layout groups rows by a block key (Bumonmei or Code),
 * repeats a heading band on every page of a block and prints each row as a two-line detail band. A
 * QueryRows source re-runs its rowid-ordered query on each layout pass, and a fill callback maps
 * the table's columns to the report fields, joining each block's title and code caption from
 * BlockTitles. Month-subtotal rows (Flg 1) are shaded through a detail hook.
 */
#include "ledgers/ledger_print.h"

#include <fmt/format.h>

#include "report/report_runner.h"
#include "session/period_format.h"
#include "store/sqlite.h"
#include "totals/period_dialog.h"

namespace y5::ledgers {

using namespace report;

namespace {

constexpr Color kSubtotalShade{0xE0E0E0};
constexpr double kWidth = 190;  // A4 portrait within 10 mm margins

// Shrink fitting scales text down to its cell rather than letting it run past the frame.
CellStyle style(double size, bool bold = false, Align align = Align::Left, const char* family = kMincho) {
  CellStyle c;
  c.font = Font{family, size, bold};
  c.align = align;
  c.fit = Fit::Shrink;
  return c;
}

// A column of the ledger table: its caption (one or two lines) and where its cells sit.
struct Column {
  // Millimetres from the left margin; each caption sits over detail cells with the same x and
  // width.
  double x, width;
  std::string top, bottom;  // caption lines
  Align align = Align::Left;
};

// The band is 34 mm: the title at 0, code and period at 11, corporation and division at 17, and
// the captions from 24 to 34. "title" and "code" are value cells, so each block's heading shows
// its own row's values.
Band headingBand(const LedgerHeading& heading, const std::vector<Column>& columns) {
  Band b;
  b.height = 34;
  b.cells.push_back(Cell::value({0, 0, kWidth, 9}, "title", {}, style(13, true, Align::Center, kGothic)));
  b.cells.push_back(Cell::value({0, 11, 70, 5}, "code", {}, style(9)));
  b.cells.push_back(Cell::label({60, 11, 70, 5}, heading.period, style(9, false, Align::Center)));
  b.cells.push_back(Cell::label({0, 17, 110, 5}, heading.corporation, style(9)));
  b.cells.push_back(Cell::label({110, 17, 80, 5}, heading.division, style(9, false, Align::Right)));
  for (const Column& c : columns) {
    CellStyle s = style(9, false, Align::Center);
    s.frame = kAllSides;
    if (c.bottom.empty()) {
      b.cells.push_back(Cell::label({c.x, 24, c.width, 10}, c.top, s));
    } else {
      // A two-line caption is two 5 mm cells with no rule between them, so both lines share one
      // frame.
      s.frame = kLeft | kTop | kRight;
      b.cells.push_back(Cell::label({c.x, 24, c.width, 5}, c.top, s));
      s.frame = kLeft | kBottom | kRight;
      b.cells.push_back(Cell::label({c.x, 29, c.width, 5}, c.bottom, s));
    }
  }
  return b;
}

// Month-subtotal rows shaded light grey.
void shadeSubtotals(const BandContext& ctx, BandFormat& f) {
  // A row whose Flg is missing or not an integer is left unshaded.
  const auto* flg = std::get_if<std::int64_t>(&ctx.value("Flg"));
  if (flg && *flg == 1) f.shade = kSubtotalShade;
}

Layout ledgerLayout(const std::string& title, const LedgerHeading& heading, const LedgerPrintFlags& flags,
                    const std::string& groupField, const std::vector<Column>& columns, Band detail,
                    const std::string& pageText) {
  Layout l;
  l.title = title;
  l.page.paper = Paper::A4;
  l.page.orientation = Orientation::Portrait;
  l.page.margins = {10, 10, 10, 10};
  Group g;
  g.field = groupField;
  g.header = headingBand(heading, columns);
  // The group heading is printed again at the top of every page of a block.
  g.repeatHeader = true;
  // Double-sided printing starts every block on an odd page, even when printed continuously.
  g.oddPage = flags.duplex;
  // Duplex forces each block onto a new, odd page; otherwise a new page per block only when not
  // printing continuously.
  g.newPage = flags.duplex || !flags.continuous;
  l.groups.push_back(std::move(g));
  detail.hook = shadeSubtotals;
  l.detail = std::move(detail);
  // Without page numbers the page footer keeps its default and carries no cells.
  if (flags.pageNumbers) {
    l.pageFooter.height = 7;
    l.pageFooter.cells = {Cell::label({0, 2, kWidth, 5}, pageText, style(9, false, Align::Center))};
  }
  return l;
}

// Cells are 4.5 mm high, so a pair at y 0 and 4.5 fills the 9 mm detail band.
Cell at(double x, double y, double w, const std::string& field, Align align = Align::Left, bool bold = false,
        Format format = {}) {
  return Cell::value({x, y, w, 4.5}, field, std::move(format), style(8, bold, align));
}

// Rows read from a query while the report is laid out; the query starts again for each pass.
class QueryRows : public RowSource {
 public:
  using Fill = std::function<void(const store::Statement&, Row&)>;
  QueryRows(store::Database& db, const std::string& sql, Fields fields, Fill fill)
      : st_(db.prepare(sql)), fields_(std::move(fields)), fill_(std::move(fill)) {}
  const Fields& fields() const override { return fields_; }
  void rewind() override { st_.reset(); }
  // Returns null at the end of the rows. The returned pointer is reused by the next call.
  const Row* next() override {
    if (!st_.step()) return nullptr;
    // Every field is reset to an empty Value first, so a field the fill callback skips never shows
    // the previous row's value.
    row_.assign(fields_.names().size(), Value{});
    fill_(st_, row_);
    return &row_;
  }

 private:
  store::Statement st_;
  Fields fields_;
  Fill fill_;
  Row row_;
};

// A NULL amount becomes an empty Value, so its cell prints blank instead of 0.
Value money(const store::Statement& st, int i) {
  if (st.isNull(i)) return {};
  return st.getMoney(i);
}

}  // namespace

// "YYYY-MM-DD" becomes "YY-MM-DD". A blank hizuke, as on a line dated like the one before, gives
// an empty date.
std::string ShortDate(const std::string& iso) {
  if (iso.size() < 10) return {};
  return iso.substr(2, 2) + "-" + iso.substr(5, 2) + "-" + iso.substr(8, 2);
}

LedgerHeading ReadLedgerHeading(session::Session& s) {
  LedgerHeading h;
  const totals::StoredPeriod p = totals::ReadStoredPeriod(s.db());
  // The heading period stays empty unless both stored bounds are present.
  if (p.from && p.to) {
    h.period = session::FormatPeriodDate(s, session::PeriodDateKind::Start, *p.from) + " " +
               session::FormatPeriodDate(s, session::PeriodDateKind::End, *p.to);
  }
  h.corporation = s.corporationName;
  h.division = s.currentDivisionName;
  return h;
}

// Each call lays the report out anew from the same row source.
DisplayList LedgerReport::layOut() const {
  return LayOut(layout, *rows);
}

LedgerReport GeneralLedgerReport(session::Session& s, const LedgerHeading& heading,
                                 const LedgerPrintFlags& flags, BlockTitles titles) {
  // The widths 20+44+10+56+20+20+20 add up to kWidth. The first column's two caption lines match
  // the date on the detail's top line and the voucher number below it.
  const std::vector<Column> columns = {{0, 20, "日　　付", "伝票番号", Align::Center},
                                       {20, 44, "相手科目        　補助科目", ""},
                                       {64, 10, "税区分", ""},
                                       {74, 56, "摘　　　　要", ""},
                                       {130, 20, "借　方", ""},
                                       {150, 20, "貸　方", ""},
                                       {170, 20, "残　高", ""}};
  Band detail;
  detail.height = 9;
  const Format amount = Format::n(2);
  detail.cells = {at(0, 0, 20, "date", Align::Center, true),
                  at(0, 4.5, 20, "number", Align::Center),
                  at(20, 0, 44, "counter"),
                  at(20, 4.5, 44, "counterSub"),
                  at(64, 0, 10, "zei", Align::Center),
                  at(74, 0, 56, "tekiyou1"),
                  at(74, 4.5, 56, "tekiyou2"),
                  at(130, 0, 20, "debit", Align::Right, false, amount),
                  at(150, 0, 20, "credit", Align::Right, false, amount),
                  at(170, 0, 20, "balance", Align::Right, false, amount)};
  // A thin rule runs across the full width at the band's 9 mm edge, separating every row.
  detail.lines = {LineItem{0, 9, kWidth, 9, 0.1}};
  LedgerReport r;
  r.layout = ledgerLayout("総勘定元帳", heading, flags, "Bumonmei", columns, std::move(detail),
                          "[PAGE]/ [TOTALPAGES]");
  // The order of these names fixes the row indexes the fill callback writes. Bumonmei is the group
  // field and Flg is read by shadeSubtotals.
  Fields fields({"Bumonmei", "title", "code", "date", "number", "counter", "counterSub", "zei", "tekiyou1",
                 "tekiyou2", "debit", "credit", "balance", "Flg"});
  // The titles live in a shared pointer captured by the callback, so they outlive this function
  // for as long as the row source does.
  auto shared = std::make_shared<BlockTitles>(std::move(titles));
  r.rows = std::make_shared<QueryRows>(
      s.db(),
      R"(SELECT "Bumonmei", "hizuke", "Denpyou_No", "Sub_No", "aitekamoku", "Bhojokamoku", "aiteCode", "zei",
                "tekiyou1", "tekiyou2", "Lkingaku", "Rkingaku", "zandaka", "Flg"
         FROM "work"."WTBL2" ORDER BY rowid)",
      fields, [shared](const store::Statement& st, Row& row) {
        const std::string key = st.getText(0);
        row[0] = key;
        // A block key without an entry leaves its title and code caption empty.
        if (auto it = shared->find(key); it != shared->end()) {
          row[1] = it->second.title;
          row[2] = it->second.codeCaption;
        }
        row[3] = ShortDate(st.getText(1));
        // Voucher 12, Sub_No 3 prints as "12-3". Carry-forward, subtotal and total rows have no
        // voucher and leave the number blank.
        if (!st.isNull(2)) row[4] = fmt::format("{}-{}", st.getInt(2), st.getInt(3));
        row[5] = st.getText(4);
        const std::string sub = st.getText(5), code = st.getText(6);
        // The other side's sub-account and aiteCode are joined by a full-width space, or either is
        // shown alone when the other is empty.
        row[6] = sub.empty() ? code : code.empty() ? sub : sub + "　" + code;
        row[7] = st.getText(7);
        row[8] = st.getText(8);
        row[9] = st.getText(9);
        row[10] = money(st, 10);
        row[11] = money(st, 11);
        row[12] = money(st, 12);
        row[13] = st.getInt(13);
      });
  return r;
}

LedgerReport FundLedgerReport(session::Session& s, const LedgerHeading& heading,
                              const LedgerPrintFlags& flags, BlockTitles titles) {
  // The widths 24+106+20+20+20 add up to kWidth; with no counter-account or tax columns, the
  // description takes the freed width.
  const std::vector<Column> columns = {{0, 24, "日付", "伝票番号", Align::Center},
                                       {24, 106, "摘　　　　要", ""},
                                       {130, 20, "借　方", ""},
                                       {150, 20, "貸　方", ""},
                                       {170, 20, "残　高", ""}};
  Band detail;
  detail.height = 9;
  const Format amount = Format::n(2);
  detail.cells = {at(0, 0, 24, "date", Align::Center, true),
                  at(0, 4.5, 24, "number", Align::Center),
                  at(24, 0, 106, "tekiyou1"),
                  at(24, 4.5, 106, "tekiyou2"),
                  at(130, 0, 20, "debit", Align::Right, false, amount),
                  at(150, 0, 20, "credit", Align::Right, false, amount),
                  at(170, 0, 20, "balance", Align::Right, false, amount)};
  detail.lines = {LineItem{0, 9, kWidth, 9, 0.1}};
  LedgerReport r;
  // Fund ledger blocks are grouped by Code, and its footer uses a different page text.
  r.layout = ledgerLayout("資金収支元帳", heading, flags, "Code", columns, std::move(detail),
                          "[PAGE] of [TOTALPAGES]");
  Fields fields({"Code", "title", "code", "date", "number", "tekiyou1", "tekiyou2", "debit", "credit",
                 "balance", "Flg"});
  auto shared = std::make_shared<BlockTitles>(std::move(titles));
  r.rows = std::make_shared<QueryRows>(
      s.db(),
      R"(SELECT "Code", "hizuke", "Denpyou_No", "denpyou_Sub", "tekiyou1", "tekiyou2", "Lkingaku", "Rkingaku",
                "zandaka", "Flg"
         FROM "work"."WTBL2B" ORDER BY rowid)",
      fields, [shared](const store::Statement& st, Row& row) {
        const std::string key = st.getText(0);
        row[0] = key;
        if (auto it = shared->find(key); it != shared->end()) {
          row[1] = it->second.title;
          row[2] = it->second.codeCaption;
        }
        row[3] = ShortDate(st.getText(1));
        // The fund table keeps its branch number in denpyou_Sub rather than Sub_No.
        if (!st.isNull(2)) row[4] = fmt::format("{}-{}", st.getInt(2), st.getInt(3));
        row[5] = st.getText(4);
        row[6] = st.getText(5);
        row[7] = money(st, 6);
        row[8] = money(st, 7);
        row[9] = money(st, 8);
        row[10] = st.getInt(9);
      });
  return r;
}

}  // namespace y5::ledgers
