/*
 * Picks the default program folder from the environment, in order: Y5_HOME as given, APPDATA
 * (Windows only), XDG_DATA_HOME, then HOME/.local/share, each of the last three with a y5
 * subfolder.
 */
#include "session/program_folder.h"

#include <cstdlib>

namespace y5::session {

std::filesystem::path DefaultProgramFolder() {
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    // An unset variable and an empty one both count as missing, so the next choice is tried.
    return v ? v : "";
  };
  if (auto home = env("Y5_HOME"); !home.empty()) return home;
#ifdef _WIN32
  if (auto app = env("APPDATA"); !app.empty()) return std::filesystem::path(app) / "y5";
#endif
  if (auto xdg = env("XDG_DATA_HOME"); !xdg.empty()) return std::filesystem::path(xdg) / "y5";
  return std::filesystem::path(env("HOME")) / ".local" / "share" / "y5";
}

}  // namespace y5::session
