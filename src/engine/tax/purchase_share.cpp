/*
 * Loads the deductible-share steps from the data folder's `koujo` table and answers, for a
 * purchase date, the share in force then. The constructor sorts the steps by start date, which
 * `on` relies on to stop at the first step that starts after the purchase.
 */
#include "tax/purchase_share.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace y5::tax {

PurchaseShares::PurchaseShares(std::vector<ShareStep> steps) : steps_(std::move(steps)) {
  std::sort(steps_.begin(), steps_.end(),
            [](const ShareStep& a, const ShareStep& b) { return a.from < b.from; });
}

PurchaseShares PurchaseShares::Load(store::Database& db) {
  std::vector<ShareStep> steps;
  auto exists =
      db.prepare(R"(SELECT 1 FROM "data".sqlite_master WHERE "type" = 'table' AND "name" = 'koujo')");
  // Without the table there are no steps, so `on` returns kFullShare for every date.
  if (!exists.step()) return PurchaseShares();
  auto st = db.prepare(R"(SELECT "kaisibi", "koujo" FROM "data"."koujo" WHERE "kaisibi" IS NOT NULL)");
  while (st.step()) {
    const auto from = st.getDate(0);
    const std::int64_t share = st.getInt(1);
    // A share outside 0..100 would deduct more than the tax or a negative amount.
    if (!from || share < 0 || share > kFullShare)
      throw std::runtime_error("koujo: a step is not a share of 0 to 100");
    steps.push_back({*from, static_cast<int>(share)});
  }
  return PurchaseShares(std::move(steps));
}

// With steps 2023-10-01 → 80 and 2026-10-01 → 70, a purchase on 2025-05-01 gets 80, and one before
// 2023-10-01 keeps 100; a step starting on the purchase date itself applies.
int PurchaseShares::on(const Date& purchase) const {
  int share = kFullShare;
  for (const ShareStep& s : steps_) {
    if (s.from > purchase) break;
    share = s.share;
  }
  return share;
}

}  // namespace y5::tax
