#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "session/session.h"

namespace y5::budget {

// The fields of the budget rows as they are printed and exchanged, in this order.
extern const std::vector<std::string> kBudgetCsvFields;

// The budget rows (FlgB 2) of one division, or of every division in (B_ID, SNo) order, as a CSV
// file: CP932, CR LF, the field names quoted, numbers bare.
void ExportBudgetCsv(session::Session& s, std::optional<int> division, const std::filesystem::path& path);

// Reads a file in the export's layout back: each line's row is found by (B_ID, SNo) with its code
// checked; only what the screen lets users type is taken (the entered amounts of posting rows, the
// notes of every row; amounts may carry grouping commas). Every division touched is then rolled
// up. One transaction: the first fault stops the import with store::CsvImportError
// ("n行目の「field」: reason") and nothing is changed. Returns the divisions touched.
std::vector<int> ImportBudgetCsv(session::Session& s, const std::filesystem::path& path);

}  // namespace y5::budget
