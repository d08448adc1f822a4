#pragma once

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
