#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "cli.h"
#include "core/ask.h"
#include "session/init.h"
#include "session/program_folder.h"

namespace y5::cli {

namespace {

// The program folder of a command: --home, else the default one. Created when `create` is set.
std::filesystem::path programFolder(const Args& args, bool create) {
  std::filesystem::path home = args.get("home") ? std::filesystem::path(*args.get("home"))
                                                : session::DefaultProgramFolder();
  home = std::filesystem::absolute(home).lexically_normal();
  std::error_code ec;
  if (create) std::filesystem::create_directories(home, ec);
  if (!std::filesystem::is_directory(home)) {
    throw std::runtime_error("program folder not found: " + home.string());
  }
  return home;
}

}  // namespace

// Opens the program folder and the data folder it names (or --data, which is stored first), and
// runs the start-up initialisation. Shared by every command that works on a data folder.
session::Session& OpenSession(const Args& args, bool create, std::optional<session::Session>& holder) {
  holder.emplace(programFolder(args, create));
  session::Session& s = *holder;
  SilentAsk ask;
  session::OpenProgramFolder(s, ask);
  if (auto data = args.get("data")) session::StoreDataFolderSetting(s, *data);
  s.dataFolder = session::StoredDataFolder(s);
  session::Init(s, ask, Date::today());
  return s;
}

int RunInit(const Args& args) {
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, true, holder);
  std::printf("program folder: %s\n", s.programFolder().string().c_str());
  std::printf("data folder: %s\n", s.dataFolder.string().c_str());
  std::printf("work folder: %s\n", s.workFolder().string().c_str());
  return 0;
}

}  // namespace y5::cli
