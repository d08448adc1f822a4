#pragma once

#include <filesystem>

namespace y5::print {

// Opens an exported file (.xlsx, .csv, .pdf) with the desktop's default program. False when the
// desktop has none for it.
bool OpenWithDesktop(const std::filesystem::path& path);

}  // namespace y5::print
