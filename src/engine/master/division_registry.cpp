/*
 * Runs the division master screen over BUMON rows 1..20. It also copies a template chart while the
 * chart is empty. It moves, inserts and deletes divisions through MoveDivisionData and
 * DeleteDivision. Each of those actions checks for a full session, asks the question and posts the
 * grid's pending edits before changing data. After any move, cancelEnabled_ is false, so leaving
 * through cancel() still runs the chart step. templateFolder_ carries the folder chosen in
 * execute() over to editTemplate().
 */
#include "master/division_registry.h"

#include <fmt/format.h>

#include "master/division_moves.h"
#include "master/messages.h"
#include "master/template_charts.h"
#include "session/access.h"

namespace y5::master {

namespace fs = std::filesystem;
using store::Folder;

namespace {

// Enter moves on to the next column, and from the name to the name of the next row.
class DivisionGrid : public TableGrid {
 public:
  static constexpr int kName = 1;
  // Division 0 stays off the grid; the code column is read only.
  DivisionGrid(store::Store& st, const session::Session& s)
      : TableGrid(st, s,
                  {Folder::Data,
                   "BUMON",
                   {codeColumn(), column("Bumonmei", "会計の名称", 30, CellKind::Text, 40),
                    column("F1", "集計区分", 8, CellKind::Integer, 0)},
                   {},
                   R"("code" BETWEEN 1 AND 20)",
                   {},
                   R"("code")",
                   {},
                   false}) {}

  // From a name, Enter goes to the next row's name. The last row's name has no next cell.
  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    if (column == kName)
      return row + 1 < rowCount() ? std::optional<CellPos>({row + 1, kName}) : std::nullopt;
    return TableGrid::nextOnEnter(row, column);
  }

  static GridColumn column(std::string key, std::string caption, int width, CellKind kind, int maxLength) {
    return GridColumn::of(std::move(key), std::move(caption), width, kind, false, maxLength);
  }
  static GridColumn codeColumn() {
    GridColumn c = column("code", "code", 4, CellKind::Integer, 0);
    c.readOnly = true;
    return c;
  }
};

}  // namespace

// Only one or two digits after trimming spaces are accepted, and anything else yields 0. For
// example, " 7 " gives 7, while "123" and "1a" give 0. "25" gives 25, so callers still check the
// range.
int DivisionNumberOf(std::string_view typed) {
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  if (typed.empty() || typed.size() > 2) return 0;
  int n = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

TBumonM::TBumonM(session::Session& s, Ask& ask) : s_(s), ask_(ask) {
  // Division 0 receives the total name only when its name is NULL or empty; an existing name is
  // kept.
  if (!s_.restricted) {
    auto name = s_.db().prepare(R"(UPDATE "data"."BUMON" SET "Bumonmei" = ?1
                                   WHERE "code" = 0 AND COALESCE("Bumonmei", '') = '')");
    name.bind(1, kTotalDivisionName).run();
  }
  grid_ = std::make_unique<DivisionGrid>(s_.store(), s_);
}

TBumonM::~TBumonM() = default;

TableGrid& TBumonM::divisions() {
  return *grid_;
}

bool TBumonM::templateChoiceEnabled() {
  return s_.store().isEmpty(Folder::Data, "kamoku");
}

bool TBumonM::execute() {
  // Refused edits stop the step before any template work.
  if (std::string refused = grid_->postAll(); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  if (templateChoiceEnabled()) {
    if (!session::RequireFullSession(s_, ask_)) return false;
    if (templateChoice < 0 || templateChoice >= kTemplateCount) {
      ask_.warn(kMsgChooseTemplate);
      return false;
    }
    const fs::path folder = TemplateFolder(s_.programFolder(), templateChoice);
    if (!HasTemplateChart(folder)) {
      ask_.warn(fmt::format(fmt::runtime(kMsgNoTemplateChart), folder.string()));
      return false;
    }
    if (!ask_.yesNo(kAskTemplateChoice, Tone::Warning)) return false;
    // This is remembered before copying, so editTemplate() can still open the folder after
    // templateChoice is reset.
    templateFolder_ = folder;
    try {
      CopyTemplateChart(s_, folder);
    } catch (const std::exception& e) {
      ask_.error(e.what());
      return false;
    }
    // Once the chart has rows, templateChoiceEnabled() is false and this branch no longer runs.
    templateChoice = -1;
  }
  ask_.info(kMsgEnterChart);
  chartStepRan_ = true;
  return true;
}

void TBumonM::cancel() {
  templateFolder_.clear();
  if (!cancelEnabled_) {
    // Divisions were moved, inserted or deleted: the main menu's division list, row kinds and
    // access codes still describe the old order, and the division masters must follow the chart.
    // However the screen is left, the chart step runs.
    ask_.info(kMsgEnterChart);
    chartStepRan_ = true;
    return;
  }
  chartStepRan_ = false;
}

int TBumonM::cursorDivision() const {
  // A cursor outside the rows, or a code that is not an integer, gives division 0, which every
  // caller treats as no division.
  if (cursorRow < 0 || cursorRow >= grid_->rowCount()) return 0;
  const store::Value& v = grid_->value(cursorRow, "code");
  return std::holds_alternative<std::int64_t>(v) ? static_cast<int>(std::get<std::int64_t>(v)) : 0;
}

void TBumonM::afterMove() {
  grid_->reload();
  cursorRow = 0;
  // Cancel is disabled because the main menu and division masters must be rebuilt through the
  // chart step.
  cancelEnabled_ = false;
}

bool TBumonM::fileTrouble(const DivisionFileError& e) {
  ask_.warn(e.what());
  // True means the database has already moved, so the caller must still refresh the screen despite
  // the file error.
  return e.dataMoved;
}

bool TBumonM::moveDivisions(std::string_view first, std::string_view second) {
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (!ask_.yesNo(kAskMove, Tone::Information)) return false;
  // Bad input becomes 0 and is refused by the range check below.
  const int x = DivisionNumberOf(first), y = DivisionNumberOf(second);
  if (x < 1 || x > session::kMaxDivision || y < 1 || y > session::kMaxDivision) {
    ask_.warn(kMsgBadMove);
    return false;
  }
  // The move reads names from the database, so edits still pending in the grid must be posted
  // first.
  if (std::string refused = grid_->postAll(); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  try {
    RowMove(s_, x, y);
  } catch (const VoucherNumberCollision& e) {
    ask_.warn(fmt::format(fmt::runtime(kMsgVoucherNumberCollision), e.sno));
    return false;
  } catch (const DivisionFileError& e) {
    if (!fileTrouble(e)) return false;
  }
  afterMove();
  return true;
}

bool TBumonM::insertDivision() {
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (!ask_.yesNo(kAskInsert, Tone::Information)) return false;
  if (std::string refused = grid_->postAll(); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  const int a = cursorDivision();
  // With the cursor on division 20 or on no row, no data moves, but the screen still reloads and
  // cancel is disabled.
  if (a >= 1 && a + 1 <= session::kMaxDivision) {
    try {
      MoveDivisionData(s_, InsertMap(a));
    } catch (const VoucherNumberCollision& e) {
      ask_.warn(fmt::format(fmt::runtime(kMsgVoucherNumberCollision), e.sno));
      return false;
    } catch (const DivisionFileError& e) {
      if (!fileTrouble(e)) return false;
    }
  }
  afterMove();
  return true;
}

bool TBumonM::deleteDivision() {
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (!ask_.yesNo(kAskDelete, Tone::Information)) return false;
  if (std::string refused = grid_->postAll(); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  const int n = cursorDivision();
  // This is reached only when no row is under the cursor; the screen is left as it is.
  if (n < 1) return false;
  try {
    DeleteDivision(s_, n);
  } catch (const VoucherNumberCollision& e) {
    ask_.warn(fmt::format(fmt::runtime(kMsgVoucherNumberCollision), e.sno));
    return false;
  } catch (const DivisionFileError& e) {
    if (!fileTrouble(e)) return false;
  }
  afterMove();
  return true;
}

std::optional<fs::path> TBumonM::editTemplate() {
  // A valid current choice takes precedence over the folder remembered from execute().
  if (templateChoice >= 0 && templateChoice < kTemplateCount) {
    templateFolder_ = TemplateFolder(s_.programFolder(), templateChoice);
  }
  if (templateFolder_.empty()) {
    ask_.warn(kMsgChooseTemplate);
    return std::nullopt;
  }
  std::error_code ec;
  if (!fs::is_directory(templateFolder_, ec)) {
    ask_.warn(fmt::format(fmt::runtime(kMsgNoTemplateChart), templateFolder_.string()));
    return std::nullopt;
  }
  return templateFolder_;
}

}  // namespace y5::master
