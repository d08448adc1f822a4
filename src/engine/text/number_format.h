#pragma once

#include <string>
#include <string_view>

#include "core/money.h"

namespace y5::text {

// Number formatting with the patterns the screens and reports use:
//   "#,#"            grouping, zero shows blank
//   "#,0"            grouping, zero shows "0"
//   "#,0;△#,0;#,0"   sections for positive;negative;zero — the negative section has no minus sign,
//                    its literal text ("△") marks the sign
//   "0.0", "#,0.00"  decimals (rounded half away from zero)
// Pattern characters: '#' and '0' digit placeholders, ',' grouping by three, '.' decimal point,
// text in double or single quotes is literal, ';' separates up to three sections; any other
// character is literal. A value that rounds to zero in the negative section uses the zero
// section when there is one. A blank Money formats as "" whatever the pattern.
std::string FormatFloat(std::string_view pattern, double value);
std::string FormatFloat(std::string_view pattern, Money value);

// The "%W.Dn" format: grouping by three, D decimals (rounded half away from zero; "%15.n" has
// none), a leading "-" for negatives, right-aligned in at least `width` characters (width 0 = no
// padding). "%.0n" is width 0; "%2.0n", "%10.0n", "%17.0n" pad to 2, 10, 17; "%10.2n" is
// FormatN(v, 10, 2).
std::string FormatN(Money value, int width = 0, int decimals = 0);
std::string FormatN(double value, int width = 0, int decimals = 0);

}  // namespace y5::text
