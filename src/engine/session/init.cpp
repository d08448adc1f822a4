#include "session/init.h"

#include <fmt/format.h>

#include "session/history_seal.h"
#include "session/tax_rates.h"
#include "session/work_copy.h"
#include "session/work_file.h"
#include "store/folders.h"
#include "store/upgrade.h"

namespace y5::session {

using store::Folder;

namespace {

void ensureHeadMRow(Session& s) {
  if (s.store().isEmpty(Folder::Program, "HeadM"))
    s.db().exec(R"(INSERT INTO "main"."HeadM" DEFAULT VALUES)");
}

// A new year's header: fiscal start April 1 (of the previous year in January and February),
// period to March 31 of the following year, numbering per division, western dates.
void setHeaderDefaults(Session& s, const Date& today) {
  auto& db = s.db();
  if (s.store().isEmpty(Folder::Data, "Head")) db.exec(R"(INSERT INTO "data"."Head" DEFAULT VALUES)");
  // The folder's identity, given once: a new folder, or one made before folders had one. Read
  // first, so that an ordinary start does not wait for the write lock of a folder others use.
  if (store::isNull(db.scalar(R"(SELECT "FolderID" FROM "data"."Head" ORDER BY rowid LIMIT 1)"))) {
    db.prepare(R"(UPDATE "data"."Head" SET "FolderID" = ?1 WHERE "FolderID" IS NULL)")
        .bind(1, NewFolderId())
        .run();
  }
  auto st = db.prepare(R"(SELECT "会計期首" FROM "data"."Head" LIMIT 1)");
  if (st.step() && !st.isNull(0)) return;
  int year = today.month() < 3 ? today.year() - 1 : today.year();
  Date start = *Date::fromYmd(year, 4, 1);
  Date end = *Date::fromYmd(year + 1, 3, 31);
  auto up = db.prepare(
      R"(UPDATE "data"."Head" SET "会計期首" = ?1, "自期日" = ?1, "至期日" = ?2, "PM1" = 1, "PM2" = 1
                           WHERE rowid = (SELECT min(rowid) FROM "data"."Head"))");
  up.bind(1, start).bind(2, end).run();
}

}  // namespace

Installation ReadInstallation(Session& s) {
  ensureHeadMRow(s);
  auto st = s.db().prepare(R"(SELECT "法人名", "代表者", "PM8", "PathName1" FROM "main"."HeadM" LIMIT 1)");
  Installation in;
  if (st.step()) {
    in.corporationName = st.getText(0);
    in.representative = st.getText(1);
    in.accessCodesEnforced = st.getInt(2);
    in.dataFolder = st.getText(3);
  }
  return in;
}

void StoreDataFolderSetting(Session& s, const std::string& folder) {
  ensureHeadMRow(s);
  auto st = s.db().prepare(R"(UPDATE "main"."HeadM" SET "PathName1" = ?1)");
  st.bind(1, store::textValue(folder)).run();
}

std::filesystem::path StoredDataFolder(Session& s) {
  std::string text = ReadInstallation(s).dataFolder;
  if (text.empty()) return {};
  return store::ResolveFolder(text, s.programFolder());
}

void OpenProgramFolder(Session& s, Ask& ask) {
  store::UpgradeProgramFolder(s.store(), ask);
}

DataFolderState InspectDataFolder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  if (folder.empty()) return DataFolderState::NotSet;
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (!fs::exists(status)) return DataFolderState::Missing;
  if (!fs::is_directory(status)) return DataFolderState::NotAFolder;
  const fs::path file = folder / store::kDataFile;
  const fs::file_status fileStatus = fs::status(file, ec);
  if (!fs::exists(fileStatus)) return DataFolderState::Missing;
  // An empty file is what opening a vanished year would leave behind; it holds no year.
  if (fs::is_regular_file(fileStatus) && fs::file_size(file, ec) == 0 && !ec) return DataFolderState::Missing;
  return DataFolderState::Present;
}

std::string MissingDataFolderMessage(const std::filesystem::path& folder) {
  return fmt::format("データフォルダ【{}】が見つかりません。", folder.string());
}

std::string BadDataPathMessage(const std::filesystem::path& folder) {
  return std::string(kMsgBadDataPath) + "\n" + folder.string();
}

namespace {

// Runs `work` on the file `file`; a store failure on the way becomes the message that names the
// file and the cause (in use, damaged, another kind), the library's text on the detail line.
template <typename F>
void onFile(const std::filesystem::path& file, const std::filesystem::path& folder, F&& work) {
  try {
    work();
  } catch (const InitError&) {
    throw;
  } catch (const store::FileError& e) {
    throw InitError(e.what());
  } catch (const store::StoreError& e) {
    if (store::IsBusyOrDamage(e.code())) {
      throw InitError(store::FileError(store::ClassifyFileFault(file, e.code()), file, e.what()).what());
    }
    throw InitError(BadDataPathMessage(folder) + "\n詳細: " + e.what());
  } catch (const std::exception& e) {
    throw InitError(BadDataPathMessage(folder) + "\n詳細: " + e.what());
  }
}

// Connects the work folder, setting a damaged work file aside and making it afresh.
void connectWorkFolder(Session& s, Ask& ask) {
  const std::filesystem::path file = s.workFolder() / store::kWorkFile;
  store::MakeFolderChain(s.workFolder().string() + "/");
  std::string damage;
  try {
    if (!s.store().isAttached(Folder::Work)) s.store().attach(Folder::Work, s.workFolder());
    store::UpgradeWorkFolder(s.store(), ask);
    return;
  } catch (const store::FileError& e) {
    if (e.fault() != store::FileFault::Damaged && e.fault() != store::FileFault::Foreign)
      throw InitError(e.what());
    damage = e.detail();
  } catch (const store::StoreError& e) {
    const store::FileFault fault = store::ClassifyFileFault(file, e.code());
    if (fault != store::FileFault::Damaged) throw;
    damage = e.what();
  }
  ask.warn(RenewWorkFile(s, ask, damage));
}

}  // namespace

std::array<std::string, kDivisionCount> Init(Session& s, Ask& ask, const Date& today, DataFolderUse use) {
  std::array<std::string, kDivisionCount> names;
  const std::filesystem::path folder = s.dataFolder;
  const std::filesystem::path dataFile = folder / store::kDataFile;
  // A view-only session opens the folder as it is: nothing is created, upgraded or filled in.
  const bool asItIs = s.restricted;
  onFile(dataFile, folder, [&] {
    Reconnect(s);
    switch (InspectDataFolder(folder)) {
      case DataFolderState::NotSet:
        throw InitError();
      case DataFolderState::NotAFolder:
        throw InitError(BadDataPathMessage(folder));
      case DataFolderState::Missing:
        // Only an act that makes a year may make its folder; anything else would open an empty
        // year in place of the real one (a share not mounted, a folder moved).
        if (use == DataFolderUse::Existing || asItIs) throw InitError(MissingDataFolderMessage(folder));
        store::MakeFolderChain(folder.string() + "/");
        if (!std::filesystem::is_directory(folder)) throw InitError(BadDataPathMessage(folder));
        break;
      case DataFolderState::Present:
        break;
    }
    if (!s.store().isAttached(Folder::Data)) s.store().attach(Folder::Data, folder);
    if (!asItIs) {
      try {
        store::UpgradeDataFolder(s.store(), ask);
      } catch (const store::StoreError& e) {
        // An upgrade that fails leaves the folder as it was; whether it is usable is decided by
        // opening its header and division table below. A file in use or damaged is said as such.
        if (store::IsBusyOrDamage(e.code())) throw;
      } catch (const std::exception&) {
      }
    }
    if (!s.store().tableExists(Folder::Data, "Head") || !s.store().tableExists(Folder::Data, "BUMON")) {
      throw InitError(BadDataPathMessage(folder));
    }
    if (!asItIs) setHeaderDefaults(s, today);
    // What was written since the last seal (by another program included) is sealed now.
    if (!asItIs && s.sealsHistory) {
      try {
        SealHistory(s);
      } catch (const store::StoreError& e) {
        if (store::IsBusyOrDamage(e.code())) throw;
      }
    }
  });

  onFile(s.workFolder() / store::kWorkFile, folder, [&] { connectWorkFolder(s, ask); });

  onFile(dataFile, folder, [&] {
    store::Transaction tx(s.db());
    auto find = s.db().prepare(R"(SELECT "Bumonmei", "F1", "F2" FROM "data"."BUMON" WHERE "code" = ?1)");
    for (int i = 0; i < kDivisionCount; ++i) {
      find.reset();
      find.bind(1, i);
      const auto k = static_cast<std::size_t>(i);
      if (find.step()) {
        names[k] = find.getText(0);
        s.rowKind[k] = find.getInt(1);
        s.accessCode[k] = find.getInt(2);
      } else {
        if (!asItIs) InsertBumonRow(s, i);
        names[k].clear();
        s.rowKind[k] = 0;
        s.accessCode[k] = 0;
      }
    }
    tx.commit();
  });
  s.currentDivision = kNoDivision;
  s.currentDivisionName.clear();
  LoadTaxCategoryLabels(s);
  return names;
}

bool InsertBumonRow(Session& s, int code) {
  auto count = std::get<std::int64_t>(s.db().scalar(R"(SELECT count(*) FROM "data"."BUMON")"));
  if (count > kMaxDivision) return false;
  auto st = s.db().prepare(R"(INSERT INTO "data"."BUMON" ("code") VALUES (?1))");
  st.bind(1, code).run();
  return true;
}

std::string DataPathLabel(const Session& s) {
  return "データパス名【" + s.dataFolder.string() + "】";
}

}  // namespace y5::session
