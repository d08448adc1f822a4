#pragma once

#include <cstdint>
#include <vector>

#include "core/date.h"
#include "store/sqlite.h"

namespace y5::tax {

// The deductible share of the tax on a purchase made without a qualified invoice (categories
// 15..18 on an expense account), by its purchase date, from the data folder's table `koujo`: one
// step per row, from its first date on. Before the first step the whole tax is deductible.
inline constexpr int kFullShare = 100;

struct ShareStep {
  Date from;
  int share = kFullShare;
};

class PurchaseShares {
 public:
  PurchaseShares() = default;
  explicit PurchaseShares(std::vector<ShareStep> steps);
  // Reads the steps of the data folder's table (a folder without the table deducts in full).
  static PurchaseShares Load(store::Database& db);

  int on(const Date& purchase) const;

 private:
  std::vector<ShareStep> steps_;  // by date
};

// The categories bought without a qualified invoice.
inline bool IsUnqualifiedCategory(std::int64_t category) {
  return category >= 15 && category <= 18;
}

}  // namespace y5::tax
