/*
 * Checks and mends the tables of the data and work databases after saving a byte-for-byte copy of
 * both files. RunRepair requires a full session and the data folder's exclusive lock, then copies
 * the files into a stamped folder through saveFiles. It then hands each listed table to one
 * Repairer, which runs SQLite's integrity check, reindexes, creates absent catalogued indexes and,
 * when needed, rebuilds the table from its rows. After the work tables the learning list is
 * renumbered and both schemas are vacuumed, and the collected RepairedTable records decide the
 * closing message.
 */
#include "datafolder/repair.h"

#include <fmt/format.h>

#include <algorithm>

#include "session/access.h"
#include "shell/exclusive_lock.h"
#include "shell/messages.h"
#include "store/sqlite.h"
#include "store/store.h"
#include "store/table_copy.h"

namespace y5::datafolder {

namespace fs = std::filesystem;
using store::Folder;

namespace {

// Data-file tables in the order they are taken; a name the store does not hold is reported as
// missing, not failed.
constexpr const char* kDataTables[] = {"denpyou1", "kamoku",     "Mkamoku",    "kamoku2",
                                       "Mkamoku2", "hojokamoku", "Mhojokamoku"};
// Work-file tables; a WKTBL0 that comes through its repair is renumbered right after it.
constexpr const char* kWorkTables[] = {"Bumonbetu2",  "Bumonbetu",  "denpyou1", "DMem",     "DMemH",
                                       "Head",        "hojokamoku", "kamoku2",  "kamoku",   "kariiremeisai",
                                       "koteimeisai", "meisai",     "TEKIYOU",  "tukibetu", "WK05",
                                       "wkdenpyo",    "WKTBL0",     "WKTBL1",   "zaisan2A", "zaisan2B"};

class Repairer {
 public:
  explicit Repairer(session::Session& s) : s_(s), db_(s.db()) {}

  RepairedTable repair(Folder f, const std::string& table) {
    // Starts as missing with an unknown row count, so a table the store does not have is returned
    // untouched.
    RepairedTable out{std::string(store::schemaOf(f)), table, "missing", -1};
    if (!s_.store().tableExists(f, table)) return out;
    try {
      // A table that passes its check still has its indexes rebuilt; it reads reindexed only when
      // a catalogued index had to be created, and rebuilt when the stored table lacks the
      // catalogued primary key.
      if (check(f, table)) {
        db_.exec("REINDEX " + s_.store().table(f, table));
        out.result = makeMissingIndexes(f, table) ? "reindexed" : "ok";
        if (lacksKey(f, table)) {
          rebuild(f, table);
          out.result = "rebuilt";
        }
      } else {
        // A damaged table gets a reindex first, because broken indexes alone also fail the
        // integrity check.
        try {
          db_.exec("REINDEX " + s_.store().table(f, table));
          makeMissingIndexes(f, table);
        } catch (const store::StoreError&) {
          // Rows the index build cannot read: the rebuild below decides whether they can be saved.
        }
        // A second check decides: clean and keyed means the reindex was enough; otherwise the rows
        // are copied into a fresh table, and a table still failing its check afterwards is
        // reported failed.
        if (check(f, table) && !lacksKey(f, table)) {
          out.result = "reindexed";
        } else {
          rebuild(f, table);
          out.result = check(f, table) ? "rebuilt" : "failed";
        }
      }
    } catch (const store::StoreError&) {
      // Any store error above marks the table failed; the row count below is still attempted.
      out.result = "failed";
    }
    try {
      // Rows are counted after the repair; a count that itself errors leaves -1.
      out.rows = std::get<std::int64_t>(db_.scalar("SELECT count(*) FROM " + s_.store().table(f, table)));
    } catch (const store::StoreError&) {
      out.rows = -1;
    }
    return out;
  }

  // The learning list numbered 1..n in its order, gaps closed; all rows or none.
  void renumberLearningList() {
    const std::string t = s_.store().table(Folder::Work, "WKTBL0");
    store::Transaction tx(db_);
    // Through negative numbers, so that no row ever takes a number another still holds.
    db_.exec(fmt::format(R"(UPDATE {0} SET "renNo" = -(SELECT n FROM (SELECT rowid AS id, row_number() OVER
                              (ORDER BY "renNo", rowid) AS n FROM {0}) WHERE id = {0}.rowid))",
                         t));
    // Second pass flips the signs back: renNo values 3, 7, 7 become -1, -2, -3 and then 1, 2, 3,
    // ties kept in rowid order.
    db_.exec(fmt::format(R"(UPDATE {} SET "renNo" = -"renNo")", t));
    tx.commit();
  }

 private:
  bool check(Folder f, const std::string& table) {
    auto st = db_.prepare(fmt::format("PRAGMA {}.integrity_check({})", store::quoteId(store::schemaOf(f)),
                                      store::quoteId(table)));
    // integrity_check returns the single row "ok" when clean; any other text, no row, or a second
    // row counts as damaged.
    return st.step() && st.getText(0) == "ok" && !st.step();
  }

  const store::TableDef* layout(Folder f, const std::string& table) { return store::catalogued(f, table); }

  // A catalogued key the stored table does not have (files from before the key was added).
  bool lacksKey(Folder f, const std::string& table) {
    const store::TableDef* def = layout(f, table);
    // Nothing can be lacking when the table is not catalogued or its catalogued layout has no key.
    if (!def || def->primaryKey.empty()) return false;
    return s_.store().describe(f, table).primaryKey.empty();
  }

  bool makeMissingIndexes(Folder f, const std::string& table) {
    const store::TableDef* def = layout(f, table);
    if (!def) return false;
    bool made = false;
    // Each catalogued index is looked up by its stored name in the schema's sqlite_master; one
    // absent index is enough to run createIndexes over the whole catalogued layout under this
    // table's name.
    for (const store::IndexDef& ix : def->indexes) {
      auto st = db_.prepare(fmt::format("SELECT 1 FROM {}.sqlite_master WHERE type = 'index' AND name = ?1",
                                        store::quoteId(store::schemaOf(f))));
      st.bind(1, store::storedIndexName(def->name, ix.name));
      if (!st.step()) made = true;
    }
    if (made) s_.store().createIndexes(f, def->renamed(table));
    return made;
  }

  // The rows copied into a fresh table of the catalogued layout, which then takes the old one's
  // place with its indexes and the file's triggers on it. One transaction: a row that cannot be
  // read (or does not fit the key) leaves the table as it was.
  void rebuild(Folder f, const std::string& table) {
    const std::string schema(store::schemaOf(f));
    const store::TableDef stored = s_.store().describe(f, table);
    const store::TableDef* cat = layout(f, table);
    // An uncatalogued table is rebuilt in its own stored layout.
    store::TableDef def = cat ? cat->renamed(table) : stored;
    store::TableDef shared = def;
    shared.fields.clear();
    // Only fields both layouts share are copied; catalogued fields the stored table lacks are left
    // out of the INSERT.
    for (const store::FieldDef& field : def.fields) {
      if (stored.fieldIndex(field.name)) shared.fields.push_back(field);
    }
    const std::string fresh = table + ".rebuild";
    store::Transaction tx(db_);
    // Any table already under the fresh name is dropped inside the transaction, so the CREATE
    // below cannot collide.
    s_.store().drop(f, fresh);
    db_.exec(def.renamed(fresh).createSql(schema));
    // NOT INDEXED makes SQLite scan the old table instead of reading through indexes that may be
    // broken.
    db_.exec(fmt::format("INSERT INTO {} ({}) SELECT {} FROM {} NOT INDEXED", s_.store().table(f, fresh),
                         shared.fieldList(), shared.fieldList(), s_.store().table(f, table)));
    store::ReplaceTable(s_.store(), f, fresh, def);
    tx.commit();
  }

  session::Session& s_;
  store::Database& db_;
};

// The database files as they are, byte for byte: the damage a repair could not mend stays where
// support can look at it. Not the checked folder copy, which the damage would stop.
fs::path saveFiles(session::Session& s, const Moment& now) {
  // The folder name is stamped to the second, so two repairs in different seconds never share a
  // folder.
  const fs::path saved =
      s.programFolder() / fmt::format("修復前-{:04}{:02}{:02}-{:02}{:02}{:02}", now.date.year(),
                                      now.date.month(), now.date.day(), now.hour, now.minute, now.second);
  std::error_code ec;
  fs::create_directories(saved, ec);
  if (ec)
    throw CopyFailed(
        fmt::format("フォルダ【{}】を作成できませんでした。\n詳細: {}", saved.string(), ec.message()));
  // A file that does not exist is skipped; copy_options::none makes an existing target an error
  // rather than overwriting it.
  const std::pair<fs::path, const char*> files[] = {{s.dataFolder, store::kDataFile},
                                                    {s.workFolder(), store::kWorkFile}};
  for (const auto& [folder, name] : files) {
    if (!fs::exists(folder / name)) continue;
    fs::copy_file(folder / name, saved / name, fs::copy_options::none, ec);
    if (ec) {
      throw CopyFailed(fmt::format("ファイル【{}】を【{}】に控えられませんでした。\n詳細: {}",
                                   (folder / name).string(), saved.string(), ec.message()));
    }
  }
  return saved;
}

}  // namespace

bool RepairReport::allPassed() const {
  // Missing tables do not count against the report; only a refusal or a failed entry does.
  return !refused && std::none_of(tables.begin(), tables.end(),
                                  [](const RepairedTable& t) { return t.result == "failed"; });
}

RepairReport RunRepair(session::Session& s, Ask& ask, const Moment& now) {
  RepairReport report;
  // Stays refused until the copy exists, so every early return reports that nothing was done.
  report.refused = true;
  if (!session::RequireFullSession(s, ask)) return report;
  auto lock = shell::ExclusiveLock::tryAcquire(s.dataFolder);
  if (!lock) {
    ask.warn(shell::msg::kOtherUserEditing);
    return report;
  }
  try {
    report.savedCopy = saveFiles(s, now);
  } catch (const CopyFailed& e) {
    ask.error(e.what());
    return report;
  }
  report.refused = false;

  Repairer r(s);
  for (const char* t : kDataTables) report.tables.push_back(r.repair(Folder::Data, t));
  for (const char* t : kWorkTables) {
    report.tables.push_back(r.repair(Folder::Work, t));
    const RepairedTable& done = report.tables.back();
    // The renumbering runs only on a WKTBL0 that exists and was not left failed; its own store
    // error marks that entry failed.
    if (done.table == "WKTBL0" && done.result != "missing" && done.result != "failed") {
      try {
        r.renumberLearningList();
      } catch (const store::StoreError&) {
        report.tables.back().result = "failed";
      }
    }
  }
  for (Folder f : {Folder::Data, Folder::Work}) {
    try {
      // VACUUM with a schema name compacts that attached file; a failure is added as an entry with
      // an empty table name.
      s.db().exec("VACUUM " + store::quoteId(store::schemaOf(f)));
    } catch (const store::StoreError&) {
      report.tables.push_back({std::string(store::schemaOf(f)), "", "failed", -1});
    }
  }

  if (report.allPassed()) {
    ask.info(kMsgRepairDone);
  } else {
    // A failed entry is named folder.table, or by folder alone for a vacuum failure.
    std::string names;
    for (const RepairedTable& t : report.tables) {
      if (t.result == "failed")
        names += fmt::format("\n　{}{}", t.folder, t.table.empty() ? "" : "." + t.table);
    }
    ask.error(
        fmt::format("次のテーブルは修復できませんでした。{}\n修復前のファイルは【{}】に控えてあります。",
                    names, report.savedCopy.string()));
  }
  return report;
}

}  // namespace y5::datafolder
