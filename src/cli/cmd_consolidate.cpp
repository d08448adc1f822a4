/*
 * Drives the consolidation's selection dialog headlessly. --select (division or division:kind) and
 * --hidden are parsed into maps, the session is entered at division 0, and each map's mark is
 * written into the grid row of every listed division while the other rows of that column are
 * blanked. The command then presses OK and builds the consolidation. A listed division that no
 * grid row shows is an error. Output is one CSV line per included division with its stored F1 and
 * F3 marks and the count of work voucher lines tagged with its entry number.
 */
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "consolidation/consolidate.h"
#include "consolidation/theigou.h"
#include "text/csv.h"

namespace y5::cli {

namespace {

// "3" or "3:2" (division, kind); the kind is 1 when not given.
int divisionNumber(const std::string& text, const char* option) {
  // One or two digits without a leading zero: "07", "" and "123" fail here before stoi, and "0"
  // fails the range test below.
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos ||
      (text.size() == 2 && text[0] == '0'))
    throw UsageError(std::string("--") + option + " takes division numbers 1 to 20");
  const int n = std::stoi(text);
  if (n < 1 || n > session::kMaxDivision)
    throw UsageError(std::string("--") + option + " takes division numbers 1 to 20");
  return n;
}

// Splits on every comma and keeps empty items: "3,,5" gives "3", "", "5", and an empty text gives
// one empty item, which divisionNumber refuses.
std::vector<std::string> commaList(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  for (char c : text) {
    if (c == ',') {
      out.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  out.push_back(item);
  return out;
}

}  // namespace

// What OK of the consolidation's selection dialog and the two building steps do, with the marks
// given (or the stored ones); the included divisions as CSV with their voucher lines.
int RunConsolidate(const Args& args) {
  // A map stays nullopt when its option is absent, and its grid column is then left as stored.
  std::optional<std::map<int, std::string>> kinds, hidden;
  if (auto select = args.get("select")) {
    kinds.emplace();
    for (const std::string& item : commaList(*select)) {
      // Without a colon, substr(0, npos) is the whole item and the kind defaults to "1"; "3:2"
      // gives division 3, kind "2".
      const auto colon = item.find(':');
      const int division = divisionNumber(item.substr(0, colon), "select");
      std::string kind = colon == std::string::npos ? "1" : item.substr(colon + 1);
      // Exactly one digit 1 to 5; a later item for the same division replaces the earlier kind.
      if (kind.size() != 1 || kind[0] < '1' || kind[0] > '5') throw UsageError("--select takes kinds 1 to 5");
      (*kinds)[division] = kind;
    }
  }
  if (auto given = args.get("hidden")) {
    hidden.emplace();
    for (const std::string& item : commaList(*given)) (*hidden)[divisionNumber(item, "hidden")] = "1";
  }

  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, false, holder);
  // EnterDivision also throws when no fiscal start is set, before the dialog opens.
  EnterDivision(s, 0);

  RecordingAsk ask;
  consolidation::Theigou dialog(s, ask);
  dialog.activate();
  GridSource& grid = dialog.grid();
  // Counts grid hits per listed division, so options naming divisions absent from the grid can be
  // told apart afterwards.
  std::map<int, int> found;  // division -> times marked
  for (int row = 0; row < grid.rowCount(); ++row) {
    const int division = dialog.divisionAt(row);
    auto mark = [&](const std::optional<std::map<int, std::string>>& given, int column) {
      if (!given) return;
      auto it = given->find(division);
      if (it != given->end()) ++found[division];
      // Rows not listed are set to empty text, clearing a stored mark; a value the grid refuses
      // ends the command with the grid's message.
      const std::string refusal = grid.setText(row, column, it == given->end() ? "" : it->second);
      if (!refusal.empty()) throw std::runtime_error(refusal);
    };
    mark(kinds, consolidation::Theigou::kKindColumn);
    mark(hidden, consolidation::Theigou::kHiddenColumn);
  }
  // Runs after every grid row was written but before OK, so an unknown division stops the run
  // before anything is built.
  for (const auto* given : {&kinds, &hidden}) {
    if (!*given) continue;
    for (const auto& [division, mark] : **given) {
      if (!found.count(division))
        throw std::runtime_error("部門" + std::to_string(division) + "がありません。");
    }
  }
  if (auto name = args.get("name")) dialog.name = *name;
  // On refusal the last recorded message goes to stderr and the exit code is 1.
  if (!dialog.ok()) {
    std::fprintf(stderr, "%s\n", ask.last.c_str());
    return 1;
  }
  const consolidation::MergeCounts counts = consolidation::BuildConsolidation(s);
  // Only a warning: the command still prints the list and exits 0.
  if (counts.commonWithoutRatios > 0) {
    std::fprintf(stderr, "按分割合のない共通仕訳 %lld 行は合計に含まれません。\n",
                 static_cast<long long>(counts.commonWithoutRatios));
  }

  text::CsvWriter csv;
  csv.addLine({text::CsvValue::bare("entry"), text::CsvValue::bare("code"), text::CsvValue::bare("Bumonmei"),
               text::CsvValue::bare("F1"), text::CsvValue::bare("F3"), text::CsvValue::bare("lines")});
  auto marks = s.db().prepare(R"(SELECT "F1", "F3" FROM "data"."BUMON" WHERE "code" = ?1)");
  auto lines = s.db().prepare(R"(SELECT count(*) FROM "work"."denpyou1" WHERE "FlgT" = ?1)");
  // Numbers the included divisions from 1 in list order; this number is what the count query
  // matches against FlgT.
  int entry = 0;
  for (const session::IncludedDivision& d : s.consolidation.included) {
    ++entry;
    // Both statements are reset before rebinding so that each can run once per division.
    marks.reset();
    marks.bind(1, d.code);
    marks.step();
    lines.reset();
    lines.bind(1, entry);
    lines.step();
    csv.addLine({text::CsvValue::bare(std::to_string(entry)), text::CsvValue::bare(std::to_string(d.code)),
                 text::CsvValue::quote(d.name), text::CsvValue::bare(marks.getText(0)),
                 text::CsvValue::bare(marks.getText(1)),
                 text::CsvValue::bare(std::to_string(lines.getInt(0)))});
  }
  for (const std::string& l : csv.lines()) std::printf("%s\n", l.c_str());
  return 0;
}

}  // namespace y5::cli
