#include "session/init.h"

#include <fmt/format.h>

#include "session/tax_rates.h"
#include "store/folders.h"
#include "store/upgrade.h"

namespace y5::session {

using store::Folder;

namespace {

void ensureHeadMRow(Session& s) {
  if (s.store().isEmpty(Folder::Program, "HeadM")) s.db().exec(R"(INSERT INTO "main"."HeadM" DEFAULT VALUES)");
}

// A new year's header: fiscal start April 1 (of the previous year in January and February),
// period to March 31 of the following year, numbering per division, western dates.
void setHeaderDefaults(Session& s, const Date& today) {
  auto& db = s.db();
  if (s.store().isEmpty(Folder::Data, "Head")) db.exec(R"(INSERT INTO "data"."Head" DEFAULT VALUES)");
  auto st = db.prepare(R"(SELECT "会計期首" FROM "data"."Head" LIMIT 1)");
  if (st.step() && !st.isNull(0)) return;
  int year = today.month() < 3 ? today.year() - 1 : today.year();
  Date start = *Date::fromYmd(year, 4, 1);
  Date end = *Date::fromYmd(year + 1, 3, 31);
  auto up = db.prepare(R"(UPDATE "data"."Head" SET "会計期首" = ?1, "自期日" = ?1, "至期日" = ?2, "PM1" = 1, "PM2" = 1
                           WHERE rowid = (SELECT min(rowid) FROM "data"."Head"))");
  up.bind(1, start).bind(2, end).run();
}

}  // namespace

Installation ReadInstallation(Session& s) {
  ensureHeadMRow(s);
  auto st = s.db().prepare(
      R"(SELECT "法人名", "代表者", "PM8", "PathName1" FROM "main"."HeadM" LIMIT 1)");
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

void OpenProgramFolder(Session& s, Ask& ask) { store::UpgradeProgramFolder(s.store(), ask); }

std::array<std::string, kDivisionCount> Init(Session& s, Ask& ask, const Date& today) {
  std::array<std::string, kDivisionCount> names;
  try {
    Reconnect(s);
    if (s.dataFolder.empty()) throw InitError();
    // A view-only session opens the folder as it is: nothing is created, upgraded or filled in.
    const bool asItIs = s.restricted;
    if (!asItIs) store::MakeFolderChain(s.dataFolder.string() + "/");
    if (!s.store().isAttached(Folder::Data)) s.store().attach(Folder::Data, s.dataFolder);
    if (!asItIs) {
      try {
        store::UpgradeDataFolder(s.store(), ask);
      } catch (const std::exception&) {
        // An upgrade that fails leaves the folder as it was; whether it is usable is decided by
        // opening its header and division table below.
      }
    }
    if (!s.store().tableExists(Folder::Data, "Head") || !s.store().tableExists(Folder::Data, "BUMON")) {
      throw InitError();
    }
    if (!asItIs) setHeaderDefaults(s, today);

    store::MakeFolderChain(s.workFolder().string() + "/");
    if (!s.store().isAttached(Folder::Work)) s.store().attach(Folder::Work, s.workFolder());
    store::UpgradeWorkFolder(s.store(), ask);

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
  } catch (const InitError&) {
    throw;
  } catch (const std::exception&) {
    throw InitError();
  }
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

std::string DataPathLabel(const Session& s) { return "データパス名【" + s.dataFolder.string() + "】"; }

}  // namespace y5::session
