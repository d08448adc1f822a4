#include "master/chart_sync.h"

#include <fmt/format.h>

#include <vector>

#include "master/messages.h"
#include "session/division_masters.h"

namespace y5::master {

namespace {

// Divisions 0..20 whose BUMON row has a name.
std::vector<int> namedDivisions(session::Session& s) {
  std::vector<int> out;
  auto st = s.db().prepare(R"(SELECT "code" FROM "data"."BUMON"
                              WHERE "code" BETWEEN 0 AND 20 AND COALESCE("Bumonmei", '') <> '' ORDER BY "code")");
  while (st.step()) out.push_back(static_cast<int>(st.getInt(0)));
  return out;
}

// "FlgA" = k."FlgA", ... for FlgA..FlgI.
std::string flagSets() {
  std::string s;
  for (const char* f : {"FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgF", "FlgG", "FlgH", "FlgI"}) {
    s += fmt::format(R"(, "{0}" = k."{0}")", f);
  }
  return s;
}
std::string flagList(const char* prefix) {
  std::string s;
  for (const char* f : {"FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgF", "FlgG", "FlgH", "FlgI"}) {
    s += fmt::format(R"(, {}"{}")", prefix, f);
  }
  return s;
}

}  // namespace

void SyncDivisionMasters(session::Session& s, bool perDivisionNames, Ask& ask) {
  auto& db = s.db();
  auto progress = ask.progress(kProgressSync, session::kMaxDivision);
  store::Transaction tx(db);

  // Steps 2 and 4 per division: existing rows take the chart's name and flags (their money columns
  // stay), missing ones are added with empty money columns.
  auto updateAccounts = db.prepare(fmt::format(
      R"(UPDATE "data"."Mkamoku" AS m SET "科目名" = k."科目名"{} FROM "data"."kamoku" AS k
         WHERE m."B_ID" = ?1 AND m."code" = k."code")",
      flagSets()));
  auto addAccounts = db.prepare(fmt::format(
      R"(INSERT INTO "data"."Mkamoku" ("B_ID", "code", "科目名"{})
         SELECT ?1, k."code", k."科目名"{} FROM "data"."kamoku" AS k
         WHERE NOT EXISTS (SELECT 1 FROM "data"."Mkamoku" AS m WHERE m."B_ID" = ?1 AND m."code" = k."code"))",
      flagList(""), flagList("k.")));
  auto updateFunds = db.prepare(fmt::format(
      R"(UPDATE "data"."Mkamoku2" AS m SET "code" = k."code", "科目名" = k."科目名"{} FROM "data"."kamoku2" AS k
         WHERE m."B_ID" = ?1 AND m."SNo" = k."SNo")",
      flagSets()));
  auto addFunds = db.prepare(fmt::format(
      R"(INSERT INTO "data"."Mkamoku2" ("B_ID", "SNo", "code", "科目名"{})
         SELECT ?1, k."SNo", k."code", k."科目名"{} FROM "data"."kamoku2" AS k
         WHERE NOT EXISTS (SELECT 1 FROM "data"."Mkamoku2" AS m WHERE m."B_ID" = ?1 AND m."SNo" = k."SNo"))",
      flagList(""), flagList("k.")));
  // Step 5: the shared name overwrites the division's, except (with perDivisionNames) a name the
  // division gave a sub-account below "900".
  auto updateSubs = db.prepare(
      R"(UPDATE "data"."Mhojokamoku" AS m SET "補助科目名" = h."補助科目名" FROM "data"."hojokamoku" AS h
         WHERE m."B_ID" = ?1 AND m."kamoku_CD" = h."kamoku_CD" AND m."hojo_CD" = h."hojo_CD"
           AND NOT (?2 AND COALESCE(m."補助科目名", '') <> '' AND m."hojo_CD" < '900'))");
  auto addSubs = db.prepare(
      R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名")
         SELECT ?1, h."kamoku_CD", h."hojo_CD", h."補助科目名" FROM "data"."hojokamoku" AS h
         WHERE NOT EXISTS (SELECT 1 FROM "data"."Mhojokamoku" AS m
                           WHERE m."B_ID" = ?1 AND m."kamoku_CD" = h."kamoku_CD" AND m."hojo_CD" = h."hojo_CD"))");

  const std::vector<int> named = namedDivisions(s);
  std::size_t next = 0;
  for (int d = 0; d <= session::kMaxDivision; ++d) {
    if (next < named.size() && named[next] == d) {
      ++next;
      for (store::Statement* st : {&updateAccounts, &addAccounts, &updateFunds, &addFunds, &addSubs}) {
        st->reset();
        st->bind(1, d).run();
      }
      updateSubs.reset();
      updateSubs.bind(1, d).bind(2, perDivisionNames ? 1 : 0).run();
    }
    progress->setValue(d);
  }

  // Steps 3, 4, 6: rows whose code, number or sub-account left the chart go from every division.
  // NOT EXISTS rather than NOT IN, so a blank key in the chart cannot stop the removal.
  db.exec(R"(DELETE FROM "data"."Mkamoku" AS m
             WHERE NOT EXISTS (SELECT 1 FROM "data"."kamoku" AS k WHERE k."code" = m."code"))");
  db.exec(R"(DELETE FROM "data"."Mkamoku2" AS m
             WHERE NOT EXISTS (SELECT 1 FROM "data"."kamoku2" AS k WHERE k."SNo" = m."SNo"))");
  db.exec(R"(DELETE FROM "data"."Mhojokamoku" AS m
             WHERE NOT EXISTS (SELECT 1 FROM "data"."hojokamoku" AS h
                               WHERE h."kamoku_CD" = m."kamoku_CD" AND h."hojo_CD" = m."hojo_CD"))");
  // Step 7: sub-accounts of accounts that no longer have sub-accounts; their division rows go at
  // the next close.
  db.exec(R"(DELETE FROM "data"."hojokamoku" AS h
             WHERE NOT EXISTS (SELECT 1 FROM "data"."kamoku" AS k WHERE k."code" = h."kamoku_CD" AND k."FlgD" = 1))");

  // Step 8: the work copy follows the masters of division 1.
  const int current = s.currentDivision;
  s.currentDivision = 1;
  try {
    session::LoadDivisionMasters(s);
  } catch (...) {
    s.currentDivision = current;
    throw;
  }
  s.currentDivision = current;
  tx.commit();
}

void FillDivisionSubAccountNames(session::Session& s) {
  auto& db = s.db();
  store::Transaction tx(db);
  auto fill = db.prepare(
      R"(UPDATE "data"."Mhojokamoku" AS m SET "補助科目名" = h."補助科目名" FROM "data"."hojokamoku" AS h
         WHERE m."B_ID" = ?1 AND m."kamoku_CD" = h."kamoku_CD" AND m."hojo_CD" = h."hojo_CD"
           AND COALESCE(m."補助科目名", '') = '')");
  auto add = db.prepare(
      R"(INSERT INTO "data"."Mhojokamoku" ("B_ID", "kamoku_CD", "hojo_CD", "補助科目名")
         SELECT ?1, h."kamoku_CD", h."hojo_CD", h."補助科目名" FROM "data"."hojokamoku" AS h
         WHERE NOT EXISTS (SELECT 1 FROM "data"."Mhojokamoku" AS m
                           WHERE m."B_ID" = ?1 AND m."kamoku_CD" = h."kamoku_CD" AND m."hojo_CD" = h."hojo_CD"))");
  for (int d : namedDivisions(s)) {
    for (store::Statement* st : {&fill, &add}) {
      st->reset();
      st->bind(1, d).run();
    }
  }
  tx.commit();
}

}  // namespace y5::master
