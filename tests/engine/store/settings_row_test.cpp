/*
 * Tests SettingsRow, which loads one Regist row by ID, returns the caller's default for an absent
 * row or field, and writes back on store(). The cases cover a missing row being appended, stored
 * zeros and empty texts beating defaults, unset fields left untouched, and names outside the
 * layout being refused with logic_error.
 */
#include "store/settings_row.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/store_fixture.h"

namespace y5::testing {
namespace {

using store::SettingsRow;

class SettingsRowTest : public ::testing::Test, public StoreFixture {
 protected:
  // Each test starts with a Regist table built from the catalogue definition, so Load always finds
  // the table and only the row may be missing.
  SettingsRowTest() { store().create(store::Folder::Program, store::catalogue::programTable("Regist")); }
};

TEST_F(SettingsRowTest, MissingRowReadsDefaultsAndIsAppendedOnStore) {
  SettingsRow row = SettingsRow::Load(db(), 205);
  EXPECT_FALSE(row.exists());
  EXPECT_EQ(row.integer("P3", 7), 7);
  EXPECT_EQ(row.text("S2", "16"), "16");
  row.setInteger("P3", 2);
  row.setText("S2", "12");
  row.store(db());
  EXPECT_TRUE(row.exists());
  // Only the fields that were set are written: P1 was never set and reads back blank, which gives
  // "205||2|12".
  EXPECT_EQ(rows(R"(SELECT "ID", "P1", "P3", "S2" FROM "main"."Regist")"),
            (std::vector<std::string>{"205||2|12"}));
}

TEST_F(SettingsRowTest, StoredValuesWinAndUntouchedFieldsStay) {
  db().exec(
      R"(INSERT INTO "main"."Regist" ("ID", "P1", "P2", "S1", "S3") VALUES (10, 0, 3, '', 'x'), (11, 9, 9, 'y', 'y'))");
  SettingsRow row = SettingsRow::Load(db(), 10);
  EXPECT_TRUE(row.exists());
  EXPECT_EQ(row.integer("P1", 1), 0);   // a stored 0 is not "missing"
  EXPECT_EQ(row.text("S1", "16"), "");  // nor is a stored empty text
  EXPECT_EQ(row.integer("P5", 4), 4);
  row.setInteger("P2", 1);
  row.store(db());
  EXPECT_EQ(rows(R"(SELECT "ID", "P1", "P2", "S1", "S3" FROM "main"."Regist" ORDER BY "ID")"),
            (std::vector<std::string>{"10|0|1||x", "11|9|9|y|y"}));
  // Storing with nothing changed still leaves the row in place.
  SettingsRow::Load(db(), 10).store(db());
  // An ID with no row and nothing set is still appended by store(), so the table ends with a third
  // ID.
  SettingsRow::Load(db(), 12).store(db());
  EXPECT_EQ(rows(R"(SELECT "ID" FROM "main"."Regist" ORDER BY "ID")"),
            (std::vector<std::string>{"10", "11", "12"}));
}

TEST_F(SettingsRowTest, TextInANumberFieldReadsAsTheDefaultAndUnknownFieldsAreFaults) {
  db().exec(R"(INSERT INTO "main"."Regist" ("ID", "P1") VALUES (3, 'abc'))");
  SettingsRow row = SettingsRow::Load(db(), 3);
  EXPECT_EQ(row.integer("P1", 5), 5);
  EXPECT_THROW(row.integer("P99", 0), std::logic_error);
  // A name that carries SQL syntax throws like any other unknown field name.
  EXPECT_THROW(row.setText("S1\" = 1; --", "x"), std::logic_error);
  // ID is the row's key and cannot be set through setInteger.
  EXPECT_THROW(row.setInteger("ID", 4), std::logic_error);
}

}  // namespace
}  // namespace y5::testing
