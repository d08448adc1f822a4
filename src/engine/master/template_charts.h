#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "session/session.h"
#include "store/store.h"

namespace y5::master {

// The six template charts a new data folder can start from. Each lives in its own folder below
// the program folder ("Data1".."Data6"), a data folder of its own whose data.sqlite3 holds a
// `kamoku` and a `kamoku2`.
inline constexpr int kTemplateCount = 6;
inline constexpr std::array<std::string_view, kTemplateCount> kTemplateCaptions = {
    "会計基準の科目マスタ（雛型）", "「指針」を加味した科目マスタ", "保育所の科目マスタ",
    "社会福祉協議会の科目マスタ",   "授産事業の科目マスタ",         "「就労支援会計」を加味した科目マスタ",
};

// programFolder/"Data<item+1>" for item 0..5.
std::filesystem::path TemplateFolder(const std::filesystem::path& programFolder, int item);

// The installed template charts ("data/templates" shipped with the program), looked for beside the
// executable, in ../share/y5/templates and in the source tree the executable was built in. Empty
// when none is found.
std::filesystem::path FindInstalledTemplates(const std::filesystem::path& executable);

// The chart files a template folder is shipped with (the chart CSV layout of "ＣＳＶ出力").
inline constexpr const char* kTemplateAccountsCsv = "kamoku.CSV";
inline constexpr const char* kTemplateFundsCsv = "kamoku2.CSV";

// First start: copies each installed "DataN" that the program folder does not have yet. The
// installed copy is only read; the copies are made writable, since "科目編集" changes them. A
// copy that holds the chart only as CSV files (as the installation ships it) gets its tables
// built from them, and so does a program-folder copy that still lacks them.
// Returns the number of folders copied.
int InstallTemplateCharts(const std::filesystem::path& installed, const std::filesystem::path& programFolder);

// True when the folder holds a chart: a data.sqlite3 with a `kamoku` that has rows. Never creates
// anything in the folder.
bool HasTemplateChart(const std::filesystem::path& folder);

// A template folder's chart opened on a store of its own (its data.sqlite3 as the "data" schema),
// so the chart screen and the CSV helpers work on it as on a data folder without touching the
// session's folders. The chart tables are created when missing. `scratch` is a folder for the
// store's own (empty) program database.
std::unique_ptr<store::Store> OpenTemplateChart(const std::filesystem::path& folder,
                                                const std::filesystem::path& scratch);

// Builds the folder's `kamoku` and `kamoku2` from its kamoku.CSV and kamoku2.CSV (replacing what
// the tables held), in one transaction. False, with nothing changed, when a file is missing;
// store::CsvImportError when a line cannot be read. `scratch` as for OpenTemplateChart.
bool LoadTemplateChartCsv(const std::filesystem::path& folder, const std::filesystem::path& scratch);

// Copies a template's chart into the session's data folder (which must have no accounts yet):
// every `kamoku` row over code, 科目名, FlgA..FlgH and every `kamoku2` row over SNo, 科目名,
// FlgA..FlgH and code; all other fields stay empty. One transaction. Returns false (nothing
// copied) when the folder has no chart.
bool CopyTemplateChart(session::Session& s, const std::filesystem::path& folder);

}  // namespace y5::master
