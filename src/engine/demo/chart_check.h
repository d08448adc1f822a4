#pragma once

#include <string>
#include <vector>

#include "store/sqlite.h"

namespace y5::demo {

// The structural checks a chart of accounts must pass for the totals, the trial balance's check
// figures and the statements to come out right. Each rule has a short id and a fixed text.
struct ChartRule {
  const char* id;
  const char* text;
};

// The rules, in the order they are reported.
const std::vector<ChartRule>& ChartRules();

struct ChartViolation {
  std::string table;  // "kamoku" or "kamoku2"
  std::string row;    // the account code, or the fund line's SNo
  std::string name;   // 科目名 of the row ("" for a rule about the whole chart)
  std::string rule;   // ChartRule::id
  std::string text;   // ChartRule::text
};

// Checks the chart `kamoku` / `kamoku2` of the "data" schema of `db`. Empty when it passes.
std::vector<ChartViolation> CheckChart(store::Database& db);

// One line per violation: "kamoku 10110 現金: [K9] …".
std::string FormatViolation(const ChartViolation& v);

}  // namespace y5::demo
