#include "edition/conversion.h"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "edition/paradox.h"
#include "history/history.h"
#include "history/bulk_rows.h"
#include "store/field_value.h"
#include "store/store.h"
#include "store/upgrade.h"
#include "text/cp932.h"

namespace y5::edition {

namespace fs = std::filesystem;
using store::FieldDef;
using store::Folder;
using store::Statement;
using store::TableDef;
using store::Value;

namespace {

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const std::vector<std::string> kFlags{"FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgF", "FlgG", "FlgH"};
const std::vector<std::string> kBudget{"当初予算", "補正額１", "補正額２",   "補正額３",   "補正額４",
                                       "補正額５", "予算",     "前年度予算", "予算増減額", "期首繰越",
                                       "前残高",   "借方",     "貸方",       "残高",       "残高合計",
                                       "差異",     "比"};
const std::vector<std::string> kNextYear{"次年度予算", "予算増減額２", "注記", "注記２"};
const std::vector<std::string> kSubMoney{"予算", "期首繰越", "前残高", "借方", "貸方",
                                         "残高", "残高合計", "差異",   "比"};
const std::vector<std::string> kLine{"SNo",      "Sub_No",   "hizuke", "Lcode", "Rcode", "LHcode", "RHcode",
                                     "Lkingaku", "Rkingaku", "LflgS",  "RflgS", "FlgT",  "FlgU"};

// A conversion that stops before anything is written; the message is shown as it is.
class Refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string shown(const fs::path& p) {
  return p.lexically_normal().string();
}

// The place of legacy field `name` in this edition's table: the same name, but for the division
// name and the one legacy description (split into two fields).
std::string targetName(const std::string& name) {
  if (name == "部門") return "Bumonmei";
  return name;
}

// A legacy table opened for reading, its fields located by name and every value checked against
// the field of this edition it goes to. Values come in the order of the table's field list.
class LegacyRows {
 public:
  LegacyRows(const fs::path& file, const LegacyTable& t, const TableDef& target) : reader_(file), table_(t) {
    for (const std::string& name : t.fields) {
      const int at = reader_.fieldIndex(name);
      if (at < 0) throw Refused(fmt::format("{} に項目「{}」がありません。", shown(file), name));
      positions_.push_back(at);
      if (name == "tekiyou") {
        targets_.push_back(nullptr);
        continue;
      }
      auto f = target.fieldIndex(targetName(name));
      if (!f) throw std::logic_error("legacy field without a place: " + name);
      targets_.push_back(&target.fields[static_cast<std::size_t>(*f)]);
    }
    if (auto a = target.fieldIndex("tekiyou1")) description1_ = &target.fields[static_cast<std::size_t>(*a)];
    if (auto b = target.fieldIndex("tekiyou2")) description2_ = &target.fields[static_cast<std::size_t>(*b)];
  }

  // The next row's values, checked; a legacy description comes as two values (both fields).
  bool next(std::vector<Value>& out) {
    if (!reader_.next(raw_)) return false;
    ++row_;
    out.clear();
    for (std::size_t i = 0; i < positions_.size(); ++i) {
      const Value& v = raw_[static_cast<std::size_t>(positions_[i])];
      if (!targets_[i]) {
        auto [a, b] = SplitDescription(store::valueText(v));
        out.push_back(check(*description1_, store::textValue(a)));
        out.push_back(check(*description2_, store::textValue(b)));
        continue;
      }
      out.push_back(check(*targets_[i], v));
    }
    return true;
  }

  // "file のn行目" for messages about the row last read.
  std::string where() const { return fmt::format("{} の{}行目", shown(reader_.file()), row_); }
  const fs::path& file() const { return reader_.file(); }

 private:
  Value check(const FieldDef& f, const Value& v) {
    try {
      if (f.type == store::FieldType::Money && std::holds_alternative<double>(v)) {
        const Money m = Money::fromDouble(std::get<double>(v));
        if (!m.enterable()) throw store::FieldError(kMsgAmountTooLarge);
        return store::moneyValue(m);
      }
      return store::checkFieldValue(f, v);
    } catch (const store::FieldError& e) {
      throw Refused(fmt::format("{}「{}」: {}", where(), f.name, e.what()));
    } catch (const MoneyOverflow&) {
      throw Refused(fmt::format("{}「{}」: {}", where(), f.name, kMsgAmountTooLarge));
    }
  }

  ParadoxReader reader_;
  const LegacyTable& table_;
  std::vector<int> positions_;
  std::vector<const FieldDef*> targets_;
  const FieldDef* description1_ = nullptr;
  const FieldDef* description2_ = nullptr;
  std::vector<Value> raw_;
  int row_ = 0;
};

// Positions of named fields in a field list.
std::size_t at(const std::vector<std::string>& fields, std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] == name) return i;
  }
  throw std::logic_error("no field " + std::string(name));
}

// Column names of a checked row: the legacy fields with the description as its two fields.
std::vector<std::string> columnsOf(const LegacyTable& t) {
  std::vector<std::string> out;
  for (const std::string& f : t.fields) {
    if (f == "tekiyou") {
      out.push_back("tekiyou1");
      out.push_back("tekiyou2");
    } else {
      out.push_back(targetName(f));
    }
  }
  return out;
}

std::string columnList(const std::vector<std::string>& cols) {
  std::string s;
  for (const std::string& c : cols) {
    if (!s.empty()) s += ',';
    s += store::quoteId(c);
  }
  return s;
}

std::string placeholders(std::size_t n, std::size_t first = 1) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += fmt::format("{}?{}", i ? "," : "", first + i);
  return s;
}

void bindAll(Statement& st, const std::vector<Value>& values, int first = 1) {
  for (std::size_t i = 0; i < values.size(); ++i) st.bind(first + static_cast<int>(i), values[i]);
}

using Rows = std::vector<std::vector<Value>>;

// Every row of a small table, checked.
Rows readAll(const fs::path& file, const LegacyTable& t, const TableDef& target) {
  LegacyRows rows(file, t, target);
  Rows out;
  std::vector<Value> v;
  while (rows.next(v)) out.push_back(v);
  return out;
}

// What the check pass found: the small tables in memory, the names of the division folders.
struct Plan {
  Rows bumon;
  int divisions = 0;  // N: divisions 0 .. N-1 are converted
  Rows chart, fundChart, subChart;
  std::vector<Rows> divisionChart, divisionFundChart, divisionSubChart;  // index b (0 unused)
  std::vector<bool> memoryReadable;                                      // index b
};

}  // namespace

const LegacyTable& LegacyBumon() {
  static const LegacyTable t{"Bumon.DB", LegacyPlace::Program, {"code", "部門"}};
  return t;
}
const LegacyTable& LegacyChart() {
  static const LegacyTable t{"kamoku.DB", LegacyPlace::Shared, concat({{"code", "科目名"}, kFlags})};
  return t;
}
const LegacyTable& LegacyFundChart() {
  static const LegacyTable t{"kamoku2.DB", LegacyPlace::Shared,
                             concat({{"SNo", "科目名"}, kFlags, {"code"}})};
  return t;
}
const LegacyTable& LegacySubChart() {
  static const LegacyTable t{"hojokamoku.DB", LegacyPlace::Shared, {"kamoku_CD", "hojo_CD", "補助科目名"}};
  return t;
}
const LegacyTable& LegacyDivisionChart() {
  static const LegacyTable t{"kamoku.DB", LegacyPlace::Division,
                             concat({{"code", "科目名"}, kFlags, kBudget, kNextYear})};
  return t;
}
const LegacyTable& LegacyDivisionFundChart() {
  static const LegacyTable t{"kamoku2.DB", LegacyPlace::Division,
                             concat({{"SNo", "科目名"}, kFlags, kBudget, {"code"}, kNextYear})};
  return t;
}
const LegacyTable& LegacyDivisionSubChart() {
  static const LegacyTable t{"hojokamoku.DB", LegacyPlace::Division,
                             concat({{"kamoku_CD", "hojo_CD", "補助科目名"}, kSubMoney})};
  return t;
}
const LegacyTable& LegacyVouchers() {
  static const LegacyTable t{"denpyou1.DB", LegacyPlace::Division, concat({kLine, {"tekiyou"}})};
  return t;
}
const LegacyTable& LegacyMemoryHeads() {
  static const LegacyTable t{"DMemH.DB", LegacyPlace::Division, {"ID", "Name"}};
  return t;
}
const LegacyTable& LegacyMemory() {
  static const LegacyTable t{"DMem.DB", LegacyPlace::Division,
                             concat({kLine, {"Lkamoku", "Rkamoku", "LHkamoku", "RHkamoku", "tekiyou"}})};
  return t;
}

fs::path LegacyFile(const LegacyTable& t, const fs::path& dataFolder, const fs::path& programFolder,
                    int division) {
  switch (t.place) {
    case LegacyPlace::Program:
      return programFolder / t.file;
    case LegacyPlace::Shared:
      return dataFolder / "data0" / t.file;
    case LegacyPlace::Division:
      break;
  }
  return dataFolder / ("data" + std::to_string(division)) / t.file;
}

std::pair<std::string, std::string> SplitDescription(std::string_view text) {
  std::string first = text::cutToBytes(text, 40);
  return {first, std::string(text.substr(first.size()))};
}

namespace {

// A folder box's text as a path: one trailing separator dropped, either separator accepted.
fs::path folderOf(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return fs::path(text);
}

class Converter {
 public:
  Converter(session::Session& s, fs::path data, fs::path program)
      : s_(s), st_(s.store()), data_(std::move(data)), program_(std::move(program)) {}

  // Reads and checks every legacy table; nothing is written.
  Plan check() {
    Plan p;
    const fs::path bumonFile = file(LegacyBumon());
    p.bumon = readAll(bumonFile, LegacyBumon(), dataDef("BUMON"));
    // Divisions in code order from the first, up to the first without a name.
    std::map<std::int64_t, std::string> byCode;
    for (const auto& r : p.bumon) {
      if (store::isNull(r[0]))
        throw Refused(fmt::format("{}: 部門コードのない行があります。", shown(bumonFile)));
      byCode[std::get<std::int64_t>(r[0])] = store::valueText(r[1]);
    }
    for (const auto& [code, name] : byCode) {
      if (name.empty()) break;
      ++p.divisions;
    }
    if (p.divisions > session::kDivisionCount) {
      throw Refused(fmt::format("{}: 名前のある部門が{}あります。変換できるのは合計を含めて{}部門までです。",
                                shown(bumonFile), p.divisions, session::kDivisionCount));
    }
    p.chart = readAll(file(LegacyChart()), LegacyChart(), dataDef("kamoku"));
    p.fundChart = readAll(file(LegacyFundChart()), LegacyFundChart(), dataDef("kamoku2"));
    p.subChart = readAll(file(LegacySubChart()), LegacySubChart(), dataDef("hojokamoku"));
    p.divisionChart.resize(static_cast<std::size_t>(std::max(p.divisions, 1)));
    p.divisionFundChart.resize(p.divisionChart.size());
    p.divisionSubChart.resize(p.divisionChart.size());
    p.memoryReadable.assign(p.divisionChart.size(), false);
    for (int b = 1; b < p.divisions; ++b) {
      const auto i = static_cast<std::size_t>(b);
      p.divisionChart[i] = readAll(file(LegacyDivisionChart(), b), LegacyDivisionChart(), dataDef("Mkamoku"));
      p.divisionFundChart[i] =
          readAll(file(LegacyDivisionFundChart(), b), LegacyDivisionFundChart(), dataDef("Mkamoku2"));
      p.divisionSubChart[i] =
          readAll(file(LegacyDivisionSubChart(), b), LegacyDivisionSubChart(), dataDef("Mhojokamoku"));
      LegacyRows lines(file(LegacyVouchers(), b), LegacyVouchers(), dataDef("denpyou1"));
      std::vector<Value> v;
      while (lines.next(v)) checkNumber(lines, v);
      p.memoryReadable[i] = memoryReadable(b);
    }
    return p;
  }

  void write(const Plan& p, std::vector<std::pair<std::string, std::int64_t>>& written) {
    history::Change tx(s_, history::Act::Import);
    written.clear();
    // Divisions.
    clear(Folder::Data, "BUMON");
    written.emplace_back(
        "BUMON", insertAll(Folder::Data, "BUMON", columnsOf(LegacyBumon()), p.bumon, file(LegacyBumon())));

    // Chart and the division masters made from it, then each division's own figures over them.
    clear(Folder::Data, "kamoku");
    written.emplace_back(
        "kamoku", insertAll(Folder::Data, "kamoku", columnsOf(LegacyChart()), p.chart, file(LegacyChart())));
    written.emplace_back("Mkamoku", masters("Mkamoku", "kamoku", columnsOf(LegacyChart()), p.divisions));
    overwrite(p, "Mkamoku", LegacyDivisionChart(), p.divisionChart, {"code"});

    clear(Folder::Data, "kamoku2");
    written.emplace_back("kamoku2", insertAll(Folder::Data, "kamoku2", columnsOf(LegacyFundChart()),
                                              p.fundChart, file(LegacyFundChart())));
    written.emplace_back("Mkamoku2",
                         masters("Mkamoku2", "kamoku2", columnsOf(LegacyFundChart()), p.divisions));
    overwrite(p, "Mkamoku2", LegacyDivisionFundChart(), p.divisionFundChart, {"FlgC", "code"});

    clear(Folder::Data, "hojokamoku");
    written.emplace_back("hojokamoku", insertAll(Folder::Data, "hojokamoku", columnsOf(LegacySubChart()),
                                                 p.subChart, file(LegacySubChart())));
    written.emplace_back("Mhojokamoku",
                         masters("Mhojokamoku", "hojokamoku", columnsOf(LegacySubChart()), p.divisions));
    overwrite(p, "Mhojokamoku", LegacyDivisionSubChart(), p.divisionSubChart, {"kamoku_CD", "hojo_CD"});

    written.emplace_back("denpyou1", vouchers(p));
    auto [heads, lines] = memory(p);
    written.emplace_back("DMemH", heads);
    written.emplace_back("DMem", lines);
    tx.commit();
  }

 private:
  fs::path file(const LegacyTable& t, int b = 0) const { return LegacyFile(t, data_, program_, b); }
  const TableDef& dataDef(const char* name) const { return store::catalogue::dataTable(name); }

  // Legacy numbers stay below 10000 so that the division's band (b × 10000) keeps them apart.
  static void checkNumber(const LegacyRows& rows, const std::vector<Value>& v) {
    const Value& sno = v[0];
    if (store::isNull(sno)) throw Refused(fmt::format("{}: 伝票番号がありません。", rows.where()));
    const std::int64_t n = std::get<std::int64_t>(sno);
    if (n < 0 || n >= 10000) {
      throw Refused(
          fmt::format("{}: 伝票番号 {} は変換できません（0～9999の番号に限ります）。", rows.where(), n));
    }
  }

  // A division's journal memory is taken when both its tables can be read whole; otherwise it is
  // passed over.
  bool memoryReadable(int b) {
    try {
      std::vector<Value> v;
      LegacyRows heads(file(LegacyMemoryHeads(), b), LegacyMemoryHeads(), workDef("DMemH"));
      while (heads.next(v)) {
      }
      LegacyRows lines(file(LegacyMemory(), b), LegacyMemory(), workDef("DMem"));
      while (lines.next(v)) {
      }
      return true;
    } catch (const Refused&) {
      return false;
    } catch (const ParadoxError&) {
      return false;
    }
  }
  const TableDef& workDef(const char* name) const { return store::catalogue::workTable(name); }

  void clear(Folder f, const char* table) {
    st_.db().exec(fmt::format("DELETE FROM {}", st_.table(f, table)));
  }

  Statement inserter(Folder f, const char* table, const std::vector<std::string>& cols) {
    return st_.db().prepare(fmt::format("INSERT INTO {} ({}) VALUES ({})", st_.table(f, table),
                                        columnList(cols), placeholders(cols.size())));
  }

  std::int64_t insertAll(Folder f, const char* table, const std::vector<std::string>& cols, const Rows& rows,
                         const fs::path& from) {
    Statement ins = inserter(f, table, cols);
    std::int64_t n = 0;
    for (const auto& r : rows) {
      ++n;
      bindAll(ins, r);
      try {
        ins.run();
      } catch (const store::ConstraintError& e) {
        throw Refused(fmt::format("{} の{}行目: 同じキーの行がすでにあります。", shown(from), n));
      }
    }
    return n;
  }

  // The division masters of divisions 0 .. N-1, each a copy of the chart's rows.
  std::int64_t masters(const char* master, const char* chart, const std::vector<std::string>& cols,
                       int divisions) {
    clear(Folder::Data, master);
    Statement ins = st_.db().prepare(fmt::format("INSERT INTO {} (\"B_ID\",{}) SELECT ?1,{} FROM {}",
                                                 st_.table(Folder::Data, master), columnList(cols),
                                                 columnList(cols), st_.table(Folder::Data, chart)));
    std::int64_t n = 0;
    for (int b = 0; b < divisions; ++b) {
      ins.bind(1, b);
      ins.run();
      n += st_.db().changes();
    }
    return n;
  }

  // Each division's own rows overwrite the fields after the key of its master rows, found by
  // division and `keys`; fields the legacy row does not hold keep the chart's values, and so does
  // the fund master's line number.
  void overwrite(const Plan& p, const char* master, const LegacyTable& t, const std::vector<Rows>& rows,
                 const std::vector<std::string>& keys) {
    const std::vector<std::string> cols = columnsOf(t);
    std::vector<std::string> set;
    for (const std::string& c : cols) {
      if (c == "SNo" || std::find(keys.begin(), keys.end(), c) != keys.end()) continue;
      set.push_back(c);
    }
    std::string sql = fmt::format("UPDATE {} SET ", st_.table(Folder::Data, master));
    for (std::size_t i = 0; i < set.size(); ++i)
      sql += fmt::format("{}{}=?{}", i ? "," : "", store::quoteId(set[i]), i + 1);
    sql += fmt::format(" WHERE \"B_ID\"=?{}", set.size() + 1);
    for (std::size_t k = 0; k < keys.size(); ++k) {
      sql += fmt::format(" AND {} IS ?{}", store::quoteId(keys[k]), set.size() + 2 + k);
    }
    Statement upd = st_.db().prepare(sql);
    for (int b = 1; b < p.divisions; ++b) {
      for (const auto& r : rows[static_cast<std::size_t>(b)]) {
        int i = 1;
        for (const std::string& c : set) upd.bind(i++, r[at(cols, c)]);
        upd.bind(i++, b);
        for (const std::string& k : keys) upd.bind(i++, r[at(cols, k)]);
        upd.run();
      }
    }
  }

  std::int64_t vouchers(const Plan& p) {
    clear(Folder::Data, "denpyou1");
    // The table is empty: its secondary indexes are built once after the lines rather than line
    // by line (inside the transaction, so a failure leaves them as they were).
    const TableDef& def = dataDef("denpyou1");
    for (const store::IndexDef& index : def.indexes) {
      st_.db().exec(fmt::format("DROP INDEX IF EXISTS {}.{}", store::quoteId(store::schemaOf(Folder::Data)),
                                store::quoteId(store::storedIndexName(def.name, index.name))));
    }
    // Its change-counter triggers would raise the counter once per line, each insert then taking a
    // statement journal of its own; they are made again after the lines. The counter is raised all
    // the same: the divisions and the chart written before in this transaction keep their triggers.
    std::vector<std::string> triggers;
    {
      Statement found = st_.db().prepare(
          fmt::format(R"(SELECT "name" FROM {}.sqlite_master WHERE "type" = 'trigger' AND "tbl_name" = ?1)",
                      store::quoteId(store::schemaOf(Folder::Data))));
      found.bind(1, def.name);
      while (found.step()) triggers.push_back(found.getText(0));
    }
    for (const std::string& t : triggers) {
      st_.db().exec(fmt::format("DROP TRIGGER {}.{}", store::quoteId(store::schemaOf(Folder::Data)),
                                store::quoteId(t)));
    }
    const std::vector<std::string> cols = columnsOf(LegacyVouchers());
    Statement ins = inserter(Folder::Data, "denpyou1", cols);
    const std::size_t sno = at(cols, "SNo"), sub = at(cols, "Sub_No"), flgT = at(cols, "FlgT"),
                      debit = at(cols, "Lkingaku"), credit = at(cols, "Rkingaku");
    std::int64_t n = 0;
    std::vector<Value> v;
    for (int b = 1; b < p.divisions; ++b) {
      LegacyRows lines(file(LegacyVouchers(), b), LegacyVouchers(), dataDef("denpyou1"));
      while (lines.next(v)) {
        checkNumber(lines, v);
        v[sno] = std::get<std::int64_t>(v[sno]) + std::int64_t{b} * 10000;
        v[flgT] = std::int64_t{b};
        for (std::size_t a : {debit, credit}) {
          if (zero(v[a])) v[a] = std::monostate{};
        }
        bindAll(ins, v);
        try {
          ins.run();
        } catch (const store::ConstraintError&) {
          throw Refused(fmt::format("{}: 伝票番号 {}-{} の行が重複しています。", lines.where(),
                                    store::valueText(v[sno]), store::valueText(v[sub])));
        }
        ++n;
      }
    }
    st_.createIndexes(Folder::Data, def);
    // No trigger saw the lines come in: the history takes them all at once.
    history::LogLoadedLines(s_);
    store::EnsureChangeTriggers(st_);
    for (const std::string& t : triggers) {
      Statement back = st_.db().prepare(
          fmt::format(R"(SELECT 1 FROM {}.sqlite_master WHERE "type" = 'trigger' AND "name" = ?1)",
                      store::quoteId(store::schemaOf(Folder::Data))));
      back.bind(1, t);
      if (!back.step()) throw std::logic_error("a trigger of the voucher lines was not made again: " + t);
    }
    return n;
  }

  static bool zero(const Value& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return *i == 0;
    if (auto d = std::get_if<double>(&v)) return *d == 0;
    return false;
  }

  // The journal memory of every readable division: patterns by first appearance of their number,
  // lines by first appearance of (SNo, Sub_No).
  std::pair<std::int64_t, std::int64_t> memory(const Plan& p) {
    clear(Folder::Work, "DMemH");
    clear(Folder::Work, "DMem");
    const std::vector<std::string> headCols = columnsOf(LegacyMemoryHeads());
    const std::vector<std::string> lineCols = columnsOf(LegacyMemory());
    Statement heads = inserter(Folder::Work, "DMemH", headCols);
    Statement lines = inserter(Folder::Work, "DMem", lineCols);
    const std::size_t sno = at(lineCols, "SNo"), sub = at(lineCols, "Sub_No");
    std::set<Value> ids;
    std::set<std::pair<Value, Value>> keys;
    std::int64_t nh = 0, nl = 0;
    std::vector<Value> v;
    for (int b = 1; b < p.divisions; ++b) {
      if (!p.memoryReadable[static_cast<std::size_t>(b)]) continue;
      LegacyRows h(file(LegacyMemoryHeads(), b), LegacyMemoryHeads(), workDef("DMemH"));
      while (h.next(v)) {
        if (!ids.insert(v[0]).second) continue;
        bindAll(heads, v);
        heads.run();
        ++nh;
      }
      // A tax category of 0 is 非課税, in the memory as on the voucher lines: it is kept, not
      // emptied, so that a line recalled from the memory keeps its category.
      LegacyRows l(file(LegacyMemory(), b), LegacyMemory(), workDef("DMem"));
      while (l.next(v)) {
        if (!keys.emplace(v[sno], v[sub]).second) continue;
        bindAll(lines, v);
        lines.run();
        ++nl;
      }
    }
    return {nh, nl};
  }

  session::Session& s_;
  store::Store& st_;
  fs::path data_, program_;
};

}  // namespace

bool EditionConversion::run(const std::string& legacyDataFolder, const std::string& legacyProgramFolder) {
  written_.clear();
  refusedForData_ = false;
  store::Store& st = s_.store();
  if (!st.isEmpty(Folder::Data, "denpyou1")) {
    refusedForData_ = true;
    ask_.warn(kMsgDataPresent);
    return false;
  }
  if (ask_.yesNoCancel(kAskConvert, Tone::Warning) != Answer::Yes) return false;
  Converter c(s_, folderOf(legacyDataFolder), folderOf(legacyProgramFolder));
  try {
    const Plan plan = c.check();
    c.write(plan, written_);
  } catch (const Refused& e) {
    written_.clear();
    ask_.error(e.what());
    return false;
  } catch (const ParadoxError& e) {
    written_.clear();
    ask_.error(e.what());
    return false;
  } catch (const store::StoreError& e) {
    written_.clear();
    ask_.error(e.what());
    return false;
  }
  ask_.info(kMsgConverted);
  return true;
}

}  // namespace y5::edition
