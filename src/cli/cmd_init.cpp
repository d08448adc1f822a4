#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "cli.h"
#include "core/ask.h"
#include "session/init.h"
#include "session/program_folder.h"
#include "shell/header_settings.h"
#include "shell/login.h"
#include "shell/main_menu.h"
#include "store/sqlite.h"
#include "totals/period_dialog.h"

namespace y5::cli {

namespace {

// The program folder of a command: --home, else the default one. Created when `create` is set.
std::filesystem::path programFolder(const Args& args, bool create) {
  std::filesystem::path home =
      args.get("home") ? std::filesystem::path(*args.get("home")) : session::DefaultProgramFolder();
  home = std::filesystem::absolute(home).lexically_normal();
  std::error_code ec;
  if (create) std::filesystem::create_directories(home, ec);
  if (!std::filesystem::is_directory(home)) {
    throw std::runtime_error("program folder not found: " + home.string());
  }
  return home;
}

// Notices of the start-up (a work file made afresh) go to stderr; questions get no answer.
class NoticeAsk : public SilentAsk {
 public:
  void warn(std::string_view t) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(t.size()), t.data());
  }
  void error(std::string_view t) override { warn(t); }
};

}  // namespace

// Opens the program folder (--home, or the default one) and brings its tables up to date.
session::Session& OpenProgramSession(const Args& args, bool create, std::optional<session::Session>& holder) {
  holder.emplace(programFolder(args, create));
  session::Session& s = *holder;
  s.loginKind = "一括処理";
  NoticeAsk ask;
  session::OpenProgramFolder(s, ask);
  shell::MigratePasswords(s);
  return s;
}

namespace {

// Opens the program folder and the data folder it names (or --data, which is stored first), and
// runs the start-up initialisation. Shared by every command that works on a data folder.
session::Session& openSession(const Args& args, bool create, bool seal, std::optional<session::Session>& holder) {
  session::Session& s = OpenProgramSession(args, create, holder);
  s.sealsHistory = seal;
  SilentAsk ask;
  if (auto data = args.get("data")) session::StoreDataFolderSetting(s, *data);
  s.dataFolder = session::StoredDataFolder(s);
  // Only the commands that make a year (init and demo, given --data) may create its folder; the
  // others find a vanished folder missing instead of reporting an empty year.
  const bool makesYear = create && args.get("data").has_value();
  session::Init(s, ask, Date::today(),
                makesYear ? session::DataFolderUse::Create : session::DataFolderUse::Existing);
  return s;
}

}  // namespace

session::Session& OpenSession(const Args& args, bool create, std::optional<session::Session>& holder) {
  return openSession(args, create, true, holder);
}

session::Session& OpenSessionUnsealed(const Args& args, std::optional<session::Session>& holder) {
  return openSession(args, false, false, holder);
}

Date EnterDivision(session::Session& s, int division) {
  s.corporationName = session::ReadInstallation(s).corporationName;
  s.currentDivision = division;
  // As "会計の選択" names it: the division's name as stored (division 0: the total's name).
  auto name = s.db().prepare(R"(SELECT "Bumonmei" FROM "data"."BUMON" WHERE "code" = ?1)");
  name.bind(1, division);
  s.currentDivisionName = name.step() ? name.getText(0) : std::string();
  shell::WriteWorkHeader(s);
  if (!s.fiscalStart) throw std::runtime_error(totals::kMsgNoFiscalStart);
  return *s.fiscalStart;
}

int RunInit(const Args& args) {
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(args, true, holder);
  if (auto name = args.get("corporation")) {
    SilentAsk ask;
    shell::CorporationNameController c(s, ask);
    if (!c.ok(*name))
      throw std::runtime_error("the corporation name is empty, too long or not Shift-JIS text");
  }
  std::printf("program folder: %s\n", s.programFolder().string().c_str());
  std::printf("data folder: %s\n", s.dataFolder.string().c_str());
  std::printf("work folder: %s\n", s.workFolder().string().c_str());
  return 0;
}

// The installation's login settings that replace built-in secrets: the master code (stored only as
// a hash; an empty code removes it) and the default password offered while no user password is set.
int RunSettings(const Args& args) {
  if (!args.get("master-code") && !args.get("default-password") && !args.get("web-links")) {
    throw UsageError("nothing to set: give --master-code, --default-password or --web-links");
  }
  session::Session s(programFolder(args, false));
  SilentAsk ask;
  session::OpenProgramFolder(s, ask);
  shell::MigratePasswords(s);
  if (auto code = args.get("master-code")) shell::SetMasterCode(s, *code);
  if (auto pw = args.get("default-password")) {
    if (pw->empty() || pw->size() > 5) throw UsageError("--default-password must be 1 to 5 characters");
    shell::SetDefaultPassword(s, *pw);
  }
  if (auto links = args.get("web-links")) {
    // Up to four addresses for the title panel's buttons (home page, version-up page, remote
    // support page, web manual), separated by commas; only http and https addresses open.
    std::vector<std::string> urls;
    for (std::size_t start = 0;;) {
      const std::size_t comma = links->find(',', start);
      urls.push_back(links->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (urls.size() > 4) throw UsageError("--web-links takes at most four addresses");
    urls.resize(4);
    for (const std::string& u : urls) {
      // A control character would reach the browser (or a stored row) as part of the address.
      const bool control = std::any_of(
          u.begin(), u.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
      if (control) throw UsageError("--web-links: an address holds a control character");
      if (!u.empty() && u.rfind("https://", 0) != 0 && u.rfind("http://", 0) != 0) {
        throw UsageError("--web-links takes http:// or https:// addresses");
      }
    }
    auto st = s.db().prepare(
        R"(INSERT INTO "main"."Regist" ("ID", "S1", "S2", "S3", "S4") VALUES (410, ?1, ?2, ?3, ?4)
                                ON CONFLICT ("ID") DO UPDATE SET "S1" = ?1, "S2" = ?2, "S3" = ?3, "S4" = ?4)");
    for (int k = 0; k < 4; ++k) st.bind(k + 1, store::textValue(urls[static_cast<std::size_t>(k)]));
    st.run();
  }
  std::printf("settings stored in %s\n", s.programFolder().string().c_str());
  return 0;
}

}  // namespace y5::cli
