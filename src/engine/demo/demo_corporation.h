#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/ask.h"
#include "core/date.h"
#include "session/session.h"

namespace y5::demo {

// A sample corporation for a newcomer, the tests and the benchmarks: a fictional social-welfare
// corporation with four divisions (法人本部, 特別養護老人ホーム, 保育所, 就労支援事業所, all taken
// into the consolidation), a template chart, allocation ratios for the head office's shared
// costs, balanced opening balances, budgets on the fund lines and a year of vouchers from
// 2025-04-01: simple pairs (debit = credit) and a few compound vouchers whose lines' two amounts
// differ.
inline constexpr const char* kDemoCorporation = "社会福祉法人　みどりの丘福祉会";
inline constexpr int kDemoDivisions = 4;
// The hours file of the employment-support workshop (division 4) in the data folder.
inline constexpr const char* kDemoHoursFile = "勤怠_就労支援事業所.csv";

struct DemoOptions {
  int templateItem = 0;   // 0..5: Data1..Data6
  long voucherLines = 0;  // 0: the year as it comes (some 800 lines); more: filled up with
                          // everyday cash vouchers to at least this many lines
  std::uint64_t seed = 1;
};

struct DemoSummary {
  long lines = 0;
  long vouchers = 0;
  long adjustmentVouchers = 0;
  // The sample voucher entered, corrected twice and deleted (its history only remains).
  int correctedVoucher = 0;
  int correctedDivision = 0;
};

// The fiscal year of the demo.
Date DemoFiscalStart();
Date DemoFiscalEnd();

// Builds the demo corporation in the session's data folder, whose chart must still be empty
// (a new data folder), from the template chart in `templateFolder` (a folder with a chart, as
// InstallTemplateCharts leaves them). Deterministic for a seed. One transaction: on failure the
// folder is left as it was. Throws std::runtime_error when the template folder has no chart, the
// data folder already has accounts or another program is writing to it.
DemoSummary BuildDemoCorporation(session::Session& s, const std::filesystem::path& templateFolder,
                                 const DemoOptions& options, Ask& ask);

// The demo corporation in the data folder `folder`, which becomes the session's data folder. A
// folder that does not exist yet (or is empty) is built beside its place and renamed into it when
// complete, so a run that fails or is stopped leaves no data folder behind, and of two runs the
// second finds the folder taken. A folder that has files gets the demo in place
// (BuildDemoCorporation).
DemoSummary BuildDemoFolder(session::Session& s, const std::filesystem::path& folder,
                            const std::filesystem::path& templateFolder, const DemoOptions& options,
                            Ask& ask);

}  // namespace y5::demo
