#pragma once

#include <filesystem>
#include <string>

namespace y5::session {

// The program folder when none is given on the command line: $Y5_HOME, else the per-user data
// folder ($XDG_DATA_HOME/y5, default ~/.local/share/y5; %APPDATA%\y5 on Windows).
std::filesystem::path DefaultProgramFolder();

}  // namespace y5::session
