/*
 * Edits the access code and name of divisions 1..20 in BUMON and the switch that enforces the
 * codes. The switch is read from HeadM.PM8 at construction. close posts the grid's edits, stores
 * the switch if it changed, and copies the enforcement flag and codes into the session for the
 * division choice. The grid's code column never shows a stored code: it shows a fixed caption for
 * any stored code and opens an empty edit box.
 */
#include "master/access_codes.h"

#include "master/messages.h"
#include "session/access.h"

namespace y5::master {

using store::Folder;

namespace {

constexpr int kCodeColumn = 2;

GridColumn column(std::string key, std::string caption, int width, CellKind kind, bool readOnly) {
  return GridColumn::of(std::move(key), std::move(caption), width, kind, readOnly);
}

class AccessCodeGrid : public TableGrid {
 public:
  AccessCodeGrid(store::Store& st, const session::Session& s)
      : TableGrid(st, s,
                  {Folder::Data,
                   "BUMON",
                   {column("code", "code", 4, CellKind::Integer, true),
                    column("Bumonmei", "会計の名称", 30, CellKind::Text, false),
                    column("F2", kAccessCodeColumn, 8, CellKind::Integer, false)},
                   {},
                   R"("code" BETWEEN 1 AND 20)",
                   {},
                   R"("code")",
                   {},
                   false}) {}

  std::string text(int row, int col) const override {
    // A non-null F2 shows only the column caption and a null F2 shows blank.
    if (col == kCodeColumn) return store::isNull(value(row, "F2")) ? "" : kAccessCodeColumn;
    return TableGrid::text(row, col);
  }
  std::string editText(int row, int col) const override {
    // The edit box starts empty, so typing replaces the code rather than revealing it.
    if (col == kCodeColumn) return {};
    return TableGrid::text(row, col);
  }
};

}  // namespace

TBumonM3::TBumonM3(session::Session& s, Ask& ask) : s_(s), ask_(ask) {
  auto st = s_.db().prepare(R"(SELECT "PM8" FROM "main"."HeadM" LIMIT 1)");
  stored_ = st.step() ? static_cast<int>(st.getInt(0)) : 0;
  enforcement = stored_;
  grid_ = std::make_unique<AccessCodeGrid>(s_.store(), s_);
}

TBumonM3::~TBumonM3() = default;

TableGrid& TBumonM3::divisions() {
  return *grid_;
}

bool TBumonM3::close() {
  if (std::string refused = grid_->postAll(); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  if (enforcement != stored_) {
    // In a restricted session the screen still closes, but the switch is not stored and the
    // session's codes are not refreshed.
    if (!session::RequireFullSession(s_, ask_)) return true;
    // Adds a default row so the UPDATE below has a row to change.
    if (s_.store().isEmpty(Folder::Program, "HeadM"))
      s_.db().exec(R"(INSERT INTO "main"."HeadM" DEFAULT VALUES)");
    auto st = s_.db().prepare(R"(UPDATE "main"."HeadM" SET "PM8" = ?1)");
    st.bind(1, enforcement).run();
    stored_ = enforcement;
  }
  s_.accessCodesEnforced = stored_;
  // The division choice compares with the session's copy of the codes: keep it current.
  auto codes = s_.db().prepare(R"(SELECT "code", "F2" FROM "data"."BUMON" WHERE "code" BETWEEN 0 AND 20)");
  while (codes.step()) s_.accessCode[static_cast<std::size_t>(codes.getInt(0))] = codes.getInt(1);
  return true;
}

}  // namespace y5::master
