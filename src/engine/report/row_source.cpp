/*
 * Fields maps each name to its position and rejects duplicates; find returns -1 for an unknown
 * name and at throws. GeneratedRowSource refills one reused row on each call.
 */
#include "report/row_source.h"

#include <stdexcept>

namespace y5::report {

Fields::Fields(std::vector<std::string> names) : names_(std::move(names)) {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (!index_.emplace(names_[i], static_cast<int>(i)).second) {
      throw std::invalid_argument("report field named twice: " + names_[i]);
    }
  }
}

int Fields::find(std::string_view name) const {
  auto it = index_.find(std::string(name));
  return it == index_.end() ? -1 : it->second;
}

int Fields::at(std::string_view name) const {
  int i = find(name);
  if (i < 0) throw std::invalid_argument("report field not found: " + std::string(name));
  return i;
}

const Row* GeneratedRowSource::next() {
  // Each value is reset to blank first, so a field the producer leaves unset does not carry over
  // from the previous row.
  row_.assign(fields_.names().size(), Value{});
  if (!produce_(index_, row_)) return nullptr;
  ++index_;
  return &row_;
}

}  // namespace y5::report
