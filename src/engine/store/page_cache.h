#pragma once

#include <cstdint>
#include <string>

#include "store/sqlite.h"

namespace y5::store {

// The page cache of one attached file raised for a bulk job while this lives, then put back: the
// pages the job reads and writes in its transaction stay in memory instead of being written out
// and read back one by one. Only the connection's memory changes (journal and sync settings stay).
// `size` as PRAGMA cache_size takes it: pages when positive, KiB when negative; a cache already as
// large is left alone.
class LargerPageCache {
 public:
  LargerPageCache(Database& db, std::string schema, std::int64_t size);
  ~LargerPageCache();
  LargerPageCache(const LargerPageCache&) = delete;
  LargerPageCache& operator=(const LargerPageCache&) = delete;

 private:
  std::int64_t pragma(const char* name);

  Database& db_;
  std::string schema_;
  std::int64_t previous_ = 0;
  bool changed_ = false;
};

}  // namespace y5::store
