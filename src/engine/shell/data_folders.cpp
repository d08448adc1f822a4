/*
 * Lets the user pick the year's data folder, either by typing a path (DataPathController) or from
 * a numbered registry in the program database's PathRec table (PathRegistryController). Both paths
 * resolve the candidate against the program folder and test it with CheckEdition. Only then do
 * they set the session's dataFolder, and they store the choice as the installation setting unless
 * the session is view-only. The registry controller keeps the rows in memory, each with the number
 * the database still holds. postRow writes edits by that number, and cancelRow restores from it.
 */
#include "shell/data_folders.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "session/access.h"
#include "session/init.h"
#include "shell/messages.h"
#include "store/field_value.h"
#include "store/folders.h"
#include "store/sqlite.h"
#include "store/store.h"

namespace y5::shell {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string s) {
  // Each byte is cast to unsigned char first, because std::toupper is undefined for negative char
  // values.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Both separators are accepted on every platform.
bool endsWithSeparator(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

std::string withSeparator(std::string s) {
  if (!endsWithSeparator(s)) s += FolderSeparator();
  return s;
}

}  // namespace

char FolderSeparator() {
#ifdef _WIN32
  return '\\';
#else
  return '/';
#endif
}

// A folder counts as a data folder only if its data file exists, opens, and holds a table named
// Head in any letter case.
EditionCheck CheckEdition(const fs::path& folder, bool acceptR2, bool mayMark) {
  const fs::path file = folder / store::kDataFile;
  if (!fs::is_regular_file(file)) return EditionCheck::NotADataFolder;
  try {
    store::Database db(file);
    if (!db.prepare(R"(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Head' COLLATE NOCASE)").step()) {
      return EditionCheck::NotADataFolder;
    }
    auto st = db.prepare(R"(SELECT "PassWord" FROM "Head" LIMIT 1)");
    // A Head table with no rows reads as an empty code.
    std::string code = st.step() ? st.getText(0) : "";
    // The related-edition codes (R2 only when acceptR2 is set) are treated as unmarked. When
    // marking is allowed, they are overwritten with this edition's code.
    if (code == kRelatedEditionR1 || (acceptR2 && code == kRelatedEditionR2)) code.clear();
    if (code.empty()) {
      if (!mayMark) return EditionCheck::NeedsMark;
      // An empty Head table gets a default row first, so the UPDATE has a row to set.
      if (!db.prepare(R"(SELECT 1 FROM "Head")").step()) db.exec(R"(INSERT INTO "Head" DEFAULT VALUES)");
      db.prepare(R"(UPDATE "Head" SET "PassWord" = ?1)").bind(1, kEditionCode).run();
      code = kEditionCode;
    }
    // The comparison ignores ASCII case. Any StoreError, such as a file that is not a database, is
    // reported as NotADataFolder.
    return upper(code) == upper(kEditionCode) ? EditionCheck::Accepted : EditionCheck::OtherEdition;
  } catch (const store::StoreError&) {
    return EditionCheck::NotADataFolder;
  }
}

// ---- TDataPath -------------------------------------------------------------------------------

DataPathController::DataPathController(session::Session& s, Ask& ask, const Date& today)
    : session_(s), ask_(ask), today_(today) {}

void DataPathController::activate() {
  // January and February belong to the previous fiscal year. For example, 2025-02-10 gives 2024,
  // and 2025-03-01 gives 2025.
  const int y = today_.month() <= 2 ? today_.year() - 1 : today_.year();
  const char sep = FolderSeparator();
#ifdef _WIN32
  examples_ = {fmt::format("(例１) {:04}\\", y), fmt::format("(例２) C:\\{:04}\\", y),
               fmt::format("(例３) \\\\KAIKEI-PC\\C\\{:04}\\", y)};
#else
  examples_ = {fmt::format("(例１) {:04}/", y), fmt::format("(例２) /srv/kaikei/{:04}/", y),
               fmt::format("(例３) /mnt/kaikei-pc/kaikei/{:04}/", y)};
#endif
  // The proposal stays in the box; nothing is stored until a folder passes the checks.
  std::string stored = session::ReadInstallation(session_).dataFolder;
  pathText_ = stored.empty() ? fmt::format("{:04}{}", y, sep) : stored;
}

bool DataPathController::ok(const std::string& typed) {
  pathText_ = typed;
  if (typed.empty()) return false;
  const std::string text = withSeparator(typed);
  // The text is resolved against the program folder, so a relative entry such as "2024/" lands
  // beneath it.
  const fs::path folder = store::ResolveFolder(text, session_.programFolder());
  const bool viewOnly = session_.restricted;
  if (fs::is_directory(folder)) {
    // Marking is allowed only outside a view-only session. Here the R2 code is not accepted,
    // unlike in select.
    switch (CheckEdition(folder, false, !viewOnly)) {
      case EditionCheck::NotADataFolder:
        ask_.warn(msg::kNotADataFolder);
        return false;
      case EditionCheck::OtherEdition:
        ask_.warn(msg::kOtherEdition);
        return false;
      case EditionCheck::NeedsMark:
        session::RequireFullSession(session_, ask_);
        return false;
      case EditionCheck::Accepted:
        break;
    }
  } else if (viewOnly) {
    ask_.warn(msg::kCannotSelectFolder);
    return false;
  } else {
    if (ask_.yesNoCancel(msg::kAskCreateFolder, Tone::Warning) != Answer::Yes) return false;
    // Success is judged by checking the directory again afterwards.
    store::MakeFolderChain(folder.string() + "/");
    if (!fs::is_directory(folder)) {
      ask_.warn(msg::kCannotCreateFolder);
      return false;
    }
  }
  // The setting keeps the typed text with its separator, while the session gets the resolved path.
  if (!viewOnly) session::StoreDataFolderSetting(session_, text);
  session_.dataFolder = folder;
  pathText_ = text;
  return true;
}

std::string DataPathController::browsed(const fs::path& chosen) const {
  return BrowsedFolderText(chosen, session_.programFolder());
}

std::string BrowsedFolderText(const fs::path& chosen, const fs::path& programFolder) {
  // With program folder /opt/y5, the choice /opt/y5/2024 becomes "2024/". /opt/y5x/2024 keeps its
  // full path, because the character after the prefix is not a separator.
  std::string path = chosen.lexically_normal().string();
  std::string home = programFolder.lexically_normal().string();
  while (endsWithSeparator(home)) home.pop_back();
  if (path.size() > home.size() && path.compare(0, home.size(), home) == 0 &&
      (path[home.size()] == '/' || path[home.size()] == '\\')) {
    path = path.substr(home.size() + 1);
  }
  return withSeparator(path);
}

// ---- TPathRec --------------------------------------------------------------------------------

PathRegistryController::PathRegistryController(session::Session& s, Ask& ask) : session_(s), ask_(ask) {
  columns_ = {{"No", "No", 5, Align::Right, CellKind::Integer, false, 9},
              {"会計年度", "会計年度", 24, Align::Left, CellKind::Text, false, 50},
              {"データパス名", "データパス名", 48, Align::Left, CellKind::Text, false, 100}};
}

void PathRegistryController::load() {
  rows_.clear();
  // A missing table leaves the grid empty, and reset still runs.
  if (!session_.store().tableExists(store::Folder::Program, "PathRec")) {
    reset();
    return;
  }
  auto st = session_.db().prepare(R"(SELECT "No", "会計年度", "データパス名" FROM "main"."PathRec" ORDER BY "No")");
  while (st.step()) rows_.push_back({st.getInt(0), st.getText(1), st.getText(2), st.getInt(0), true});
  reset();
}

void PathRegistryController::activate() {
  current_ = session::ReadInstallation(session_).dataFolder;
  // A view-only session does not create the table, so it sees an empty registry.
  if (!session_.restricted && !session_.store().tableExists(store::Folder::Program, "PathRec")) {
    session_.store().create(store::Folder::Program, store::catalogue::programTable("PathRec"));
  }
  load();
  // The cursor starts on the last row, or -1 when there are none. It then moves to the first row
  // whose path equals the stored setting exactly.
  cursor_ = rows_.empty() ? -1 : static_cast<int>(rows_.size()) - 1;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].path == current_) {
      cursor_ = static_cast<int>(i);
      break;
    }
  }
}

bool PathRegistryController::select() {
  if (cursor_ < 0 || cursor_ >= rowCount()) return false;
  std::string path = rows_[static_cast<std::size_t>(cursor_)].path;
  if (path.empty()) return false;
  path = withSeparator(path);
  const fs::path folder = store::ResolveFolder(path, session_.programFolder());
  if (!fs::is_directory(folder)) {
    ask_.warn(msg::kCannotSelectFolder);
    // Every failed selection reloads the rows and places the cursor again.
    activate();
    return false;
  }
  const bool viewOnly = session_.restricted;
  // Here registry entries with the R2 code are accepted.
  switch (CheckEdition(folder, true, !viewOnly)) {
    case EditionCheck::NotADataFolder:
      ask_.warn(msg::kNotADataFolder);
      activate();
      return false;
    case EditionCheck::OtherEdition:
      ask_.warn(msg::kOtherEdition);
      activate();
      return false;
    case EditionCheck::NeedsMark:
      session::RequireFullSession(session_, ask_);
      activate();
      return false;
    case EditionCheck::Accepted:
      break;
  }
  session_.dataFolder = folder;
  if (!viewOnly) session::StoreDataFolderSetting(session_, path);
  return true;
}

bool PathRegistryController::readOnly(int row, int column) const {
  return session_.restricted || GridSource::readOnly(row, column);
}

void PathRegistryController::add() {
  if (!session::RequireFullSession(session_, ask_)) return;
  // The new number is one past the highest. For example, numbers 3, 9 and 5 give 10, which also
  // sorts last when load orders by No.
  std::int64_t next = rows_.empty() ? 1 : rows_.back().no + 1;
  for (const Row& r : rows_) next = std::max(next, r.no + 1);
  session_.db().prepare(R"(INSERT INTO "main"."PathRec" ("No") VALUES (?1))").bind(1, next).run();
  load();
  cursor_ = static_cast<int>(rows_.size()) - 1;
}

void PathRegistryController::remove() {
  if (cursor_ < 0 || cursor_ >= rowCount()) return;
  if (!session::RequireFullSession(session_, ask_)) return;
  if (ask_.yesNoCancel(msg::kAskDeleteRecord, Tone::Warning) != Answer::Yes) return;
  const Row& r = rows_[static_cast<std::size_t>(cursor_)];
  // The delete uses storedNo, so a No edited but not yet posted cannot pick the wrong row.
  session_.db().prepare(R"(DELETE FROM "main"."PathRec" WHERE "No" = ?1)").bind(1, r.storedNo).run();
  load();
  // After the last row is removed, the cursor becomes -1.
  cursor_ = std::min(cursor_, rowCount() - 1);
}

std::string PathRegistryController::text(int row, int column) const {
  const Row& r = rows_.at(static_cast<std::size_t>(row));
  switch (column) {
    case 0:
      return std::to_string(r.no);
    case 1:
      return r.year;
    default:
      return r.path;
  }
}

// Changes only the row in memory. It returns an error text, or an empty string when the value is
// accepted. The column index picks the catalogue field, so the grid's columns must follow
// PathRec's field order.
std::string PathRegistryController::setText(int row, int column, const std::string& value) {
  if (session_.restricted) return session::kMsgRestrictedSession;
  Row& r = rows_.at(static_cast<std::size_t>(row));
  const store::TableDef& def = store::catalogue::programTable("PathRec");
  try {
    store::Value v = store::parseFieldText(def.fields[static_cast<std::size_t>(column)], value);
    if (column == 0) {
      if (store::isNull(v)) return "No を入力してください。";
      r.no = std::get<std::int64_t>(v);
    } else if (column == 1) {
      r.year = store::valueText(v);
    } else {
      r.path = store::valueText(v);
    }
  } catch (const store::FieldError& e) {
    return fmt::format("「{}」: {}", def.fields[static_cast<std::size_t>(column)].name, e.what());
  }
  return {};
}

std::string PathRegistryController::postRow(int row) {
  if (session_.restricted) return session::kMsgRestrictedSession;
  Row& r = rows_.at(static_cast<std::size_t>(row));
  // A number already used by another row in memory is refused.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (static_cast<int>(i) != row && rows_[i].no == r.no) return fmt::format("No {} はすでにあります。", r.no);
  }
  // The row is found by the number stored in the database, and then storedNo follows the new one.
  // For example, renumbering 3 to 7 updates the row WHERE No = 3, and storedNo becomes 7.
  session_.db()
      .prepare(R"(UPDATE "main"."PathRec" SET "No" = ?1, "会計年度" = ?2, "データパス名" = ?3 WHERE "No" = ?4)")
      .bind(1, r.no)
      .bind(2, store::textValue(r.year))
      .bind(3, store::textValue(r.path))
      .bind(4, r.storedNo)
      .run();
  r.storedNo = r.no;
  return {};
}

void PathRegistryController::cancelRow(int row) {
  auto st = session_.db().prepare(R"(SELECT "No", "会計年度", "データパス名" FROM "main"."PathRec" WHERE "No" = ?1)");
  st.bind(1, rows_.at(static_cast<std::size_t>(row)).storedNo);
  // If the stored row is gone, the row in memory is left as it is. Otherwise unsaved edits are
  // replaced with what the database holds.
  if (st.step()) rows_[static_cast<std::size_t>(row)] = {st.getInt(0), st.getText(1), st.getText(2), st.getInt(0), true};
  rowChanged(row);
}

}  // namespace y5::shell
