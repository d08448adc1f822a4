#pragma once

#include <QFont>
#include <QString>

#include "report/style.h"

namespace y5::print {

// The face a layout's font name prints with. The layouts name ＭＳ 明朝 and ＭＳ ゴシック; where
// those are not installed (Linux) they map to the IPAex faces, and any face that is missing falls
// back to an installed Japanese face, so a page never shows empty boxes.
QString MapFamily(const std::string& family);

// A QFont for a layout font; its point size is relative to the painting device's resolution.
QFont ToQFont(const report::Font& font);

}  // namespace y5::print
