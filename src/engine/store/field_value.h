#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "store/catalogue.h"
#include "store/sqlite.h"

namespace y5::store {

// A value that does not fit its field. The message is the reason, for the user.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A field's value as text, the way the original field-to-text conversion showed it: dates as
// "yyyy/mm/dd", booleans as "True"/"False", money and numbers as plain decimals, NULL as "".
std::string fieldText(const FieldDef& field, const Value& v);

// Whether a money value read from text is one a user entered (typed, imported: within
// ±kMaxEnteredYen) or a figure copied between tables (any amount the count holds).
enum class AmountBound { Entered, Any };

// Text -> the value a field stores. Empty text is NULL. Numbers may be surrounded by half-width
// spaces; integers must be whole and within the field's range; dates are "yyyy/mm/dd" or
// "yyyy-mm-dd"; booleans "True"/"False" (any case) or 1/0; texts must fit CP932 and the field's
// size in CP932 bytes; amounts within `bound`. Throws FieldError with the reason.
Value parseFieldText(const FieldDef& field, std::string_view text, AmountBound bound = AmountBound::Entered);

// Copies a value between fields "as text": rendered by the source field, read by the target.
inline Value copyFieldValue(const FieldDef& from, const FieldDef& to, const Value& v) {
  return parseFieldText(to, fieldText(from, v), AmountBound::Any);
}

// Checks and normalises a value about to be written to a field (the same rules as
// parseFieldText, for values that are already typed).
Value checkFieldValue(const FieldDef& field, const Value& v);

}  // namespace y5::store
