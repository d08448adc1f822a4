/*
 * Backs the journal memory screen with a TableGrid over the DMemH pattern list; the constructor
 * makes sure DMemH and DMem exist with their indexes. registerPattern() replaces a pattern's DMem
 * lines with the buffer's slots that carry an amount. selectPattern() copies a pattern's lines
 * back into the buffer. Both first turn a grid row into a pattern number, posting any pending
 * edit. chosen_ and closed_ tell the opener how the screen ended, and cancel() closes it without a
 * choice.
 */
#include "journal/shiwake_mem.h"

#include <charconv>

#include "journal/messages.h"
#include "session/access.h"
#include "store/catalogue.h"
#include "store/sqlite.h"

namespace y5::journal {

using store::Folder;

namespace {

// The pattern list with the memory's Enter moves: name → number of the next row, number → name;
// a number below 10000 typed for one division lands in that division's block.
class PatternGrid : public master::TableGrid {
 public:
  // block_ holds the division only when the list is limited to one division.
  PatternGrid(session::Session& s, Setup setup, std::optional<int> block)
      : TableGrid(s.store(), s, std::move(setup)), db_(s.db()), block_(block) {}

  std::string setText(int row, int column, const std::string& typed) override {
    if (column == 0 && block_) {
      int n = 0;
      auto [p, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), n);
      // The whole text must be an integer below kDivisionBlock. In division 3, "12" is stored as 3
      // × kDivisionBlock + 12, and anything else goes through as typed.
      if (ec == std::errc() && p == typed.data() + typed.size() && n < kDivisionBlock)
        return TableGrid::setText(row, column, std::to_string(*block_ * kDivisionBlock + n));
    }
    return TableGrid::setText(row, column, typed);
  }

  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    // Enter on the name moves to the next row's number, and on the last row it moves nowhere;
    // Enter on the number moves to the name.
    if (column == 1) return row + 1 < rowCount() ? std::optional<CellPos>(CellPos{row + 1, 0}) : std::nullopt;
    return CellPos{row, 1};
  }

  std::string deleteRow(int row) override {
    // The ID is read first because the row is gone once deleted.
    const store::Value id = value(row, "ID");
    std::string refused = TableGrid::deleteRow(row);
    // The pattern's lines go only when the header row was deleted (no refusal) and had an ID.
    if (refused.empty() && !store::isNull(id)) {
      auto st = db_.prepare(R"(DELETE FROM "work"."DMem" WHERE "SNo" = ?1)");
      st.bind(1, id).run();
    }
    return refused;
  }

 protected:
  std::string checkRow(int row) const override {
    // A row may not be left while it has no number.
    return store::isNull(value(row, "ID")) ? msg::kPressEnter : std::string();
  }

 private:
  store::Database& db_;
  std::optional<int> block_;
};

}  // namespace

TShiwakeMem3::TShiwakeMem3(session::Session& s, Ask& ask, Role role, int division, VoucherBuffer& buffer)
    : s_(s), ask_(ask), role_(role), division_(division), buffer_(buffer) {
  auto& st = s_.store();
  // Both tables are created with their indexes when missing, so the queries below can assume them.
  for (const char* t : {"DMemH", "DMem"}) {
    if (!st.tableExists(Folder::Work, t)) {
      st.create(Folder::Work, store::catalogue::workTable(t));
      st.createIndexes(Folder::Work, store::catalogue::workTable(t));
    }
  }
  // A new (or never used) pattern list starts with the scratch pattern.
  if (st.isEmpty(Folder::Work, "DMemH")) {
    // The scratch pattern always takes ID 1.
    auto ins = s_.db().prepare(R"(INSERT INTO "work"."DMemH" ("ID", "Name") VALUES (1, ?1))");
    ins.bind(1, msg::kMemoryTemporary).run();
  }
  makeGrid();
}

TShiwakeMem3::~TShiwakeMem3() = default;

void TShiwakeMem3::makeGrid() {
  master::TableGrid::Setup setup;
  setup.folder = Folder::Work;
  setup.table = "DMemH";
  // The read role makes both columns read-only and forbids new rows.
  const bool ro = role_ == Role::Read;
  setup.columns = {
      GridColumn{"ID", "登録ｺｰﾄﾞ", 8, Align::Right, CellKind::Integer, ro, 9},
      GridColumn{"Name", "名　　称", 30, Align::Left, CellKind::Text, ro, 20},
  };
  setup.orderBy = R"("ID")";
  setup.rowsCanBeAdded = !ro;
  setup.duplicateKeyMessage = msg::kMemoryNumberUsed;
  std::optional<int> block;
  // In division scope only IDs in [division × kDivisionBlock, (division + 1) × kDivisionBlock) are
  // listed.
  if (scope_ == Scope::Division) {
    setup.where = R"("ID" >= ?1 AND "ID" < ?2)";
    setup.params = {std::int64_t{division_} * kDivisionBlock, std::int64_t{division_ + 1} * kDivisionBlock};
    block = division_;
  }
  // The old grid is destroyed here, so references to it held elsewhere become invalid.
  grid_ = std::make_unique<PatternGrid>(s_, std::move(setup), block);
}

void TShiwakeMem3::setScope(Scope scope) {
  scope_ = scope;
  makeGrid();
}

std::optional<int> TShiwakeMem3::patternNumber(int row) {
  if (row < 0 || row >= grid_->rowCount()) return std::nullopt;
  // Posting may move the row to a new place in ID order, so its position is taken from
  // lastPostedRow().
  if (grid_->isEdited(row)) {
    if (std::string refused = grid_->postRow(row); !refused.empty()) {
      ask_.warn(refused);
      return std::nullopt;
    }
    row = grid_->lastPostedRow();
  }
  const store::Value id = grid_->value(row, "ID");
  if (store::isNull(id)) return std::nullopt;
  // std::get throws when the ID is stored as anything but an integer.
  return static_cast<int>(std::get<std::int64_t>(id));
}

bool TShiwakeMem3::registerPattern(int row) {
  if (!session::RequireFullSession(s_, ask_)) return false;
  auto number = patternNumber(row);
  if (!number) return false;
  auto& db = s_.db();
  // The delete and all inserts take effect together at commit.
  store::Transaction tx(db);
  auto del = db.prepare(R"(DELETE FROM "work"."DMem" WHERE "SNo" = ?1)");
  del.bind(1, *number).run();
  auto ins = db.prepare(
      R"(INSERT INTO "work"."DMem" ("SNo", "Sub_No", "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku", "Rkingaku",
           "tekiyou1", "tekiyou2", "LflgS", "RflgS", "FlgT", "FlgU", "FlgV", "FlgW", "Lkamoku", "Rkamoku",
           "LHkamoku", "RHkamoku", "Bumonmei")
         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21))");
  // Slots without an amount are skipped but keep their number, so slots 0 and 2 are stored as
  // Sub_No 1 and 3.
  for (std::size_t k = 0; k < buffer_.size(); ++k) {
    const VoucherSlot& v = buffer_[k];
    if (!v.hasAmount()) continue;
    // The prepared insert is reset before each new set of bindings.
    ins.reset();
    ins.bind(1, *number).bind(2, static_cast<int>(k) + 1);
    ins.bind(3, store::textValue(v.debit.code)).bind(4, store::textValue(v.credit.code));
    ins.bind(5, store::textValue(v.debit.subCode)).bind(6, store::textValue(v.credit.subCode));
    ins.bind(7, v.debit.amount).bind(8, v.credit.amount);
    ins.bind(9, store::textValue(v.desc1)).bind(10, store::textValue(v.desc2));
    ins.bind(11, store::flagValue(v.debit.tax)).bind(12, store::flagValue(v.credit.tax));
    ins.bind(13, store::textValue(v.divisionCode));
    ins.bind(14, store::flagValue(v.flgU))
        .bind(15, store::flagValue(v.flgV))
        .bind(16, store::flagValue(v.flgW));
    ins.bind(17, store::textValue(v.debit.name)).bind(18, store::textValue(v.credit.name));
    ins.bind(19, store::textValue(v.debit.subName)).bind(20, store::textValue(v.credit.subName));
    ins.bind(21, store::textValue(v.divisionName));
    ins.run();
  }
  tx.commit();
  chosen_ = true;
  closed_ = true;
  return true;
}

bool TShiwakeMem3::selectPattern(int row) {
  auto number = patternNumber(row);
  if (!number) return false;
  // Lines fill the buffer in Sub_No order, closing gaps: Sub_No 1 and 3 land in slots 0 and 1.
  auto st = s_.db().prepare(
      R"(SELECT "Lcode", "Rcode", "LHcode", "RHcode", "Lkingaku", "Rkingaku", "tekiyou1", "tekiyou2", "LflgS",
                "RflgS", "FlgT", "FlgU", "FlgV", "FlgW", "Lkamoku", "Rkamoku", "LHkamoku", "RHkamoku", "Bumonmei"
         FROM "work"."DMem" WHERE "SNo" = ?1 ORDER BY "SNo", "Sub_No")");
  st.bind(1, *number);
  std::size_t k = 0;
  // A pattern with more lines than the buffer has slots is cut off at the buffer's size.
  for (; k < buffer_.size() && st.step(); ++k) {
    VoucherSlot& v = buffer_[k];
    v.clearContent();  // number, line and date stay the new voucher's
    v.debit.code = st.getText(0);
    v.credit.code = st.getText(1);
    v.debit.subCode = st.getText(2);
    v.credit.subCode = st.getText(3);
    // Without amounts the slot keeps the amounts clearContent() left.
    if (withAmounts) {
      v.debit.amount = st.getMoney(4);
      v.credit.amount = st.getMoney(5);
    }
    v.desc1 = st.getText(6);
    v.desc2 = st.getText(7);
    v.debit.tax = st.getFlag(8);
    v.credit.tax = st.getFlag(9);
    v.divisionCode = st.getText(10);
    v.flgU = st.getFlag(11);
    v.flgV = st.getFlag(12);
    v.flgW = st.getFlag(13);
    v.debit.name = st.getText(14);
    v.credit.name = st.getText(15);
    v.debit.subName = st.getText(16);
    v.credit.subName = st.getText(17);
    v.divisionName = st.getText(18);
  }
  // Slots past the pattern's lines are emptied so no earlier voucher content stays.
  for (; k < buffer_.size(); ++k) buffer_[k].clearContent();
  chosen_ = true;
  closed_ = true;
  return true;
}

bool TShiwakeMem3::appendRow() {
  if (role_ != Role::Register || !grid_->canInsertRows()) return false;
  // The new row goes after the last one, and an empty message means it was added.
  return grid_->insertRow(grid_->rowCount()).empty();
}

void TShiwakeMem3::cancel() {
  chosen_ = false;
  closed_ = true;
}

}  // namespace y5::journal
