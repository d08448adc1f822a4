#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"

namespace y5::report::testing {

// Compares a dump with tests/fixtures/report/<name>.txt. Run the tests with Y5_UPDATE_GOLDEN=1 to
// write the files anew, then read the diff before committing it.
inline void ExpectGolden(const std::string& name, const std::string& dump) {
  std::filesystem::path path = std::filesystem::path(Y5_TEST_DATA_DIR) / "report" / (name + ".txt");
  if (const char* update = std::getenv("Y5_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << path << " (run with Y5_UPDATE_GOLDEN=1 to create it)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(expected.str(), dump) << "golden " << path << " differs; Y5_UPDATE_GOLDEN=1 rewrites it";
}

// Ledger-like rows: account code and name, date, description and an amount.
inline Fields LedgerFields() {
  return Fields({"code", "name", "date", "memo", "amount"});
}

inline Row LedgerRow(std::string code, std::string name, int day, std::string memo, std::int64_t yen) {
  return {std::move(code), std::move(name), *Date::fromYmd(2024, 4, day), std::move(memo), Money::yen(yen)};
}

// Texts of a page, in order; for checks that do not need the whole dump.
inline std::vector<std::string> Texts(const Page& page) {
  std::vector<std::string> out;
  for (const auto& item : page.items) {
    if (auto* t = std::get_if<TextItem>(&item)) out.push_back(t->text);
  }
  return out;
}

inline const TextItem* FindText(const Page& page, const std::string& text) {
  for (const auto& item : page.items) {
    if (auto* t = std::get_if<TextItem>(&item); t && t->text == text) return t;
  }
  return nullptr;
}

}  // namespace y5::report::testing
