/*
 * Backs up and restores data folders. BackupTarget builds the target folder text from the typed
 * destination, plus a minute stamp when the method is 0. BackupController reads the destination
 * and method from HeadM in open(), checks the target and copies in run(), and writes them back in
 * close(). DataFolderRefusal combines shell::CheckEdition with a check of the header's mark.
 * RestoreDataFolder uses it on the copy, locks an existing target and sets it aside under a
 * stamped name, then gives the restored data file a new FolderID when that column exists.
 */
#include "datafolder/backup.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

#include "session/access.h"
#include "session/init.h"
#include "session/work_copy.h"
#include "shell/data_folders.h"
#include "shell/exclusive_lock.h"
#include "shell/messages.h"
#include "store/folders.h"
#include "store/sqlite.h"

namespace y5::datafolder {

namespace fs = std::filesystem;

namespace {

// Characters, not bytes: a one-character Japanese name is as short as "D".
std::size_t characters(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // UTF-8 continuation bytes have the form 10xxxxxx; counting every other byte counts code
    // points, so a three-byte kana counts as 1.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// True when the folder's year header holds no edition mark at all.
bool unmarked(const fs::path& folder) {
  try {
    store::Database db(folder / store::kDataFile, store::Database::Access::ReadOnly);
    auto st = db.prepare(R"(SELECT "PassWord" FROM "Head" LIMIT 1)");
    // A missing header row, or a mark that is empty or all spaces, counts as unmarked.
    return !st.step() || st.getText(0).find_first_not_of(' ') == std::string::npos;
  } catch (const store::StoreError&) {
    // A data file that cannot be opened or read counts as marked, so DataFolderRefusal refuses it.
    return false;
  }
}

}  // namespace

Moment Moment::now() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  return Moment{*Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), local.tm_hour,
                local.tm_min, local.tm_sec};
}

std::string BackupTarget(std::string_view destination, int method, const Moment& now,
                         const fs::path& documents) {
  std::string out;
  if (destination.empty()) {
    out = documents.lexically_normal().string();
  } else {
    for (std::size_t i = 0; i < destination.size(); ++i) {
      const char c = destination[i];
#ifdef _WIN32
      // "\\server\share" starts with the one doubled separator that means something.
      if (i == 1 && IsSeparator(c) && IsSeparator(destination[0])) {
        out += c;
        continue;
      }
#endif
      // Runs of separators collapse to one: "/media//usb" becomes "/media/usb".
      if (IsSeparator(c) && !out.empty() && IsSeparator(out.back())) continue;
      out += c;
    }
  }
  // With the trailing separator, the stamp becomes a subfolder name rather than a suffix to the
  // last folder name.
  if (out.empty() || !IsSeparator(out.back())) out += shell::FolderSeparator();
  // With method 1 the target is the folder itself, so each run writes over the same copy.
  if (method == 0) {
    out += fmt::format("{:04}年{:02}月{:02}日{:02}時{:02}分", now.date.year(), now.date.month(),
                       now.date.day(), now.hour, now.minute);
  }
  return out;
}

BackupController::BackupController(session::Session& s, Ask& ask, fs::path documents)
    : session_(s), ask_(ask), documents_(std::move(documents)) {}

void BackupController::open() {
  source_ = FolderOf(session_.dataFolder).string();
  auto st = session_.db().prepare(R"(SELECT "PathName2", "PM13" FROM "main"."HeadM" LIMIT 1)");
  if (st.step()) {
    destination_ = st.getText(0);
    setMethod(static_cast<int>(st.getInt(1)));
  }
}

std::string BackupController::browsed(const fs::path& chosen) const {
  return shell::BrowsedFolderText(chosen, session_.programFolder());
}

std::string BackupController::example() {
#ifdef _WIN32
  return "例）　D:\\会計データBackup";
#else
  return "例）　/media/usb/会計データBackup";
#endif
}

bool BackupController::run(const Moment& now) {
  // Cleared first so that copied() reports nothing after a refused or failed run.
  copied_.clear();
  if (!session::RequireFullSession(session_, ask_)) return false;
  const std::string target = this->target(now);
  // One character or fewer catches "D", a lone separator and an empty destination; an empty
  // destination is refused here even though target() shows the documents folder.
  bool bad = characters(destination_) <= 1 || characters(target) <= 1;
#ifdef _WIN32
  // "D:folder" names a folder relative to drive D's current folder, not one the user can see.
  if (target.size() >= 2 && target[1] == ':' && target.find(":\\") == std::string::npos &&
      target.find(":/") == std::string::npos)
    bad = true;
#endif
  const fs::path data = FolderOf(session_.dataFolder);
  // A relative target is resolved against the program folder, and the copy keeps the data folder's
  // own name.
  const fs::path copy = store::ResolveFolder(target, session_.programFolder()) / data.filename();
  // A copy on the data folder, inside it or around it would replace or grow the data itself.
  if (!bad && (SameOrInside(copy, data) || SameOrInside(data, copy))) bad = true;
  if (bad) {
    ask_.warn(kMsgBadBackupTarget);
    return false;
  }
  try {
    CopyOptions options;
    options.existing = CopyOptions::Existing::Replace;
    copied_ = CopyDataFolder(data, copy, options);
  } catch (const CopyFailed& e) {
    ask_.error(fmt::format("{}\n{}", kMsgBackupFailed, e.what()));
    return false;
  }
  ask_.info("データのバックアップは終わりました。\r\n保存先は　" + target + "　のフォルダの中です。");
  return true;
}

void BackupController::close() {
  if (session_.restricted) return;  // a view-only session keeps nothing
  // Runs on every full session, whether or not run() was called.
  session_.db()
      .prepare(R"(UPDATE "main"."HeadM" SET "PathName2" = ?1, "PM13" = ?2)")
      .bind(1, store::textValue(destination_))
      .bind(2, method_)
      .run();
}

std::string DataFolderRefusal(const fs::path& folder) {
  switch (shell::CheckEdition(folder, false, false)) {
    case shell::EditionCheck::Accepted:
      return {};
    case shell::EditionCheck::NeedsMark:
      // A folder this program made (init, the first start) carries no mark until it is chosen
      // through the folder screens; one of a related edition is only taken over by those screens.
      return unmarked(folder) ? std::string() : shell::msg::kNotADataFolder;
    case shell::EditionCheck::OtherEdition:
      return shell::msg::kOtherEdition;
    // Any other check result is refused as not a data folder.
    default:
      return shell::msg::kNotADataFolder;
  }
}

std::vector<CopiedFile> RestoreDataFolder(const fs::path& copyIn, const fs::path& targetIn, bool replace,
                                          const Moment& now, fs::path* keptAs) {
  const fs::path copy = FolderOf(copyIn);
  const fs::path target = FolderOf(targetIn);
  if (const std::string refusal = DataFolderRefusal(copy); !refusal.empty()) {
    throw CopyFailed(fmt::format("【{}】\n{}", copy.string(), refusal));
  }
  std::error_code ec;
  // The error_code form is used, so a target that cannot be examined counts as absent.
  const bool exists = fs::exists(target, ec);
  if (exists && !replace) {
    throw CopyFailed(
        fmt::format("復元先のフォルダ【{}】は既に存在しますので、実行できません。", target.string()));
  }
  CopyOptions options;
  std::unique_ptr<shell::ExclusiveLock> lock;
  if (exists) {
    if (!fs::is_directory(target, ec)) {
      throw CopyFailed(
          fmt::format("復元先【{}】はフォルダではありませんので、実行できません。", target.string()));
    }
    // The lock lives until this function returns, so it covers the whole copy.
    lock = shell::ExclusiveLock::tryAcquire(target);
    if (!lock) throw CopyFailed(shell::msg::kOtherUserEditing);
    options.existing = CopyOptions::Existing::KeepAside;
    // The stamp goes to the second, each part zero-padded, as in
    // "<name>.before-restore-YYYYMMDD-HHMMSS".
    options.keepAs =
        target.parent_path() / fmt::format("{}.before-restore-{:04}{:02}{:02}-{:02}{:02}{:02}",
                                           target.filename().string(), now.date.year(), now.date.month(),
                                           now.date.day(), now.hour, now.minute, now.second);
  }
  // Runs on the restored folder; a StoreError there becomes CopyFailed, so the caller sees a
  // single failure type.
  options.finish = [](const fs::path& restored) {
    try {
      store::Database db(restored / store::kDataFile);
      // A folder from before folders had an identity gets one when it is first opened.
      if (!db.prepare(R"(SELECT 1 FROM pragma_table_info('Head') WHERE name = 'FolderID')").step()) return;
      db.prepare(R"(UPDATE "Head" SET "FolderID" = ?1)").bind(1, session::NewFolderId()).run();
    } catch (const store::StoreError& e) {
      throw CopyFailed(fmt::format("復元したフォルダ【{}】に新しい識別を書けませんでした。\n詳細: {}",
                                   restored.string(), e.what()));
    }
  };
  auto files = CopyDataFolder(copy, target, options);
  // keptAs is written only when a target existed and was set aside.
  if (keptAs && exists) *keptAs = options.keepAs;
  return files;
}

}  // namespace y5::datafolder
