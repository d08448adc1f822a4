#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/ask.h"
#include "core/date.h"
#include "datafolder/folder_copy.h"
#include "session/session.h"

namespace y5::datafolder {

inline constexpr const char* kMsgBadBackupTarget = "保存先のデータパス名が正しくないので、確かめてください。";
inline constexpr const char* kMsgBackupFailed =
    "データパス名が間違っていますので、バックアップコピーが出来ませんでした。";
inline constexpr const char* kBackupHelpText =
    "保存先のフォルダが無い場合は、自動的に作成されます。\n書き換え型のＣＤやＤＶＤには保存できません。";

// A moment of the local clock, to the second (backup folders are stamped to the minute).
struct Moment {
  Date date;
  int hour = 0;
  int minute = 0;
  int second = 0;
  static Moment now();
};

// The folder a backup goes into: the destination typed, doubled separators made single, with a
// separator at its end (the documents folder when nothing is typed); with method 0 ("時系列保存")
// the moment follows as "2015年10月29日14時05分".
std::string BackupTarget(std::string_view destination, int method, const Moment& now,
                         const std::filesystem::path& documents);

// "データのバックアップ" `TdataBackUpB`.
class BackupController {
 public:
  // `documents`: the user's documents folder, the target shown while no destination is typed.
  BackupController(session::Session& s, Ask& ask, std::filesystem::path documents);

  // Opening: the data folder, the destination and the method used last time.
  void open();
  const std::string& source() const { return source_; }
  const std::string& destination() const { return destination_; }
  void setDestination(std::string text) { destination_ = std::move(text); }
  int method() const { return method_; }  // 0 時系列保存, 1 上書保存
  void setMethod(int m) { method_ = m == 1 ? 1 : 0; }
  // The read-only target box, recomputed on every change.
  std::string target(const Moment& now) const { return BackupTarget(destination_, method_, now, documents_); }
  // "参照": a folder chosen in the browser, made relative when it lies in the program folder.
  std::string browsed(const std::filesystem::path& chosen) const;
  // An example destination for the help text on this platform.
  static std::string example();

  // "実　　行": the data folder, with its name, copied into the target and checked; a previous copy
  // there goes only once the new one stands. True (the message shown) when the screen closes;
  // false keeps it open with the refusal or the failure shown.
  bool run(const Moment& now);
  // What the last successful run wrote.
  const std::vector<CopiedFile>& copied() const { return copied_; }
  // Closing: the destination and the method are kept for next time.
  void close();

 private:
  session::Session& session_;
  Ask& ask_;
  std::filesystem::path documents_;
  std::string source_;
  std::string destination_;
  int method_ = 0;
  std::vector<CopiedFile> copied_;
};

// Why `folder` is not taken as a data folder of this edition, or empty when it is: its mark is
// read, never written; a folder this program made and never chose yet (no mark) is taken, one of a
// related or another edition, or no data folder at all, is not.
std::string DataFolderRefusal(const std::filesystem::path& folder);

// Restores the copy `copy` of a data folder as the data folder `target`. Only a data folder of
// this edition is taken (its mark is read, never written). An existing target is replaced only
// when `replace` is set, and then kept as "<name>.before-restore-<stamp>" (`keptAs`); while
// another program holds the target's lock the restore is refused. The restored folder gets a new
// identity, so that no work copy built from the folder it replaces is taken for one of it.
// Throws CopyFailed with the message to show.
std::vector<CopiedFile> RestoreDataFolder(const std::filesystem::path& copy,
                                          const std::filesystem::path& target, bool replace,
                                          const Moment& now, std::filesystem::path* keptAs = nullptr);

}  // namespace y5::datafolder
