#include "datafolder/division_exchange.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "datafolder/backup.h"
#include "datafolder/folder_copy.h"
#include "history/bulk_rows.h"
#include "history/history.h"
#include "session/access.h"
#include "shell/data_folders.h"
#include "shell/division_choice.h"
#include "shell/messages.h"
#include "store/folders.h"
#include "store/page_cache.h"
#include "store/table_copy.h"

namespace y5::datafolder {

namespace fs = std::filesystem;
using store::Folder;

namespace {

// The data file's page cache while an import runs (KiB): the division's lines, their indexes and
// the history rows they add stay in memory until the commit.
constexpr std::int64_t kImportCacheKiB = 128 * 1024;

// The masters of a division, with the number of key fields their rows are matched on.
constexpr std::pair<const char*, int> kDivisionMasters[] = {
    {"Mkamoku", 2}, {"Mkamoku2", 2}, {"Mhojokamoku", 3}};
// What an export copies whole before the divisions: the chart, the registry and the header.
constexpr std::pair<const char*, int> kSharedTables[] = {
    {"hojokamoku", 2}, {"kamoku", 1}, {"kamoku2", 1}, {"BUMON", 1}, {"Head", 0}};

// The fields of a voucher line, named: a folder's line table may have fields of its own after them.
constexpr const char* kLineFields[] = {"SNo",      "Sub_No",   "hizuke",   "Lcode", "Rcode",    "LHcode",
                                       "RHcode",   "Lkingaku", "Rkingaku", "tekiyou1", "tekiyou2", "LflgS",
                                       "RflgS",    "FlgT",     "FlgU",     "FlgV",  "FlgW"};

std::string withSeparator(std::string_view text) {
  std::string s(text);
  if (!s.empty() && s.back() != '/' && s.back() != '\\') s += shell::FolderSeparator();
  return s;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  return SameOrInside(a, b) && SameOrInside(b, a);
}

// The other data folder attached for the length of one exchange. A data file the exchange created
// in an empty folder goes again when nothing was committed to it.
class OtherFolder {
 public:
  OtherFolder(store::Store& st, const fs::path& folder) : store_(st), file_(folder / store::kDataFile) {
    created_ = !fs::exists(file_);
    store_.attach(Folder::Other, folder);
  }
  ~OtherFolder() {
    try {
      store_.detach(Folder::Other);
    } catch (const store::StoreError&) {
      // Detaching only fails inside an open transaction, which has rolled back by now.
    }
    std::error_code ec;
    if (created_ && !committed) fs::remove(file_, ec);
  }
  OtherFolder(const OtherFolder&) = delete;
  OtherFolder& operator=(const OtherFolder&) = delete;
  bool committed = false;

 private:
  store::Store& store_;
  fs::path file_;
  bool created_ = false;
};

std::string placeholders(std::size_t n, int first) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += fmt::format("{}?{}", i ? ", " : "", first + static_cast<int>(i));
  return s;
}

// Checks made before anything is attached or written: a full session, divisions 1..20 the login
// may open, a folder typed. Returns the folder.
fs::path checkedFolder(session::Session& s, std::string_view folderText, const std::vector<int>& divisions) {
  if (s.restricted) throw ExchangeRefused(session::kMsgRestrictedSession);
  for (int d : divisions) {
    if (d < 1 || d > session::kMaxDivision) throw ExchangeRefused(fmt::format("部門 {} はありません。", d));
    if (std::string refusal = MarkRefusal(s, d); !refusal.empty()) throw ExchangeRefused(refusal);
  }
  if (folderText.find_first_not_of(' ') == std::string_view::npos) throw ExchangeRefused(kMsgBadExchangePath);
  const fs::path folder = store::ResolveFolder(withSeparator(folderText), s.programFolder());
  if (sameFolder(folder, s.dataFolder)) throw ExchangeRefused(kMsgExchangeSameFolder);
  return folder;
}

// A line copied from `from` whose number and line number a line of a division not being replaced
// holds at `to` would overwrite that line: refused, naming the voucher number.
void checkNumbers(session::Session& s, Folder from, Folder to, const std::vector<int>& divisions) {
  if (divisions.empty() || !s.store().tableExists(to, "denpyou1")) return;
  const std::string in = placeholders(divisions.size(), 1);
  auto st = s.db().prepare(fmt::format(
      R"(SELECT a."SNo" FROM {} a JOIN {} b ON b."SNo" = a."SNo" AND b."Sub_No" = a."Sub_No"
         WHERE a."FlgT" IN ({}) AND (b."FlgT" IS NULL OR b."FlgT" NOT IN ({})) ORDER BY a."SNo" LIMIT 1)",
      s.store().table(from, "denpyou1"), s.store().table(to, "denpyou1"), in, in));
  for (std::size_t i = 0; i < divisions.size(); ++i) st.bind(static_cast<int>(i) + 1, divisions[i]);
  if (st.step()) {
    throw ExchangeRefused(fmt::format(
        "伝票番号 {} は、コピー先で他の部門の伝票が使っていますので、実行できません。", st.getInt(0)));
  }
}

std::int64_t countRows(session::Session& s, const store::TableRef& t) {
  auto st = s.db().prepare(t.selectSql(s.store(), "count(*)"));
  t.bindParams(st);
  return st.step() ? st.getInt(0) : 0;
}

// The lines at `to` of the divisions about to be copied go first, all of them: once the number
// check has passed, no line copied then finds its number and line number held at `to`.
void clearLines(session::Session& s, Folder from, Folder to, const std::vector<int>& divisions) {
  if (divisions.empty() || !s.store().tableExists(from, "denpyou1") || !s.store().tableExists(to, "denpyou1"))
    return;
  auto st = s.db().prepare(fmt::format(R"(DELETE FROM {} WHERE "FlgT" IN ({}))", s.store().table(to, "denpyou1"),
                                       placeholders(divisions.size(), 1)));
  for (std::size_t i = 0; i < divisions.size(); ++i) st.bind(static_cast<int>(i) + 1, divisions[i]);
  st.run();
}

// One division's masters and voucher lines from `from` into `to`: masters matched on their keys
// (rows only `to` has stay), the division's lines appended to `linesTo` (in place of those
// clearLines removed, or staged for a history::LineReplacement).
void copyDivision(session::Session& s, Folder from, Folder to, int d, std::vector<ExchangedTable>& out,
                  const std::string& linesTo = "denpyou1") {
  for (const auto& [table, mode] : kDivisionMasters) {
    if (!s.store().tableExists(from, table)) continue;
    const store::TableRef ref{from, table, R"("B_ID" = ?1)", {d}, {}};
    out.push_back({d, table, countRows(s, ref)});
    store::CopyTableInto(s.store(), ref, to, table, mode);
  }
  if (!s.store().tableExists(from, "denpyou1")) return;
  const store::TableRef lines{from, "denpyou1", R"("FlgT" = ?1)", {d}, {}};
  out.push_back({d, "denpyou1", countRows(s, lines)});
  store::AppendRows(s.store(), lines, to, linesTo, {std::begin(kLineFields), std::end(kLineFields)});
}

std::vector<int> sortedUnique(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

}  // namespace

std::string MarkRefusal(const session::Session& s, int d) {
  // Only the access code matters here: a subtotal row has a name to send like any other row.
  std::string refusal = shell::DivisionRefusal(s, d);
  return refusal == shell::msg::kNoPermission ? refusal : std::string();
}

std::vector<ExchangedTable> ExportDivisions(session::Session& s, std::string_view folderText,
                                            const std::vector<int>& marked) {
  const std::vector<int> divisions = sortedUnique(marked);
  const fs::path target = checkedFolder(s, folderText, divisions);
  std::error_code ec;
  if (!fs::is_directory(target, ec)) throw ExchangeRefused(kMsgNoExportFolder);
  // A folder without a data file is an empty one, filled by the export; any other must be a data
  // folder of this edition (its mark is only read).
  if (fs::exists(target / store::kDataFile, ec)) {
    if (std::string refusal = DataFolderRefusal(target); !refusal.empty()) throw ExchangeRefused(refusal);
  }

  std::vector<ExchangedTable> out;
  OtherFolder other(s.store(), target);
  store::Transaction tx(s.db());
  checkNumbers(s, Folder::Data, Folder::Other, divisions);

  // The header is the exporting folder's, but the target stays a folder of its own: its identity
  // is kept and its change counter moves on, so no work copy built from it is taken as current.
  std::optional<std::string> folderId;
  std::int64_t changes = 0;
  const bool identity =
      s.store().tableExists(Folder::Other, "Head") && s.store().field(Folder::Other, "Head", "FolderID");
  if (identity) {
    auto st =
        s.db().prepare(R"(SELECT "FolderID", "ChangeCount" FROM "other"."Head" ORDER BY rowid LIMIT 1)");
    if (st.step()) {
      if (!st.isNull(0)) folderId = st.getText(0);
      changes = st.getInt(1);
    }
  }
  for (const auto& [table, mode] : kSharedTables) {
    if (!s.store().tableExists(Folder::Data, table)) continue;
    const store::TableRef ref{Folder::Data, table, {}, {}, {}};
    out.push_back({0, table, countRows(s, ref)});
    store::CopyTableInto(s.store(), ref, Folder::Other, table, mode);
  }
  if (s.store().field(Folder::Other, "Head", "FolderID")) {
    auto st = s.db().prepare(R"(UPDATE "other"."Head" SET "FolderID" = ?1, "ChangeCount" = ?2)");
    if (folderId)
      st.bind(1, *folderId);
    else
      st.bindNull(1);
    st.bind(2, changes + 1).run();
  }

  // The target's triggers log the lines written there as a change of its own, under its own next
  // change id and this login, rather than as another program's ("外部"); the context is emptied
  // again before the commit, so no one ever sees it set. Its rows are sealed when it is next opened.
  const bool logged =
      s.store().tableExists(Folder::Other, "rireki_ctx") && s.store().tableExists(Folder::Other, "rireki");
  if (logged) {
    s.db()
        .prepare(R"(UPDATE "other"."rireki_ctx" SET "Sousa" = ?1, "Login" = ?2, "HenkouID" =
                      max(coalesce((SELECT max("HenkouID") FROM "other"."rireki"), 0), coalesce("HenkouID", 0)) + 1)")
        .bind(1, history::text(history::Act::Import))
        .bind(2, history::LoginKind(s))
        .run();
  }
  clearLines(s, Folder::Data, Folder::Other, divisions);
  for (int d : divisions) copyDivision(s, Folder::Data, Folder::Other, d, out);
  if (logged) s.db().exec(R"(UPDATE "other"."rireki_ctx" SET "HenkouID" = NULL, "Sousa" = NULL, "Login" = NULL)");

  // The target's registry names only the divisions sent (and division 0). The mark field is the
  // exchange's own; the access codes of the divisions sent are the exporting folder's.
  if (s.store().tableExists(Folder::Other, "BUMON")) {
    const bool marks = s.store().field(Folder::Other, "BUMON", "F4").has_value();
    auto clear = s.db().prepare(fmt::format(
        R"(UPDATE "other"."BUMON" SET "Bumonmei" = NULL, "Path" = NULL, "F1" = NULL, "F2" = NULL{}
           WHERE "code" BETWEEN 1 AND ?1{})",
        marks ? R"(, "F4" = NULL)" : "",
        divisions.empty() ? ""
                          : fmt::format(R"( AND "code" NOT IN ({}))", placeholders(divisions.size(), 2))));
    clear.bind(1, session::kMaxDivision);
    for (std::size_t i = 0; i < divisions.size(); ++i) clear.bind(static_cast<int>(i) + 2, divisions[i]);
    clear.run();
  }
  tx.commit();
  other.committed = true;
  return out;
}

std::vector<ExchangedTable> ImportDivisions(session::Session& s, std::string_view folderText,
                                            const std::vector<int>& marked) {
  const std::vector<int> divisions = sortedUnique(marked);
  const fs::path source = checkedFolder(s, folderText, divisions);
  std::error_code ec;
  if (!fs::is_directory(source, ec)) throw ExchangeRefused(shell::msg::kNotADataFolder);
  if (std::string refusal = DataFolderRefusal(source); !refusal.empty()) throw ExchangeRefused(refusal);

  std::vector<ExchangedTable> out;
  OtherFolder other(s.store(), source);
  const store::LargerPageCache cache(s.db(), "data", -kImportCacheKiB);
  history::Change tx(s, history::Act::Import);
  checkNumbers(s, Folder::Other, Folder::Data, divisions);
  if (!divisions.empty() && s.store().tableExists(Folder::Other, "denpyou1") &&
      s.store().tableExists(Folder::Data, "denpyou1")) {
    // The new lines are staged and put in place with the line table's triggers dropped: a line
    // that comes back unchanged is not written again, and the history gets the rows the triggers
    // would have written, all at once.
    history::LineReplacement replaced(s, divisions);
    for (int d : divisions) copyDivision(s, Folder::Other, Folder::Data, d, out, replaced.staged());
    replaced.finish();
  } else {
    clearLines(s, Folder::Other, Folder::Data, divisions);
    for (int d : divisions) copyDivision(s, Folder::Other, Folder::Data, d, out);
  }
  tx.commit();
  other.committed = true;
  return out;
}

// ---- TBumonInOut ------------------------------------------------------------------------------

DivisionExchangeController::DivisionExchangeController(session::Session& s, Ask& ask)
    : session_(s), ask_(ask) {
  columns_ = {GridColumn::of("Bumonmei", "部門名", 40, CellKind::Text, true),
              GridColumn::of("F4", "マーク", 6, CellKind::Integer, false, 1)};
  columns_[1].align = Align::Center;
}

void DivisionExchangeController::open() {
  names_ = {};
  marks_ = {};
  auto st = session_.db().prepare(
      R"(SELECT "code", "Bumonmei", "F4" FROM "data"."BUMON" WHERE "code" BETWEEN 1 AND ?1)");
  st.bind(1, session::kMaxDivision);
  while (st.step()) {
    const auto d = static_cast<std::size_t>(st.getInt(0));
    names_[d] = st.getText(1);
    marks_[d] = !st.isNull(2) && st.getInt(2) == 1;
  }
  auto head = session_.db().prepare(R"(SELECT "PathName3" FROM "main"."HeadM" LIMIT 1)");
  folder_ = head.step() ? head.getText(0) : std::string();
  reset();
}

std::string DivisionExchangeController::browsed(const fs::path& chosen) const {
  return shell::BrowsedFolderText(chosen, session_.programFolder());
}

std::string DivisionExchangeController::windowCaption() const {
  return "データパス名【" + session_.dataFolder.string() + "】";
}

std::string DivisionExchangeController::hint() {
#ifdef _WIN32
  return "入力または出力先のフォルダ名が\r\nＤドライブでフォルダ名が会計データ\\2005nen　である場合は\r\n"
         "D:\\会計データ\\2005nen\\\r\nのようにフルパス名で設定してください。";
#else
  return "入力または出力先のフォルダ名が\r\n/media/usb の 会計データ/2005nen　である場合は\r\n"
         "/media/usb/会計データ/2005nen/\r\nのようにフルパス名で設定してください。";
#endif
}

std::vector<int> DivisionExchangeController::marked() const {
  std::vector<int> out;
  for (int d = 1; d <= session::kMaxDivision; ++d) {
    if (marks_[static_cast<std::size_t>(d)]) out.push_back(d);
  }
  return out;
}

std::string DivisionExchangeController::text(int row, int column) const {
  const auto d = static_cast<std::size_t>(row + 1);
  if (column == 0) return names_[d];
  return marks_[d] ? "1" : "";
}

std::string DivisionExchangeController::setText(int row, int column, const std::string& text) {
  if (column != 1) return {};
  const int d = row + 1;
  const bool mark = text == "1";
  if (!mark && !text.empty() && text != "0") return "マークは 1 を入力してください。";
  if (mark) {
    if (std::string refusal = MarkRefusal(session_, d); !refusal.empty()) return refusal;
  }
  marks_[static_cast<std::size_t>(d)] = mark;
  rowChanged(row);
  return {};
}

std::optional<CellPos> DivisionExchangeController::nextOnEnter(int row, int column) const {
  if (row + 1 >= rowCount()) return std::nullopt;
  return CellPos{row + 1, column};
}

bool DivisionExchangeController::exportDivisions() {
  exchanged_.clear();
  if (ask_.yesNoCancel(kAskExportDivisions, Tone::Warning) != Answer::Yes) return false;
  auto gauge = ask_.progress(kExchangeCaption, 0);
  try {
    exchanged_ = ExportDivisions(session_, folder_, marked());
  } catch (const ExchangeRefused& e) {
    ask_.warn(e.what());
    return false;
  } catch (const std::exception& e) {
    ask_.error(fmt::format("エクスポートできませんでした。\n詳細: {}", e.what()));
    return false;
  }
  return true;
}

bool DivisionExchangeController::importDivisions() {
  exchanged_.clear();
  if (ask_.yesNoCancel(kAskImportDivisions, Tone::Warning) != Answer::Yes) return false;
  auto gauge = ask_.progress(kExchangeCaption, 0);
  try {
    exchanged_ = ImportDivisions(session_, folder_, marked());
  } catch (const ExchangeRefused& e) {
    ask_.warn(e.what());
    return false;
  } catch (const std::exception& e) {
    ask_.error(fmt::format("インポートできませんでした。\n詳細: {}", e.what()));
    return false;
  }
  return true;
}

void DivisionExchangeController::close() {
  if (session_.restricted) return;  // a view-only session keeps nothing
  store::Transaction tx(session_.db());
  // Only rows whose mark changed are written: every write to the registry counts as a change of
  // the year's data for the work copies.
  auto mark = session_.db().prepare(
      R"(UPDATE "data"."BUMON" SET "F4" = ?2 WHERE "code" = ?1 AND ifnull("F4", 0) IS NOT ifnull(?2, 0))");
  for (int d = 1; d <= session::kMaxDivision; ++d) {
    mark.reset();
    mark.bind(1, d);
    if (marks_[static_cast<std::size_t>(d)])
      mark.bind(2, 1);
    else
      mark.bindNull(2);
    mark.run();
  }
  session_.db()
      .prepare(R"(UPDATE "main"."HeadM" SET "PathName3" = ?1)")
      .bind(1, store::textValue(folder_))
      .run();
  tx.commit();
}

}  // namespace y5::datafolder
