#pragma once

#include <string>
#include <string_view>

#include "core/ask.h"
#include "store/store.h"

namespace y5::store {

// Bring a folder's tables to the current layout. Each runs on every start; on a folder that is
// already current it only reads the layout (no alter, no rebuild, no scan of the rows).
void UpgradeProgramFolder(Store& store, Ask& ask);
void UpgradeDataFolder(Store& store, Ask& ask);
void UpgradeWorkFolder(Store& store, Ask& ask);
// Makes every change-counter trigger of the data folder that is missing (a bulk load may drop
// them for its duration and have them made again here).
void EnsureChangeTriggers(Store& store);

// The SQL a history row of the voucher lines is written with, one set for the triggers on the lines
// and for the rows the program writes itself where no trigger sees the write (a table swap, a bulk
// load). `schema` qualifies the context table on the store's connection ("data"); inside a trigger,
// which reads only its own database, it is empty.
namespace history_sql {
// The columns every row fills, and their values from the open change's context ("外部" and change 0
// when none is open); `Context` is the FROM item that gives the context as one row (c), empty or not.
inline constexpr const char* kColumns =
    R"("HenkouID", "Nitiji", "Sousa", "Login", "FlgT", "SNo", "Sub_No", "Mae", "Ato")";
inline constexpr const char* kWho =
    R"(coalesce(c."HenkouID", 0), datetime('now', 'localtime'), coalesce(c."Sousa", '外部'), c."Login")";
std::string Context(std::string_view schema);
// A row's number before its act (the first field of Mae) on the row alias (empty: unqualified); the
// index "rireki.MaeSNo" holds it for the rows whose number changed, so a reader looking for a number
// before a renumbering adds `<> "SNo"` to use it.
std::string NumberBefore(std::string_view alias = {});
// A line of the row alias as the history keeps it: a JSON array of the data folder's line fields
// (the 17 voucher fields, then 入力日); `entryDate` replaces the row's 入力日 when given.
std::string LineJson(std::string_view alias, const std::string& entryDate = {});
}  // namespace history_sql

// Creates every table and index of a folder that is missing ("the folder's script").
void RunFolderScript(Store& store, Folder f);

// The 15 rows the tax-category table starts with, as comma-text lines.
const std::vector<std::string>& SyohizeiSeed();
// The categories added later (reduced rate, purchases without a qualified invoice, the simplified
// method's reduced classes), as comma-text lines: every start inserts the ones a folder lacks.
const std::vector<std::string>& SyohizeiAdditions();
// The steps the deductible-share table starts with (first purchase date, percent), as comma-text
// lines: the transition for purchases without a qualified invoice.
const std::vector<std::string>& KoujoSeed();

}  // namespace y5::store
