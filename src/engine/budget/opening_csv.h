#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "session/session.h"

namespace y5::budget {

// The fields of the opening balances as they are printed and exchanged, in this order: each
// balance-sheet account, followed by its sub-accounts (hojo_CD set, 科目名 the sub-account's name,
// no flags).
extern const std::vector<std::string> kOpeningCsvFields;

// The query behind the export and the printed rows: one division (?1) or every division (?1 NULL)
// in (B_ID, code, hojo_CD) order.
std::string OpeningRowsSql();

// The opening balances of one division, or of every division, as a CSV file: CP932, CR LF, the
// field names quoted, numbers bare.
void ExportOpeningCsv(session::Session& s, std::optional<int> division, const std::filesystem::path& path);

// Reads a file in the export's layout back: an account line is found by (B_ID, code), a
// sub-account line by (B_ID, code, hojo_CD). Only what the screens let users type is taken: the
// balances of posting accounts without sub-accounts and of sub-accounts (amounts may carry
// grouping commas); an account with sub-accounts takes their sum, and any other line must bring
// back the figure it holds. Every division touched is then rolled up. One transaction: the first
// fault stops the import with store::CsvImportError ("n行目の「field」: reason") and nothing is
// changed. Returns the divisions touched.
std::vector<int> ImportOpeningCsv(session::Session& s, const std::filesystem::path& path);

}  // namespace y5::budget
