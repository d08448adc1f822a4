#pragma once

#include <cstddef>
#include <vector>

#include "report/value.h"

namespace y5::report {

// Running sums of every numeric field per scope (the whole report, each group level, the page).
// Amounts sum exactly as Money; other numbers as double.
class Totals {
 public:
  Totals(std::size_t scopes, std::size_t fields);
  void reset(std::size_t scope);
  void add(std::size_t scope, const Row& row);
  // Blank amounts read as 0, so an empty scope sums to 0 rather than to a blank.
  Value sum(std::size_t scope, std::size_t field) const;
  std::int64_t count(std::size_t scope) const { return counts_[scope]; }

 private:
  struct Acc {
    Money money = Money::zero();
    double number = 0;
    bool isMoney = false;
    bool isNumber = false;
  };
  std::size_t fields_;
  std::vector<Acc> acc_;  // scope-major
  std::vector<std::int64_t> counts_;
};

}  // namespace y5::report
