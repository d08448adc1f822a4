#include "budget/budget_csv.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "budget/budget.h"
#include "session/access.h"
#include "store/csv_exchange.h"
#include "store/field_value.h"
#include "store/sqlite.h"
#include "text/comma_text.h"
#include "text/csv.h"

namespace y5::budget {

using store::CsvImportError;
using store::Value;

const std::vector<std::string> kBudgetCsvFields = {
    "B_ID",       "SNo",        "code",       "科目名",       "FlgA",     "FlgC",     "FlgE",
    "当初予算",   "補正額１",   "補正額２",   "補正額３",     "補正額４", "補正額５", "予算",
    "前年度予算", "予算増減額", "次年度予算", "予算増減額２", "注記",     "注記２"};

namespace {

// What users type on the screen: amounts on posting rows, notes on every row.
const std::vector<std::string> kTypedAmounts = {"当初予算", "補正額１",   "補正額２",  "補正額３",
                                                "補正額４", "前年度予算", "次年度予算"};
const std::vector<std::string> kNotes = {"注記", "注記２"};

std::string fieldList() {
  std::string out;
  for (const std::string& f : kBudgetCsvFields) out += (out.empty() ? "" : ", ") + store::quoteId(f);
  return out;
}

std::size_t position(const std::string& field) {
  return static_cast<std::size_t>(std::find(kBudgetCsvFields.begin(), kBudgetCsvFields.end(), field) -
                                  kBudgetCsvFields.begin());
}

CsvImportError fault(std::size_t lineNo, const std::string& field, const std::string& reason) {
  return CsvImportError(fmt::format("{}行目の「{}」: {}", lineNo, field, reason));
}

bool sameAmount(const Value& a, const Value& b) {
  auto units = [](const Value& v) -> std::int64_t {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::yen(*i).units();
    if (const auto* d = std::get_if<double>(&v)) return Money::fromDouble(*d).units();
    return 0;
  };
  return units(a) == units(b);
}

}  // namespace

void ExportBudgetCsv(session::Session& s, std::optional<int> division, const std::filesystem::path& path) {
  const std::string select = fmt::format(R"(SELECT {} FROM "data"."Mkamoku2" WHERE "FlgB" = 2)", fieldList());
  if (division) {
    store::ExportQueryCsv(s.store(), select + R"( AND "B_ID" = ?1 ORDER BY "SNo")",
                          {Value{std::int64_t{*division}}}, path);
  } else {
    store::ExportQueryCsv(s.store(), select + R"( ORDER BY "B_ID", "SNo")", {}, path);
  }
}

std::vector<int> ImportBudgetCsv(session::Session& s, const std::filesystem::path& path) {
  if (s.restricted) throw CsvImportError(session::kMsgRestrictedSession);
  std::vector<std::string> lines;
  try {
    lines = text::ReadCp932Lines(path);
  } catch (const std::exception& e) {
    throw CsvImportError(e.what());
  }
  if (lines.empty()) throw CsvImportError("1行目: 見出しがありません。");
  const store::TableDef def = s.store().describe(store::Folder::Data, "Mkamoku2");
  auto split = [](std::size_t lineNo, const std::string& line) {
    try {
      return text::SplitCommaText(line);
    } catch (const std::invalid_argument&) {
      throw CsvImportError(fmt::format("{}行目: 引用符（\"）が閉じていません。", lineNo));
    }
  };
  if (split(1, lines[0]) != kBudgetCsvFields) throw CsvImportError("1行目: 見出しが予算の項目と違います。");

  struct Change {
    std::int64_t rowid;
    std::vector<std::pair<std::string, Value>> values;
  };
  std::vector<Change> changes;
  std::set<int> divisions;
  auto find = s.db().prepare(fmt::format(
      R"(SELECT rowid, "code", "FlgA", {} FROM "data"."Mkamoku2" WHERE "B_ID" = ?1 AND "SNo" = ?2 AND "FlgB" = 2)",
      [] {
        std::string out;
        for (const std::string& f : kTypedAmounts) out += (out.empty() ? "" : ", ") + store::quoteId(f);
        return out;
      }()));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t lineNo = i + 1;
    const std::vector<std::string> items = split(lineNo, lines[i]);
    if (items.size() != kBudgetCsvFields.size()) {
      throw CsvImportError(fmt::format("{}行目: 項目が{}個あります。予算の項目は{}個です。", lineNo,
                                       items.size(), kBudgetCsvFields.size()));
    }
    auto whole = [&](const std::string& field) {
      try {
        return std::get<std::int64_t>(store::parseFieldText(def.field(field), items[position(field)]));
      } catch (const std::exception&) {
        throw fault(lineNo, field, "整数ではありません。");
      }
    };
    const std::int64_t division = whole("B_ID");
    if (division < 1 || division > session::kMaxDivision) {
      throw fault(lineNo, "B_ID", "合計または存在しない会計には取り込めません。");
    }
    if (s.rowKind[static_cast<std::size_t>(division)] >= 2)
      throw fault(lineNo, "B_ID", "小計の会計には取り込めません。");
    const std::int64_t sno = whole("SNo");
    find.reset();
    find.bind(1, division).bind(2, sno);
    if (!find.step()) throw fault(lineNo, "SNo", "この会計にこの行はありません。");
    if (find.getText(1) != items[position("code")]) throw fault(lineNo, "code", "科目コードが違います。");
    const Flag level = find.getFlag(2);
    const bool posting = flagIs(level, "0") || flagIs(level, "10");

    Change change{find.getInt(0), {}};
    for (std::size_t a = 0; a < kTypedAmounts.size(); ++a) {
      const std::string& field = kTypedAmounts[a];
      std::string text = items[position(field)];
      text.erase(std::remove(text.begin(), text.end(), ','), text.end());
      Value v;
      try {
        v = store::parseFieldText(def.field(field), text);
      } catch (const std::exception& e) {
        throw fault(lineNo, field, e.what());
      }
      const Value stored = find.value(3 + static_cast<int>(a));
      if (!posting) {
        // Subtotal rows come back with the figures the roll-up gave them.
        if (!sameAmount(v, stored)) throw fault(lineNo, field, "この行の金額は入力できません。");
        continue;
      }
      change.values.emplace_back(field, std::move(v));
    }
    for (const std::string& field : kNotes) {
      try {
        change.values.emplace_back(field, store::parseFieldText(def.field(field), items[position(field)]));
      } catch (const std::exception& e) {
        throw fault(lineNo, field, e.what());
      }
    }
    changes.push_back(std::move(change));
    divisions.insert(static_cast<int>(division));
  }

  store::Transaction tx(s.db());
  // Posting rows and the others write two sets of fields: one statement each, prepared once.
  std::map<std::string, store::Statement> writes;
  for (const Change& c : changes) {
    std::string sets;
    for (std::size_t i = 0; i < c.values.size(); ++i)
      sets += fmt::format("{}{} = ?{}", i ? ", " : "", store::quoteId(c.values[i].first), i + 1);
    auto it = writes.find(sets);
    if (it == writes.end()) {
      it = writes
               .emplace(sets,
                        s.db().prepare(fmt::format(R"(UPDATE "data"."Mkamoku2" SET {} WHERE rowid = ?{})",
                                                   sets, c.values.size() + 1)))
               .first;
    }
    store::Statement& write = it->second;
    write.reset();
    for (std::size_t i = 0; i < c.values.size(); ++i) write.bind(static_cast<int>(i) + 1, c.values[i].second);
    write.bind(static_cast<int>(c.values.size()) + 1, c.rowid);
    write.run();
  }
  const RevisionSwitches on = LoadRevisionSwitches(s);
  for (int d : divisions) RollUpBudget(s, d, on);
  tx.commit();
  return {divisions.begin(), divisions.end()};
}

}  // namespace y5::budget
