#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/sqlite.h"

namespace y5::store {

// The page cache of one schema of a connection raised to `kib` KiB while a bulk write runs (an
// index taking new entries all over its length then reads far fewer of its pages from the file);
// the size before is put back at the end. A cache already larger is left as it is.
class PageCache {
 public:
  // The size a bulk write of voucher lines asks for: the date index of a year of a million lines
  // fits in it about whole.
  static constexpr std::int64_t kBulkWriteKib = 48 * 1024;
  PageCache(Database& db, std::string_view schema, std::int64_t kib = kBulkWriteKib);
  ~PageCache();
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

 private:
  Database& db_;
  std::string pragma_;  // "schema".cache_size
  std::optional<Value> before_;
};

}  // namespace y5::store
