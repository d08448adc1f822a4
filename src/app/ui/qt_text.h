#pragma once

#include <QString>
#include <string>

namespace y5::ui {

// The engine speaks UTF-8 std::string, Qt speaks QString.
inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline QString qs(const char* s) { return QString::fromUtf8(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

}  // namespace y5::ui
