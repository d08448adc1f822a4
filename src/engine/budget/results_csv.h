#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "session/session.h"

namespace y5::budget {

// The fields of the previous-year results as they are printed and exchanged, in this order.
extern const std::vector<std::string> kResultsCsvFields;

// The activity rows (FlgB 2) of one division, or of every division in (B_ID, code) order, as a
// CSV file: CP932, CR LF, the field names quoted, numbers bare.
void ExportResultsCsv(session::Session& s, std::optional<int> division, const std::filesystem::path& path);

// Reads a file in the export's layout back: each line's row is found by (B_ID, code); only the
// result (当初予算) of rows users type into is taken (grouping commas allowed), any other row must
// bring back the figure it holds, 予算 is computed. Every division touched is then rolled up. One
// transaction: the first fault stops the import with store::CsvImportError ("n行目の「field」:
// reason") and nothing is changed. Returns the divisions touched.
std::vector<int> ImportResultsCsv(session::Session& s, const std::filesystem::path& path);

}  // namespace y5::budget
