#pragma once

#include <filesystem>
#include <vector>

#include "edition/conversion.h"
#include "edition/paradox.h"

namespace y5::edition {

// The field list a legacy table is written with: each field of the table's list typed after the
// field of this edition it goes to (texts of its size, the description of 60 bytes).
std::vector<ParadoxField> LegacyFieldsOf(const LegacyTable& t);

// Writes a legacy table in the previous edition's layout, the rows' values in the order of the
// table's field list. Test fixtures and benchmarks make their legacy folders with it.
void WriteLegacyTable(const std::filesystem::path& file, const LegacyTable& t,
                      const std::vector<std::vector<store::Value>>& rows);

}  // namespace y5::edition
