#pragma once

#include <string>

#include "session/session.h"

namespace y5::shell {

// The passwords and login settings of an installation, read from its record (headM). The user
// and view-only passwords, and the master code that opens every installation for support, are
// kept as hashes; the default password (in force while no user password is set) is not secret:
// the login dialog names it.
struct LoginSettings {
  std::string userHash;  // empty: the default password is the user password
  std::string viewHash;  // empty: the view-only password is "00000"
  std::string masterHash;  // empty: no master code
  std::string defaultPassword;
  bool oemTitle = false;  // the installation shows the partner edition's title
};

// Values the settings start with on a new installation. Change them afterwards with
// `y5cli settings`; they are never compared in the clear.
inline constexpr const char* kInitialDefaultPassword = "1234";
inline constexpr const char* kInitialMasterCode = "8901";
// The marker of the partner edition's installations (its record's old view-only password field).
inline constexpr std::int64_t kOemMark = 327;
// A user password field holding this value was never set (older installations wrote it).
inline constexpr std::int64_t kLegacyUnsetUserPassword = 99999;

// Brings the record's password fields to the hashed form: clear values left in PM4/PM5 by older
// versions are hashed and cleared, the partner marker moves to TitleMark, and a new installation
// gets the initial default password and master code. Runs at every start; does nothing when done.
void MigratePasswords(session::Session& s);
LoginSettings ReadLoginSettings(session::Session& s);

enum class LoginOutcome { Full, Restricted, Wrong };

// The login dialog `TPW`.
class LoginController {
 public:
  explicit LoginController(session::Session& s);

  // The text the password box starts with, and the hint line naming it.
  const std::string& defaultPassword() const { return settings_.defaultPassword; }
  std::string hint() const;
  bool oemTitle() const { return settings_.oemTitle; }

  // Checks the typed text (exact text comparison): the user password (or the default one while
  // none is set) and the master code give a full session, the view-only password a restricted
  // one. The typed text is kept in the session as the login password.
  LoginOutcome login(const std::string& typed);

 private:
  session::Session& session_;
  LoginSettings settings_;
};

// Stores new login settings (y5cli settings, the header screen). Empty optional: unchanged.
void SetMasterCode(session::Session& s, const std::string& code);  // "" removes the master code
void SetDefaultPassword(session::Session& s, const std::string& password);

}  // namespace y5::shell
