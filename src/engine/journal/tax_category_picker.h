#pragma once

#include <optional>

#include "core/flags.h"
#include "master/pickers.h"
#include "session/session.h"

namespace y5::journal {

// The tax-category picker of the entry grid ("消費税区分選択"): the categories of the year's table
// `syohizei` that carry a label under the header's method (the same label the grid shows beside a
// category), in code order, with the table's description. Digits jump to the nearest category at
// or after them; the chosen row's code is the category (PickedRow::code, its label in name).
class TaxCategoryPicker : public master::Picker {
 public:
  // Opens on `current` (or the next category after it).
  TaxCategoryPicker(session::Session& s, const Flag& current);
};

inline constexpr const char* kTaxCategoryPickerCaption = "消費税区分選択";

}  // namespace y5::journal
