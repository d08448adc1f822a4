#include "store/page_cache.h"

#include <fmt/format.h>

namespace y5::store {

PageCache::PageCache(Database& db, std::string_view schema, std::int64_t kib)
    : db_(db), pragma_(fmt::format("PRAGMA {}.cache_size", quoteId(schema))) {
  const Value held = db.scalar(pragma_);
  const auto* pages = std::get_if<std::int64_t>(&held);
  // Negative: KiB; positive: pages, whose size is asked for.
  const std::int64_t heldKib =
      !pages ? 0
      : *pages < 0
          ? -*pages
          : *pages * std::get<std::int64_t>(db.scalar(fmt::format("PRAGMA {}.page_size", quoteId(schema)))) / 1024;
  if (heldKib >= kib) return;
  before_ = held;
  db.exec(fmt::format("{} = {}", pragma_, -kib));
}

PageCache::~PageCache() {
  if (!before_) return;
  try {
    db_.exec(fmt::format("{} = {}", pragma_, std::get<std::int64_t>(*before_)));
  } catch (...) {  // a smaller cache again is no matter of correctness
  }
}

}  // namespace y5::store
