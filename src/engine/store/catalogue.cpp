/*
 * Describes every table layout the program creates, in the program, data and work folders, as
 * TableDef values, and turns them into SQL. FieldDef maps between the catalogue's field types and
 * declared column types in both directions. TableDef looks up fields by case-insensitive name and
 * renders CREATE TABLE, CREATE INDEX and field lists for a given schema. The layouts are assembled
 * from small field builders and shared blocks (flags, budget money, voucher lines, masters). Each
 * folder's list is built once on first use and then searched by name; a lookup that finds nothing
 * throws std::out_of_range.
 */
#include "store/catalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "store/sqlite.h"

namespace y5::store {

// Compares case-insensitively for ASCII letters only; every other byte, including the UTF-8 of
// Japanese names, must match exactly, and different lengths never match, so "FlgA" equals "flga".
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Maps a field type to the type written in CREATE TABLE, with the size in parentheses for the two
// text kinds, e.g. a Varchar of 40 becomes VARCHAR(40).
std::string FieldDef::declType() const {
  switch (type) {
    case FieldType::Character:
      return fmt::format("CHARACTER({})", size);
    case FieldType::Varchar:
      return fmt::format("VARCHAR({})", size);
    case FieldType::SmallInt:
      return "SMALLINT";
    case FieldType::Integer:
      return "INTEGER";
    // AutoInc declares as plain INTEGER; createSql adds the PRIMARY KEY AUTOINCREMENT clause after
    // it.
    case FieldType::AutoInc:
      return "INTEGER";
    case FieldType::Money:
      return "MONEY";
    case FieldType::Float:
      return "FLOAT";
    case FieldType::Date:
      return "DATE";
    case FieldType::Boolean:
      return "BOOLEAN";
  }
  // Reached only by a value outside the enum.
  return "TEXT";
}

// Character, Varchar, Date and Boolean count as non-numeric.
bool FieldDef::isNumber() const {
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Money:
    case FieldType::Float:
      return true;
    default:
      return false;
  }
}

// Reads back a declared column type: the declaration is upper-cased, matched by prefix for the
// text kinds and exactly for the rest, and anything unrecognised, such as TEXT, becomes a Varchar
// of size 0.
FieldDef FieldDef::fromDeclared(std::string name, std::string_view decl) {
  std::string upper;
  for (char c : decl) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  auto sizeOf = [&]() {
    auto open = upper.find('(');
    // The size is the integer after the first '(', e.g. "varchar(40)" gives 40; without a
    // parenthesis it is 0.
    return open == std::string::npos ? 0 : std::atoi(upper.c_str() + open + 1);
  };
  FieldDef f{std::move(name), FieldType::Varchar, 0};
  // CHAR counts as Character only with a parenthesis; a bare CHAR falls through to the Varchar
  // default, and VARCHAR starts with neither prefix.
  if (upper.rfind("CHARACTER", 0) == 0 || upper.rfind("CHAR(", 0) == 0) {
    f.type = FieldType::Character;
    f.size = sizeOf();
  } else if (upper.rfind("VARCHAR", 0) == 0) {
    f.size = sizeOf();
  } else if (upper == "SMALLINT") {
    f.type = FieldType::SmallInt;
  } else if (upper == "INTEGER" || upper == "INT") {
    // INTEGER reads back as Integer, so an AutoInc field comes back as Integer after a round trip
    // through declType.
    f.type = FieldType::Integer;
  } else if (upper == "MONEY") {
    f.type = FieldType::Money;
  } else if (upper == "FLOAT" || upper == "REAL" || upper == "DOUBLE") {
    f.type = FieldType::Float;
  } else if (upper == "DATE") {
    f.type = FieldType::Date;
  } else if (upper == "BOOLEAN") {
    f.type = FieldType::Boolean;
  }
  return f;
}

// Zero-based position of the first field matching by sameName, or nullopt.
std::optional<int> TableDef::fieldIndex(std::string_view field) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (sameName(fields[i].name, field)) return static_cast<int>(i);
  }
  return std::nullopt;
}

// Like fieldIndex, but a missing field throws out_of_range naming the table and the field.
const FieldDef& TableDef::field(std::string_view n) const {
  auto i = fieldIndex(n);
  if (!i) throw std::out_of_range(fmt::format("table {} has no field {}", name, n));
  return fields[static_cast<std::size_t>(*i)];
}

// A full copy with only the name changed; fields, key and indexes are kept.
TableDef TableDef::renamed(std::string newName) const {
  TableDef t = *this;
  t.name = std::move(newName);
  return t;
}

// Prefixing the table name keeps index names that several tables share, such as FlgCBcode,
// distinct within one schema; the result is quoted as one identifier, dot included.
std::string storedIndexName(std::string_view table, std::string_view index) {
  return fmt::format("{}.{}", table, index);
}

// IF NOT EXISTS leaves an existing table untouched, whatever its layout.
std::string TableDef::createSql(std::string_view schema) const {
  std::string sql = fmt::format("CREATE TABLE IF NOT EXISTS {}.{} (", quoteId(schema), quoteId(name));
  bool inlineKey = false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& f = fields[i];
    if (i) sql += ", ";
    sql += quoteId(f.name) + " " + f.declType();
    // An AutoInc field becomes the key inline, and the table-level PRIMARY KEY is then left out,
    // since a table can have only one.
    if (f.type == FieldType::AutoInc) {
      sql += " PRIMARY KEY AUTOINCREMENT";
      inlineKey = true;
    }
  }
  // With no AutoInc field and an empty primaryKey the table gets no key at all, as HeadM, Head and
  // rireki_ctx do.
  if (!primaryKey.empty() && !inlineKey) {
    sql += ", PRIMARY KEY (";
    for (std::size_t i = 0; i < primaryKey.size(); ++i) sql += (i ? ", " : "") + quoteId(primaryKey[i]);
    sql += ")";
  }
  sql += ")";
  return sql;
}

// One CREATE INDEX per IndexDef, each with IF NOT EXISTS and the table-prefixed index name.
std::vector<std::string> TableDef::indexSql(std::string_view schema) const {
  std::vector<std::string> out;
  for (const IndexDef& ix : indexes) {
    std::string cols;
    for (std::size_t i = 0; i < ix.fields.size(); ++i) {
      // ifnull(f, '') makes every blank the same value, apart from any number or text stored.
      cols += (i ? ", " : "") +
              (ix.unique ? fmt::format("ifnull({}, '')", quoteId(ix.fields[i])) : quoteId(ix.fields[i]));
    }
    // Only unique indexes wrap their columns in ifnull, so there NULLs compare equal: DMemH rows
    // (NULL, 3) and (NULL, 3) both index as ('', 3) and collide.
    out.push_back(fmt::format("CREATE {}INDEX IF NOT EXISTS {}.{} ON {} ({})", ix.unique ? "UNIQUE " : "",
                              quoteId(schema), quoteId(storedIndexName(name, ix.name)), quoteId(name), cols));
  }
  return out;
}

// Quoted names of the fields from `from` up to but not including `to`, with `to` clamped to the
// field count; e.g. 1 to 3 of (SNo, Lcode, Lkamoku, …) gives Lcode, Lkamoku, and from at or past
// to gives an empty string.
std::string TableDef::fieldList(std::size_t from, std::size_t to) const {
  std::string out;
  to = std::min(to, fields.size());
  for (std::size_t i = from; i < to; ++i) out += (i > from ? ", " : "") + quoteId(fields[i].name);
  return out;
}

// ---- The layouts ----------------------------------------------------------------------------

namespace catalogue {
namespace {

using F = FieldType;
using Fields = std::vector<FieldDef>;

// Builders for one field each; only the two text kinds take a size.
FieldDef chr(std::string n, int size) { return {std::move(n), F::Character, size}; }
FieldDef vch(std::string n, int size) { return {std::move(n), F::Varchar, size}; }
FieldDef sml(std::string n) { return {std::move(n), F::SmallInt, 0}; }
FieldDef itg(std::string n) { return {std::move(n), F::Integer, 0}; }
FieldDef mny(std::string n) { return {std::move(n), F::Money, 0}; }
FieldDef flt(std::string n) { return {std::move(n), F::Float, 0}; }
FieldDef dat(std::string n) { return {std::move(n), F::Date, 0}; }
FieldDef bln(std::string n) { return {std::move(n), F::Boolean, 0}; }

// Appends `more` after the fields already in `to`, keeping their order, which becomes the table's
// column order.
void add(Fields& to, const Fields& more) { to.insert(to.end(), more.begin(), more.end()); }

// prefix + number for first..last, e.g. numbered("PM", 1, 15, itg) or numbered("A", 0, 25, sml, 2)
template <class Make>
Fields numbered(const std::string& prefix, int first, int last, Make make, int width = 0) {
  Fields out;
  // The width pads with zeros: numbered("A", 0, 25, sml, 2) gives A00 … A25, 26 fields, while
  // width 0 gives PM1 … PM5 unpadded.
  for (int i = first; i <= last; ++i) out.push_back(make(prefix + fmt::format("{:0{}}", i, width)));
  return out;
}

// Full-width digits, as in "部門１２".
std::string wideNumber(int n) {
  // Each decimal digit of n is replaced by its full-width form, so 12 becomes "１２".
  static const char* digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::string s;
  for (char c : std::to_string(n)) s += digits[c - '0'];
  return s;
}

// Money fields named prefix plus full-width number, e.g. 部門１ … 部門２０ for 1 to 20.
Fields wideNumbered(const std::string& prefix, int first, int last) {
  Fields out;
  for (int i = first; i <= last; ++i) out.push_back(mny(prefix + wideNumber(i)));
  return out;
}

// Thirteen SmallInt flags, FlgA to FlgL and then FlgAN; the chart-like layouts below take them as
// one block.
Fields flagGroup() {
  Fields out;
  for (const char* n : {"FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgF", "FlgG", "FlgH", "FlgI", "FlgJ", "FlgK",
                        "FlgL", "FlgAN"}) {
    out.push_back(sml(n));
  }
  return out;
}

// Nineteen fields: 当初予算, five revisions, ten money columns from 予算 to 差異, the ratio 比 as a float,
// then 次年度予算 and 予算増減額２.
Fields budgetBlock() {
  Fields out{mny("当初予算")};
  for (const char* n : {"補正額１", "補正額２", "補正額３", "補正額４", "補正額５"}) out.push_back(mny(n));
  for (const char* n : {"予算", "前年度予算", "予算増減額", "期首繰越", "前残高", "借方", "貸方", "残高", "残高合計", "差異"}) {
    out.push_back(mny(n));
  }
  out.push_back(flt("比"));
  out.push_back(mny("次年度予算"));
  out.push_back(mny("予算増減額２"));
  return out;
}

// 予算, 期首繰越 … 比: the money columns of a sub-account row.
Fields subAccountMoney() {
  Fields out;
  for (const char* n : {"予算", "期首繰越", "前残高", "借方", "貸方", "残高", "残高合計", "差異"}) out.push_back(mny(n));
  out.push_back(flt("比"));
  return out;
}

// Seventeen fields shared by the data, work, pattern (DMem) and editing (wdenpyo) layouts of the
// voucher lines; a change here reaches all of them.
Fields voucherLine() {
  return {itg("SNo"),        itg("Sub_No"),     dat("hizuke"),     chr("Lcode", 5),  chr("Rcode", 5),   chr("LHcode", 3),
          chr("RHcode", 3),  mny("Lkingaku"),   mny("Rkingaku"),   chr("tekiyou1", 40), chr("tekiyou2", 40),
          sml("LflgS"),      sml("RflgS"),      sml("FlgT"),       sml("FlgU"),      sml("FlgV"),       sml("FlgW")};
}

// The data folder's lines end with the date a line was first entered: the history's triggers
// set it; no other copy of the lines (the work copy, the patterns, the exchange) carries it.
Fields dataVoucherLine() {
  // kEntryDate goes last, so the leading fields keep voucherLine's order.
  Fields f = voucherLine();
  f.push_back(dat(kEntryDate));
  return f;
}

// The corporation name's width is the only parameter: 40 in the data folder's Head, 100 in the
// work folder's.
Fields headFields(int corporationNameSize) {
  Fields f{chr("法人名", corporationNameSize), chr("施設名", 40), chr("代表者", 20), chr("郵便番号", 10),
           chr("住所", 40), chr("電話", 15)};
  add(f, numbered("PM", 1, 5, itg));
  add(f, {dat("会計期首"), dat("自期日"), dat("至期日"), chr("PassWord", 10), chr("PathName1", 30),
          chr("PathName2", 30)});
  for (const char* n : {"職印１", "職印２", "職印３", "職印４", "職印５"}) f.push_back(chr(n, 8));
  add(f, {chr("開始科目code", 5), chr("開始科目名", 40), chr("終了科目code", 5), chr("終了科目名", 40),
          chr("開始補助code1", 5), chr("開始補助code2", 3), chr("終了補助code1", 5), chr("終了補助code2", 3),
          chr("K1", 40), chr("K2", 20), chr("K3", 40), chr("K4", 20)});
  // chk0 to chk5, six booleans.
  add(f, numbered("chk", 0, 5, bln));
  return f;
}

// Text fields S1–S10 take stringSize: 100 in the program folder, 50 in programRegistNarrow.
TableDef registTable(int stringSize) {
  Fields f{itg("ID")};
  add(f, numbered("S", 1, 10, [&](std::string n) { return vch(std::move(n), stringSize); }));
  add(f, numbered("P", 1, 20, itg));
  add(f, numbered("F", 1, 10, flt));
  add(f, numbered("D", 1, 10, dat));
  return {"Regist", f, {"ID"}, {}};
}

// Division rows: code, name, folder path, integers F1–F15 and 10-character texts S1–S5.
Fields bumonFields() {
  Fields f{itg("code"), vch("Bumonmei", 40), vch("Path", 200)};
  add(f, numbered("F", 1, 15, itg));
  add(f, numbered("S", 1, 5, [](std::string n) { return vch(std::move(n), 10); }));
  return f;
}

// kamoku-like chart rows. `textType` lets the work copies of the division masters use VARCHAR.
Fields masterAccount(bool varchar) {
  auto text = [&](std::string n, int size) { return varchar ? vch(std::move(n), size) : chr(std::move(n), size); };
  // B_ID comes first so that withoutFirst can strip it for the work chart.
  Fields f{sml("B_ID"), text("code", 5), text("科目名", 40)};
  add(f, flagGroup());
  add(f, budgetBlock());
  add(f, {text("注記", 40), text("注記２", 40), mny("前年実績"), mny("差異２"), flt("実績比")});
  return f;
}

// Like masterAccount, but keyed by SNo, with code moved to the end and 前年実績, 差異２ and 実績比 left out.
Fields masterFund(bool varchar) {
  auto text = [&](std::string n, int size) { return varchar ? vch(std::move(n), size) : chr(std::move(n), size); };
  Fields f{sml("B_ID"), itg("SNo"), text("科目名", 40)};
  add(f, flagGroup());
  add(f, budgetBlock());
  add(f, {text("注記", 40), text("注記２", 40), text("code", 5)});
  return f;
}

// B_ID, account and sub-account codes and name, then the sub-account money block.
Fields masterSub(bool varchar) {
  auto text = [&](std::string n, int size) { return varchar ? vch(std::move(n), size) : chr(std::move(n), size); };
  Fields f{sml("B_ID"), text("kamoku_CD", 5), text("hojo_CD", 3), text("補助科目名", 20)};
  add(f, subAccountMoney());
  return f;
}

// Drops the first field; every caller passes a master layout whose first field is B_ID.
Fields withoutFirst(Fields f) {
  f.erase(f.begin());
  return f;
}

// HeadM has no key and a wider layout than headFields; Regist takes 100-character strings and
// PathRec is keyed by No.
std::vector<TableDef> makeProgramTables() {
  Fields headM{chr("法人名", 100), chr("施設名", 100), chr("代表者", 20), chr("郵便番号", 15), chr("住所", 100),
               chr("電話", 15)};
  add(headM, numbered("PM", 1, 15, itg));
  add(headM, {chr("PassWord", 10), chr("PassWord1", 10), chr("PassWord2", 10), bln("PassCheck")});
  add(headM, numbered("PathName", 1, 3, [](std::string n) { return chr(std::move(n), 100); }));
  // Password hashes and the settings that replace the clear passwords of PM4/PM5 and the fixed
  // master code (see the login).
  add(headM, {vch("UserPassHash", 128), vch("ViewPassHash", 128), vch("MasterHash", 128), chr("DefaultPassword", 10),
              itg("TitleMark")});
  return {
      {"HeadM", headM, {}, {}},
      registTable(100),
      {"PathRec", {itg("No"), chr("会計年度", 50), chr("データパス名", 100)}, {"No"}, {}},
  };
}

// Layouts of a year's data folder; each entry pairs the name, fields, primary key and named
// indexes.
std::vector<TableDef> makeDataTables() {
  Fields kamoku{chr("code", 5), chr("科目名", 40)};
  add(kamoku, flagGroup());
  // kamoku carries two 26-field blocks, A00–A25 and B00–B25, after the common flags.
  add(kamoku, numbered("A", 0, 25, sml, 2));
  add(kamoku, numbered("B", 0, 25, sml, 2));

  // kamoku2 is keyed by SNo, has only the A block and keeps code as its last field.
  Fields kamoku2{itg("SNo"), chr("科目名", 40)};
  add(kamoku2, flagGroup());
  add(kamoku2, numbered("A", 0, 25, sml, 2));
  kamoku2.push_back(chr("code", 5));

  // Regist2 doubles Regist's text fields to S1–S20, each 50 wide.
  Fields regist2{itg("ID")};
  add(regist2, numbered("S", 1, 20, [](std::string n) { return vch(std::move(n), 50); }));
  add(regist2, numbered("P", 1, 20, itg));
  add(regist2, numbered("F", 1, 10, flt));
  add(regist2, numbered("D", 1, 10, dat));

  // Keyed by account and sub-account code, with the sub-account money block followed by interest,
  // repayment and book-value fields.
  Fields kariire{chr("kamoku_CD", 5), chr("hojo_CD", 3), itg("bumon"), chr("補助科目名", 20)};
  add(kariire, subAccountMoney());
  add(kariire, {mny("補助金"), chr("利率", 5), mny("利息"), mny("利息補助"), chr("返済期限", 15), chr("使途", 20),
                chr("種類", 20), chr("地番", 20), mny("帳簿価額")});

  Fields syohizei{itg("zeiID"), chr("zeimei", 20), flt("zeiritu"), itg("kubun")};
  add(syohizei, numbered("P", 1, 5, flt));
  add(syohizei, numbered("S", 1, 3, [](std::string n) { return chr(std::move(n), 20); }));

  // Ours: the deductible share (percent) of purchases made without a qualified invoice, one row per
  // step from its first purchase date; before the first step the whole tax is deductible. Kept as
  // data so that a change of the law is a row.
  Fields koujo{dat("kaisibi"), itg("koujo")};

  // Ours at the end of the year's header: the folder's identity, given at creation, and a counter
  // that triggers raise on every write to the voucher lines, the chart and the divisions, so that
  // the work folder can tell whether its copies still hold what the folder holds.
  Fields head = headFields(40);
  // Both go after headFields, so the shared head layout keeps its order.
  add(head, {chr("FolderID", 32), itg("ChangeCount")});

  // The property inventory keeps the user's notes from one opening to the next.
  Fields zaisan{chr("code", 5), chr("科目名", 40), itg("FlgA"), itg("FlgB"), itg("FlgC"), mny("残高"), chr("注記", 100)};

  // The supplementary registers, typed by the user.
  Fields kariireB{itg("ID"),       itg("kubun1"),     chr("saki", 50),   itg("kubun2"),     mny("kisyu"),
                  mny("touki"),    mny("toukihen"),   mny("zandaka"),    mny("hojo"),       chr("riritu", 5),
                  mny("risoku"),   mny("risokuhojo"), chr("kigen", 20),  chr("sito", 20),   chr("tanpo", 20),
                  chr("tanpobutu", 40), mny("tanpogaku")};
  // kuriire, kihonkin and kokuho are keyed by ID alone.
  Fields kuriire{itg("ID"),         itg("kubun"), itg("kubun1"),     itg("kubun2"),
                 chr("zaigen", 40), mny("kin"),   dat("date"),       chr("sito", 40)};
  Fields kihonkin{itg("ID"), itg("gou"), itg("kubun"), chr("ziyu", 50), dat("date"), mny("kin"), itg("bumon")};
  Fields kokuho{itg("ID"),     itg("kubun"),  chr("ziyu", 50), dat("date"),  mny("kuni"),
                mny("tihou"),  mny("hoka"),   mny("goukei"),   itg("bumon")};
  Fields taisyoku{itg("ID"), itg("kubun1"), itg("kubun2")};
  add(taisyoku, numbered("gaku", 5, 10, mny));

  // The wages of an employment-support facility's users.
  Fields person{itg("ID"),          vch("name", 20),    itg("bumon"),      itg("bumon2"),
                flt("kainiti"),     flt("kinniti"),     flt("jikan")};
  // CKojin extends the person layout with a period, ten float wage figures and two texts.
  Fields cKojin = person;
  add(cKojin, {dat("kikan1"), dat("kikan2")});
  for (const char* n : {"tanka2", "chingin", "teate", "kei1", "tumikin", "koujo", "kei2", "goukei", "yobi1", "yobi2"})
    cKojin.push_back(flt(n));
  add(cKojin, {vch("Syobi1", 50), vch("Syobi2", 50)});
  // CCalc is keyed by period and division, one row each.
  Fields cCalc{dat("kikan1"), dat("kikan2"), itg("bumon")};
  for (const char* n : {"syunyu", "sisyutu", "sagaku", "jikan", "tanka0", "tanka", "cyosei", "tanka2", "kainiti",
                        "yobi1", "yobi2", "yobi3"})
    cCalc.push_back(flt(n));

  // Tables with indexes here are denpyou1, rireki, kamoku, kamoku2, Mkamoku and Mkamoku2; the rest
  // rely on their primary key alone.
  return {
      {"Head", head, {}, {}},
      // FlgTSNo is ours: per-division numbering and the voucher lists read a division's lines by
      // number, which would otherwise scan the whole year on every save.
      {"denpyou1",
       dataVoucherLine(),
       {"SNo", "Sub_No"},
       {{"hizuke", {"hizuke", "SNo", "Sub_No"}}, {"FlgTSNo", {"FlgT", "SNo"}}}},
      // Ours: the voucher lines' history (see history/history.h), written by triggers on
      // denpyou1. RID is the row id and the order of the hash chain; Mae and Ato hold the line
      // before and after as a JSON array of its fields and 入力日.
      {"rireki",
       {itg("RID"), itg("HenkouID"), vch("Nitiji", 19), vch("Sousa", 20), vch("Login", 20), sml("FlgT"), itg("SNo"),
        itg("Sub_No"), vch("Mae", 1000), vch("Ato", 1000), chr("Hash", 64)},
       {"RID"},
       {{"SNo", {"SNo"}}, {"Pair", {"HenkouID", "FlgT", "SNo", "Sub_No"}}, {"Nitiji", {"Nitiji"}}}},
      // The one row the history's triggers read: the open change's id, act and login kind, all
      // NULL while no change is open.
      {"rireki_ctx", {itg("HenkouID"), vch("Sousa", 20), vch("Login", 20)}, {}, {}},
      {"BUMON", bumonFields(), {"code"}, {}},
      {"kamoku", kamoku, {"code"}, {{"FlgCBcode", {"FlgC", "FlgB", "code"}}}},
      {"kamoku2", kamoku2, {"SNo"}, {{"CCode", {"FlgC", "code"}}, {"FlgCBcode", {"FlgC", "FlgB", "SNo"}}}},
      {"hojokamoku", {chr("kamoku_CD", 5), chr("hojo_CD", 3), chr("補助科目名", 20)}, {"kamoku_CD", "hojo_CD"}, {}},
      {"Mkamoku", masterAccount(false), {"B_ID", "code"}, {{"FlgCBcode", {"B_ID", "FlgC", "FlgB", "code"}}}},
      {"Mkamoku2",
       masterFund(false),
       {"B_ID", "SNo"},
       {{"FlgCBcode", {"B_ID", "FlgC", "FlgB", "SNo"}}, {"CCode", {"B_ID", "FlgC", "code"}}}},
      {"Mhojokamoku", masterSub(false), {"B_ID", "kamoku_CD", "hojo_CD"}, {}},
      {"Regist2", regist2, {"ID"}, {}},
      {"kariire", kariire, {"kamoku_CD", "hojo_CD"}, {}},
      {"syohizei", syohizei, {"zeiID"}, {}},
      {"koujo", koujo, {"kaisibi"}, {}},
      {"zaisan", zaisan, {"code"}, {}},
      {"kariireB", kariireB, {"ID"}, {}},
      {"kuriire", kuriire, {"ID"}, {}},
      {"kihonkin", kihonkin, {"ID"}, {}},
      {"kokuho", kokuho, {"ID"}, {}},
      {"taisyoku", taisyoku, {"ID"}, {}},
      {"CWork", person, {"ID", "bumon2"}, {}},
      {"CKojin", cKojin, {"ID", "bumon2", "kikan1", "kikan2", "bumon"}, {}},
      {"CCalc", cCalc, {"kikan1", "kikan2", "bumon"}, {}},
      {"Ckamoku", {itg("SNo"), vch("科目名", 40), flt("借方"), flt("貸方"), flt("収益")}, {"SNo"}, {}},
  };
}

// Layouts of the work folder; the work chart tables are the data masters' layouts with B_ID
// stripped.
std::vector<TableDef> makeWorkTables() {
  Fields kamoku = withoutFirst(masterAccount(false));
  Fields kamoku2 = withoutFirst(masterFund(false));
  Fields hojo = withoutFirst(masterSub(false));

  // Monthly totals: the code or SNo key, name, flags, four summary money columns and M1–M15; the
  // fund variant also keeps code at the end.
  auto monthly = [&](bool fund) {
    Fields f{fund ? itg("SNo") : chr("code", 5), chr("科目名", 40)};
    add(f, flagGroup());
    add(f, {mny("予算"), mny("前残高"), mny("月合計"), mny("予算差異")});
    add(f, numbered("M", 1, 15, mny));
    if (fund) f.push_back(chr("code", 5));
    return f;
  };
  // Division breakdown: after the four summary columns come 60 money columns, 部門１–２０, 予算１–２０ and
  // 残高１–２０.
  auto breakdown = [&](bool fund) {
    Fields f{fund ? itg("SNo") : chr("code", 5), chr("科目名", 40)};
    add(f, flagGroup());
    add(f, {mny("予算"), mny("前残高"), mny("部門合計"), mny("予算差異")});
    add(f, wideNumbered("部門", 1, 20));
    add(f, wideNumbered("予算", 1, 20));
    add(f, wideNumbered("残高", 1, 20));
    if (fund) f.push_back(chr("code", 5));
    return f;
  };
  // meisaibumon keeps only five flags, as integers, and the 20 division columns.
  Fields meisaibumon{chr("code", 5), chr("科目名", 40), itg("FlgA"), itg("FlgB"), itg("FlgC"), itg("FlgG"), itg("FlgH"),
                     mny("部門合計")};
  add(meisaibumon, wideNumbered("部門", 1, 20));
  Fields wkBmn{itg("SNo"), chr("code", 5), chr("科目名", 40)};
  add(wkBmn, flagGroup());
  add(wkBmn, {mny("予算"), mny("前残高"), mny("部門合計"), mny("予算差異")});
  // wkBmn spreads 30 division columns, ten more than the breakdown tables.
  add(wkBmn, wideNumbered("部門", 1, 30));

  // Patterns: GID in front of a full voucher line, then the names resolved for it.
  Fields dmem{itg("GID")};
  add(dmem, voucherLine());
  add(dmem, {chr("Lkamoku", 40), chr("Rkamoku", 40), chr("LHkamoku", 20), chr("RHkamoku", 20), chr("Bumonmei", 20)});

  Fields inputMoto{itg("SNo"),      itg("Sub_No"),     dat("hizuke"),     chr("ACode", 5),     chr("AHCode", 3),
                   chr("BCode", 5), chr("BHcode", 3),  mny("Okingaku"),   mny("Ikingaku"),     chr("tekiyou1", 40),
                   chr("tekiyou2", 40)};
  add(inputMoto, {sml("LflgS"), sml("RflgS"), sml("FlgT"), sml("FlgU"), sml("FlgV"), sml("FlgW")});

  Fields wdenpyo = voucherLine();
  add(wdenpyo, {chr("Lkamokumei", 40), chr("Rkamokumei", 40), chr("LHkamokumei", 20), chr("RHkamokumei", 20),
                bln("chkmdy")});

  // The work Mkamoku uses VARCHAR text and an extra SNo at the end, unlike the data folder's.
  Fields mkamokuX = masterAccount(true);
  mkamokuX.push_back(itg("SNo"));

  // The work Head uses a 100-character corporation name; the work denpyou1 has no entry date and
  // only the hizuke index.
  return {
      {"Head", headFields(100), {}, {}},
      {"denpyou1", voucherLine(), {"SNo", "Sub_No"}, {{"hizuke", {"hizuke", "SNo", "Sub_No"}}}},
      {"kamoku", kamoku, {"code"}, {{"FlgCBcode", {"FlgC", "FlgB", "code"}}}},
      {"kamoku2",
       kamoku2,
       {"SNo"},
       {{"FlgCBcode", {"FlgC", "FlgB", "SNo"}}, {"CCode", {"FlgC", "code"}}, {"FlgH", {"FlgH"}}}},
      {"hojokamoku", hojo, {"kamoku_CD", "hojo_CD"}, {}},
      {"tukibetu", monthly(false), {"code"}, {{"FlgCBcode", {"FlgC", "FlgB", "code"}}}},
      {"tukibetu2", monthly(true), {"SNo"}, {{"FlgCBcode", {"FlgC", "FlgB", "SNo"}}, {"CCode", {"FlgC", "code"}}}},
      {"Bumonbetu", breakdown(false), {"code"}, {{"FlgCBcode", {"FlgC", "FlgB", "code"}}}},
      {"Bumonbetu2", breakdown(true), {"SNo"}, {{"FlgCBSNo", {"FlgC", "FlgB", "SNo"}}, {"CCode", {"FlgC", "code"}}}},
      // Ours: the breakdown tables as the consolidation left them, so that every breakdown run starts
      // from the divisions' openings and budgets, not from the last run's figures.
      {"BumonbetuBase", breakdown(false), {"code"}, {}},
      {"Bumonbetu2Base", breakdown(true), {"SNo"}, {}},
      {"meisaibumon", meisaibumon, {"code"}, {}},
      // The detail schedules, emptied and built again at every opening of their screen.
      {"meisai",
       {chr("code", 5), chr("hcode", 5), chr("科目名", 40), chr("補助科目名", 20), itg("FlgA"), itg("FlgB"), itg("FlgC"),
        itg("FlgG"), itg("FlgH"), mny("本年度決算"), mny("前年度決算"), mny("増減"), mny("比"), mny("補助科目残高")},
       {"code", "hcode"},
       {}},
      {"WKTBL0", {sml("renNo"), chr("code1", 5), sml("F")}, {"renNo"}, {}},
      {"WKTBL1", {chr("code1", 5), sml("renNo"), chr("code2", 5), sml("F")}, {"code1", "renNo"}, {}},
      {"TEKIYOU",
       {chr("code1", 5), chr("code2", 5), sml("RenNo"), chr("摘要名", 60), sml("BMNFlg")},
       {"code1", "code2", "RenNo"},
       {}},
      // The pattern number is the key (GID is never set): one pattern per number.
      {"DMemH", {itg("GID"), itg("ID"), chr("Name", 20)}, {"GID", "ID"}, {{"GIDID", {"GID", "ID"}, true}}},
      {"DMem", dmem, {"GID", "SNo", "Sub_No"}, {{"hizuke", {"hizuke"}}}},
      {"InputMoto", inputMoto, {"SNo", "Sub_No"}, {}},
      {"wdenpyo", wdenpyo, {"SNo", "Sub_No"}, {{"hizuke", {"hizuke", "SNo", "Sub_No"}}}},
      {"wkBmn",
       wkBmn,
       {"SNo"},
       {{"Code", {"Code"}}, {"FlgCBSNo", {"FlgC", "FlgB", "SNo"}}, {"CCode", {"FlgC", "code"}}}},
      {"Mkamoku", mkamokuX, {"B_ID", "code"}, {{"FlgCBcode", {"B_ID", "FlgC", "FlgB", "code"}}}},
      {"Mkamoku2",
       masterFund(true),
       {"B_ID", "SNo"},
       {{"FlgCBcode", {"B_ID", "FlgC", "FlgB", "SNo"}}, {"CCode", {"B_ID", "FlgC", "code"}}}},
      {"Mhojokamoku", masterSub(true), {"B_ID", "kamoku_CD", "hojo_CD"}, {}},
      {"BUMON", bumonFields(), {"code"}, {}},
      // Ours: what a copy in the work folder was built from (see session/work_copy.h); one row per
      // copy, cleared by whatever writes the copy.
      {"WorkCopy",
       {vch("Copy", 20), chr("FolderID", 32), vch("Path", 255), itg("Division"), itg("ChangeCount")},
       {"Copy"},
       {}},
  };
}

// Linear search by case-insensitive name; the first match wins, and a miss throws out_of_range
// naming the folder.
const TableDef& find(const std::vector<TableDef>& tables, std::string_view name, const char* folder) {
  for (const TableDef& t : tables) {
    if (sameName(t.name, name)) return t;
  }
  throw std::out_of_range(fmt::format("no table {} in the {} folder", name, folder));
}

}  // namespace

// Each list is built on its first call and kept for the program's life; a function-local static is
// initialised once, even under concurrent first calls.
const std::vector<TableDef>& programTables() {
  static const std::vector<TableDef> t = makeProgramTables();
  return t;
}
const std::vector<TableDef>& dataTables() {
  static const std::vector<TableDef> t = makeDataTables();
  return t;
}
const std::vector<TableDef>& workTables() {
  static const std::vector<TableDef> t = makeWorkTables();
  return t;
}

// denpyou1's data layout cut to its first kVoucherLineFields fields, built once on first use.
const TableDef& voucherLines() {
  static const TableDef t = [] {
    TableDef d = dataTable("denpyou1");
    d.fields.resize(kVoucherLineFields);
    return d;
  }();
  return t;
}

// Name lookups in each folder; a missing table throws rather than returning an empty layout.
const TableDef& programTable(std::string_view name) { return find(programTables(), name, "program"); }
const TableDef& dataTable(std::string_view name) { return find(dataTables(), name, "data"); }
const TableDef& workTable(std::string_view name) { return find(workTables(), name, "work"); }

// Regist's layout with 50-character text fields.
TableDef programRegistNarrow() { return registTable(50); }

// A narrower BUMON named BUMON$, with CHARACTER text, only F1–F3 and no S fields.
TableDef dataBumonNarrow() {
  Fields f{itg("code"), chr("Bumonmei", 40), chr("Path", 200)};
  add(f, numbered("F", 1, 3, itg));
  return {"BUMON$", f, {"code"}, {}};
}

}  // namespace catalogue
}  // namespace y5::store
