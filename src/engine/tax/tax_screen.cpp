/*
 * Drives the consumption-tax screen. TaxScreen holds four TallyGrids over WTBL9a (income and
 * expense, detail and totals), two paged DetailGrids over WTBL9b and WTBL9, and the Worksheet
 * computed for the stored period. activate rereads the period, recomputes the worksheet and
 * reloads every grid, so it must run before any of them are read. setAllocation only recomputes
 * the worksheet from the cached input. WorksheetSections turns the worksheet into captioned boxes
 * for the calculation tab.
 */
#include "tax/tax_screen.h"

#include <fmt/format.h>

#include <variant>

#include "session/period_format.h"
#include "session/tax_rates.h"
#include "tax/tax_run.h"
#include "text/number_format.h"
#include "totals/period_dialog.h"

namespace y5::tax {

const std::array<std::string, kTabs>& TabCaptions() {
  static const std::array<std::string, kTabs> captions{"収入科目の集計", "支出科目の集計", "消費税計算",
                                                       "仕訳明細一覧１", "仕訳明細一覧２"};
  return captions;
}

// A field missing from the table is labelled with its own name. The lookup is a linear scan over a
// fixed array.
std::string FieldLabel(std::string_view field) {
  struct Label {
    std::string_view field, label;
  };
  static constexpr Label kLabels[] = {
      {"kin", "決済金額"},
      {"kin0", "0.非課税"},
      {"kin1", "1.課税"},
      {"kin2", "2.課税個別対応"},
      {"kin3", "3.特定収入（使途特定）"},
      {"kin4", "4.特定収入（不特定）"},
      {"kin5", "5.その他特定"},
      {"kin6", "課税対象外"},
      {"kin11", "5% 課税"},
      {"kin12", "5%個別対応"},
      {"code", "コード"},
      {"kamoku", "科目名"},
      {"zeiritu", "税率"},
      {"koujo", "控除割合"},
      {"denpyoNo", "伝票番号"},
      {"hizuke", "日付"},
      {"tekiyo", "摘要名"},
  };
  for (const Label& l : kLabels) {
    if (l.field == field) return std::string(l.label);
  }
  return std::string(field);
}

std::string AmountText(Money m) {
  return text::FormatFloat("#,#", m.orZero());
}

namespace {

// Amounts may be stored as integers (whole yen) or doubles. NULL or text gives a default Money,
// which AmountText passes through orZero.
Money moneyOf(const store::Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::yen(*i);
  if (const auto* d = std::get_if<double>(&v)) return Money::fromDouble(*d);
  return Money();
}

GridColumn amountColumn(const std::string& field, const std::string& caption = {}) {
  return GridColumn::of(field, caption.empty() ? FieldLabel(field) : caption, 13, CellKind::Amount, true);
}

// Totals rows carry fewer amount columns than detail rows: income totals keep kin..kin4, expense
// totals only kin..kin2. The constructor and load both build from this list, so the headers and
// the SELECT list stay aligned.
std::vector<std::string> tallyFields(bool income, bool totals) {
  if (totals) {
    return income ? std::vector<std::string>{"kin", "kin0", "kin1", "kin2", "kin3", "kin4"}
                  : std::vector<std::string>{"kin", "kin0", "kin1", "kin2"};
  }
  return income ? std::vector<std::string>{"kin",  "kin0", "kin1", "kin2", "kin3",
                                           "kin4", "kin5", "kin6", "kin11"}
                : std::vector<std::string>{"kin", "kin0", "kin1", "kin2", "kin5", "kin6", "kin11"};
}

}  // namespace

// The totals variant has one text column before the amounts and the detail variant four. load
// relies on these same counts.
TallyGrid::TallyGrid(bool income, bool totalsRow) : income_(income), totals_(totalsRow) {
  if (totals_) {
    columns_.push_back(GridColumn::of("total", kTotalCaption, 24, CellKind::Text, true));
  } else {
    columns_.push_back(GridColumn::of("code", FieldLabel("code"), 7, CellKind::Code, true));
    columns_.push_back(GridColumn::of("kamoku", FieldLabel("kamoku"), 24, CellKind::Text, true));
    columns_.push_back(GridColumn::of("zeiritu", FieldLabel("zeiritu"), 6, CellKind::Text, true));
    columns_.push_back(GridColumn::of("koujo", FieldLabel("koujo"), 4, CellKind::Text, true));
  }
  for (const std::string& f : tallyFields(income_, totals_)) {
    columns_.push_back(amountColumn(f, f == "kin11" ? "旧課税" : ""));
  }
}

void TallyGrid::load(store::Database& db) {
  rows_.clear();
  std::string list;
  for (const std::string& f : tallyFields(income_, totals_)) {
    // Totals select sum() of each amount column over the whole side; details select the columns
    // row by row.
    list += (list.empty() ? "" : ", ") +
            (totals_ ? fmt::format("sum({})", store::quoteId(f)) : store::quoteId(f));
  }
  // flgC selects the side, 1 for income and 0 for expense. Only the detail query drops rows whose
  // flgF is NULL, so the totals can include rows that the detail grid does not show.
  const std::string sql =
      totals_ ? fmt::format(R"(SELECT '', {} FROM "work"."WTBL9a" WHERE "flgC" = ?1)", list)
              : fmt::format(R"(SELECT "code", "kamoku", "zeiritu", "koujo", {} FROM "work"."WTBL9a"
                               WHERE "flgC" = ?1 AND "flgF" IS NOT NULL ORDER BY "code", "zeiritu", "koujo" DESC)",
                            list);
  auto st = db.prepare(sql);
  st.bind(1, income_ ? 1 : 0);
  // The leading text columns are copied as text and the rest are formatted as amounts. In the
  // totals query, the leading '' fills the caption column.
  const int texts = totals_ ? 1 : 4;
  while (st.step()) {
    auto& r = rows_.emplace_back();
    for (int i = 0; i < texts; ++i) r.push_back(st.getText(i));
    for (int i = texts; i < st.columnCount(); ++i) r.push_back(AmountText(st.getMoney(i)));
  }
  reset();
}

// at() throws std::out_of_range for a row or column outside the loaded data.
std::string TallyGrid::text(int row, int column) const {
  return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

// The first grid lists lines by voucher with the category amounts; the second lists them by date
// with the tax amounts. Each column key is also the field name that load selects.
DetailGrid::DetailGrid(store::Database& db, bool first)
    : journal::PagedGrid(
          db,
          first
              ? std::vector<
                    GridColumn>{GridColumn::of("denpyoNo", FieldLabel("denpyoNo"), 10, CellKind::Text, true),
                                GridColumn::of("hizuke", FieldLabel("hizuke"), 9, CellKind::Text, true),
                                GridColumn::of("code", FieldLabel("code"), 7, CellKind::Code, true),
                                GridColumn::of("kamoku", FieldLabel("kamoku"), 22, CellKind::Text, true),
                                GridColumn::of("zeiritu", FieldLabel("zeiritu"), 6, CellKind::Text, true),
                                GridColumn::of("koujo", FieldLabel("koujo"), 4, CellKind::Text, true),
                                amountColumn("kin"), amountColumn("kin0"), amountColumn("kin1"),
                                amountColumn("kin2"), amountColumn("kin3"), amountColumn("kin4"),
                                amountColumn("kin11", "旧課税"),
                                GridColumn::of("tekiyo", FieldLabel("tekiyo"), 40, CellKind::Text, true)}
              : std::vector<GridColumn>{GridColumn::of("code", FieldLabel("code"), 7, CellKind::Code, true),
                                        GridColumn::of("kamoku", FieldLabel("kamoku"), 22, CellKind::Text,
                                                       true),
                                        GridColumn::of("hizuke", FieldLabel("hizuke"), 9, CellKind::Text,
                                                       true),
                                        GridColumn::of("zeiritu", FieldLabel("zeiritu"), 6,
                                                       CellKind::Text, true),
                                        GridColumn::of("koujo", FieldLabel("koujo"), 4, CellKind::Text, true),
                                        amountColumn("kin1", "課税対象外"), amountColumn("kin2", "課　税"),
                                        amountColumn("kin5", "旧課税"), amountColumn("kin3", "仮払消費税"),
                                        amountColumn("kin4", "仮受消費税"),
                                        GridColumn::of("tekiyo", FieldLabel("tekiyo"), 40,
                                                       CellKind::Text, true)}),
      first_(first) {}

void DetailGrid::load() {
  std::string fields;
  for (const GridColumn& c : columns()) fields += (fields.empty() ? "" : ", ") + store::quoteId(c.key);
  // The first grid reads WTBL9b and the second WTBL9. Both sort by code, then by voucher number or
  // date, then by SNo.
  setQuery({first_ ? R"(FROM "work"."WTBL9b")" : R"(FROM "work"."WTBL9")",
            fields,
            first_ ? R"("code", "denpyoNo", "SNo")" : R"("code", "hizuke", "SNo")",
            {}});
}

std::string DetailGrid::format(const std::vector<store::Value>& row, int column) const {
  const GridColumn& c = columns().at(static_cast<std::size_t>(column));
  const store::Value& v = row.at(static_cast<std::size_t>(column));
  // Cells are formatted by column kind, not field name, so every Amount column gets the "#,#"
  // text.
  if (c.kind == CellKind::Amount) return AmountText(moneyOf(v));
  if (c.key == "hizuke") {
    const auto d = Date::parse(store::valueText(v));
    // Dates show as the year modulo 100, the month and the day, each zero-padded to two digits. A
    // value Date::parse rejects shows blank.
    return d ? fmt::format("{:02d}/{:02d}/{:02d}", d->year() % 100, d->month(), d->day()) : std::string();
  }
  return store::valueText(v);
}

namespace {

std::string yen(Money m) {
  return text::FormatN(m.orZero());
}

std::string percent(std::int64_t ratio) {
  return RatioText(ratio, 5, true);
}

}  // namespace

// The screen counterpart of WorksheetLines. Boxes carry keys, and the a/b split boxes exist only
// under Individual allocation instead of being left empty.
std::vector<WorksheetSection> WorksheetSections(const Worksheet& w, Allocation allocation) {
  const bool b = allocation == Allocation::Individual;
  const char* way = b ? "（個別対応）" : "（一括比例）";
  std::vector<WorksheetSection> out;
  out.push_back({"売上及び特定収入等",
                 {{"(0)", "(0) 非課税売上", yen(w.s0), {}},
                  {"(1)", "(1) 課税売上", yen(w.s1), {}},
                  {"(1b)", "(1b) 課税売上（税抜）", yen(w.s1b), {}},
                  {"(2)", "(2) 課税個別対応", yen(w.s2), {}},
                  {"(3)", "(3) 使途特定収入", yen(w.s3), {}},
                  {"(4)", "(4) 使途不特定収入", yen(w.s4), {}}}});
  out.push_back(
      {"仕　　入", {{"(5)", "(5) 課税仕入", yen(w.s5), {}}, {"(6)", "(6) 課税個別対応", yen(w.s6), {}}}});
  // Ratios are in 1/10000. X at or above 9500 (95 %) gets kGrey and below it kYellow. Y above 500
  // (5 %) gives both Y and Z kYellow.
  const std::uint32_t xColour = w.x >= 9500 ? kGrey : kYellow;
  const std::uint32_t yzColour = w.y > 500 ? kYellow : kGrey;
  out.push_back({"課税売上割合・特定収入割合・調整割合",
                 {{"X", "課税売上割合(X) %", percent(w.x), xColour},
                  {"X1", "(1b)", yen(w.xNumerator), {}},
                  {"X2", "(0+1b)", yen(w.xDenominator), {}},
                  {"Y", "特定収入割合(Y) %", percent(w.y), yzColour},
                  {"Y1", "(2+3+4)", yen(w.yNumerator), {}},
                  {"Y2", "(0+1b+2+3+4)", yen(w.yDenominator), {}},
                  {"Z", "調整割合(Z) %", percent(w.z), yzColour},
                  {"Z1", "(4)", yen(w.zNumerator), {}},
                  {"Z2", "(0+1b+4)", yen(w.zDenominator), {}}}});
  WorksheetSection tax{"納税額の計算",
                       {{"T", "課税標準額(1000未満切捨て)", yen(w.base), {}},
                        {"①", "①課税売上に係る税額", yen(w.c1), {}},
                        {"②", fmt::format("②通常の控除仕入税額{}", way), yen(w.c2), {}}}};
  if (b) {
    tax.boxes.push_back({"②a", "②a 課税割合での配分の部分", yen(w.c2a), {}});
    tax.boxes.push_back({"②b", "②b 個別対応の部分", yen(w.c2b), {}});
  }
  tax.boxes.push_back({"③", fmt::format("③使途特定の特定収入に係る仕入税額{}", way), yen(w.c3), {}});
  if (b) {
    tax.boxes.push_back({"③a", "③a 課税割合での配分の部分", yen(w.c3a), {}});
    tax.boxes.push_back({"③b", "③b 個別対応の部分", yen(w.c3b), {}});
  }
  tax.boxes.push_back({"④", "④使途不特定の特定収入に係る仕入税額（調整割合）", yen(w.c4), {}});
  tax.boxes.push_back({"⑤", "⑤控除仕入税額　②-③-④", yen(w.c5), {}});
  out.push_back(std::move(tax));
  out.push_back({"納税額",
                 {{"⑥", "⑥　消費税額①-⑤　100未満切捨て", yen(w.c6), {}},
                  {"⑦", "⑦　地方消費税　⑥", yen(w.c7), {}},
                  {"⑧", "⑧　消費税合計額　　⑥+⑦", yen(w.c8), {}}}});
  if (!w.groups.empty()) {
    WorksheetSection groups{"税率別内訳", {}};
    for (const BreakdownLine& l : RateBreakdown(w)) {
      // A key joins line and group, plus "/share" when the line has a share, so breakdown lines
      // that differ only in share keep distinct keys.
      const std::string key = l.line + l.group + (l.share ? fmt::format("/{}", *l.share) : std::string());
      groups.boxes.push_back({key, BreakdownCaption(l, " "), yen(l.value), {}});
    }
    out.push_back(std::move(groups));
  }
  return out;
}

std::vector<std::string> Explanations(const session::ExactRates& rates) {
  // The multipliers are shown as decimals: gross with two places (a gross of 110/100 prints as
  // 1.10) and national with three.
  const double m = static_cast<double>(rates.gross.num) / static_cast<double>(rates.gross.den);
  const double n = static_cast<double>(rates.national.num) / static_cast<double>(rates.national.den);
  return {fmt::format("標準課税額 * {:.3f}", n), fmt::format("( 5 + 6 ) / {:.2f} * {:.3f} * [X]", m, n),
          fmt::format("( 2 + 3 ) / {:.2f} * {:.3f} * [X]", m, n), "( ② - ③ ) * [Z]"};
}

// Both detail grids are created up front over the session's database. They hold no rows until
// activate loads them.
TaxScreen::TaxScreen(session::Session& s)
    : s_(s),
      detail1_(std::make_unique<DetailGrid>(s.db(), true)),
      detail2_(std::make_unique<DetailGrid>(s.db(), false)) {}

void TaxScreen::activate() {
  const totals::StoredPeriod stored = totals::ReadStoredPeriod(s_.db());
  from_ = stored.from;
  to_ = stored.to;
  corporation_ = s_.corporationName;
  division_ = s_.currentDivisionName;
  // A missing from or to date is replaced by today, so the screen still computes; CurrentWorksheet
  // throws in that case instead.
  input_ = ReadWorksheetInput(s_.db(), from_.value_or(Date::today()), to_.value_or(Date::today()));
  worksheet_ = ComputeWorksheet(*input_, allocation_);
  // Each tally grid requeries WTBL9a, so the screen shows whatever the last run wrote.
  for (TallyGrid* g : {&incomeTotals_, &expenseTotals_, &income_, &expense_}) g->load(s_.db());
  detail1_->load();
  detail2_->load();
}

std::string TaxScreen::periodText() const {
  auto date = [&](const std::optional<Date>& d) {
    return d ? session::FormatPeriodDate(s_, session::PeriodDateKind::Plain, *d) : std::string();
  };
  return date(from_) + "～" + date(to_);
}

void TaxScreen::setAllocation(Allocation a) {
  allocation_ = a;
  // Before the first activate there is no input, so the choice is only recorded and is applied
  // when activate computes the worksheet.
  if (input_) worksheet_ = ComputeWorksheet(*input_, allocation_);
}

std::vector<std::string> TaxScreen::explanations() const {
  // The formulas use the rates in force at the period's start, or today's rates when no start is
  // stored.
  return Explanations(session::ExactRatesForDate(s_, from_.value_or(Date::today())));
}

// The calculation tab has no grid, so it returns nullptr and callers must check for it.
GridSource* TaxScreen::sheetGrid() {
  switch (active_) {
    case Tab::Income:
      return &income_;
    case Tab::Expense:
      return &expense_;
    case Tab::Detail1:
      return detail1_.get();
    case Tab::Detail2:
      return detail2_.get();
    case Tab::Calculation:
      break;
  }
  return nullptr;
}

// active_ is used directly as an index into TabCaptions, so the order of Tab must match the
// captions' order.
report::SheetHeading TaxScreen::sheetHeading() const {
  return {TabCaptions()[static_cast<std::size_t>(active_)],
          corporation_,
          division_,
          from_,
          to_,
          s_.dateDisplayMode == 0};
}

}  // namespace y5::tax
