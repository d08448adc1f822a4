#pragma once

#include "core/ask.h"
#include "store/store.h"

namespace y5::store {

// Bring a folder's tables to the current layout. Each runs on every start; on a folder that is
// already current it only reads the layout (no alter, no rebuild, no scan of the rows).
void UpgradeProgramFolder(Store& store, Ask& ask);
void UpgradeDataFolder(Store& store, Ask& ask);
void UpgradeWorkFolder(Store& store, Ask& ask);

// Creates every table and index of a folder that is missing ("the folder's script").
void RunFolderScript(Store& store, Folder f);

// The 15 rows the tax-category table starts with, as comma-text lines.
const std::vector<std::string>& SyohizeiSeed();

}  // namespace y5::store
