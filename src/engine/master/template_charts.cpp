/*
 * Installs and opens the template charts a new data folder can start from. FindInstalledTemplates
 * looks for the shipped templates, and InstallTemplateCharts copies each missing DataN into the
 * program folder, makes the copy writable and, when HasTemplateChart finds no chart in a folder,
 * builds its tables from the CSV files with LoadTemplateChartCsv. That loader works through
 * OpenTemplateChart, which gives the folder a Store of its own with the folder attached as the
 * data schema. CopyTemplateChart reads a template's tables straight from its database file and
 * inserts the rows into the session's store inside one transaction.
 */
#include "master/template_charts.h"

#include <fmt/format.h>

#include "store/csv_exchange.h"
#include "store/folders.h"
#include "store/sqlite.h"
#include "store/table_copy.h"

namespace y5::master {

namespace fs = std::filesystem;
using store::Folder;

namespace {

// Template tables may come from an older layout; the copied fields sit at the same positions.
constexpr std::size_t kCopiedPositions = 10;  // code|SNo, 科目名, FlgA..FlgH

// Uses the error_code overload, so a missing or unreadable path gives false instead of throwing.
bool isDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Adds owner permissions to the folder and everything below it, leaving the other bits as they
// are; errors are not reported, and since one error_code is shared by every call, a failure on any
// entry also ends the walk at the next loop check.
void makeWritable(const fs::path& folder) {
  std::error_code ec;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Directories get execute as well as read and write, so they can still be entered; files get
    // read and write only.
    const fs::perms add =
        it->is_directory(ec) ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(it->path(), add, fs::perm_options::add, ec);
  }
}

}  // namespace

// Item 0 gives Data1 and item 5 gives Data6.
fs::path TemplateFolder(const fs::path& programFolder, int item) {
  return programFolder / fmt::format("Data{}", item + 1);
}

fs::path FindInstalledTemplates(const fs::path& executable) {
  std::error_code ec;
  // The real folder of the executable, with links resolved; when that fails, the path's parent as
  // given is used.
  fs::path dir = fs::weakly_canonical(executable, ec).parent_path();
  if (ec) dir = executable.parent_path();
  // Candidates are tried in this order, and the first one that is a directory is returned.
  const fs::path candidates[] = {dir / "data" / "templates",
                                 dir.parent_path() / "share" / "y5" / "templates"};
  for (const fs::path& c : candidates) {
    if (isDir(c)) return c;
  }
  // A build tree inside the source tree (build/<preset>/src/app/y5): the nearest data/templates up.
  for (fs::path up = dir; !up.empty() && up != up.parent_path(); up = up.parent_path()) {
    if (isDir(up / "data" / "templates")) return up / "data" / "templates";
  }
  return {};
}

bool LoadTemplateChartCsv(const fs::path& folder, const fs::path& scratch) {
  std::error_code ec;
  // Both files are checked before anything is opened, so a missing file leaves the folder
  // untouched.
  if (!fs::is_regular_file(folder / kTemplateAccountsCsv, ec) || !fs::is_regular_file(folder / kTemplateFundsCsv, ec))
    return false;
  auto chart = OpenTemplateChart(folder, scratch);
  // Both imports share one transaction and it is committed only after the second succeeds, so an
  // exception from either import leaves the commit unreached.
  store::Transaction tx(chart->db());
  store::ImportCsv(*chart, folder / kTemplateAccountsCsv, {Folder::Data, "kamoku"}, 0);
  store::ImportCsv(*chart, folder / kTemplateFundsCsv, {Folder::Data, "kamoku2"}, 0);
  tx.commit();
  return true;
}

int InstallTemplateCharts(const fs::path& installed, const fs::path& programFolder) {
  // An empty or absent installation folder copies nothing and builds nothing.
  if (installed.empty() || !isDir(installed)) return 0;
  int copied = 0;
  // Holds the scratch store's own program database for OpenTemplateChart.
  const fs::path scratch = programFolder / "WKData" / "template";
  for (int i = 0; i < kTemplateCount; ++i) {
    const fs::path from = installed / fmt::format("Data{}", i + 1);
    const fs::path to = TemplateFolder(programFolder, i);
    // A template missing from the installation is skipped, so fewer than kTemplateCount folders
    // may be installed.
    if (!isDir(from)) continue;
    // An existing DataN is never overwritten, so changes made to it survive later starts.
    if (!fs::exists(to)) {
      // The folder's contents become DataN; a copy that failed part way is removed again, so
      // that the next start tries once more instead of keeping a broken template.
      if (!store::CopyFolderContents(from, to)) {
        std::error_code ec;
        fs::remove_all(to, ec);
        continue;
      }
      makeWritable(to);
      ++copied;
    }
    // A chart shipped as text becomes tables here; a broken file leaves the folder without a chart,
    // which the registry reports when the folder is chosen.
    if (!HasTemplateChart(to)) {
      // A store error while importing is swallowed, so one broken template does not stop the rest;
      // because the check also runs for folders that already existed, a DataN still lacking tables
      // gets another try on each start.
      try {
        LoadTemplateChartCsv(to, scratch);
      } catch (const store::StoreError&) {
      }
    }
  }
  // Counts only folders copied on this call; existing ones and failed copies are not counted.
  return copied;
}

bool HasTemplateChart(const fs::path& folder) {
  const fs::path file = folder / store::kDataFile;
  std::error_code ec;
  // Without a data file nothing is opened, so no database file gets created here.
  if (!fs::is_regular_file(file, ec)) return false;
  try {
    store::Database db(file);
    auto st =
        db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kamoku' COLLATE NOCASE");
    if (!st.step()) return false;
    // A `kamoku` with no rows counts as no chart.
    return db.prepare(R"(SELECT 1 FROM "kamoku" LIMIT 1)").step();
  } catch (const store::StoreError&) {
    // A file that cannot be opened or queried counts as no chart.
    return false;
  }
}

std::unique_ptr<store::Store> OpenTemplateChart(const fs::path& folder, const fs::path& scratch) {
  // The scratch folder must exist before the Store is built over it.
  fs::create_directories(scratch);
  auto chart = std::make_unique<store::Store>(scratch);
  chart->attach(Folder::Data, folder);
  // Each chart table missing from the folder is created from the catalogue's definition, so the
  // screens and imports find all three.
  for (const char* t : {"kamoku", "kamoku2", "hojokamoku"}) {
    if (!chart->tableExists(Folder::Data, t)) chart->create(Folder::Data, store::catalogue::dataTable(t));
  }
  return chart;
}

bool CopyTemplateChart(session::Session& s, const fs::path& folder) {
  if (!HasTemplateChart(folder)) return false;
  // The template is read through its own Database, while the rows go through the session's store
  // inside a transaction on the session database.
  store::Database tmpl(folder / store::kDataFile);
  auto& st = s.store();

  struct Part {
    const char* table;
    bool codeByName;  // kamoku2 keeps its code at the end of the row
  };
  store::Transaction tx(s.db());
  for (Part part : {Part{"kamoku", false}, Part{"kamoku2", true}}) {
    auto exists =
        tmpl.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    exists.bind(1, part.table);
    // A template lacking one of the two tables skips that table without failing.
    if (!exists.step()) continue;
    const store::TableDef& def = store::catalogue::dataTable(part.table);
    auto read = tmpl.prepare(fmt::format("SELECT * FROM {}", store::quoteId(part.table)));
    std::optional<int> codeColumn;
    if (part.codeByName) {
      for (int i = 0; i < read.columnCount(); ++i) {
        // When several columns match, the last one wins.
        if (store::sameName(read.columnName(i), "code")) codeColumn = i;
      }
    }
    // The first kCopiedPositions columns are copied by position. For example, a template table
    // with 8 columns fills positions 0 to 7, and every later field keeps its default value.
    const std::size_t n =
        std::min<std::size_t>(kCopiedPositions, static_cast<std::size_t>(read.columnCount()));
    const auto codePos = static_cast<std::size_t>(*def.fieldIndex("code"));
    while (read.step()) {
      std::vector<store::Value> values(def.fields.size());
      for (std::size_t i = 0; i < n; ++i) values[i] = read.value(static_cast<int>(i));
      // For `kamoku2` the code read by name is put where the catalogue places `code`, overwriting
      // whatever the positional copy put there.
      if (codeColumn) values[codePos] = read.value(*codeColumn);
      store::insertRow(st, Folder::Data, def, values);
    }
  }
  tx.commit();
  return true;
}

}  // namespace y5::master
