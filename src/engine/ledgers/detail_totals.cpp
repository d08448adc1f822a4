/*
 * Builds the breakdown screens behind the ledger totals: sub-account totals, description totals
 * with a per-description journal listing, and the two-tab detail trial balance. Each screen reads
 * its work table into a vector of lines, a TextGrid of formatted texts and money totals. print
 * turns the lines into a DetailReport on the shared breakdownLayout page, and writeSheet turns the
 * grid texts back into typed cells through writeGrid. The description screen fills the WTBL work
 * table through BuildJournalDetail before it lists one description's lines. The trial balance
 * fills meisaiS when it is constructed and then reads it back once for each tab.
 */
#include "ledgers/detail_totals.h"

#include <fmt/format.h>

#include "ledgers/ledger_print.h"
#include "report/sheet_export.h"
#include "report/table.h"
#include "store/store.h"
#include "text/number_format.h"
#include "text/strings.h"
#include "totals/line_scan.h"
#include "totals/period_dialog.h"
#include "totals/schedule_totals.h"

namespace y5::ledgers {

using store::FieldType;
using namespace report;

namespace {

// Grid text for an amount, formatted with the "#,#" pattern; writeGrid removes any commas again
// before it parses an Amount column.
std::string amount(Money m) {
  return text::FormatFloat("#,#", m);
}

// Every grid column of these screens is made here, each with the same final argument true.
GridColumn col(const char* key, const char* caption, int width, CellKind kind = CellKind::Text) {
  return GridColumn::of(key, caption, width, kind, true);
}

// Report column that shrinks its text to fit; a money column is right-aligned, uses the
// positive;negative;zero number format and is summed into the totals band.
TableColumn tcol(std::string heading, std::string field, double width, bool money = false) {
  TableColumn c;
  c.headings = {std::move(heading)};
  c.field = std::move(field);
  c.width = width;
  c.fit = Fit::Shrink;
  if (money) {
    c.align = report::Align::Right;
    c.format = Format::number("#,0;-#,0;#,0");
    c.sum = true;
  }
  return c;
}

// The page of every breakdown print: title, 法人名 and 施設名 of the display header, the period,
// "[PAGE] / [TOTALPAGES]", data in 9 points, the sums in the summary band.
Layout breakdownLayout(session::Session& s, const std::string& title, TableSpec table,
                       const std::string& totalLabel, Orientation orientation = Orientation::Portrait) {
  // A missing work Head row leaves both names empty, and the header then prints blank cells.
  std::string corporation, facility;
  {
    auto st = s.db().prepare(R"(SELECT "法人名", "施設名" FROM "work"."Head" LIMIT 1)");
    if (st.step()) {
      corporation = st.getText(0);
      facility = st.getText(1);
    }
  }
  const LedgerHeading heading = ReadLedgerHeading(s);
  table.font = Font{kMincho, 9, false};
  table.rowHeight = 5.5;
  Layout l;
  l.title = title;
  l.page.paper = Paper::A4;
  l.page.orientation = orientation;
  l.page.margins = {10, 10, 10, 10};
  // Width inside the 10 mm margins; the header rows below split it in half, names on the left and
  // period and page on the right.
  const double w = l.page.contentWidth();
  report::CellStyle big;
  big.font = Font{kGothic, 14, true};
  big.align = report::Align::Center;
  big.fit = Fit::Shrink;
  report::CellStyle small;
  small.font = Font{kMincho, 9, false};
  small.fit = Fit::Shrink;
  report::CellStyle right = small;
  right.align = report::Align::Right;
  report::CellStyle centre = small;
  centre.align = report::Align::Center;
  // Title from 0 to 9, then two 5-high rows at 11 and 17, ending at 22 within the band height of
  // 24.
  l.pageHeader.height = 24;
  l.pageHeader.cells = {Cell::label({0, 0, w, 9}, title, big),
                        Cell::label({0, 11, w * 0.5, 5}, corporation, small),
                        Cell::label({w * 0.5, 11, w * 0.5, 5}, heading.period, right),
                        Cell::label({0, 17, w * 0.5, 5}, facility, small),
                        Cell::label({w * 0.5, 17, w * 0.5, 5}, "[PAGE] / [TOTALPAGES]", right)};
  l.columnHeader = TableHeader(table);
  l.detail = TableDetail(table);
  // An empty label gives no summary band, which the trial balance print relies on.
  if (!totalLabel.empty()) l.summary = TableTotals(table, totalLabel);
  return l;
}

// The names must follow the order of the values in each Row, because fields are matched by
// position.
std::shared_ptr<RowSource> vectorRows(std::vector<std::string> names, std::vector<Row> rows) {
  return std::make_shared<VectorRowSource>(Fields(std::move(names)), std::move(rows));
}

// A blank amount becomes an empty cell rather than a printed zero.
Value money(Money m) {
  return m.isBlank() ? Value{} : Value{m};
}

void writeGrid(const TextGrid& grid, const std::vector<SheetKind>& kinds, const std::string& name,
               const std::filesystem::path& path) {
  // kinds is read by grid column index, so it needs one entry for every grid column.
  Sheet sheet{SafeSheetName(name), {}, {}};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < grid.columns().size(); ++i) {
    sheet.columns.push_back({grid.columns()[i].caption, grid.columns()[i].key, kinds[i],
                             static_cast<double>(grid.columns()[i].width)});
    names.push_back(grid.columns()[i].key);
  }
  std::vector<Row> rows;
  for (int r = 0; r < grid.rowCount(); ++r) {
    Row& row = rows.emplace_back();
    for (std::size_t c = 0; c < names.size(); ++c) {
      std::string t = grid.text(r, static_cast<int>(c));
      // Amount texts are parsed back to money: "1,234" becomes "1234" and then 1234; empty or
      // unparsable text gives an empty cell.
      if (kinds[c] == SheetKind::Amount) {
        std::string digits;
        for (char ch : t) {
          if (ch != ',') digits += ch;
        }
        auto m = Money::parse(digits);
        row.push_back(m && !digits.empty() ? Value{*m} : Value{});
      } else {
        row.push_back(std::move(t));
      }
    }
  }
  VectorRowSource source(Fields(names), std::move(rows));
  WriteXlsx(sheet, source, path);
}

}  // namespace

// ---- 補助科目集計 --------------------------------------------------------------------------------

Tshisanhyou2::Tshisanhyou2(session::Session& s, std::string account)
    : s_(s),
      grid_({col("kamoku_CD", "コード", 6), col("P科目名", "勘定科目名", 20), col("hojo_CD", "補助", 4),
             col("補助科目名", "補助科目名", 20), col("前残高", "前　残　高", 13, CellKind::Amount),
             col("借方", "借　　方", 13, CellKind::Amount), col("貸方", "貸　　方", 13, CellKind::Amount),
             col("残高合計", "当　残　高", 13, CellKind::Amount)}) {
  // The texts are bound: SQLite would read a double-quoted "00000" as a column name.
  auto st = s_.db().prepare(
      R"(SELECT ?1 AS "kamoku_CD", ?2 AS "科目名"
         UNION SELECT h."kamoku_CD", k."科目名" FROM "work"."hojokamoku" AS h
               LEFT JOIN "work"."kamoku" AS k ON h."kamoku_CD" = k."code"
         ORDER BY 1)");
  // The UNION puts the all-accounts entry among the accounts that have sub-accounts, drops
  // duplicate code-and-name pairs and sorts by code.
  st.bind(1, kAllAccounts).bind(2, "　　　（　す　べ　て　表　示　）　　　　");
  while (st.step()) accounts_.emplace_back(st.getText(0), st.getText(1));
  // Fills the lines, totals and grid for the starting account.
  choose(account);
}

// Replaces the lines, totals and grid; a single account gives lo = hi = that code, and the
// all-accounts choice uses the text range "00000".."99999", compared as strings by BETWEEN.
void Tshisanhyou2::choose(const std::string& account) {
  account_ = account;
  const bool all = account == kAllAccounts;
  const std::string lo = all ? "00000" : account, hi = all ? "99999" : account;
  lines_.clear();
  // The four totals restart at zero for each choice; a blank amount adds zero through orZero.
  totals_ = {Money::zero(), Money::zero(), Money::zero(), Money::zero()};
  auto st = s_.db().prepare(
      R"(SELECT h."kamoku_CD", k."科目名", h."hojo_CD", h."補助科目名", h."前残高", h."借方", h."貸方", h."残高合計"
         FROM "work"."hojokamoku" AS h LEFT JOIN "work"."kamoku" AS k ON h."kamoku_CD" = k."code"
         WHERE h."kamoku_CD" BETWEEN ?1 AND ?2 ORDER BY h."kamoku_CD", h."hojo_CD")");
  st.bind(1, lo).bind(2, hi);
  std::vector<std::vector<std::string>> rows;
  while (st.step()) {
    SubAccountLine& l = lines_.emplace_back();
    l.account = st.getText(0);
    l.name = st.getText(1);
    // The grid and the print show the name with its spaces stripped; the unstripped name stays in
    // the line.
    l.pname = text::StripSpaces(l.name);
    l.code = st.getText(2);
    l.subName = st.getText(3);
    l.before = st.getMoney(4);
    l.debit = st.getMoney(5);
    l.credit = st.getMoney(6);
    l.closing = st.getMoney(7);
    // The fourth box sums 残高合計, the column it stands under.
    const Money values[] = {l.before, l.debit, l.credit, l.closing};
    for (std::size_t i = 0; i < 4; ++i) totals_[i] += values[i].orZero();
    // Texts in the order of the grid's eight columns, which writeSheet's kind list follows.
    rows.push_back({l.account, l.pname, l.code, l.subName, amount(l.before), amount(l.debit),
                    amount(l.credit), amount(l.closing)});
  }
  grid_.setRows(std::move(rows));
}

DetailReport Tshisanhyou2::print() const {
  TableSpec t;
  // The print leaves out the sub-account code that the grid shows, so it has seven columns.
  t.columns = {tcol("コード", "kamoku_CD", 16),         tcol("勘定科目名", "P科目名", 40),
               tcol("補助科目名", "補助科目名", 38),    tcol("前　残　高", "前残高", 24, true),
               tcol("借　　方", "借方", 24, true),      tcol("貸　　方", "貸方", 24, true),
               tcol("当　残　高", "残高合計", 24, true)};
  DetailReport r;
  r.layout = breakdownLayout(s_, "補助科目による金額集計", t, "合　　計");
  std::vector<Row> rows;
  for (const SubAccountLine& l : lines_)
    rows.push_back(
        {l.account, l.pname, l.subName, money(l.before), money(l.debit), money(l.credit), money(l.closing)});
  r.rows = vectorRows({"kamoku_CD", "P科目名", "補助科目名", "前残高", "借方", "貸方", "残高合計"},
                      std::move(rows));
  return r;
}

void Tshisanhyou2::writeSheet(const std::filesystem::path& path) const {
  // Eight kinds, matching the grid's eight columns: four texts, then four amounts.
  writeGrid(grid_,
            {SheetKind::Text, SheetKind::Text, SheetKind::Text, SheetKind::Text, SheetKind::Amount,
             SheetKind::Amount, SheetKind::Amount, SheetKind::Amount},
            "補助科目集計", path);
}

// ---- 摘要名集計 --------------------------------------------------------------------------------

const store::TableDef& WtblTable() {
  // Built once on first use: keyed by SNo, with an index on tekimeiID that is created only after
  // the rows are written.
  static const store::TableDef def{"WTBL",
                                   {{"SNo", FieldType::Integer, 0},
                                    {"ID", FieldType::Integer, 0},
                                    {"SubID", FieldType::Integer, 0},
                                    {"tekimeiID", FieldType::Character, 40},
                                    {"hizuke", FieldType::Date, 0},
                                    {"tekimei", FieldType::Character, 40},
                                    {"aitekamoku", FieldType::Character, 40},
                                    {"kurikoshi", FieldType::Money, 0},
                                    {"Lkin", FieldType::Money, 0},
                                    {"Rkin", FieldType::Money, 0}},
                                   {"SNo"},
                                   {{"tekimeiID", {"tekimeiID"}}}};
  return def;
}

// Rebuilds WTBL for one account inside one transaction: one row for each side of a line that names
// the account, from the fiscal start through the period's end. Sides dated before the period carry
// a signed carry-forward amount, and sides within the period carry their debit or credit amount.
void BuildJournalDetail(session::Session& s, const std::string& code) {
  // The fiscal start as the totals read it (the year's header); the period from the work header.
  std::string fiscalStart, from, to;
  {
    // A missing row leaves the fiscal start empty, and then every nonempty date passes the lower
    // bound.
    auto f = s.db().prepare(R"(SELECT "会計期首" FROM "data"."Head" ORDER BY rowid LIMIT 1)");
    if (f.step()) fiscalStart = f.getText(0);
    // An unset period bound stays empty; with an empty `to`, no nonempty date is within the
    // period.
    const totals::StoredPeriod p = totals::ReadStoredPeriod(s.db());
    if (p.from) from = p.from->iso();
    if (p.to) to = p.to->iso();
  }
  bool creditSide = false;
  {
    // Only a FlgC of 1 marks a credit-side account; an unknown code or any other flag counts as
    // debit-side.
    auto a = s.db().prepare(R"(SELECT "FlgC" FROM "work"."kamoku" WHERE "code" = ?1)");
    a.bind(1, code);
    creditSide = a.step() && flagIs(a.getFlag(0), "1");
  }
  // WTBL is dropped, recreated and filled in the same transaction, so a failure before commit
  // leaves no half-built table.
  store::Transaction tx(s.db());
  s.store().drop(store::Folder::Work, "WTBL");
  s.store().create(store::Folder::Work, WtblTable());
  auto insert = s.db().prepare(
      R"(INSERT INTO "work"."WTBL" ("SNo", "ID", "SubID", "tekimeiID", "hizuke", "tekimei", "aitekamoku", "kurikoshi",
           "Lkin", "Rkin") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))");
  // Every line in table order, whatever the voucher options; only the lines naming the account
  // need reading.
  auto lines = s.db().prepare(
      R"(SELECT d."SNo", d."Sub_No", d."hizuke", d."Lcode", d."Rcode", d."Lkingaku", d."Rkingaku", d."tekiyou1",
                KML."科目名", KMR."科目名"
         FROM "work"."denpyou1" AS d
         LEFT JOIN "work"."kamoku" AS KML ON d."Lcode" = KML."code"
         LEFT JOIN "work"."kamoku" AS KMR ON d."Rcode" = KMR."code"
         WHERE d."Lcode" = ?1 OR d."Rcode" = ?1 ORDER BY d.rowid)");
  lines.bind(1, code);
  // A running number used as SNo over the rows written, so a line that names the account on both
  // sides gets two consecutive numbers.
  std::int64_t i = 0;
  while (lines.step()) {
    const std::string hizuke = lines.getText(2);
    // ISO dates compared as text: with start 2023-04-01, from 2023-10-01 and to 2024-03-31, a line
    // on 2023-05-10 counts as before, one on 2024-01-15 as within, and one on 2023-03-31 or with
    // no date is skipped.
    const bool before = !hizuke.empty() && hizuke >= fiscalStart && hizuke < from;
    const bool within = !hizuke.empty() && hizuke >= from && hizuke <= to;
    if (!before && !within) continue;
    const std::string tekiyou = lines.getText(7);
    auto add = [&](bool debit) {
      const Money amount = lines.getMoney(debit ? 5 : 6);
      insert.reset();
      insert.bind(1, i++).bind(2, lines.getInt(0)).bind(3, lines.getInt(1));
      // The key JournalDetail filters on is derived from the description text.
      insert.bind(4, totals::DescriptionKey(tekiyou)).bind(5, hizuke);
      // An empty text is stored as NULL; the others are bound as they are.
      tekiyou.empty() ? insert.bindNull(6) : insert.bind(6, std::string_view(tekiyou));
      // The counter account is the other side's account: a debit side takes the credit account's
      // name and a credit side takes the debit account's name.
      const std::string counter = lines.getText(debit ? 9 : 8);
      counter.empty() ? insert.bindNull(7) : insert.bind(7, std::string_view(counter));
      // Before the period the amount counts as its effect on the account's balance.
      const bool negate = debit ? creditSide : !creditSide;
      before ? insert.bind(8, negate ? -amount.orZero() : amount.orZero()) : insert.bindNull(8);
      within&& debit ? insert.bind(9, amount) : insert.bindNull(9);
      within && !debit ? insert.bind(10, amount) : insert.bindNull(10);
      insert.run();
    };
    // A line with the account on both sides adds a debit row and then a credit row.
    if (lines.getText(3) == code) add(true);
    if (lines.getText(4) == code) add(false);
  }
  // The key index is built once over the written rows: kept up row by row it costs a search and
  // a page split for every line.
  s.store().createIndexes(store::Folder::Work, WtblTable());
  tx.commit();
}

// Reads the WTBL rows of one description key in SNo order, which is the order the lines were
// written; WTBL must already exist, as built by BuildJournalDetail.
std::vector<JournalDetailLine> JournalDetail(store::Database& db, const std::string& key) {
  auto st = db.prepare(
      R"(SELECT "SNo", "ID", "SubID", "tekimeiID", "hizuke", "tekimei", "aitekamoku", "kurikoshi", "Lkin", "Rkin"
         FROM "work"."WTBL" WHERE "tekimeiID" = ?1 ORDER BY "tekimeiID", "SNo")");
  st.bind(1, key);
  std::vector<JournalDetailLine> out;
  while (st.step()) {
    JournalDetailLine& l = out.emplace_back();
    l.sno = st.getInt(0);
    l.id = st.getInt(1);
    l.subId = st.getInt(2);
    l.key = st.getText(3);
    l.hizuke = st.getText(4);
    l.tekimei = st.getText(5);
    l.aitekamoku = st.getText(6);
    l.kurikoshi = st.getMoney(7);
    l.lkin = st.getMoney(8);
    l.rkin = st.getMoney(9);
  }
  return out;
}

Tshisanhyou3::Tshisanhyou3(session::Session& s, std::string code, const std::string& name)
    : s_(s),
      code_(std::move(code)),
      label_(text::StripSpaces(name)),
      grid_({col("tekiyoumei", "摘　　要　　名", 30), col("Cnt", "件数", 6, CellKind::Integer),
             col("kin0", "前残高", 13, CellKind::Amount), col("kinL", "借方", 13, CellKind::Amount),
             col("kinR", "貸方", 13, CellKind::Amount), col("kin1", "当残高", 13, CellKind::Amount)}) {
  // Without a WTBL7 table the screen stays empty and all four totals stay zero.
  totals_ = {Money::zero(), Money::zero(), Money::zero(), Money::zero()};
  std::vector<std::vector<std::string>> rows;
  if (s_.store().tableExists(store::Folder::Work, "WTBL7")) {
    auto st = s_.db().prepare(
        R"(SELECT "tekiyoumei", "Cnt", "kin0", "kinL", "kinR", "kin1" FROM "work"."WTBL7" WHERE "code" = ?1
           ORDER BY "code", "tekiyoumei")");
    st.bind(1, code_);
    while (st.step()) {
      DescriptionLine& l = lines_.emplace_back();
      l.key = st.getText(0);
      l.count = st.getInt(1);
      l.kin0 = st.getMoney(2);
      l.kinL = st.getMoney(3);
      l.kinR = st.getMoney(4);
      l.kin1 = st.getMoney(5);
      const Money values[] = {l.kin0, l.kinL, l.kinR, l.kin1};
      // Totals of the four amount columns, with blanks counted as zero.
      for (std::size_t i = 0; i < 4; ++i) totals_[i] += values[i].orZero();
      rows.push_back(
          {l.key, std::to_string(l.count), amount(l.kin0), amount(l.kinL), amount(l.kinR), amount(l.kin1)});
    }
  }
  grid_.setRows(std::move(rows));
}

// WTBL is built at most once for each screen object; later detail prints reuse the rows already
// written.
void Tshisanhyou3::buildJournalDetail() const {
  if (detailBuilt_) return;
  BuildJournalDetail(s_, code_);
  detailBuilt_ = true;
}

DetailReport Tshisanhyou3::print() const {
  TableSpec t;
  t.columns = {tcol("摘　要　名", "tekiyoumei", 62), tcol("件数", "Cnt", 16),
               tcol("前　残　高", "kin0", 28, true), tcol("借　　方", "kinL", 28, true),
               tcol("貸　　方", "kinR", 28, true),   tcol("当　残　高", "kin1", 28, true)};
  // The count column is right-aligned but, unlike the money columns, not summed.
  t.columns[1].align = report::Align::Right;
  DetailReport r;
  r.layout = breakdownLayout(s_, label_ + "の摘要名による金額集計", t, "合　　計");
  std::vector<Row> rows;
  for (const DescriptionLine& l : lines_)
    rows.push_back({l.key, l.count, money(l.kin0), money(l.kinL), money(l.kinR), money(l.kin1)});
  r.rows = vectorRows({"tekiyoumei", "Cnt", "kin0", "kinL", "kinR", "kin1"}, std::move(rows));
  return r;
}

// A row outside the lines gives an empty key for both the title and the lookup.
DetailReport Tshisanhyou3::printDetail(int row) const {
  const std::string key = row >= 0 && row < static_cast<int>(lines_.size())
                              ? lines_[static_cast<std::size_t>(row)].key
                              : std::string();
  TableSpec t;
  t.columns = {tcol("日　付", "hizuke", 22),        tcol("伝票番号", "ID", 16),
               tcol("摘　要　名", "tekimei", 50),   tcol("相　手　科　目", "aitekamoku", 36),
               tcol("繰越", "kurikoshi", 22, true), tcol("借　　方", "Lkin", 22, true),
               tcol("貸　　方", "Rkin", 22, true)};
  // Voucher numbers are right-aligned.
  t.columns[1].align = report::Align::Right;
  DetailReport r;
  r.layout = breakdownLayout(s_, key + "の明細書印刷", t, "合　　計");
  std::vector<Row> rows;
  // WTBL must be filled before JournalDetail reads it.
  buildJournalDetail();
  for (const JournalDetailLine& l : JournalDetail(s_.db(), key)) {
    rows.push_back(
        {l.hizuke, l.id, l.tekimei, l.aitekamoku, money(l.kurikoshi), money(l.lkin), money(l.rkin)});
  }
  r.rows =
      vectorRows({"hizuke", "ID", "tekimei", "aitekamoku", "kurikoshi", "Lkin", "Rkin"}, std::move(rows));
  return r;
}

void Tshisanhyou3::writeSheet(const std::filesystem::path& path) const {
  // The count column goes out as text; the sheet takes the account label as its name.
  writeGrid(grid_,
            {SheetKind::Text, SheetKind::Text, SheetKind::Amount, SheetKind::Amount, SheetKind::Amount,
             SheetKind::Amount},
            label_, path);
}

// ---- 明細試算表 ---------------------------------------------------------------------------------

const store::TableDef& MeisaiSTable() {
  // Keyed by code and hcode; FillMeisaiS writes hcode as empty text, so there is one row per
  // account code.
  static const store::TableDef def{"meisaiS",
                                   {{"code", FieldType::Character, 5},
                                    {"hcode", FieldType::Character, 5},
                                    {"科目名", FieldType::Character, 40},
                                    {"補助科目名", FieldType::Character, 20},
                                    {"FlgA", FieldType::Integer, 0},
                                    {"FlgB", FieldType::Integer, 0},
                                    {"FlgC", FieldType::Integer, 0},
                                    {"FlgG", FieldType::Integer, 0},
                                    {"FlgH", FieldType::Integer, 0},
                                    {"前残高", FieldType::Money, 0},
                                    {"借方", FieldType::Money, 0},
                                    {"貸方", FieldType::Money, 0},
                                    {"残高合計", FieldType::Money, 0},
                                    {"補助科目残高", FieldType::Money, 0}},
                                   {"code", "hcode"},
                                   {}};
  return def;
}

// Takes the accounts with FlgH 1 or 2, lets FillScheduleTotals recompute the amounts of rows that
// carry a nonzero FlgA, and writes the result into meisaiS in one transaction.
void FillMeisaiS(session::Session& s) {
  std::vector<DetailLine> lines;
  {
    auto st = s.db().prepare(
        R"(SELECT "code", "科目名", "FlgA", "FlgH", "前残高", "借方", "貸方", "残高合計" FROM "work"."kamoku"
           WHERE "FlgH" IN (1, 2) ORDER BY "code")");
    while (st.step()) {
      DetailLine& l = lines.emplace_back();
      l.code = st.getText(0);
      l.name = text::IndentedNameAfterSlash(st.getText(1));
      l.flgA = st.getFlag(2);
      l.flgH = st.getFlag(3);
      l.before = st.getMoney(4);
      l.debit = st.getMoney(5);
      l.credit = st.getMoney(6);
      l.closing = st.getMoney(7);
    }
  }
  std::vector<totals::ScheduleLine> schedule;
  for (const DetailLine& l : lines)
    schedule.push_back({l.flgA, false, {l.before, l.debit, l.credit, l.closing}});
  totals::FillScheduleTotals(schedule);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::int64_t a = lines[i].flgA.value_or(0);
    // A missing FlgA counts as 0, so only rows with a nonzero FlgA take the computed amounts and
    // the others keep what kamoku holds.
    if (a != 0) {
      lines[i].before = schedule[i].values[0];
      lines[i].debit = schedule[i].values[1];
      lines[i].credit = schedule[i].values[2];
      lines[i].closing = schedule[i].values[3];
    }
  }
  store::Transaction tx(s.db());
  s.store().create(store::Folder::Work, MeisaiSTable());
  // Any rows already in the table are cleared, so the table holds only this fill's accounts.
  s.db().exec(R"(DELETE FROM "work"."meisaiS")");
  auto insert = s.db().prepare(
      R"(INSERT INTO "work"."meisaiS" ("code", "hcode", "科目名", "FlgA", "FlgH", "前残高", "借方", "貸方", "残高合計")
         VALUES (?1, '', ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
  for (const DetailLine& l : lines) {
    insert.reset();
    insert.bind(1, l.code).bind(2, store::textValue(l.name)).bind(3, store::flagValue(l.flgA));
    insert.bind(4, store::flagValue(l.flgH))
        .bind(5, l.before)
        .bind(6, l.debit)
        .bind(7, l.credit)
        .bind(8, l.closing);
    insert.run();
  }
  tx.commit();
}

// Rows with one FlgH value in code order; the trial balance screen reads FlgH 1 and then 2.
std::vector<DetailLine> ReadMeisaiS(store::Database& db, int flgH) {
  auto st = db.prepare(
      R"(SELECT "code", "hcode", "科目名", "補助科目名", "FlgA", "FlgH", "前残高", "借方", "貸方", "残高合計",
                "補助科目残高"
         FROM "work"."meisaiS" WHERE "FlgH" = ?1 ORDER BY "code", "hcode")");
  st.bind(1, flgH);
  std::vector<DetailLine> out;
  while (st.step()) {
    DetailLine& l = out.emplace_back();
    l.code = st.getText(0);
    l.hcode = st.getText(1);
    l.name = st.getText(2);
    l.subName = st.getText(3);
    l.flgA = st.getFlag(4);
    l.flgH = st.getFlag(5);
    l.before = st.getMoney(6);
    l.debit = st.getMoney(7);
    l.credit = st.getMoney(8);
    l.closing = st.getMoney(9);
    l.subClosing = st.getMoney(10);
  }
  return out;
}

namespace {

// The nine columns, shared by both tabs' grids.
std::vector<GridColumn> meisaiColumns() {
  return {col("code", "コード", 6),
          col("hcode", "補助", 4),
          col("科目名", "科目名", 30),
          col("補助科目名", "補助科目名", 16),
          col("前残高", "前残高", 13, CellKind::Amount),
          col("借方", "借方", 13, CellKind::Amount),
          col("貸方", "貸方", 13, CellKind::Amount),
          col("残高合計", "残高合計", 13, CellKind::Amount),
          col("補助科目残高", "補助科目残高", 13, CellKind::Amount)};
}

}  // namespace

TmeisaiS::TmeisaiS(session::Session& s)
    : s_(s), grids_{TextGrid(meisaiColumns()), TextGrid(meisaiColumns())} {
  // meisaiS is refilled before either tab reads it; tab 0 shows FlgH 1 and tab 1 shows FlgH 2.
  FillMeisaiS(s_);
  for (int tab = 0; tab < 2; ++tab) {
    lines_[static_cast<std::size_t>(tab)] = ReadMeisaiS(s_.db(), tab + 1);
    std::vector<std::vector<std::string>> rows;
    for (const DetailLine& l : lines_[static_cast<std::size_t>(tab)]) {
      rows.push_back({l.code, l.hcode, l.name, l.subName, amount(l.before), amount(l.debit), amount(l.credit),
                      amount(l.closing), amount(l.subClosing)});
    }
    grids_[static_cast<std::size_t>(tab)].setRows(std::move(rows));
  }
}

DetailReport TmeisaiS::print(int tab) const {
  // A tab that canPrint refuses raises invalid_argument instead of producing a report.
  if (!canPrint(tab)) throw std::invalid_argument("no print on this tab");
  TableSpec t;
  t.columns = {tcol("科　　　　　目", "科目名", 58), tcol("補助科目名", "補助科目名", 32),
               tcol("前 残 高", "前残高", 25, true), tcol("借    方", "借方", 25, true),
               tcol("貸    方", "貸方", 25, true),   tcol("当残高(A)", "残高合計", 25, true)};
  for (auto& c : t.columns) c.sum = false;  // the statement's own total rows carry the sums
  DetailReport r;
  // The empty total label leaves out the summary band; the title depends on the tab.
  r.layout = breakdownLayout(
      s_, tab == 0 ? "試算表（就労支援事業製造原価明細表）" : "試算表（販売費及び一般管理費明細表）", t, {});
  // The seal labels under the title.
  {
    // Five seal captions; a missing Head row leaves them empty, but their framed boxes still
    // print.
    std::string seals[5];
    auto st = s_.db().prepare(
        R"(SELECT "職印１", "職印２", "職印３", "職印４", "職印５" FROM "work"."Head" LIMIT 1)");
    if (st.step()) {
      for (int i = 0; i < 5; ++i) seals[i] = st.getText(i);
    }
    report::CellStyle seal;
    seal.font = Font{kMincho, 8, false};
    seal.align = report::Align::Center;
    seal.frame = kAllSides;
    seal.fit = Fit::Shrink;
    const double w = r.layout.page.contentWidth();
    // The header grows from 24 to 30 to hold the seal row at 23 to 29.
    r.layout.pageHeader.height = 30;
    for (int i = 0; i < 5; ++i) {
      // Boxes 18 wide, flush with the right edge: the first starts at w - 90 and the fifth at w -
      // 18.
      r.layout.pageHeader.cells.push_back(Cell::label({w - (5 - i) * 18.0, 23, 18, 6}, seals[i], seal));
    }
  }
  std::vector<Row> rows;
  for (const DetailLine& l : lines_[static_cast<std::size_t>(tab)]) {
    // A missing FlgA becomes -1, which is not a heading; FlgA 2 or 3 marks a heading row that
    // prints even with no amounts.
    const std::int64_t a = l.flgA.value_or(-1);
    const bool heading = a == 2 || a == 3;
    const bool amounts = !l.before.isZero() || !l.closing.isZero() || !l.debit.isZero() || !l.credit.isZero();
    // With printZero set, every row prints; otherwise rows that are neither headings nor carry any
    // nonzero amount are skipped.
    if (!printZero && !amounts && !heading) continue;
    rows.push_back({l.name, l.subName, money(l.before), money(l.debit), money(l.credit), money(l.closing)});
  }
  r.rows = vectorRows({"科目名", "補助科目名", "前残高", "借方", "貸方", "残高合計"}, std::move(rows));
  return r;
}

void TmeisaiS::writeSheet(int tab, const std::filesystem::path& path) const {
  // at() rejects a tab other than 0 or 1 with out_of_range.
  writeGrid(grids_.at(static_cast<std::size_t>(tab)),
            {SheetKind::Text, SheetKind::Text, SheetKind::Text, SheetKind::Text, SheetKind::Amount,
             SheetKind::Amount, SheetKind::Amount, SheetKind::Amount, SheetKind::Amount},
            tab == 0 ? "製造原価" : "販売費及び一般管理費", path);
}

}  // namespace y5::ledgers
