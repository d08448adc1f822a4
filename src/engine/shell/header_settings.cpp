/*
 * Backs the corporation header screen and the first-start corporation name prompt.
 * HeadSettingsController::load reads the year header and the cash-button setting into a HeadForm.
 * save checks every field before it opens a transaction, then writes the data and work headers,
 * the optional password hashes, the working period and the settings row. Only after commit does it
 * copy numbering mode, date mode, representative, corporation name and fiscal start into the
 * session. CorporationNameController::ok converts and checks the typed name, and stores it unless
 * the session is restricted.
 */
#include "shell/header_settings.h"

#include <fmt/format.h>

#include "session/access.h"
#include "session/init.h"
#include "session/passwords.h"
#include "session/tax_rates.h"
#include "shell/messages.h"
#include "store/settings_row.h"
#include "store/sqlite.h"
#include "text/cp932.h"
#include "text/strings.h"

namespace y5::shell {

using store::Folder;

namespace {

// A password typed as up to `digits` digits; its text form is the number zero-padded to `digits`
// (the login compares that text). Nullopt when it is not such a number.
std::optional<std::int64_t> parsePassword(const std::string& typed, std::size_t digits) {
  // An empty text or one longer than `digits` is refused. With 4 digits, "012" gives 12 and
  // "12345" gives nullopt. Only digits are accepted, so no sign is possible.
  if (typed.empty() || typed.size() > digits) return std::nullopt;
  std::int64_t v = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

HeadSettingsController::HeadSettingsController(session::Session& s, Ask& ask) : session_(s), ask_(ask) {}

std::string HeadSettingsController::caption() const { return session::DataPathLabel(session_); }

HeadForm HeadSettingsController::load() {
  HeadForm f;
  auto st = session_.db().prepare(R"(SELECT "会計期首", "PM2", "PM3", "職印１", "職印２", "職印３", "職印４", "職印５"
                                     FROM "data"."Head" LIMIT 1)");
  if (st.step()) {
    auto d = st.getDate(0);
    // A missing start date shows as an empty box.
    f.fiscalStart = d ? d->slash() : "";
    f.dateDisplayMode = static_cast<int>(st.getInt(1));
    f.taxMethod = static_cast<int>(st.getInt(2));
    for (int i = 0; i < 5; ++i) f.seals[static_cast<std::size_t>(i)] = st.getText(3 + i);
  }
  // The cash-button choice is read from settings row 400 under key P1, with 0 when it is absent.
  f.cashButton = store::SettingsRow::Load(session_.db(), 400).integer("P1", 0);
  return f;
}

bool HeadSettingsController::save(const HeadForm& f) {
  // A restricted session is refused before any check, so nothing is validated or written.
  if (!session::RequireFullSession(session_, ask_)) return false;
  auto start = Date::parse(f.fiscalStart);
  std::optional<Date> yearEnd;
  try {
    // The year end is the day before the same date one year later: 2023/04/01 gives 2024/03/31.
    if (start) yearEnd = start->addYears(1).addDays(-1);
  } catch (const DateRangeError&) {
    // A fiscal start in the calendar's last year has no year end.
  }
  if (!start || !yearEnd) {
    ask_.error(msg::kBadFiscalStart);
    return false;
  }
  std::array<std::string, 5> seals;
  for (std::size_t i = 0; i < seals.size(); ++i) {
    // Each seal is converted to its CP932 form and must fit CP932 within 8 as counted by
    // cp932Length. The first seal that fails stops the save.
    const std::string& seal = seals[i] = text::ToCp932Form(f.seals[i]);
    if (!text::fitsCp932(seal) || text::cp932Length(seal) > 8) {
      ask_.error(msg::kBadSealLabel);
      return false;
    }
  }
  std::optional<std::int64_t> user, view;
  // An empty box skips the check and leaves `user` unset, so the stored hash stays. A box that is
  // not empty must parse, or the save stops.
  if (!f.userPassword.empty() && !(user = parsePassword(f.userPassword, 4))) {
    ask_.error(msg::kBadUserPassword);
    return false;
  }
  if (!f.viewPassword.empty() && !(view = parsePassword(f.viewPassword, 5))) {
    ask_.error(msg::kBadViewPassword);
    return false;
  }
  // An out-of-range radio index falls back to 0, so a taxMethod of 3 is stored as 0.
  auto radio = [](int v, int max) { return v < 0 || v > max ? 0 : v; };

  auto& db = session_.db();
  // Every write below is committed together at tx.commit(). All checks have already passed by this
  // point.
  store::Transaction tx(db);
  // 1. The year header.
  if (session_.store().isEmpty(Folder::Data, "Head")) db.exec(R"(INSERT INTO "data"."Head" DEFAULT VALUES)");
  auto up = db.prepare(R"(UPDATE "data"."Head" SET "PM2" = ?1, "PM3" = ?2, "会計期首" = ?3, "職印１" = ?4, "職印２" = ?5,
                            "職印３" = ?6, "職印４" = ?7, "職印５" = ?8)");
  up.bind(1, radio(f.dateDisplayMode, 1)).bind(2, radio(f.taxMethod, 2)).bind(3, *start);
  for (int i = 0; i < 5; ++i) up.bind(4 + i, store::textValue(seals[static_cast<std::size_t>(i)]));
  up.run();
  // 2. The session.
  auto head = db.prepare(R"(SELECT "PM1", "PM2", "代表者" FROM "data"."Head" LIMIT 1)");
  head.step();
  session::Installation in = session::ReadInstallation(session_);
  // 3. The work header copy.
  if (session_.store().isEmpty(Folder::Work, "Head")) db.exec(R"(INSERT INTO "work"."Head" DEFAULT VALUES)");
  db.prepare(R"(UPDATE "work"."Head" SET "会計期首" = ?1,
                  ("郵便番号", "住所", "電話") = (SELECT "郵便番号", "住所", "電話" FROM "main"."HeadM" LIMIT 1))")
      .bind(1, *start)
      .run();
  // 4. The passwords.
  if (user) {
    // A value of zero (any all-zero text, such as "0000") stores a null hash, which puts the
    // default password back in force. Any other value is hashed in its zero-padded text form, so
    // "12" is hashed as "0012". The view-only password below pads to five digits instead.
    db.prepare(R"(UPDATE "main"."HeadM" SET "UserPassHash" = ?1)")
        .bind(1, *user == 0 ? store::Value{} : store::Value{session::HashPassword(fmt::format("{:04}", *user))})
        .run();
  }
  if (view) {
    db.prepare(R"(UPDATE "main"."HeadM" SET "ViewPassHash" = ?1)")
        .bind(1, *view == 0 ? store::Value{} : store::Value{session::HashPassword(fmt::format("{:05}", *view))})
        .run();
  }
  // 6. The working period: the full year from the fiscal start.
  db.prepare(R"(UPDATE "work"."Head" SET "自期日" = ?1, "至期日" = ?2)")
      .bind(1, *start)
      .bind(2, *yearEnd)
      .run();
  // 7. The cash-button setting.
  store::SettingsRow cash = store::SettingsRow::Load(db, 400);
  cash.setInteger("P1", radio(f.cashButton, 1));
  cash.store(db);
  tx.commit();

  // The session changes only after commit, so a save refused earlier leaves it untouched.
  session_.numberingMode = static_cast<int>(head.getInt(0));
  session_.dateDisplayMode = static_cast<int>(head.getInt(1));
  session_.representative = head.getText(2);
  session_.corporationName = in.corporationName;
  session_.fiscalStart = start;
  // 5. The tax labels follow the method just stored.
  session::LoadTaxCategoryLabels(session_);
  return true;
}

bool CorporationNameController::ok(const std::string& entered) {
  const std::string typed = text::ToCp932Form(entered);
  std::string name = text::StripSpaces(typed);
  // An all-space entry returns false without any message, and the dialog stays open.
  if (name.empty()) return false;
  // Encoding and length (at most 100 by cp932Length) are checked on the text that still has its
  // spaces, because that is the text stored.
  if (!text::fitsCp932(typed) || text::cp932Length(typed) > 100) {
    ask_.error(msg::kBadCorporationName);
    return false;
  }
  session::ReadInstallation(session_);
  // A view-only login keeps the installation as it is: the name serves this session only.
  if (!session_.restricted)
    session_.db().prepare(R"(UPDATE "main"."HeadM" SET "法人名" = ?1)").bind(1, typed).run();
  session_.corporationName = name;
  return true;
}

}  // namespace y5::shell
