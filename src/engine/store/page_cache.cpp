/*
 * Raises one schema's page cache while the object lives and puts the old setting back in the
 * destructor. Sizes are compared in KiB, because cache_size may be given in pages or as negative
 * KiB.
 */
#include "store/page_cache.h"

#include <fmt/format.h>

#include <algorithm>

namespace y5::store {

LargerPageCache::LargerPageCache(Database& db, std::string schema, std::int64_t size)
    : db_(db), schema_(std::move(schema)) {
  previous_ = pragma("cache_size");
  const std::int64_t pageSize = std::max<std::int64_t>(pragma("page_size"), 512);
  auto kib = [&](std::int64_t s) { return s >= 0 ? s * pageSize / 1024 : -s; };
  // With 4096-byte pages, 2000 pages is 8000 KiB, which is above a previous -2000 (2000 KiB), so
  // the cache is raised. An equal or larger cache is left alone and changed_ stays false.
  if (kib(size) <= kib(previous_)) return;
  db_.exec(fmt::format("PRAGMA {}.cache_size = {}", quoteId(schema_), size));
  changed_ = true;
}

LargerPageCache::~LargerPageCache() {
  if (!changed_) return;
  try {
    db_.exec(fmt::format("PRAGMA {}.cache_size = {}", quoteId(schema_), previous_));
  } catch (const StoreError&) {
    // A cache left larger costs memory only, and goes with the connection.
  }
}

std::int64_t LargerPageCache::pragma(const char* name) {
  const Value v = db_.scalar(fmt::format("PRAGMA {}.{}", quoteId(schema_), name));
  const auto* i = std::get_if<std::int64_t>(&v);
  return i ? *i : 0;
}

}  // namespace y5::store
