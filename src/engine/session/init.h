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

// The data folder cannot be used: it cannot be created, or its header or division table cannot be
// opened. The message is the system's own.
class InitError : public std::runtime_error {
 public:
  InitError() : std::runtime_error(kMsgBadDataPath) {}
};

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

// Connects the data and work folders and makes them usable: creates the folders and their tables,
// upgrades older layouts, gives a new year its header defaults (fiscal start April 1 of the current
// year, of the previous one in January and February; numbering per division; western dates), and
// makes sure BUMON has the rows 0..20. Afterwards no division is current. Returns the names of
// divisions 0..20 and records their row kinds and access codes in the session. Throws InitError.
std::array<std::string, kDivisionCount> Init(Session& s, Ask& ask, const Date& today);

// Appends a division row; refused silently (false) when BUMON already holds more than 20 rows.
bool InsertBumonRow(Session& s, int code);

// "データパス名【" + data folder + "】": the main window's label and caption.
std::string DataPathLabel(const Session& s);

}  // namespace y5::session
