#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/ask.h"
#include "core/date.h"
#include "session/session.h"

namespace y5::session {

inline constexpr const char* kMsgBadDataPath = "データパス名が不正ですので、データパス名の設定で確認してください。　";

// The data folder cannot be used: it is missing, cannot be created, its file is in use, damaged or
// of another kind, or its header or division table cannot be opened. The message names the cause
// and the path; a library's own text is on a detail line below it.
class InitError : public std::runtime_error {
 public:
  InitError() : std::runtime_error(kMsgBadDataPath) {}
  explicit InitError(const std::string& message) : std::runtime_error(message) {}
};

// Whether Init may make a new year. Only the acts that create a year (a new folder chosen in the
// data folder dialog, the fiscal-year registry, `y5cli init --data`, the demo corporation) pass
// Create; every other start finds a vanished folder missing instead of opening an empty year.
enum class DataFolderUse { Existing, Create };

// The data folder as found on disk.
enum class DataFolderState {
  NotSet,      // no folder stored
  Present,     // a folder holding a data file that is not empty
  Missing,     // no such folder, or its data file is missing or empty (0 bytes)
  NotAFolder,  // something else is at the path
};
DataFolderState InspectDataFolder(const std::filesystem::path& folder);
// "データフォルダ【…】が見つかりません。"
std::string MissingDataFolderMessage(const std::filesystem::path& folder);
// kMsgBadDataPath, then the path on the next line.
std::string BadDataPathMessage(const std::filesystem::path& folder);

// The installation record (program folder table headM; one row, created when missing).
struct Installation {
  std::string corporationName;  // 法人名
  std::string representative;   // 代表者
  std::int64_t accessCodesEnforced = 0;  // PM8
  std::string dataFolder;  // PathName1, as stored
};
Installation ReadInstallation(Session& s);
// Stores the data folder text in headM.PathName1.
void StoreDataFolderSetting(Session& s, const std::string& folder);
// The stored data folder resolved against the program folder; empty when none is stored.
std::filesystem::path StoredDataFolder(Session& s);

// Brings the program folder's tables to the current layout (the first step of every start).
void OpenProgramFolder(Session& s, Ask& ask);

// Connects the data and work folders and makes them usable: creates the folders and their tables
// (the data folder only with DataFolderUse::Create), upgrades older layouts, gives a new year its
// header defaults (fiscal start April 1 of the current year, of the previous one in January and
// February; numbering per division; western dates), and makes sure BUMON has the rows 0..20. A
// damaged work file is set aside and made afresh (the notice goes to `ask`). Afterwards no division
// is current. Returns the names of divisions 0..20 and records their row kinds and access codes in
// the session. Throws InitError.
std::array<std::string, kDivisionCount> Init(Session& s, Ask& ask, const Date& today,
                                             DataFolderUse use = DataFolderUse::Existing);

// Appends a division row; refused silently (false) when BUMON already holds more than 20 rows.
bool InsertBumonRow(Session& s, int code);

// "データパス名【" + data folder + "】": the main window's label and caption.
std::string DataPathLabel(const Session& s);

}  // namespace y5::session
