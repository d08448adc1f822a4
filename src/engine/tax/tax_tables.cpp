#include "tax/tax_tables.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "session/tax_rates.h"
#include "store/store.h"
#include "tax/purchase_share.h"
#include "tax/tax_arithmetic.h"
#include "text/strings.h"

namespace y5::tax {

using store::FieldDef;
using store::FieldType;

namespace {

FieldDef money(std::string name) {
  return {std::move(name), FieldType::Money, 0};
}
FieldDef integer(std::string name) {
  return {std::move(name), FieldType::Integer, 0};
}
FieldDef text(std::string name, int size) {
  return {std::move(name), FieldType::Character, size};
}

// "軽減8%" is the longest group name a later rate may bring: six CP932 bytes.
constexpr int kGroupSize = 6;

}  // namespace

const store::TableDef& TallyTable() {
  static const store::TableDef def = [] {
    store::TableDef t{kTallyTable,
                      {text("code", 5), text("zeiritu", kGroupSize), integer("koujo"), integer("flgC"),
                       text("kamoku", 40), integer("flgF"), money("kin")},
                      {"code", "zeiritu", "koujo"},
                      {}};
    for (int i = 0; i <= 13; ++i) t.fields.push_back(money(fmt::format("kin{}", i)));
    t.fields.push_back(integer("kubun"));
    return t;
  }();
  return def;
}

const store::TableDef& Detail1Table() {
  // denpyoNo holds "209999-01" (division 20's numbers), kamoku a 40-byte name and tekiyo two
  // 40-byte descriptions with the blank between them.
  static const store::TableDef def = [] {
    store::TableDef t{
        kDetail1Table,
        {integer("SNo"), text("denpyoNo", 10), text("code", 5), text("zeiritu", kGroupSize), integer("koujo"),
         text("kamoku", 40), integer("flgC"), integer("flgB"), text("tekiyo", 81), money("kin")},
        {"SNo"},
        {}};
    for (int i = 0; i <= 12; ++i) t.fields.push_back(money(fmt::format("kin{}", i)));
    t.fields.push_back({"hizuke", FieldType::Date, 0});
    t.fields.push_back(integer("kubun"));
    t.fields.push_back({"zeikubun", FieldType::Float, 0});
    return t;
  }();
  return def;
}

const store::TableDef& Detail2Table() {
  static const store::TableDef def{
      kDetail2Table,
      {integer("SNo"), text("code", 5), text("zeiritu", kGroupSize), integer("koujo"), text("kamoku", 40),
       text("tekiyo", 81), money("kin1"), money("kin2"), money("kin3"), money("kin4"), money("kin5"),
       FieldDef{"hizuke", FieldType::Date, 0}, integer("kubun")},
      {"SNo"},
      {}};
  return def;
}

std::string VoucherLineNumber(std::int64_t sno, std::int64_t subNo) {
  return fmt::format("{:05d}-{:02d}", sno, subNo);
}

namespace {

struct Account {
  std::string name;  // 科目名 without blanks
  Flag flgB, flgC, flgF;
  bool creditNatured() const { return flagIs(flgC, "1"); }
};

std::unordered_map<std::string, Account> loadChart(store::Database& db) {
  std::unordered_map<std::string, Account> chart;
  auto st = db.prepare(R"(SELECT "code", "科目名", "FlgB", "FlgC", "FlgF" FROM "work"."kamoku")");
  while (st.step()) {
    chart[st.getText(0)] = {text::StripSpaces(st.getText(1)), st.getFlag(2), st.getFlag(3), st.getFlag(4)};
  }
  return chart;
}

struct TallyRow {
  Flag flgC, flgF, kubun;
  std::string name;
  Money kin;
  std::array<Money, 14> kinK{};
};

// The column of a category among kin0..kin12 of the tally and journal detail 1 (the later
// categories in the column of the one they count as); other categories count only in kin.
std::optional<int> categoryColumn(std::int64_t category) {
  if (category == 7 || category == 8 || (category >= 15 && category <= 18)) {
    return static_cast<int>(session::CountingCategory(category));
  }
  if (category >= 0 && category <= 9) return static_cast<int>(category);
  if (category == kOldTaxable || category == kOldIndividual) return static_cast<int>(category);
  return std::nullopt;
}

// The text is bound in place, without the copy a Value would make; an empty text stays NULL,
// as the statement's reset() left it.
void bindText(store::Statement& st, int index, const std::string& text) {
  if (!text.empty()) st.bind(index, std::string_view(text));
}

struct Side {
  std::string code;
  Money amount;
  Flag category;
  bool credit = false;
};

class Builder {
 public:
  Builder(session::Session& s, store::Database& db)
      : s_(s),
        db_(db),
        chart_(loadChart(db)),
        shares_(PurchaseShares::Load(db)),
        detail1_(db.prepare(insertSql(Detail1Table()))),
        detail2_(db.prepare(insertSql(Detail2Table()))) {}

  void line(const store::Statement& l) {
    const Date date = *l.getDate(2);
    // Written into up to four detail rows: formatted once.
    const std::string day = date.iso();
    const Side sides[2] = {{l.getText(3), l.getMoney(5).orZero(), l.getFlag(9), false},
                           {l.getText(4), l.getMoney(6).orZero(), l.getFlag(10), true}};
    std::string description = l.getText(7);
    if (std::string second = l.getText(8); !second.empty()) description += " " + second;
    const std::string number = VoucherLineNumber(l.getInt(0), l.getInt(1));
    // A side with the old 5 % category taxes the whole line at 1.05.
    const bool old = flagIs(sides[0].category, "11") || flagIs(sides[1].category, "11");
    for (const Side& side : sides) {
      // Each side counts in its own group: a reduced category from its start, else the date's rate.
      const session::ExactRates rates =
          session::ExactRatesForSide(s_, date, side.category.value_or(kOutsideCategory), false);
      const session::ExactRates lineRates = old ? *session::ExactRatesOfGroup("5%") : rates;
      auto found = chart_.find(side.code);
      // A side whose account the chart does not hold has no natural direction; it is left out.
      if (side.code.empty() || found == chart_.end()) continue;
      const Account& account = found->second;
      const Money natural = NaturalAmount(side.amount, account.creditNatured(), side.credit);
      // A purchase without a qualified invoice deducts the share of its date; sales count in full.
      const int share = side.category && IsUnqualifiedCategory(*side.category) && !account.creditNatured()
                            ? shares_.on(date)
                            : kFullShare;
      if (flagIs(account.flgB, "2")) tally(side, account, natural, rates, share);
      if (side.category) {
        detailOne(side, account, natural, rates, share, number, description, day);
        detailTwo(side, account, natural, lineRates, share, description, day);
      }
    }
  }

  void writeTally() {
    auto st = db_.prepare(insertSql(TallyTable()));
    for (const auto& [key, r] : tally_) {
      st.reset();
      int i = 1;
      st.bind(i++, std::get<0>(key));
      st.bind(i++, std::get<1>(key));
      st.bind(i++, std::get<2>(key));
      st.bind(i++, store::flagValue(r.flgC));
      st.bind(i++, r.name);
      st.bind(i++, store::flagValue(r.flgF));
      st.bind(i++, r.kin);
      for (const Money& m : r.kinK) st.bind(i++, m);
      st.bind(i++, store::flagValue(r.kubun));
      st.run();
    }
  }

 private:
  static std::string insertSql(const store::TableDef& def) {
    std::string marks;
    for (std::size_t i = 1; i <= def.fields.size(); ++i) marks += fmt::format("{}?{}", i > 1 ? ", " : "", i);
    return fmt::format(R"(INSERT INTO "work".{} ({}) VALUES ({}))", store::quoteId(def.name), def.fieldList(),
                       marks);
  }

  void tally(const Side& side, const Account& account, Money natural, const session::ExactRates& rates,
             int share) {
    TallyRow& r = tally_[{side.code, std::string(rates.group), share}];
    r.flgC = account.flgC;
    r.name = account.name;
    r.flgF = account.flgF;
    if (!side.credit) r.kubun = side.category;
    const std::int64_t category = side.category.value_or(kOutsideCategory);
    r.kin += natural;
    if (auto column = categoryColumn(category)) r.kinK[static_cast<std::size_t>(*column)] += natural;
  }

  void detailOne(const Side& side, const Account& account, Money natural, const session::ExactRates& rates,
                 int share, const std::string& number, const std::string& description,
                 const std::string& day) {
    // reset() clears every binding: a column left unbound is written as NULL.
    detail1_.reset();
    int i = 1;
    detail1_.bind(i++, ++detail1Count_);
    detail1_.bind(i++, number);
    detail1_.bind(i++, side.code);
    detail1_.bind(i++, rates.group);
    detail1_.bind(i++, share);
    detail1_.bind(i++, account.name);
    detail1_.bind(i++, store::flagValue(account.flgC));
    ++i;  // flgB: never filled
    bindText(detail1_, i++, description);
    detail1_.bind(i++, natural);
    if (auto column = categoryColumn(*side.category)) detail1_.bind(i + *column, natural);
    i += 13;
    detail1_.bind(i++, day);
    detail1_.bind(i++, *side.category);
    if (side.credit) {
      detail1_.bind(i, static_cast<double>(rates.gross.num) / static_cast<double>(rates.gross.den));
    }
    detail1_.run();
  }

  void detailTwo(const Side& side, const Account& account, Money natural, const session::ExactRates& rates,
                 int share, const std::string& description, const std::string& day) {
    const std::int64_t category = categoryColumn(*side.category).value_or(-1);
    // 11 and 2 (and the later categories counting as 1 or 2) are taxable like 1; every other
    // category carries no tax here.
    if (category != 1 && category != 2 && category != kOldTaxable) return;
    const Money tax = ContainedTax(side.amount, rates.gross);
    const Money signedTax = NaturalAmount(tax, account.creditNatured(), side.credit);
    detail2_.reset();
    int i = 1;
    detail2_.bind(i++, ++detail2Count_);
    detail2_.bind(i++, side.code);
    detail2_.bind(i++, rates.group);
    detail2_.bind(i++, share);
    detail2_.bind(i++, account.name);
    bindText(detail2_, i++, description);
    detail2_.bindNull(i++);  // kin1: never filled
    detail2_.bind(i++, category == 1 ? natural : Money());
    detail2_.bind(i++, account.creditNatured() ? Money() : signedTax);
    detail2_.bind(i++, account.creditNatured() ? signedTax : Money());
    detail2_.bind(i++, category == kOldTaxable ? natural : Money());
    detail2_.bind(i++, day);
    detail2_.bindNull(i);  // kubun: never filled
    detail2_.run();
  }

  using TableDef = store::TableDef;
  session::Session& s_;
  store::Database& db_;
  std::unordered_map<std::string, Account> chart_;
  PurchaseShares shares_;
  std::map<std::tuple<std::string, std::string, int>, TallyRow> tally_;
  store::Statement detail1_, detail2_;
  std::int64_t detail1Count_ = 0, detail2Count_ = 0;
};

}  // namespace

void BuildPrincipleTables(session::Session& s, const Date& from, const Date& to) {
  store::Store& st = s.store();
  auto& db = s.db();
  store::Transaction tx(db);
  for (const store::TableDef* def : {&TallyTable(), &Detail1Table(), &Detail2Table()}) {
    st.drop(store::Folder::Work, def->name);
    st.create(store::Folder::Work, *def);
  }
  {
    Builder builder(s, db);
    // The lines are read in key order: a date range over most of the year costs less as one pass
    // over the key than as index lookups followed by a sort of every line found.
    auto lines = db.prepare(
        R"(SELECT "SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku", "Rkingaku", "tekiyou1", "tekiyou2",
                  "LflgS", "RflgS"
           FROM "work"."denpyou1" WHERE "FlgT" > 0 AND +"hizuke" BETWEEN ?1 AND ?2 ORDER BY "SNo", "Sub_No")");
    lines.bind(1, from).bind(2, to);
    while (lines.step()) builder.line(lines);
    builder.writeTally();
  }
  tx.commit();
}

}  // namespace y5::tax
