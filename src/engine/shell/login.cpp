/*
 * Moves legacy clear-text password fields to hashes, reads the login settings, checks a typed
 * password, and stores a new master code or default password. MainMenuController::startupBegin
 * runs MigratePasswords before ReadLoginSettings. LoginController reads its settings once, at
 * construction, so it does not see later changes to the record.
 */
#include "shell/login.h"

#include <fmt/format.h>

#include "session/init.h"
#include "session/passwords.h"

namespace y5::shell {

void MigratePasswords(session::Session& s) {
  session::ReadInstallation(s);  // makes sure the record's row exists
  auto& db = s.db();
  auto st = db.prepare(R"(SELECT "PM4", "PM5", "UserPassHash", "ViewPassHash", "MasterHash", "DefaultPassword",
                                 "TitleMark" FROM "main"."HeadM" LIMIT 1)");
  if (!st.step()) return;
  auto pm4 = st.getOptInt(0), pm5 = st.getOptInt(1);
  bool noMaster = st.isNull(4), noDefault = st.isNull(5), noMark = st.isNull(6);
  bool hasUser = !st.isNull(2), hasView = !st.isNull(3);
  // Once PM4 and PM5 are null and the master hash, default password and title mark are all set,
  // there is nothing to migrate.
  if (!pm4 && !pm5 && !noMaster && !noDefault && !noMark) return;

  store::Transaction tx(db);
  if (noDefault) db.prepare(R"(UPDATE "main"."HeadM" SET "DefaultPassword" = ?1)").bind(1, kInitialDefaultPassword).run();
  if (noMaster) {
    db.prepare(R"(UPDATE "main"."HeadM" SET "MasterHash" = ?1)").bind(1, session::HashPassword(kInitialMasterCode)).run();
  }
  // A PM4 equal to kOemMark marks the partner edition. The title flag is decided here, before PM4
  // is cleared below.
  if (noMark) db.prepare(R"(UPDATE "main"."HeadM" SET "TitleMark" = ?1)").bind(1, pm4 == kOemMark ? 1 : 0).run();
  // A user password of 0 (or the legacy unset value) means the default password: no hash.
  if (pm5 && *pm5 != 0 && *pm5 != kLegacyUnsetUserPassword && !hasUser) {
    db.prepare(R"(UPDATE "main"."HeadM" SET "UserPassHash" = ?1)")
        .bind(1, session::HashPassword(fmt::format("{:04}", *pm5)))
        .run();
  }
  // PM4 also carries the old view-only password, hashed in its five-digit zero-padded form. An
  // existing ViewPassHash is never overwritten.
  if (pm4 && *pm4 != 0 && !hasView) {
    db.prepare(R"(UPDATE "main"."HeadM" SET "ViewPassHash" = ?1)")
        .bind(1, session::HashPassword(fmt::format("{:05}", *pm4)))
        .run();
  }
  // Clearing both clear-text fields makes the early return above apply on the next start.
  db.exec(R"(UPDATE "main"."HeadM" SET "PM4" = NULL, "PM5" = NULL)");
  tx.commit();
}

LoginSettings ReadLoginSettings(session::Session& s) {
  auto st = s.db().prepare(
      R"(SELECT "UserPassHash", "ViewPassHash", "MasterHash", "DefaultPassword", "TitleMark" FROM "main"."HeadM" LIMIT 1)");
  LoginSettings out;
  if (st.step()) {
    out.userHash = st.getText(0);
    out.viewHash = st.getText(1);
    out.masterHash = st.getText(2);
    out.defaultPassword = st.getText(3);
    out.oemTitle = st.getInt(4) == 1;
  }
  return out;
}

LoginController::LoginController(session::Session& s) : session_(s), settings_(ReadLoginSettings(s)) {}

std::string LoginController::hint() const {
  return fmt::format("（初期設定のパスワードは「{}」です。）", settings_.defaultPassword);
}

LoginOutcome LoginController::login(const std::string& typed) {
  session_.loginPassword = typed;
  // With no user hash, the typed text is compared in the clear with the default password.
  bool user = settings_.userHash.empty() ? typed == settings_.defaultPassword
                                         : session::VerifyPassword(settings_.userHash, typed);
  // The user password is tried first, so a text that matches both the user password and the master
  // code gets the login kind 利用者.
  if (user || session::VerifyPassword(settings_.masterHash, typed)) {
    session_.restricted = false;
    session_.loginKind = user ? "利用者" : "マスターコード";
    return LoginOutcome::Full;
  }
  // The view-only password is tried only when neither full-session check matched.
  bool view = settings_.viewHash.empty() ? typed == "00000" : session::VerifyPassword(settings_.viewHash, typed);
  if (view) {
    session_.restricted = true;
    session_.loginKind = "利用者";
    return LoginOutcome::Restricted;
  }
  return LoginOutcome::Wrong;
}

void SetMasterCode(session::Session& s, const std::string& code) {
  auto st = s.db().prepare(R"(UPDATE "main"."HeadM" SET "MasterHash" = ?1)");
  if (code.empty()) {
    st.bind(1, std::string()).run();  // an empty hash matches nothing
  } else {
    st.bind(1, session::HashPassword(code)).run();
  }
}

void SetDefaultPassword(session::Session& s, const std::string& password) {
  s.db().prepare(R"(UPDATE "main"."HeadM" SET "DefaultPassword" = ?1)").bind(1, password).run();
}

}  // namespace y5::shell
