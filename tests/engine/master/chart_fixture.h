/*
 * Extends the session fixture with helpers that write straight into the data schema's division,
 * fund-account and sub-account tables before a screen is opened. Each helper prepares one
 * statement, binds its arguments by position and runs it; set runs any other SQL as given.
 */
#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

#include "fixtures/session_fixture.h"

namespace y5::master::testing {

// A data folder with a small chart: helpers to name divisions and add fund accounts,
// sub-accounts and master rows.
class ChartFixture : public y5::testing::SessionFixture {
 public:
  void nameDivision(int code, const std::string& name, int f1 = 1) {
    auto st = db().prepare(R"(UPDATE "data"."BUMON" SET "Bumonmei" = ?2, "F1" = ?3 WHERE "code" = ?1)");
    st.bind(1, code).bind(2, name).bind(3, f1).run();
  }
  // FlgB is always written as 2, and FlgH is bound only when given, so an omitted value leaves
  // parameter 6 unbound.
  void addFund(int sno, const std::string& code, const std::string& name, int flgA, int flgC,
               std::optional<int> flgH = std::nullopt) {
    auto st =
        db().prepare(R"(INSERT INTO "data"."kamoku2" ("SNo", "code", "科目名", "FlgA", "FlgB", "FlgC", "FlgH")
                              VALUES (?1, ?2, ?3, ?4, 2, ?5, ?6))");
    st.bind(1, sno).bind(2, code).bind(3, name).bind(4, flgA).bind(5, flgC);
    if (flgH) st.bind(6, *flgH);
    st.run();
  }
  void addSub(const std::string& account, const std::string& sub, const std::string& name) {
    // The insert names no columns, so the values must follow the table's column order: account
    // code, sub-account code, name.
    auto st = db().prepare(R"(INSERT INTO "data"."hojokamoku" VALUES (?1, ?2, ?3))");
    st.bind(1, account).bind(2, sub).bind(3, name).run();
  }
  void set(const std::string& sql) { db().exec(sql); }
};

}  // namespace y5::master::testing
