/*
 * Implements three bulk commands: a code change, a division move, and a voucher load from another
 * data folder. Each runs in the same order. First, session and input checks warn and return
 * Refused. Then a Filter builds one WHERE clause with numbered parameters, shared by the counting
 * query and the writing statement. Next comes a question showing the counts, and last the writes
 * inside a history::Change that is committed at the end. The code change exposes its map to SQLite
 * as an in-memory function. The load plans every new voucher number before it inserts any line.
 */
#include "journal/voucher_moves.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/bulk_rows.h"
#include "history/history.h"
#include "journal/renumber.h"
#include "journal/voucher.h"
#include "journal/voucher_csv.h"
#include "journal/voucher_store.h"
#include "journal/voucher_tools.h"
#include "session/access.h"
#include "shell/data_folders.h"
#include "shell/division_choice.h"
#include "shell/messages.h"
#include "store/folders.h"
#include "store/settings_row.h"
#include "store/sql_function.h"
#include "store/sqlite.h"
#include "store/store.h"

namespace y5::journal {

namespace fs = std::filesystem;
using store::Folder;
using store::Value;

namespace {

namespace text {
// WithCounts fills this with the voucher and line counts. The text is a plain constant, so it is
// formatted through fmt::runtime.
constexpr const char* kCounts = "（対象：伝票{}件、仕訳{}行）";
constexpr const char* kNothing = "対象となる仕訳がありませんので、処理を中断します。";
// Code change
constexpr const char* kAskAccounts = "科目コードの変更を行います。";
constexpr const char* kAskSubCodes = "補助科目コードの変更を行います。";
constexpr const char* kNoSubCode = "は存在しない補助コードですので処理を中断します。";
constexpr const char* kNoAccount = "勘定科目が指定されていません。";
// A row without an old code matches nothing; one without a new code would wipe the accounts.
constexpr const char* kEmptyMapCode = "変更前・変更後のコードが空欄の行がありますので、処理を中断します。";
constexpr const char* kBadPeriod = "期間の日付が正しくありません。";
// Division change
constexpr const char* kAskMove = "伝票の部門を変更します。";
constexpr const char* kIncomplete = "設定項目が不備ですので、中断します。";
constexpr const char* kBadRange = "伝票の範囲は数字で入力してください。";
constexpr const char* kMoveCommand = "部門変更の実行";
constexpr const char* kBandFull = "{}の伝票が{}件になり、伝票番号の範囲（{}件）を超えますので、中断します。";
// Voucher load
constexpr const char* kAskLoad =
    "この処理を実行すると、読込先データから期間指定された伝票を読込ます。実行する前には必ず、"
    "バックアップを取ってください。実行してもよいですか。";
constexpr const char* kLoaded = "件の仕訳の読み込みが完了しました。";
constexpr const char* kLoadedNote = "二度読み込みをすると、重複読込になりますのでご注意ください。";
constexpr const char* kNoFolder = "読込先のデータフォルダを指定してください。";
constexpr const char* kSameFolder =
    "現在のデータフォルダからは読み込めません。別のデータフォルダを指定してください。";
constexpr const char* kSourceUnreadable = "読込先のデータフォルダを開けません。";
}  // namespace text

// Both names are pasted into SQL text, so their quotes and schema prefixes are part of the
// constants: voucher lines are in the data schema and the code map is in the work schema.
constexpr const char* kLines = R"("data"."denpyou1")";
constexpr const char* kMap = R"("work"."Conv$$")";

// A refusal always comes before the question, so its counts stay zero.
MoveOutcome refused() {
  return {MoveOutcome::Kind::Refused, 0, 0};
}

bool MayOpen(const session::Session& s, int division, Ask& ask) {
  const std::string refusal = shell::DivisionRefusal(s, division);
  if (refusal.empty()) return true;
  ask.warn(refusal);
  return false;
}

// A WHERE clause assembled from conditions with numbered parameters.
struct Filter {
  std::vector<std::string> conditions;
  std::vector<Value> params;

  // Appends the value and returns its placeholder, numbered from 1 in call order: the first call
  // gives "?1" and the second "?2". The returned text must go into a condition of this same
  // Filter, so that bind() matches it.
  std::string param(Value v) {
    params.push_back(std::move(v));
    return fmt::format("?{}", params.size());
  }
  void add(std::string condition) {
    if (!condition.empty()) conditions.push_back(std::move(condition));
  }
  // Each condition is wrapped in parentheses so an OR inside one cannot leak out. Conditions a and
  // "b OR c" give "(a) AND (b OR c)". With no condition the clause is "1", which keeps every line.
  std::string sql() const {
    std::string w;
    for (const auto& c : conditions) w += (w.empty() ? "(" : " AND (") + c + ")";
    return w.empty() ? "1" : w;
  }
  // Binds values at the positions param() gave them. A statement may use further positions after
  // these, as the division move does for its target.
  void bind(store::Statement& st) const {
    for (std::size_t i = 0; i < params.size(); ++i) st.bind(static_cast<int>(i) + 1, params[i]);
  }
};

struct Counts {
  std::int64_t vouchers = 0, lines = 0;
};

// Uses the same WHERE text and parameters as the later write, so the question shows what the write
// will touch. A voucher is counted as a distinct SNo.
Counts CountLines(store::Database& db, const Filter& f) {
  auto st =
      db.prepare(fmt::format(R"(SELECT COUNT(DISTINCT "SNo"), COUNT(*) FROM {} WHERE {})", kLines, f.sql()));
  f.bind(st);
  st.step();
  return {st.getInt(0), st.getInt(1)};
}

// Surrounding spaces are dropped, and from_chars must then consume everything left. " 12 " gives
// 12 and "-3" gives -3, while "1 2" and "   " give nullopt.
std::optional<std::int64_t> ParseWhole(std::string t) {
  const auto first = t.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  t = t.substr(first, t.find_last_not_of(' ') - first + 1);
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

// Only spaces count as blank, and an empty string is blank as well.
bool Blank(const std::string& t) {
  return t.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

// For example, question Q with 3 vouchers and 10 lines gives Q, then CR LF, then the count line
// holding 3 and 10.
std::string WithCounts(std::string_view question, std::int64_t vouchers, std::int64_t lines) {
  return std::string(question) + "\r\n" + fmt::format(fmt::runtime(text::kCounts), vouchers, lines);
}

// ---- code change ------------------------------------------------------------------------------

namespace {

// The code change's map held in memory, read by the SQL function the one UPDATE calls for each
// side: the side's new code when its code is an old code of the map, else the code it has. A code
// the store holds as text is looked up; any other value (none) is never in the map, whose codes
// are texts.
class MapInMemory {
 public:
  static constexpr const char* kFunction = "y5_recode";

  // For a repeated old code, emplace keeps the first pair read; pairs are read in OldCode order.
  explicit MapInMemory(const std::vector<std::pair<std::string, std::string>>& map) {
    for (const auto& [oldCode, newCode] : map) codes_.emplace(oldCode, newCode);
  }

  // Makes the function find this map while it lives: the function stays registered on the
  // connection (removing it is refused while any statement runs).
  class Use {
   public:
    // Saves the map that is current on this thread, so that nested Uses unwind in order, and then
    // points the function at this map.
    Use(store::Database& db, const MapInMemory& map) : previous_(current) {
      store::DefineFunction(db, kFunction, 1, &call);
      current = &map;
    }
    ~Use() { current = previous_; }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    const MapInMemory* previous_;
  };

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> codes_;
  // Kept per thread, so only statements run on the thread holding a Use see the map. The callback
  // reads this pointer on every call, not at registration.
  static thread_local const MapInMemory* current;

  // The code change's UPDATE calls this twice per line, once for Lcode and once for Rcode. Outside
  // a Use it fails the statement rather than passing codes through.
  static void call(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const MapInMemory* self = current;
    if (!self) {
      sqlite3_result_error(ctx, "y5_recode is called by the code change only", -1);
      return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
      // The byte count is taken after sqlite3_value_text, so it matches the returned text. The
      // transparent Hash and equal_to<> let the string_view look up the map without building a
      // std::string.
      const std::string_view code(text, static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
      if (auto it = self->codes_.find(code); it != self->codes_.end()) {
        // SQLITE_TRANSIENT makes SQLite copy the new code, so the result does not depend on the
        // map outliving the statement.
        sqlite3_result_text(ctx, it->second.data(), static_cast<int>(it->second.size()), SQLITE_TRANSIENT);
        return;
      }
    }
    // NULL, non-text values and codes that are not in the map are returned unchanged.
    sqlite3_result_value(ctx, argv[0]);
  }
};
thread_local const MapInMemory* MapInMemory::current = nullptr;

}  // namespace

const store::TableDef& CodeMapTable() {
  using store::FieldType;
  static const store::TableDef def{
      "Conv$$",
      {{"OldCode", FieldType::Character, 5}, {"NewCode", FieldType::Character, 5}},
      {"OldCode"},
      {}};
  return def;
}

void ResetCodeMap(session::Session& s) {
  auto& st = s.store();
  try {
    st.drop(Folder::Work, CodeMapTable().name);
  } catch (const store::StoreError&) {
    // A map another view still holds stays; the create below then keeps its rows.
  }
  st.create(Folder::Work, CodeMapTable());
  st.createIndexes(Folder::Work, CodeMapTable());
}

MoveOutcome ChangeCodes(session::Session& s, Ask& ask, const CodeChange& c) {
  if (!session::RequireFullSession(s, ask)) return refused();
  auto& db = s.db();
  // A work folder without the map gets an empty one. An empty map matches no line, so the command
  // then ends as Nothing.
  if (!s.store().tableExists(Folder::Work, CodeMapTable().name)) ResetCodeMap(s);

  std::vector<std::pair<std::string, std::string>> map;
  {
    auto st = db.prepare(fmt::format(R"(SELECT "OldCode", "NewCode" FROM {} ORDER BY "OldCode")", kMap));
    while (st.step()) map.emplace_back(st.getText(0), st.getText(1));
  }
  if (std::any_of(map.begin(), map.end(), [](const auto& r) { return Blank(r.first) || Blank(r.second); })) {
    ask.warn(text::kEmptyMapCode);
    return refused();
  }
  if (c.division && !MayOpen(s, *c.division, ask)) return refused();
  // A period needs both ends. With neither end set, all dates are in scope.
  if (c.from.has_value() != c.to.has_value()) {
    ask.warn(text::kBadPeriod);
    return refused();
  }
  if (c.subCodes) {
    if (Blank(c.account)) {
      ask.warn(text::kNoAccount);
      return refused();
    }
    // Every code on either side of the map must exist as a sub-account of the chosen account.
    // Codes are checked in map order, and the first missing one is named in the warning.
    auto exists =
        db.prepare(R"(SELECT 1 FROM "data"."hojokamoku" WHERE "kamoku_CD" = ?1 AND "hojo_CD" = ?2)");
    for (const auto& [oldCode, newCode] : map) {
      for (const std::string& code : {oldCode, newCode}) {
        // reset() lets the single prepared statement run again with new bindings.
        exists.reset();
        exists.bind(1, c.account).bind(2, code);
        if (!exists.step()) {
          ask.warn(code + text::kNoSubCode);
          return refused();
        }
      }
    }
  }

  Filter f;
  // The division's number is bound as a 64-bit value, and the period ends as ISO date text. All
  // conditions are combined with AND.
  if (c.division) f.add(R"("FlgT" = )" + f.param(std::int64_t{*c.division}));
  if (c.from) {
    f.add(R"("hizuke" >= )" + f.param(c.from->iso()));
    f.add(R"("hizuke" <= )" + f.param(c.to->iso()));
  }
  // If PermittedLinesCondition returns an empty string, add() drops it and the login adds no
  // limit.
  f.add(PermittedLinesCondition(s));
  const std::string inMap = fmt::format(R"(IN (SELECT "OldCode" FROM {}))", kMap);
  std::string set;
  if (!c.subCodes) {
    // Only lines with at least one side in the map are counted and updated. The SET still rewrites
    // both sides, and an unmapped side comes back unchanged from the function.
    f.add(fmt::format(R"("Lcode" {0} OR "Rcode" {0})", inMap));
    // Every side reads its old code, so a map A→B, B→A swaps and A→B, B→C moves each code once.
    // The map is looked up in memory: most of the year's lines may be rewritten, and a look-up
    // in the map's table per side of each costs as much again as rewriting the line.
    set = fmt::format(R"("Lcode" = {0}("Lcode"), "Rcode" = {0}("Rcode"))", MapInMemory::kFunction);
  } else {
    // One placeholder serves all four uses of the account, because SQLite binds every occurrence
    // of ?N to the same value.
    const std::string a = f.param(c.account);
    f.add(fmt::format(R"(("Lcode" = {0} AND "LHcode" {1}) OR ("Rcode" = {0} AND "RHcode" {1}))", a, inMap));
    // A side changes only when its account is the chosen one and its sub-code is an old code. Its
    // new code then comes from the map table by subquery, not from memory.
    set = fmt::format(R"("LHcode" = CASE WHEN "Lcode" = {0} AND "LHcode" {1}
                                          THEN (SELECT "NewCode" FROM {2} WHERE "OldCode" = "LHcode") ELSE "LHcode" END,
                         "RHcode" = CASE WHEN "Rcode" = {0} AND "RHcode" {1}
                                          THEN (SELECT "NewCode" FROM {2} WHERE "OldCode" = "RHcode") ELSE "RHcode" END)",
                      a, inMap, kMap);
  }

  // With zero lines in scope, the command ends as Nothing without asking.
  const Counts n = CountLines(db, f);
  if (n.lines == 0) {
    ask.info(text::kNothing);
    return {MoveOutcome::Kind::Nothing, 0, 0};
  }
  const char* question = c.subCodes ? text::kAskSubCodes : text::kAskAccounts;
  // Only Yes continues. No and Cancel both end as Declined, with the counts the question showed.
  if (ask.yesNoCancel(WithCounts(question, n.vouchers, n.lines), Tone::Warning) != Answer::Yes)
    return {MoveOutcome::Kind::Declined, n.vouchers, n.lines};

  // The map and its Use are declared before the UPDATE, so the function resolves to this map when
  // the UPDATE runs. Leaving the scope destroys the Use before the map, which restores the
  // previous pointer first.
  const MapInMemory inMemory(map);
  MapInMemory::Use use(db, inMemory);
  history::Change tx(s, history::Act::Recode);
  auto up = db.prepare(fmt::format("UPDATE {} SET {} WHERE {}", kLines, set, f.sql()));
  f.bind(up);
  up.run();
  tx.commit();
  return {MoveOutcome::Kind::Done, n.vouchers, n.lines};
}

// ---- division change --------------------------------------------------------------------------

MoveOutcome MoveDivision(session::Session& s, Ask& ask, const DivisionMove& m) {
  if (!session::RequireFullSession(s, ask)) return refused();
  auto& db = s.db();
  // In numbering mode 1 the number range alone selects the vouchers, so no source division is
  // required. In other modes the source division narrows the range.
  const bool perDivision = s.numberingMode == 1;
  // All required fields must be filled before either number is parsed.
  if (Blank(m.firstNumber) || Blank(m.lastNumber) || !m.target || (!perDivision && !m.source)) {
    ask.warn(text::kIncomplete);
    return refused();
  }
  const auto first = ParseWhole(m.firstNumber), last = ParseWhole(m.lastNumber);
  if (!first || !last) {
    ask.warn(text::kBadRange);
    return refused();
  }
  if (!MayOpen(s, *m.target, ask)) return refused();
  if (!perDivision && !MayOpen(s, *m.source, ask)) return refused();

  Filter f;
  // The range is inclusive: 10 to 12 takes vouchers 10, 11 and 12. A first number above the last
  // selects nothing, and the command ends as Nothing.
  f.add(fmt::format(R"("SNo" >= {} AND "SNo" <= {})", f.param(*first), f.param(*last)));
  if (!perDivision) f.add(R"("FlgT" = )" + f.param(std::int64_t{*m.source}));
  f.add(PermittedLinesCondition(s));
  const Counts n = CountLines(db, f);
  if (n.lines == 0) {
    ask.info(text::kNothing);
    return {MoveOutcome::Kind::Nothing, 0, 0};
  }
  auto move = [&] {
    auto up = db.prepare(
        fmt::format(R"(UPDATE {} SET "FlgT" = ?{} WHERE {})", kLines, f.params.size() + 1, f.sql()));
    f.bind(up);
    up.bind(static_cast<int>(f.params.size()) + 1, *m.target);
    up.run();
  };
  if (RenumberMayRefuse(m.renumberMode)) {
    // The renumbering that follows must not refuse what this change leaves: tried on the moved
    // lines and rolled back, so that the one rule of the renumbering decides. (A renumbering that
    // refuses nothing needs no trial: the move would be written twice.)
    store::Transaction probe(db, store::Transaction::Start::Immediate);
    move();
    // A refusal returns while the probe is still open, so the trial move is undone with it.
    // Otherwise the probe's scope ends before the question is asked.
    if (auto r = CheckRenumber(s, m.renumberMode)) {
      ask.warn(MsgRenumberRefused(*r, text::kMoveCommand));
      return refused();
    }
  }
  // This question has no Cancel, and a No ends as Declined with the counts taken before any move.
  if (!ask.yesNo(WithCounts(text::kAskMove, n.vouchers, n.lines), Tone::Information))
    return {MoveOutcome::Kind::Declined, n.vouchers, n.lines};

  history::Change tx(s, history::Act::DivisionMove);
  // The real move runs the same statement as the trial, this time inside the history change.
  move();
  tx.commit();
  return {MoveOutcome::Kind::Done, n.vouchers, n.lines};
}

// ---- voucher load -----------------------------------------------------------------------------

namespace {

// S1 holds the source folder, and D1 and D2 hold the period as ISO text.
constexpr int kLoadSettingsRow = 220;

// One run of the load: the source lines of one division (numbering mode 1) or of all of them.
struct LoadGroup {
  std::optional<int> division;
  std::int64_t lines = 0;
  std::vector<int> numbers;  // one per source voucher, in the order the vouchers are read
};

}  // namespace

VoucherLoad LoadVoucherLoadSettings(session::Session& s, const Date& today) {
  // The defaults are no folder and today for both ends. The stored values replace them only when
  // the row exists and D1 is not empty.
  VoucherLoad l{{}, today, today};
  auto row = store::SettingsRow::Load(s.db(), kLoadSettingsRow);
  if (row.exists() && !row.text("D1", "").empty()) {
    l.folder = row.text("S1", "");
    l.from = Date::parse(row.text("D1", ""));
    l.to = Date::parse(row.text("D2", ""));
  }
  return l;
}

void StoreVoucherLoadSettings(session::Session& s, const VoucherLoad& l) {
  auto row = store::SettingsRow::Load(s.db(), kLoadSettingsRow);
  row.setText("S1", l.folder);
  // An absent date is stored as empty text. An empty D1 makes the next LoadVoucherLoadSettings
  // ignore the whole row, including the folder.
  row.setText("D1", l.from ? l.from->iso() : "");
  row.setText("D2", l.to ? l.to->iso() : "");
  row.store(s.db());
}

std::string LoadedMessage(std::int64_t lines) {
  // For example, 25 lines give 25 followed directly by the done text, then a new line with the
  // warning about loading twice.
  return fmt::format("{}{}\r\n{}", lines, text::kLoaded, text::kLoadedNote);
}

MoveOutcome LoadVouchers(session::Session& s, Ask& ask, const VoucherLoad& l) {
  if (!session::RequireFullSession(s, ask)) return refused();
  if (Blank(l.folder)) {
    ask.warn(text::kNoFolder);
    return refused();
  }
  if (!l.from || !l.to) {
    ask.warn(text::kBadPeriod);
    return refused();
  }
  // A relative folder is resolved against the program folder before any check runs.
  const fs::path folder = store::ResolveFolder(l.folder, s.programFolder());
  std::error_code ec;
  // With the error_code overload, a missing or unreadable path makes the test false instead of
  // throwing.
  if (!fs::is_regular_file(folder / store::kDataFile, ec)) {
    ask.warn(shell::msg::kNotADataFolder);
    return refused();
  }
  // The same folder is caught in two ways: both data files are one file, or both folders resolve
  // to the same path.
  if (fs::equivalent(folder / store::kDataFile, s.dataFolder / store::kDataFile, ec) ||
      fs::weakly_canonical(folder, ec) == fs::weakly_canonical(s.dataFolder, ec)) {
    ask.warn(text::kSameFolder);
    return refused();
  }

  std::optional<store::Database> source;
  const store::TableDef& line = store::catalogue::voucherLines();
  try {
    // A file that cannot be opened throws StoreError, which is caught below together with the
    // other source checks.
    source.emplace(folder / store::kDataFile, store::Database::Access::ReadOnly);
    auto head = source->prepare(R"(SELECT "PassWord" FROM "Head" LIMIT 1)");
    std::string code = head.step() ? head.getText(0) : "";
    // The code is uppercased so that the edition codes compare without regard to case.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char ch) { return std::toupper(ch); });
    // As the folder screens take folders over: unmarked ones and those of the previous edition
    // count as this edition's (the source is only read, so it is not marked here).
    if (!code.empty() && code != shell::kEditionCode && code != shell::kRelatedEditionR1) {
      ask.warn(shell::msg::kOtherEdition);
      return refused();
    }
    // Preparing with LIMIT 0 reads no row, but it fails when the source's denpyou1 lacks a field
    // of this layout. Such a source is refused before anything is counted.
    source->prepare(fmt::format(R"(SELECT {} FROM "denpyou1" LIMIT 0)", line.fieldList()));
  } catch (const store::StoreError& e) {
    ask.warn(fmt::format("{}\r\n{}", text::kSourceUnreadable, e.what()));
    return refused();
  }

  auto& db = s.db();
  const bool perDivision = s.numberingMode == 1;
  std::vector<LoadGroup> groups;
  if (perDivision) {
    // Groups are made for division numbers 0 up to one less than BUMON's row count. When access
    // codes are enforced, divisions the login may not open are left out.
    const auto divisions = std::get<std::int64_t>(db.scalar(R"(SELECT COUNT(*) FROM "data"."BUMON")"));
    for (int d = 0; d < divisions; ++d) {
      if (s.accessCodesEnforced == 1 && !shell::DivisionRefusal(s, d).empty()) continue;
      groups.push_back({d, 0, {}});
    }
  } else {
    // Without per-division numbering, a single group takes every source line of the period that
    // PermittedLinesCondition allows.
    groups.push_back({std::nullopt, 0, {}});
  }

  // The source lines of a group, in the order they are numbered.
  auto sourceFilter = [&](const LoadGroup& g) {
    Filter f;
    f.add(fmt::format(R"("hizuke" >= {} AND "hizuke" <= {})", f.param(l.from->iso()), f.param(l.to->iso())));
    // A division group selects its lines by FlgT alone.
    if (g.division)
      f.add(R"("FlgT" = )" + f.param(std::int64_t{*g.division}));
    else
      f.add(PermittedLinesCondition(s));
    return f;
  };

  // Plan every number before writing: a division that would leave its band refuses the whole load.
  VoucherStore vouchers(s);
  std::set<int> reserved;
  Counts total;
  for (LoadGroup& g : groups) {
    const Filter f = sourceFilter(g);
    // A voucher starts where the number differs from the line read before it.
    auto runs = source->prepare(fmt::format(
        R"(SELECT COUNT(*), COALESCE(SUM("starts"), 0) FROM
             (SELECT "SNo" IS NOT LAG("SNo") OVER (ORDER BY "hizuke", "SNo", "Sub_No") AS "starts"
              FROM "denpyou1" WHERE {}))",
        f.sql()));
    f.bind(runs);
    runs.step();
    g.lines = runs.getInt(0);
    const auto count = static_cast<std::size_t>(runs.getInt(1));
    // A group with no vouchers gets no numbers, and the write loop skips it as well.
    if (count == 0) continue;
    int p = 0;
    if (g.division) {
      auto high = db.prepare(fmt::format(R"(SELECT MAX("SNo") FROM {} WHERE "FlgT" = ?1)", kLines));
      high.bind(1, *g.division);
      // Numbering continues after the division's highest number. An empty division starts from its
      // base: kCommonBase for division 0, otherwise the division times kDivisionBlock.
      p = high.step() && !high.isNull(0) ? static_cast<int>(high.getInt(0))
          : *g.division == 0             ? kCommonBase
                                         : *g.division * kDivisionBlock;
    } else {
      auto high = db.prepare(fmt::format(R"(SELECT MAX("SNo") FROM {})", kLines));
      p = high.step() && !high.isNull(0) ? static_cast<int>(high.getInt(0)) : 0;
    }
    // reserved holds the numbers already planned for earlier groups, none of which is written yet
    // when this group is planned.
    g.numbers = vouchers.freeNumbersAfter(p, count, reserved);
    // Only the last planned number is tested against the band. The warning shows the division's
    // voucher count after the load against kVouchersPerDivision, and the whole load stops with
    // nothing written.
    if (g.division && g.numbers.back() > DivisionBand(*g.division).last) {
      ask.warn(fmt::format(fmt::runtime(text::kBandFull), DivisionName(s, *g.division),
                           vouchers.count(*g.division) + static_cast<int>(count), kVouchersPerDivision));
      return refused();
    }
    reserved.insert(g.numbers.begin(), g.numbers.end());
    total.vouchers += static_cast<std::int64_t>(count);
    total.lines += g.lines;
  }
  if (total.lines == 0) {
    ask.info(text::kNothing);
    return {MoveOutcome::Kind::Nothing, 0, 0};
  }
  // Only Yes continues, and the write starts only after every group has been planned.
  if (ask.yesNoCancel(WithCounts(text::kAskLoad, total.vouchers, total.lines), Tone::Warning) != Answer::Yes)
    return {MoveOutcome::Kind::Declined, total.vouchers, total.lines};

  const std::size_t fields = line.fields.size();
  // This is the position of SNo in the layout. The read selects the same field list, so source
  // column i is field i.
  const std::size_t numberField = *line.fieldIndex("SNo");
  std::string params;
  // Builds one placeholder per field in field-list order; three fields give "?1, ?2, ?3".
  for (std::size_t i = 1; i <= fields; ++i) params += fmt::format("{}?{}", i == 1 ? "" : ", ", i);
  history::Change tx(s, history::Act::Load);
  // Every line takes a number no line holds: the history's rows are written for them all at once.
  history::AppendedLines appended(s);
  auto insert = db.prepare(fmt::format("INSERT INTO {} ({}) VALUES ({})", kLines, line.fieldList(), params));
  for (const LoadGroup& g : groups) {
    if (g.numbers.empty()) continue;
    const Filter f = sourceFilter(g);
    auto read = source->prepare(
        fmt::format(R"(SELECT {} FROM "denpyou1" WHERE {} ORDER BY "hizuke", "SNo", "Sub_No")",
                    line.fieldList(), f.sql()));
    f.bind(read);
    std::size_t voucher = 0;
    std::optional<std::int64_t> previous;
    while (read.step()) {
      const std::int64_t number = read.getInt(static_cast<int>(numberField));
      // Vouchers are counted with the same start rule and filter as the planning query, so each
      // voucher index has a planned number.
      if (previous && *previous != number) ++voucher;
      previous = number;
      // The single insert statement is reset before each line's bindings.
      insert.reset();
      for (std::size_t i = 0; i < fields; ++i) {
        const int col = static_cast<int>(i);
        if (i == numberField)
          insert.bind(col + 1, g.numbers.at(voucher));
        else
          insert.bind(col + 1, read.value(col));
      }
      insert.run();
    }
  }
  appended.finish();
  tx.commit();
  // The message and the outcome use the planned totals.
  ask.info(LoadedMessage(total.lines));
  return {MoveOutcome::Kind::Done, total.vouchers, total.lines};
}

}  // namespace y5::journal
