#include "journal/journal_tabs.h"

#include <fmt/format.h>

#include <charconv>
#include <map>
#include <set>

#include "history/history.h"
#include "journal/input3.h"
#include "journal/messages.h"
#include "master/pickers.h"
#include "session/access.h"
#include "shell/division_choice.h"
#include "text/cp932.h"
#include "text/era_date.h"
#include "text/number_format.h"
#include "text/strings.h"

namespace y5::journal {

using store::Value;

namespace {

GridColumn gc(const char* key, const char* caption, int width, Align a = Align::Left,
              CellKind k = CellKind::Text, bool ro = true, int max = 0) {
  return GridColumn{key, caption, width, a, k, ro, max};
}

std::optional<std::int64_t> parseWhole(std::string t) {
  std::string digits;
  for (char c : t) {
    if (c != ',') digits += c;
  }
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
  return v;
}

std::string dateText(const session::Session& s, const Value& v) {
  auto d = Date::parse(store::valueText(v));
  if (!d) return {};
  return text::FormatDateTime(s.dateDisplayMode == 0 ? "ge.mm.dd" : "yyyy/mm/dd", *d);
}

std::string moneyText(const Value& v) {
  if (store::isNull(v)) return {};
  // A damaged line can hold more than an amount can: it is shown as stored, never wrapped.
  try {
    if (auto i = std::get_if<std::int64_t>(&v)) return text::FormatN(Money::yen(*i));
    if (auto d = std::get_if<double>(&v)) return text::FormatN(Money::fromDouble(*d));
  } catch (const MoneyOverflow&) {
  }
  return store::valueText(v);
}

std::string withSub(const std::string& name, const std::string& sub) {
  std::string n = text::StripSpaces(name);
  std::string h = text::StripSpaces(sub);
  return h.empty() ? n : n + " " + h;
}

// The lines a tab may show (the screen's division in mode 1; one division with access codes
// enforced, whatever the mode): the condition on d."FlgT" and its value, or nothing.
std::optional<int> scopeDivision(const session::Session& s, int screenDivision) {
  if (s.numberingMode == 1 || s.accessCodesEnforced == 1) return screenDivision;
  return std::nullopt;
}

// The heading of an exported list: the corporation, the division (every division when none) and
// the period, the fiscal year when none is given.
report::SheetHeading ListHeading(const session::Session& s, std::string title, std::string division,
                                 std::optional<Date> from, std::optional<Date> to) {
  report::SheetHeading h;
  h.title = std::move(title);
  h.corporation = s.corporationName;
  h.division = division.empty() ? std::string(msg::kEveryDivision) : std::move(division);
  if (!from && !to && s.fiscalStart) {
    from = s.fiscalStart;
    to = s.fiscalStart->addYears(1).addDays(-1);
  }
  h.from = from;
  h.to = to;
  h.era = s.dateDisplayMode == 0;
  return h;
}

constexpr const char* kLineJoins =
    R"(FROM "data"."denpyou1" d
       LEFT JOIN "work"."kamoku" lk ON lk."code" = d."Lcode"
       LEFT JOIN "work"."kamoku" rk ON rk."code" = d."Rcode"
       LEFT JOIN "work"."hojokamoku" lh ON lh."kamoku_CD" = d."Lcode" AND lh."hojo_CD" = d."LHcode"
       LEFT JOIN "work"."hojokamoku" rh ON rh."kamoku_CD" = d."Rcode" AND rh."hojo_CD" = d."RHcode")";

// hizuke, SNo, Sub_No, Lcode, Lname, LHcode, LHname, Lkingaku, Rcode, Rname, RHcode, RHname, Rkingaku,
// tekiyou1, tekiyou2, FlgT: the order the print reads too.
constexpr const char* kLineFields =
    R"(d."hizuke", d."SNo", d."Sub_No", d."Lcode", lk."科目名", d."LHcode", lh."補助科目名", d."Lkingaku",
       d."Rcode", rk."科目名", d."RHcode", rh."補助科目名", d."Rkingaku", d."tekiyou1", d."tekiyou2", d."FlgT")";

// wdenpyo positions.
enum W {
  wSNo,
  wSub,
  wDate,
  wLcode,
  wRcode,
  wLH,
  wRH,
  wLkin,
  wRkin,
  wT1,
  wT2,
  wLS,
  wRS,
  wFlgT,
  wFlgU,
  wFlgV,
  wFlgW,
  wLname,
  wRname,
  wLHname,
  wRHname,
  wChk,
  wFieldCount
};
constexpr const char* kWFields =
    R"("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku", "Rkingaku", "tekiyou1",
       "tekiyou2", "LflgS", "RflgS", "FlgT", "FlgU", "FlgV", "FlgW", "Lkamokumei", "Rkamokumei", "LHkamokumei",
       "RHkamokumei", "chkmdy")";
// Grid column → wdenpyo field.
constexpr int kSearchField[] = {wSNo, wSub,    wDate, wFlgU,  wFlgV,  wLkin, wRkin,   wLS, wLcode, wLname,
                                wLH,  wLHname, wRS,   wRcode, wRname, wRH,   wRHname, wT1, wT2};

}  // namespace

// ---- 仕訳一覧表 -------------------------------------------------------------------------------

JournalList::JournalList(TInput3& screen)
    : PagedGrid(screen.session().db(),
                {gc("SNo", "伝票番号", 8, Align::Right), gc("Sub_No", "行", 3, Align::Right),
                 gc("hizuke", "日付", 10), gc("Lcode", "借方", 6), gc("Lkamoku", "借方科目名", 18),
                 gc("Lkingaku", "借方金額", 12, Align::Right), gc("Rcode", "貸方", 6),
                 gc("Rkamoku", "貸方科目名", 18), gc("Rkingaku", "貸方金額", 12, Align::Right),
                 gc("tekiyou", "摘要", 40)}),
      screen_(screen) {}

PagedGrid::Query JournalList::base(const std::string& extraWhere, std::vector<Value> params,
                                   const std::string& order) const {
  Query q;
  q.fields = kLineFields;
  q.from = kLineJoins;
  std::vector<std::string> where;
  if (auto d = scopeDivision(screen_.session(), screen_.division())) {
    params.insert(params.begin(), std::int64_t{*d});
    where.push_back(R"(d."FlgT" = ?1)");
  }
  if (!extraWhere.empty()) where.push_back(extraWhere);
  if (enteredFrom) {
    params.push_back(enteredFrom->iso());
    where.push_back(fmt::format(R"(d."入力日" >= ?{})", params.size()));
  }
  for (std::size_t i = 0; i < where.size(); ++i) q.from += (i ? " AND " : " WHERE ") + where[i];
  q.params = std::move(params);
  q.orderBy = order;
  return q;
}

void JournalList::showDay(const Date& day) {
  day_ = day;
  order_.reset();
  const bool scoped = scopeDivision(screen_.session(), screen_.division()).has_value();
  setQuery(base(fmt::format(R"(d."hizuke" = ?{})", scoped ? 2 : 1), {day.iso()}, R"(d."SNo", d."Sub_No")"));
}

report::SheetHeading JournalList::sheetHeading() const {
  const bool scoped = scopeDivision(screen_.session(), screen_.division()).has_value();
  return ListHeading(screen_.session(), msg::kTabList, scoped ? screen_.divisionName() : std::string(), day_,
                     day_);
}

int JournalList::showAll(Order order, std::optional<int> currentNumber, std::optional<int> currentLine,
                         std::optional<Date> entryDate) {
  day_.reset();
  order_ = order;
  setQuery(
      base("", {}, order == Order::Number ? R"(d."SNo", d."Sub_No")" : R"(d."hizuke", d."SNo", d."Sub_No")"));
  if (rowCount() == 0) return 0;
  const int n = static_cast<int>(query().params.size());
  auto p = [n](int k) { return fmt::format("?{}", n + k); };
  if (currentNumber && currentLine) {
    int row = 0;
    if (order == Order::Number) {
      row = countWhere(fmt::format(R"((d."SNo", d."Sub_No") < ({}, {}))", p(1), p(2)),
                       {std::int64_t{*currentNumber}, std::int64_t{*currentLine}});
    } else {
      row = countWhere(fmt::format(R"((d."hizuke", d."SNo", d."Sub_No") <
                                      ((SELECT "hizuke" FROM "data"."denpyou1" WHERE "SNo" = {0} AND "Sub_No" = {1}), {0}, {1}))",
                                   p(1), p(2)),
                       {std::int64_t{*currentNumber}, std::int64_t{*currentLine}});
    }
    auto at = voucherAt(row);
    if (at && at->first == *currentNumber && std::get<std::int64_t>(value(row, 2)) == *currentLine)
      return row;
  }
  if (entryDate) {
    int row = 0;
    if (order == Order::Date) {
      row = countWhere(fmt::format(R"(d."hizuke" < {})", p(1)), {entryDate->iso()});
    } else {
      row = countWhere(fmt::format(R"((d."SNo", d."Sub_No") <
                                      (SELECT "SNo", "Sub_No" FROM "data"."denpyou1" WHERE "hizuke" = {} ORDER BY "SNo", "Sub_No" LIMIT 1))",
                                   p(1)),
                       {entryDate->iso()});
    }
    if (row < rowCount() && dateAt(row) == entryDate) return row;
  }
  return rowCount() - 1;
}

void JournalList::select(int row) {
  if (row < 0 || row >= rowCount()) return;
  const auto& r = PagedGrid::row(row);
  if (r.empty()) return;
  selected_ = std::pair<int, int>(static_cast<int>(std::get<std::int64_t>(r[1])),
                                  static_cast<int>(std::get<std::int64_t>(r[2])));
}

int JournalList::requery(std::optional<Date> entryDate) {
  cursor_ = 0;
  if (order_) {
    cursor_ = showAll(*order_, selected_ ? std::optional<int>(selected_->first) : std::nullopt,
                      selected_ ? std::optional<int>(selected_->second) : std::nullopt, entryDate);
  } else if (entryDate) {
    showDay(*entryDate);
  } else if (day_) {
    showDay(*day_);
  }
  return cursor_;
}

std::optional<std::pair<int, int>> JournalList::voucherAt(int row) const {
  const auto& r = PagedGrid::row(row);
  if (r.empty()) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(std::get<std::int64_t>(r[1])),
                             static_cast<int>(store::isNull(r[15]) ? 0 : std::get<std::int64_t>(r[15])));
}

std::optional<Date> JournalList::dateAt(int row) const {
  const auto& r = PagedGrid::row(row);
  if (r.empty()) return std::nullopt;
  return Date::parse(store::valueText(r[0]));
}

std::string JournalList::format(const std::vector<Value>& r, int column) const {
  switch (column) {
    case 0:
      return store::valueText(r[1]);
    case 1:
      return store::valueText(r[2]);
    case 2:
      return dateText(screen_.session(), r[0]);
    case 3:
      return store::valueText(r[3]);
    case 4:
      return withSub(store::valueText(r[4]), store::valueText(r[6]));
    case 5:
      return moneyText(r[7]);
    case 6:
      return store::valueText(r[8]);
    case 7:
      return withSub(store::valueText(r[9]), store::valueText(r[11]));
    case 8:
      return moneyText(r[12]);
    case 9: {
      std::string a = store::valueText(r[13]), b = store::valueText(r[14]);
      return a.empty() ? b : b.empty() ? a : a + " " + b;
    }
  }
  return {};
}

JournalReport JournalList::report() const {
  return JournalListReport(
      screen_.session(),
      fmt::format("SELECT {} {} ORDER BY {}", query().fields, query().from, query().orderBy), query().params);
}

// ---- 仕訳検索 ---------------------------------------------------------------------------------

report::SheetHeading JournalSearch::sheetHeading() const {
  std::string division;
  if (conditions.byDivision) {
    const auto& items = screen_.divisionItems();
    const auto i = static_cast<std::size_t>(conditions.division);
    division = i < items.size() ? text::StripSpaces(items[i]) : std::string();
  } else if (scopeDivision(screen_.session(), screen_.division()).has_value()) {
    division = screen_.divisionName();
  }
  return ListHeading(screen_.session(), msg::kTabSearch, division, conditions.from, conditions.to);
}

JournalSearch::JournalSearch(TInput3& screen)
    : PagedGrid(
          screen.session().db(),
          {gc("SNo", "伝票番号", 8, Align::Right), gc("Sub_No", "行", 3, Align::Right),
           gc("hizuke", "日付", 10), gc("FlgU", "*1", 2, Align::Center, CellKind::Integer, false, 1),
           gc("FlgV", "*2", 2, Align::Center, CellKind::Integer, false, 1),
           gc("Lkingaku", "借方金額", 12, Align::Right, CellKind::Amount, false),
           gc("Rkingaku", "貸方金額", 12, Align::Right, CellKind::Amount),
           gc("LflgS", "税", 3, Align::Right, CellKind::Integer, false, 2),
           gc("Lcode", "借方", 6, Align::Left, CellKind::Code, false, 5), gc("Lkamokumei", "借方科目名", 13),
           gc("LHcode", "補助", 4, Align::Left, CellKind::Code, false, 3),
           gc("LHkamokumei", "補助科目名", 10),
           gc("RflgS", "税", 3, Align::Right, CellKind::Integer, false, 2),
           gc("Rcode", "貸方", 6, Align::Left, CellKind::Code, false, 5), gc("Rkamokumei", "貸方科目名", 13),
           gc("RHcode", "補助", 4, Align::Left, CellKind::Code, false, 3),
           gc("RHkamokumei", "補助科目名", 10),
           gc("tekiyou1", "摘要名1", 20, Align::Left, CellKind::Text, false, 40),
           gc("tekiyou2", "摘要名２", 16, Align::Left, CellKind::Text, false, 40)}),
      screen_(screen) {
  auto& s = screen_.session();
  conditions.from = s.fiscalStart;
  conditions.to = Date::today();
  conditions.division = screen_.division();
}

std::string JournalSearch::accountName(const std::string& code) const {
  auto st = screen_.session().db().prepare(R"(SELECT "科目名" FROM "work"."kamoku" WHERE "code" = ?1)");
  st.bind(1, code);
  return st.step() ? text::StripSpaces(st.getText(0)) : std::string(msg::kNotFound);
}

std::string JournalSearch::subAccountName(const std::string& account, const std::string& sub) const {
  auto st = screen_.session().db().prepare(
      R"(SELECT "補助科目名" FROM "work"."hojokamoku" WHERE "kamoku_CD" = ?1 AND "hojo_CD" = ?2)");
  st.bind(1, account).bind(2, sub);
  return st.step() ? text::StripSpaces(st.getText(0)) : std::string(msg::kNotFound);
}

bool JournalSearch::chooseDivision(int division) {
  if (std::string refused = shell::DivisionRefusal(screen_.session(), division); !refused.empty()) {
    screen_.ask().warn(refused);
    return false;
  }
  conditions.division = division;
  return true;
}

bool JournalSearch::run() {
  auto& s = screen_.session();
  auto& ask = screen_.ask();
  if (pending_) confirm();
  const SearchConditions& c = conditions;
  std::optional<std::int64_t> from, to;
  if (!c.amountFrom.empty() && !(from = parseWhole(c.amountFrom))) {
    ask.warn(msg::kAmountNotNumber);
    return false;
  }
  if (!c.amountTo.empty() && !(to = parseWhole(c.amountTo))) {
    ask.warn(msg::kAmountNotNumber);
    return false;
  }

  // The conditions as bound parameters; typed text never becomes SQL.
  std::vector<Value> params;
  auto p = [&](Value v) {
    params.push_back(std::move(v));
    return fmt::format("?{}", params.size());
  };
  std::vector<std::string> where;
  const std::string x = text::StripSpaces(c.debit), y = text::StripSpaces(c.credit);
  if (!x.empty() && x == y) {
    std::string px = p(x);
    where.push_back(fmt::format(R"((d."Lcode" = {0} OR d."Rcode" = {0}))", px));
  } else {
    if (!x.empty()) where.push_back(fmt::format(R"(d."Lcode" = {})", p(x)));
    if (!y.empty()) where.push_back(fmt::format(R"(d."Rcode" = {})", p(y)));
  }
  const std::string h = text::StripSpaces(c.debitSub), k = text::StripSpaces(c.creditSub);
  if (!h.empty() && h == k) {
    std::string ph = p(h);
    where.push_back(fmt::format(R"((d."LHcode" = {0} OR d."RHcode" = {0}))", ph));
  } else {
    if (!h.empty()) where.push_back(fmt::format(R"(d."LHcode" = {})", p(h)));
    if (!k.empty()) where.push_back(fmt::format(R"(d."RHcode" = {})", p(k)));
  }
  if (!c.text.empty()) {
    std::string pattern = "%";
    for (char ch : text::ToCp932Form(c.text)) {
      if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
      pattern += ch;
    }
    pattern += "%";
    std::string pt = p(pattern);
    where.push_back(
        fmt::format(R"((d."tekiyou1" LIKE {0} ESCAPE '\' OR d."tekiyou2" LIKE {0} ESCAPE '\'))", pt));
  }
  if (s.accessCodesEnforced == 1) {
    // Only the division the login may open.
    where.push_back(fmt::format(R"(d."FlgT" = {})", p(std::int64_t{screen_.division()})));
  } else if (c.byDivision) {
    where.push_back(fmt::format(R"(d."FlgT" = {})", p(std::int64_t{c.division})));
  }
  if (from && to) {
    std::string pa = p(*from), pb = p(*to);
    where.push_back(fmt::format(
        R"(((d."Lkingaku" >= {0} AND d."Lkingaku" <= {1}) OR (d."Rkingaku" >= {0} AND d."Rkingaku" <= {1})))",
        pa, pb));
  } else if (from) {
    std::string pa = p(*from);
    where.push_back(fmt::format(R"((d."Lkingaku" >= {0} OR d."Rkingaku" >= {0}))", pa));
  } else if (to) {
    std::string pb = p(*to);
    where.push_back(fmt::format(R"((d."Lkingaku" <= {0} OR d."Rkingaku" <= {0}))", pb));
  }
  where.push_back(fmt::format(R"(d."hizuke" >= {})", p(store::dateValue(c.from))));
  where.push_back(fmt::format(R"(d."hizuke" <= {})", p(store::dateValue(c.to))));
  if (c.enteredFrom) where.push_back(fmt::format(R"(d."入力日" >= {})", p(c.enteredFrom->iso())));
  if (c.kind == 1) where.push_back(R"(d."FlgU" = 1)");
  if (c.kind == 2) where.push_back(R"(d."FlgV" = 1)");
  std::string cond;
  for (std::size_t i = 0; i < where.size(); ++i) cond += (i ? " AND " : "") + where[i];

  auto& db = s.db();
  store::Transaction tx(db);
  db.exec(R"(DELETE FROM "work"."wdenpyo")");
  auto strip = [](const char* e) { return fmt::format(R"(replace(replace({}, ' ', ''), '　', ''))", e); };
  auto st = db.prepare(fmt::format(
      R"(INSERT INTO "work"."wdenpyo" ({})
         SELECT d."SNo", d."Sub_No", d."hizuke", d."Lcode", d."Rcode", d."LHcode", d."RHcode", d."Lkingaku",
                d."Rkingaku", d."tekiyou1", d."tekiyou2", d."LflgS", d."RflgS", d."FlgT", d."FlgU", d."FlgV", d."FlgW",
                {}, {}, {}, {}, NULL
         {} WHERE {})",
      kWFields, strip(R"(lk."科目名")"), strip(R"(rk."科目名")"), strip(R"(lh."補助科目名")"),
      strip(R"(rh."補助科目名")"), kLineJoins, cond));
  for (std::size_t i = 0; i < params.size(); ++i) st.bind(static_cast<int>(i) + 1, params[i]);
  st.run();
  tx.commit();
  edits_.clear();
  pending_ = false;
  showResult();
  return true;
}

void JournalSearch::showResult() {
  auto st =
      screen_.session().db().prepare(R"(SELECT SUM("Lkingaku"), SUM("Rkingaku") FROM "work"."wdenpyo")");
  st.step();
  debitTotal_ = st.getMoney(0).orZero();
  creditTotal_ = st.getMoney(1).orZero();
  Query q;
  q.fields = kWFields;
  q.from = R"(FROM "work"."wdenpyo")";
  q.orderBy = conditions.byDate ? R"("hizuke", "SNo", "Sub_No")" : R"("SNo", "Sub_No")";
  setQuery(std::move(q));
}

std::string JournalSearch::debitTotalText() const {
  return text::FormatFloat("#,0", debitTotal_);
}
std::string JournalSearch::creditTotalText() const {
  return text::FormatFloat("#,0", creditTotal_);
}

bool JournalSearch::compound(int row) const {
  // As stored: an edited debit amount does not make a simple line compound.
  const auto& r = PagedGrid::row(row);
  if (r.empty()) return false;
  return store::valueText(r[wLkin]) != store::valueText(r[wRkin]);
}

bool JournalSearch::readOnly(int row, int column) const {
  return PagedGrid::columns().at(static_cast<std::size_t>(column)).readOnly || compound(row) ||
         screen_.session().restricted;
}

CellStyle JournalSearch::style(int row, int) const {
  CellStyle st;
  if (compound(row)) st.foreground = 0x0000FF;
  return st;
}

std::string JournalSearch::format(const std::vector<Value>& r, int column) const {
  const int f = kSearchField[column];
  if (f == wDate) return dateText(screen_.session(), r[static_cast<std::size_t>(f)]);
  if (f == wLkin || f == wRkin) return moneyText(r[static_cast<std::size_t>(f)]);
  return store::valueText(r[static_cast<std::size_t>(f)]);
}

std::string JournalSearch::text(int row, int column) const {
  if (auto it = edits_.find(row); it != edits_.end()) return format(it->second, column);
  return PagedGrid::text(row, column);
}

std::string JournalSearch::editText(int row, int column) const {
  const auto& r = edits_.count(row) ? edits_.at(row) : PagedGrid::row(row);
  if (r.empty()) return {};
  return cellEditText(r, column);
}

std::string JournalSearch::cellEditText(const std::vector<Value>& r, int column) const {
  if (kSearchField[column] == wLkin) {
    Money m = store::isNull(r[wLkin]) ? Money() : Money::fromDouble(std::stod(store::valueText(r[wLkin])));
    return m.isBlank() ? "" : std::to_string(m.wholeYen());
  }
  return format(r, column);
}

void JournalSearch::forEachRowCells(const std::function<void(int row, const RowCells& cells)>& visit) const {
  forEachRow([&](int row, const std::vector<Value>& stored) {
    if (row >= rowCount()) return;
    const auto it = edits_.find(row);
    const auto& r = it != edits_.end() ? it->second : stored;
    visit(row, [&](int column) { return cellEditText(r, column); });
  });
}

std::vector<Value>& JournalSearch::edit(int row) {
  auto it = edits_.find(row);
  if (it == edits_.end()) it = edits_.emplace(row, PagedGrid::row(row)).first;
  return it->second;
}

std::string JournalSearch::setText(int row, int column, const std::string& typed) {
  if (readOnly(row, column) || PagedGrid::row(row).empty()) return {};
  auto& r = edit(row);
  const int f = kSearchField[column];
  auto& db = screen_.session().db();
  switch (f) {
    case wLkin: {
      if (typed.empty()) {
        r[wLkin] = Value{};
        break;
      }
      std::string digits;
      for (char c : typed) {
        if (c != ',') digits += c;
      }
      bool tooLarge = false;
      auto m = ParseEnteredAmount(digits, tooLarge);
      if (!m || m->truncatedToYen() != *m) return tooLarge ? kMsgAmountTooLarge : msg::kAmountNotNumber;
      r[wLkin] = m->wholeYen();
      break;
    }
    case wFlgU:
    case wFlgV:
    case wLS:
    case wRS: {
      if (typed.empty()) {
        r[static_cast<std::size_t>(f)] = Value{};
        break;
      }
      auto v = parseWhole(typed);
      if (!v) return msg::kAmountNotNumber;
      r[static_cast<std::size_t>(f)] = *v;
      break;
    }
    case wLcode:
    case wRcode: {
      const std::string code = text::StripSpaces(typed);
      r[static_cast<std::size_t>(f)] = store::textValue(code);
      auto st = db.prepare(R"(SELECT "科目名" FROM "work"."kamoku" WHERE "code" = ?1)");
      st.bind(1, code);
      r[f == wLcode ? wLname : wRname] =
          st.step() ? store::textValue(text::StripSpaces(st.getText(0))) : Value{};
      break;
    }
    case wLH:
    case wRH: {
      const std::string sub = text::StripSpaces(typed);
      r[static_cast<std::size_t>(f)] = store::textValue(sub);
      auto st = db.prepare(
          R"(SELECT "補助科目名" FROM "work"."hojokamoku" WHERE "kamoku_CD" = ?1 AND "hojo_CD" = ?2)");
      st.bind(1, store::valueText(r[f == wLH ? wLcode : wRcode])).bind(2, sub);
      r[f == wLH ? wLHname : wRHname] =
          st.step() ? store::textValue(text::StripSpaces(st.getText(0))) : Value{};
      break;
    }
    case wT1:
    case wT2: {
      const std::string desc = text::ToCp932Form(typed);
      if (!text::fitsCp932(desc))
        return fmt::format("「{}」は入力できない文字です。", text::firstNonCp932(desc));
      r[static_cast<std::size_t>(f)] = store::textValue(text::cutToBytes(desc, 40));
      break;
    }
    default:
      break;
  }
  rowChanged(row);
  return {};
}

std::string JournalSearch::postRow(int row) {
  auto it = edits_.find(row);
  if (it == edits_.end()) return {};
  auto& r = it->second;
  auto& db = screen_.session().db();
  // A simple line keeps one amount on both sides.
  r[wRkin] = r[wLkin];
  // Codes must be posting accounts of the chart, sub-codes existing ones, so the voucher lines never
  // receive a code the chart does not know.
  for (bool credit : {false, true}) {
    const std::string code = store::valueText(r[credit ? wRcode : wLcode]);
    const std::string sub = store::valueText(r[credit ? wRH : wLH]);
    const bool amount = !store::isNull(r[credit ? wRkin : wLkin]);
    if (code.empty()) {
      if (amount) return msg::kIncompleteVoucher;
      continue;
    }
    auto st = db.prepare(R"(SELECT "FlgA", "FlgB", "FlgD", "FlgH" FROM "work"."kamoku" WHERE "code" = ?1)");
    st.bind(1, code);
    if (!st.step()) return fmt::format("【{}】{}", code, msg::kCodeNotInChart);
    if (!master::PostingAccount(st.getFlag(0), st.getFlag(1), st.getFlag(3)))
      return fmt::format("【{}】{}", code, msg::kCodeNotPosting);
    if (!amount) return msg::kIncompleteVoucher;
    if (flagIs(st.getFlag(2), "1")) {
      if (sub.empty()) return fmt::format("【{}】{}", code, msg::kSubCodeMissing);
      auto h = db.prepare(R"(SELECT 1 FROM "work"."hojokamoku" WHERE "kamoku_CD" = ?1 AND "hojo_CD" = ?2)");
      h.bind(1, code).bind(2, sub);
      if (!h.step()) return fmt::format("【{}-{}】{}", code, sub, msg::kBadSubCode);
    } else {
      r[credit ? wRH : wLH] = Value{};
      r[credit ? wRHname : wLHname] = Value{};
    }
  }
  r[wChk] = std::int64_t{1};
  std::string sets;
  for (int f = wDate; f < wFieldCount; ++f) {
    sets += fmt::format(
        "{}{} = ?{}", f == wDate ? "" : ", ",
        store::quoteId(store::catalogue::workTable("wdenpyo").fields[static_cast<std::size_t>(f)].name),
        f + 1);
  }
  auto up =
      db.prepare(fmt::format(R"(UPDATE "work"."wdenpyo" SET {} WHERE "SNo" = ?1 AND "Sub_No" = ?2)", sets));
  for (int f = 0; f < wFieldCount; ++f) up.bind(f + 1, r[static_cast<std::size_t>(f)]);
  up.run();
  edits_.erase(it);
  pending_ = true;
  dropPages();
  return {};
}

void JournalSearch::cancelRow(int row) {
  edits_.erase(row);
  rowChanged(row);
}

std::optional<CellPos> JournalSearch::nextOnEnter(int row, int column) const {
  if (row + 1 < rowCount()) return CellPos{row + 1, column};
  return std::nullopt;
}

bool JournalSearch::confirm() {
  if (!pending_) return true;
  auto& s = screen_.session();
  if (!screen_.ask().yesNo(msg::kAskSaveEdits)) return false;
  if (!session::RequireFullSession(s, screen_.ask())) return false;
  auto& db = s.db();
  history::Change tx(s, history::Act::Correction);
  db.exec(
      R"(UPDATE "data"."denpyou1" SET ("hizuke", "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku", "Rkingaku",
               "tekiyou1", "tekiyou2", "LflgS", "RflgS", "FlgT", "FlgU", "FlgV", "FlgW") =
               (SELECT w."hizuke", w."Lcode", w."Rcode", w."LHcode", w."RHcode", w."Lkingaku", w."Rkingaku",
                       w."tekiyou1", w."tekiyou2", w."LflgS", w."RflgS", w."FlgT", w."FlgU", w."FlgV", w."FlgW"
                FROM "work"."wdenpyo" w WHERE w."SNo" = "denpyou1"."SNo" AND w."Sub_No" = "denpyou1"."Sub_No")
             WHERE ("SNo", "Sub_No") IN (SELECT "SNo", "Sub_No" FROM "work"."wdenpyo" WHERE "chkmdy" = 1))");
  db.exec(R"(UPDATE "work"."wdenpyo" SET "chkmdy" = NULL WHERE "chkmdy" = 1)");
  tx.commit();
  pending_ = false;
  dropPages();
  return true;
}

bool JournalSearch::setKind(int kind) {
  if (pending_) {
    Answer a = screen_.ask().yesNoCancel(msg::kAskSaveEdits, Tone::Confirmation);
    if (a == Answer::Cancel) return false;
    if (a == Answer::Yes) confirm();
  }
  conditions.kind = kind;
  return true;
}

std::optional<std::pair<int, int>> JournalSearch::voucherAt(int row) const {
  const auto& r = PagedGrid::row(row);
  if (r.empty()) return std::nullopt;
  return std::pair<int, int>(
      static_cast<int>(std::get<std::int64_t>(r[wSNo])),
      static_cast<int>(store::isNull(r[wFlgT]) ? 0 : std::get<std::int64_t>(r[wFlgT])));
}

JournalReport JournalSearch::report() const {
  return JournalListReport(
      screen_.session(),
      fmt::format(
          R"(SELECT "hizuke", "SNo", "Sub_No", "Lcode", "Lkamokumei", "LHcode", "LHkamokumei", "Lkingaku",
                            "Rcode", "Rkamokumei", "RHcode", "RHkamokumei", "Rkingaku", "tekiyou1", "tekiyou2"
                     FROM "work"."wdenpyo" ORDER BY {})",
          query().orderBy),
      {});
}

// ---- 仕訳点検 ---------------------------------------------------------------------------------

const store::TableDef& Wtbl10Table() {
  using store::FieldType;
  static const store::TableDef def{"WTBL10",
                                   {{"SNo", FieldType::AutoInc, 0},
                                    {"BumonCD", FieldType::Integer, 0},
                                    {"denpyoNo", FieldType::Integer, 0},
                                    {"denpyoSub", FieldType::Integer, 0},
                                    {"LkamokuCD", FieldType::Character, 14},
                                    {"RkamokuCD", FieldType::Character, 14},
                                    {"LHkamokuCD", FieldType::Character, 14},
                                    {"RHkamokuCD", FieldType::Character, 14},
                                    {"hizuke", FieldType::Date, 0},
                                    {"Lkingaku", FieldType::Money, 0},
                                    {"Rkingaku", FieldType::Money, 0},
                                    {"Memo", FieldType::Character, 20}},
                                   {"SNo"},
                                   {}};
  return def;
}

JournalCheck::JournalCheck(TInput3& screen)
    : PagedGrid(
          screen.session().db(),
          {gc("BumonCD", "部門", 4, Align::Right), gc("denpyoNo", "伝票番号", 8, Align::Right),
           gc("denpyoSub", "行", 3, Align::Right), gc("hizuke", "日付", 10), gc("LkamokuCD", "借方科目", 10),
           gc("LHkamokuCD", "補助", 5), gc("Lkingaku", "借方金額", 12, Align::Right),
           gc("RkamokuCD", "貸方科目", 10), gc("RHkamokuCD", "補助", 5),
           gc("Rkingaku", "貸方金額", 12, Align::Right), gc("Memo", "内容", 20)}),
      screen_(screen) {}

int JournalCheck::run() {
  auto& s = screen_.session();
  if (!session::RequireFullSession(s, screen_.ask())) return 0;
  auto& db = s.db();
  struct Acct {
    Flag flgA, flgB, flgD, flgF, flgH;
  };
  std::map<std::string, Acct> chart;
  {
    auto st = db.prepare(R"(SELECT "code", "FlgA", "FlgB", "FlgD", "FlgF", "FlgH" FROM "work"."kamoku")");
    while (st.step())
      chart[st.getText(0)] = {st.getFlag(1), st.getFlag(2), st.getFlag(3), st.getFlag(4), st.getFlag(5)};
  }
  std::set<std::pair<std::string, std::string>> subs;
  {
    auto st = db.prepare(R"(SELECT "kamoku_CD", "hojo_CD" FROM "work"."hojokamoku")");
    while (st.step()) subs.emplace(st.getText(0), st.getText(1));
  }

  store::Transaction tx(db);
  s.store().drop(store::Folder::Work, "WTBL10");
  s.store().create(store::Folder::Work, Wtbl10Table());
  auto ins = db.prepare(
      R"(INSERT INTO "work"."WTBL10" ("BumonCD", "denpyoNo", "denpyoSub", "LkamokuCD", "RkamokuCD", "LHkamokuCD",
           "RHkamokuCD", "hizuke", "Lkingaku", "Rkingaku", "Memo") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))");
  std::vector<std::pair<std::int64_t, std::int64_t>> clearL, clearR;
  std::string sql =
      R"(SELECT "SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku", "Rkingaku",
                              "LflgS", "RflgS", "FlgT" FROM "data"."denpyou1")";
  const bool scoped = s.accessCodesEnforced == 1;
  if (scoped) sql += R"( WHERE "FlgT" = ?1)";
  sql += R"( ORDER BY "hizuke", "SNo", "Sub_No")";
  auto st = db.prepare(sql);
  if (scoped) st.bind(1, screen_.division());
  int found = 0;
  while (st.step()) {
    const std::int64_t sno = st.getInt(0), sub = st.getInt(1);
    std::string codes[2] = {st.getText(3), st.getText(4)};
    std::string subCodes[2] = {st.getText(5), st.getText(6)};
    for (int side = 0; side < 2; ++side) {
      const std::string& code = codes[side];
      auto it = chart.find(code);
      // 1. A tax category on an account that is not taxable goes, without asking.
      if (it != chart.end() && !it->second.flgF && !st.isNull(9 + side)) {
        (side == 0 ? clearL : clearR).emplace_back(sno, sub);
      }
      if (code.empty()) continue;
      std::string memo;
      std::string shownCode = code, shownSub = subCodes[side];
      if (it == chart.end()) {
        memo = msg::kBadCode1;
        shownCode +=
            "(?"
            "?)";  // split: "??)" would read as a trigraph
      } else if (!master::PostingAccount(it->second.flgA, it->second.flgB, it->second.flgH)) {
        memo = msg::kBadCode2;
        shownCode +=
            "(?"
            "?)";  // split: "??)" would read as a trigraph
      } else if (flagIs(it->second.flgD, "1")) {
        if (subCodes[side].empty()) {
          memo = msg::kNoSubCode;
          shownSub = "???";
        } else if (!subs.count({code, subCodes[side]})) {
          memo = msg::kBadSubCode;
          shownSub = "???";
        }
      }
      if (memo.empty()) continue;
      ins.reset();
      ins.bind(1, st.value(11)).bind(2, sno).bind(3, sub);
      ins.bind(4, store::textValue(side == 0 ? shownCode : codes[0]));
      ins.bind(5, store::textValue(side == 1 ? shownCode : codes[1]));
      ins.bind(6, store::textValue(side == 0 ? shownSub : subCodes[0]));
      ins.bind(7, store::textValue(side == 1 ? shownSub : subCodes[1]));
      ins.bind(8, st.value(2)).bind(9, st.value(7)).bind(10, st.value(8)).bind(11, memo);
      ins.run();
      ++found;
    }
  }
  tx.commit();
  // The clearing is a change of the lines of its own, told to the history; a check that clears
  // nothing leaves the folder's change counter alone.
  if (!clearL.empty() || !clearR.empty()) {
    history::Change clearing(s, history::Act::CheckClearing);
    for (int side = 0; side < 2; ++side) {
      auto up = db.prepare(
          side == 0 ? R"(UPDATE "data"."denpyou1" SET "LflgS" = NULL WHERE "SNo" = ?1 AND "Sub_No" = ?2)"
                    : R"(UPDATE "data"."denpyou1" SET "RflgS" = NULL WHERE "SNo" = ?1 AND "Sub_No" = ?2)");
      for (auto [sno, sub] : side == 0 ? clearL : clearR) {
        up.reset();
        up.bind(1, sno).bind(2, sub).run();
      }
    }
    clearing.commit();
  }
  Query q;
  q.fields =
      R"("BumonCD", "denpyoNo", "denpyoSub", "hizuke", "LkamokuCD", "LHkamokuCD", "Lkingaku", "RkamokuCD",
                "RHkamokuCD", "Rkingaku", "Memo")";
  q.from = R"(FROM "work"."WTBL10")";
  q.orderBy = R"("SNo")";
  setQuery(std::move(q));
  if (found == 0) screen_.ask().info(msg::kCheckClean);
  return found;
}

std::string JournalCheck::format(const std::vector<Value>& r, int column) const {
  if (column == 3) return dateText(screen_.session(), r[3]);
  if (column == 6 || column == 9) return moneyText(r[static_cast<std::size_t>(column)]);
  return store::valueText(r[static_cast<std::size_t>(column)]);
}

std::optional<std::pair<int, int>> JournalCheck::voucherAt(int row) const {
  const auto& r = PagedGrid::row(row);
  if (r.empty()) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(std::get<std::int64_t>(r[1])),
                             static_cast<int>(store::isNull(r[0]) ? 0 : std::get<std::int64_t>(r[0])));
}

}  // namespace y5::journal
