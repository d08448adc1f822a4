#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "store/store.h"

namespace y5::session {

inline constexpr int kMaxDivision = 20;
inline constexpr int kDivisionCount = kMaxDivision + 1;  // 0 = consolidated total, 1..20
inline constexpr int kNoDivision = -1;

// The consumption-tax rate set in force for a date.
struct TaxRateSet {
  double grossFactor = 0;      // 1.10
  double totalRate = 0;        // 0.10
  double nationalRate = 0;     // 0.078
  double localToNational = 0;  // 22/78
  std::array<double, 6> factors{};
};

// One division taken into the consolidated total (合計処理), in code order. Its position in the
// list (from 1) is its column number in the breakdown tables and the FlgT of its lines in the
// consolidated voucher set.
struct IncludedDivision {
  int code = 0;         // the division (1..20)
  std::string name;     // BUMON.Bumonmei
  std::string kind;     // BUMON.F1 as text: "1" a plain division, "2".."5" a subtotal column
  bool hidden = false;  // BUMON.F3 = 1: the column is left out of the breakdown prints
};

// What the last consolidation was built from, for the breakdown totals and statements.
struct ConsolidationState {
  std::vector<IncludedDivision> included;
  int shown = 0;  // included divisions whose column is not hidden
};

// The state every screen reads: folders, the division being worked on, the year's modes and the
// options of the last period dialog. One object, owned by the application and passed by
// reference; it also owns the table store with the three folders' databases.
class Session {
 public:
  // Opens the program folder's database; the data and work folders are connected by Init.
  explicit Session(std::filesystem::path programFolder);
  // The store's write guard reads this object's view-only flag: a session stays where it was made.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  store::Store& store() { return *store_; }
  store::Database& db() { return store_->db(); }

  const std::filesystem::path& programFolder() const { return programFolder_; }
  std::filesystem::path workFolder() const { return programFolder_ / "WKData"; }
  std::filesystem::path dataFolder;

  std::string corporationName;
  std::string representative;
  std::string corporationLabel = "法人名";
  std::string divisionLabel = "会計名";

  int currentDivision = kNoDivision;
  std::string currentDivisionName;
  // Decimal text of the current division, as the filters "B_ID=" and "FlgT=" used it.
  std::string currentDivisionText() const { return std::to_string(currentDivision); }

  std::array<std::int64_t, kDivisionCount> rowKind{};     // BUMON.F1: 2 or more marks a subtotal row
  std::array<std::int64_t, kDivisionCount> accessCode{};  // BUMON.F2
  ConsolidationState consolidation;

  int maxDivision = kMaxDivision;
  int accountCodeLength = 5;
  int numberingMode = 1;      // head.PM1: 0 one sequence for the corporation, 1 per division
  int dateDisplayMode = 1;    // head.PM2: 0 Japanese era, 1 western year
  int taxMethod = 0;          // head.PM3: 0 principle, 1 simplified, 2 none
  std::optional<Date> fiscalStart;
  int accessCodesEnforced = 0;  // headM.PM8
  std::string loginPassword;
  // View-only login: the store refuses every write to the program and data folders.
  bool restricted = false;
  // The login as the voucher history names it: "利用者", "マスターコード" or "一括処理" (a y5cli run).
  std::string loginKind;
  // Whether opening a data folder seals its history rows written since (see history/history.h);
  // a verification opens without, so that it sees the unsealed rows as they are.
  bool sealsHistory = true;
  int statementsFlag = 0;
  int adjustmentOption = 0;  // period dialog "整理伝票の扱い", 0 = include
  int unsettledOption = 0;   // period dialog "未決済伝票の扱い", 0 = include

  std::array<std::string, 51> taxLabels;
  Date taxSwitchDate = *Date::fromYmd(2014, 4, 1);
  TaxRateSet taxRates;

 private:
  std::filesystem::path programFolder_;
  std::unique_ptr<store::Store> store_;
};

// Disconnects the data and work databases (Init connects them to the session's folders again, so
// that a vanished folder is never opened as a new, empty file) and resets the adjustment and
// unsettled voucher options.
void Reconnect(Session& s);

}  // namespace y5::session
