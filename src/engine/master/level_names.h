#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/flags.h"
#include "session/session.h"
#include "store/store.h"

namespace y5::master {

// The names above an account in the chart's printed order, for the ledger headings. Every name
// has its half-width and full-width spaces removed. The walk never leaves the account's section: it
// ends at the first row above with FlgA 4 or more (block totals, grand totals, differences and
// captions), so an account of a section without such a header gets no name for that level.
struct LevelNames {
  bool found = false;
  std::string minor;    // the nearest row above (or the account itself) with FlgE = 1
  std::string account;  // the posting account (not minor) or the middle subtotal (FlgA 1) the walk stops at
  std::string middle;   // the first FlgA 2 row above that
  std::string major;    // the first FlgA 3 row above that
};

// `TFanc`: level names of accounts (by code) and of fund accounts (by SNo). Reads the chart once
// (the work folder's copy unless told otherwise); reload() after the chart changes.
class TFanc {
 public:
  explicit TFanc(session::Session& s, store::Folder folder = store::Folder::Work);

  void reload();
  LevelNames account(std::string_view code) const;
  LevelNames fund(std::int64_t sno) const;

 private:
  struct Row {
    std::string code;
    std::int64_t sno = 0;
    std::string name;
    Flag flgA, flgE;
  };
  static LevelNames walk(const std::vector<Row>& rows, std::size_t at);

  session::Session& s_;
  store::Folder folder_;
  std::vector<Row> accounts_;
  std::vector<Row> funds_;
};

}  // namespace y5::master
