#include "datafolder/new_year.h"

#include <fmt/format.h>

#include <algorithm>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "budget/budget.h"
#include "budget/opening.h"
#include "consolidation/division_sum.h"
#include "datafolder/folder_copy.h"
#include "history/bulk_rows.h"
#include "history/history.h"
#include "session/access.h"
#include "session/division_masters.h"
#include "session/init.h"
#include "session/work_copy.h"
#include "shell/data_folders.h"
#include "shell/exclusive_lock.h"
#include "shell/messages.h"
#include "store/catalogue.h"
#include "store/folders.h"
#include "store/sqlite.h"
#include "store/table_copy.h"
#include "store/upgrade.h"
#include "text/cp932.h"
#include "totals/totals_run.h"
#include "totals/year_end.h"

namespace y5::datafolder {

namespace fs = std::filesystem;
using store::Folder;

namespace {

std::optional<Date> fiscalStartOf(session::Session& s) {
  return Date::parse(store::valueText(s.db().scalar(R"(SELECT "会計期首" FROM "data"."Head" LIMIT 1)")));
}

// True when the folder could be made: the nearest part of the path that exists is a folder this
// program may write in.
bool creatable(const fs::path& folder) {
  std::error_code ec;
  fs::path existing = folder.parent_path();
  while (!existing.empty() && !fs::exists(existing, ec)) {
    if (existing == existing.parent_path()) return false;
    existing = existing.parent_path();
  }
  if (existing.empty() || !fs::is_directory(existing, ec)) return false;
#ifndef _WIN32
  if (::access(existing.c_str(), W_OK | X_OK) != 0) return false;
#endif
  return true;
}

bool hasMasters(session::Session& s, int division) {
  auto st = s.db().prepare(R"(SELECT EXISTS (SELECT 1 FROM "data"."Mkamoku" WHERE "B_ID" = ?1)
                                  OR EXISTS (SELECT 1 FROM "data"."Mkamoku2" WHERE "B_ID" = ?1)
                                  OR EXISTS (SELECT 1 FROM "data"."Mhojokamoku" WHERE "B_ID" = ?1))");
  st.bind(1, division).step();
  return st.getInt(0) != 0;
}

std::string divisionName(session::Session& s, int division) {
  auto st = s.db().prepare(R"(SELECT "Bumonmei" FROM "data"."BUMON" WHERE "code" = ?1)");
  st.bind(1, division);
  return st.step() ? st.getText(0) : std::string();
}

// The consolidated total's carried amounts: each the sum of the plain divisions' carried amount
// of the same row, through the one routine that makes every consolidated figure.
void sumConsolidatedCarry(session::Session& s) {
  const std::vector<int> divisions = budget::PlainDivisions(s);
  using consolidation::DivisionSum;
  consolidation::SumDivisions(
      s,
      DivisionSum{
          Folder::Data, "Mkamoku", R"("B_ID" = 0 AND "FlgB" = 1)", "Mkamoku", "", {"code"}, {"期首繰越"}},
      divisions);
  consolidation::SumDivisions(s,
                              DivisionSum{Folder::Data,
                                          "Mkamoku",
                                          R"("B_ID" = 0 AND "FlgB" = 2)",
                                          "Mkamoku",
                                          "",
                                          {"code"},
                                          {"当初予算", "予算"}},
                              divisions);
  consolidation::SumDivisions(s,
                              DivisionSum{Folder::Data,
                                          "Mkamoku2",
                                          R"("B_ID" = 0 AND "FlgB" = 2)",
                                          "Mkamoku2",
                                          "",
                                          {"SNo"},
                                          {"前年度予算", "当初予算", "予算"}},
                              divisions);
  consolidation::SumDivisions(
      s,
      DivisionSum{
          Folder::Data,
          "Mhojokamoku",
          R"("B_ID" = 0 AND "kamoku_CD" IN (SELECT "code" FROM "data"."Mkamoku" WHERE "B_ID" = 0 AND "FlgB" = 1))",
          "Mhojokamoku",
          "",
          {"kamoku_CD", "hojo_CD"},
          {"期首繰越"}},
      divisions);
}

void dropIndexesAndTriggers(store::Database& db, const std::string& table) {
  std::vector<std::pair<std::string, std::string>> found;
  auto st = db.prepare(R"(SELECT "type", "name" FROM "data".sqlite_master
                          WHERE "type" IN ('index', 'trigger') AND "tbl_name" = ?1 AND "sql" IS NOT NULL)");
  st.bind(1, table);
  while (st.step()) found.emplace_back(st.getText(0), st.getText(1));
  for (const auto& [type, name] : found)
    db.exec(fmt::format(R"(DROP {} "data".{})", type == "index" ? "INDEX" : "TRIGGER", store::quoteId(name)));
}

// The old year's lines leave with their table: the few lines after the boundary move to a fresh
// one in its place, where deleting the many would take them out one at a time. The purge then has
// nothing left to delete and renumbers what is left.
void keepLinesAfter(store::Store& st, const Date& boundary) {
  const store::TableDef& line = store::catalogue::dataTable("denpyou1");
  const std::string fresh = line.name + "$";
  store::Transaction tx(st.db());
  st.drop(Folder::Data, fresh);
  store::TableDef bare = line.renamed(fresh);
  bare.indexes.clear();  // made under the line table's name by the swap
  st.create(Folder::Data, bare);
  st.db()
      .prepare(fmt::format(R"(INSERT INTO "data".{0} ({1}) SELECT {1} FROM "data"."denpyou1"
                              WHERE NOT coalesce("hizuke" <= ?1, 0))",
                           store::quoteId(fresh), line.fieldList()))
      .bind(1, boundary.iso())
      .run();
  store::ReplaceTable(st, Folder::Data, fresh, line);
  tx.commit();
}

// The integrity check of every database in the copy (the data file through the session).
void checkCopy(store::Database& db, const fs::path& copy) {
  std::error_code ec;
  for (fs::directory_iterator it(copy, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || !IsDatabaseFile(it->path())) continue;
    if (it->path().filename() == store::kDataFile) {
      CheckIntegrity(db, "data", it->path());
    } else {
      store::Database other(it->path(), store::Database::Access::ReadOnly);
      CheckIntegrity(other, "main", it->path());
    }
  }
  if (ec) throw CopyFailed(fmt::format("フォルダ【{}】を読めませんでした。\n詳細: {}", copy.string(), ec.message()));
}

}  // namespace

void CarryAllDivisions(session::Session& s, const Date& fiscalStart, const Date& boundary,
                       Progress* progress) {
  totals::TCalc1 calc(s);
  // A number without master rows would load empty work tables and write nothing back.
  std::vector<int> divisions;
  for (int n = 1; n <= session::kMaxDivision; ++n) {
    if (hasMasters(s, n)) divisions.push_back(n);
  }
  // Every division's lines up to the boundary, all options 0, summed in one read of the year's
  // lines instead of a work copy of them per division.
  const totals::LineSelection selection({fiscalStart, fiscalStart, boundary}, totals::VoucherOptions{0, 0});
  const std::vector<totals::VoucherLineTotals> lines = totals::ScanDivisionLines(s, selection, divisions);
  for (int n = 1; n <= session::kMaxDivision; ++n) {
    if (progress) progress->setValue(n);
    if (std::find(divisions.begin(), divisions.end(), n) == divisions.end()) continue;
    s.currentDivision = n;
    s.currentDivisionName = divisionName(s, n);
    s.adjustmentOption = 0;
    s.unsettledOption = 0;
    calc.CalcA(lines[static_cast<std::size_t>(n)]);
    calc.CalcB1();
    session::SaveDivisionMasters(s);
  }
  if (progress) progress->setValue(session::kDivisionCount);
  // The consolidated total has no vouchers of its own to total: its rows take the carry of notes
  // and blanks, and its amounts are the divisions' carried amounts summed.
  if (hasMasters(s, 0)) {
    s.currentDivision = 0;
    s.currentDivisionName = divisionName(s, 0);
    session::LoadDivisionMasters(s);
    calc.CalcB1();
    session::SaveDivisionMasters(s);
    sumConsolidatedCarry(s);
  }
}

std::vector<DivisionOpening> DivisionOpenings(session::Session& s) {
  std::vector<DivisionOpening> out;
  auto count = s.db().prepare(R"(SELECT count(DISTINCT "hizuke" || '/' || "SNo"), count(*)
                                 FROM "data"."denpyou1" WHERE "FlgT" = ?1)");
  for (int d = 0; d <= session::kMaxDivision; ++d) {
    if (!hasMasters(s, d)) continue;
    DivisionOpening o;
    o.division = d;
    o.name = divisionName(s, d);
    const budget::OpeningSides sides = budget::OpeningSideTotals(s, d);
    o.openingDebit = sides.debit;
    o.openingCredit = sides.credit;
    count.reset();
    count.bind(1, d).step();
    o.vouchers = count.getInt(0);
    o.lines = count.getInt(1);
    out.push_back(std::move(o));
  }
  return out;
}

NewYearController::NewYearController(session::Session& s, Ask& ask) : s_(s), ask_(ask) {}

void NewYearController::activate() {
  previous_ = s_.dataFolder.string();
  path = previous_;
  if (const auto start = fiscalStartOf(s_)) {
    const Date end = start->addYears(1).addDays(-1);
    year = end.year();
    month = end.month();
    day = end.day();
  }
}

std::string NewYearController::refusal(const std::optional<Date>& boundary, const Date& fiscalStart) const {
  if (path.empty() || path.find_first_of("*;<>?") != std::string::npos) return kMsgBadNewYearPath;
  std::string stored = path;
  if (!IsSeparator(stored.back())) stored += shell::FolderSeparator();
  if (text::cp932Length(stored) > kDataPathBytes) return kMsgBadNewYearPath;
  // The Part's run would switch to the copy before finding the date impossible.
  if (!boundary || *boundary < fiscalStart) return kMsgBadBoundary;
  const fs::path target = FolderOf(store::ResolveFolder(stored, s_.programFolder()));
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) return kMsgNewYearFolderExists;
  if (SameOrInside(target, FolderOf(s_.dataFolder)) || !creatable(target)) return kMsgBadNewYearPath;
  return {};
}

void NewYearController::build(const fs::path& copy, const Date& fiscalStart, const Date& boundary,
                              const Date& today, Progress& progress) {
  // The copy is worked on as the data folder; it is not yet the data folder of anything stored.
  session::Reconnect(s_);
  s_.dataFolder = copy;
  session::Init(s_, ask_, today);
  auto& db = s_.db();
  // Its own identity: work copies built from the old year must never be taken for the new one's.
  db.prepare(R"(UPDATE "data"."Head" SET "FolderID" = ?1)").bind(1, session::NewFolderId()).run();
  // The purge replaces the line table, so the old table's indexes and triggers (the change
  // counter) would only slow the deletion of the old year's lines down, row by row; they go first.
  // Nothing reads the lines through those indexes before, so the copy's integrity check, which
  // the folder copy left to this step, runs on what is left: every table and every other index
  // before anything is carried, the line table again with its new indexes at the end.
  dropIndexesAndTriggers(db, "denpyou1");
  // The history likewise: only the rows of the lines after the boundary stay, read in their order
  // and written back by StartNewYear; its indexes are made again over what is left, with the
  // line table's.
  dropIndexesAndTriggers(db, "rireki");
  checkCopy(db, copy);
  CarryAllDivisions(s_, fiscalStart, boundary, &progress);
  // A copy that fails is thrown away, so none of what follows needs a journal to fall back on
  // (the old year's history rows, most of the file, go without being journalled first).
  db.exec(R"(PRAGMA "data".journal_mode = OFF)");
  // The history keeps the rows of the lines the new year carries, chained on from the old folder's
  // last hash; then the purge's one row per division, taken before the old year's lines go.
  history::StartNewYear(s_, boundary, oldLastHash_);
  {
    history::Change purged(s_, history::Act::Deletion);
    history::LogPurge(s_, boundary);
    purged.commit();
  }
  keepLinesAfter(s_.store(), boundary);
  if (!totals::PurgeVouchers(s_, ask_, boundary)) throw CopyFailed("伝票の整理が出来ませんでした。");
  // The triggers come back on the new table as on every opening of a folder.
  store::UpgradeDataFolder(s_.store(), ask_);
  db.prepare(R"(UPDATE "data"."Head" SET "会計期首" = ?1)").bind(1, fiscalStart.addYears(1).iso()).run();
  db.exec(R"(VACUUM "data")");
  db.exec(R"(PRAGMA "data".journal_mode = DELETE)");
  const std::string check = store::valueText(db.scalar(R"(PRAGMA "data".integrity_check)"));
  if (check != "ok") {
    throw CopyFailed(fmt::format("新年度のデータ【{}】の検査で誤りが見つかりました。\n詳細: {}",
                                 (copy / store::kDataFile).string(), check));
  }
  session::Reconnect(s_);
}

void NewYearController::register_(const std::string& stored) {
  auto& db = s_.db();
  store::Transaction tx(db);
  if (!s_.store().tableExists(Folder::Program, "PathRec"))
    s_.store().create(Folder::Program, store::catalogue::programTable("PathRec"));
  session::StoreDataFolderSetting(s_, stored);
  const store::Value last = db.scalar(R"(SELECT "No" FROM "main"."PathRec" ORDER BY "No" DESC LIMIT 1)");
  const std::int64_t next = store::isNull(last) ? 1 : std::get<std::int64_t>(last) + 1;
  db.prepare(R"(INSERT INTO "main"."PathRec" ("No", "会計年度", "データパス名") VALUES (?1, ?2, ?3))")
      .bind(1, next)
      .bind(2, text::cutToBytes(path + " 年度会計", kYearNameBytes))
      .bind(3, stored)
      .run();
  tx.commit();
}

bool NewYearController::run(const Date& today) {
  newFolder_.clear();
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (!ask_.yesNo(kMsgAskNewYear, Tone::Warning)) return false;
  const std::optional<Date> fiscalStart = fiscalStartOf(s_);
  const std::optional<Date> boundary = Date::fromYmd(year, month, day);
  if (!fiscalStart) {
    ask_.warn(kMsgBadBoundary);
    return false;
  }
  if (const std::string why = refusal(boundary, *fiscalStart); !why.empty()) {
    ask_.warn(why);
    return false;
  }
  std::string stored = path;
  if (!IsSeparator(stored.back())) stored += shell::FolderSeparator();
  const fs::path old = FolderOf(s_.dataFolder);
  const fs::path target = FolderOf(store::ResolveFolder(stored, s_.programFolder()));
  // Nobody changes the old year's settings while it is copied into the new one.
  const auto lock = shell::ExclusiveLock::tryAcquire(old);
  if (!lock) {
    ask_.warn(shell::msg::kOtherUserEditing);
    return false;
  }
  // Read as the old folder stands: its history stays whole and unchanged.
  oldLastHash_ = history::LastHash(s_);

  const auto reopenOld = [&] {
    session::Reconnect(s_);
    s_.dataFolder = old;
    try {
      session::Init(s_, ask_, today);
    } catch (const std::exception&) {
      // The menu's Init after the dialog says what is wrong with the folder.
    }
  };
  {
    const auto progress = ask_.progress(kNewYearCaption, session::kDivisionCount);
    try {
      CopyOptions options;
      options.subfolders = false;
      options.integrityCheck = false;  // build() checks the copy before reading it
      options.finish = [&](const fs::path& copy) { build(copy, *fiscalStart, *boundary, today, *progress); };
      CopyDataFolder(old, target, options);
    } catch (const std::exception& e) {
      reopenOld();
      ask_.error(fmt::format("{}\n{}", kMsgNewYearFailed, e.what()));
      return false;
    }
  }
  try {
    register_(stored);
  } catch (const std::exception& e) {
    // Not registered, so not in force: the new folder goes again.
    std::error_code ec;
    fs::remove_all(target, ec);
    reopenOld();
    ask_.error(fmt::format("{}\n詳細: {}", kMsgNewYearFailed, e.what()));
    return false;
  }
  newFolder_ = target;
  s_.dataFolder = target;
  try {
    session::Init(s_, ask_, today);
  } catch (const session::InitError& e) {
    ask_.error(e.what());
  }
  return true;
}

}  // namespace y5::datafolder
