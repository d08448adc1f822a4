#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "edition/conversion.h"
#include "store/sqlite.h"

namespace y5::testing {

using LegacyRow = std::vector<store::Value>;

// A previous edition's data and program folders with three named divisions after the total
// (本部, 第一施設, 第二施設), a small shared chart and a few lines per division.
struct LegacyYear {
  std::filesystem::path data, program;
  explicit LegacyYear(const std::filesystem::path& root);
  void write(const edition::LegacyTable& t, const std::vector<LegacyRow>& rows, int division = 0) const;
  // A voucher line in the legacy field order (SNo … FlgU, tekiyou).
  static LegacyRow line(std::int64_t sno, std::int64_t sub, const std::string& date, const std::string& lcode,
                        const std::string& rcode, double lyen, double ryen, const std::string& text,
                        store::Value lflg = {}, store::Value rflg = {});
};

}  // namespace y5::testing
