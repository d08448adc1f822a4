/*
 * Runs the transfer voucher entry screen. `TInput3` keeps a fixed buffer of `kVoucherLines` slots,
 * the year, month and day text, a new or correction mode, and the division being entered.
 * `EntryGrid` shows that buffer: it reads cells through `line`, sends typed text to `setField` and
 * sends Enter to `enter`, which moves focus along a line and opens pickers through `EntryDialogs`.
 * Codes are checked against the work chart. Loading, saving, counting and stepping between voucher
 * numbers go through `store_`. The list, search and check tabs are built on first use; leaving the
 * entry tab, starting a new voucher or opening maintenance first passes through `confirmUnsaved`.
 */
#include "journal/input3.h"

#include <fmt/format.h>

#include <charconv>

#include "journal/journal_tabs.h"
#include "journal/messages.h"
#include "master/learning_lists.h"
#include "master/pickers.h"
#include "session/access.h"
#include "session/division_masters.h"
#include "session/init.h"
#include "shell/division_choice.h"
#include "store/settings_row.h"
#include "text/cp932.h"
#include "text/number_format.h"
#include "text/strings.h"

namespace y5::journal {

namespace {

// `setField` cuts descriptions to this many bytes of their CP932 form.
constexpr std::size_t kDescriptionBytes = 40;

// `col` and `fieldOf` are plain casts, so the `Field` enumerators must follow the order of
// `columns_` in `EntryGrid`.
int col(Field f) {
  return static_cast<int>(f);
}
Field fieldOf(int column) {
  return static_cast<Field>(column);
}
// Credit fields are the contiguous enum range from `RCode` to `RTaxLabel`. Everything else,
// descriptions included, is treated as the debit side.
bool isCredit(Field f) {
  return f >= Field::RCode && f <= Field::RTaxLabel;
}

// The whole text must parse: "12a" and "" give nothing. `from_chars` takes a leading minus, so
// "-3" gives -3.
std::optional<std::int64_t> parseWhole(const std::string& t) {
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

// An amount as typed: "." dropped, "/" standing for "000", grouping commas allowed. Empty text
// when it is one (set into `out`), else the refusal.
std::string parseAmount(const std::string& typed, Money& out) {
  // Dots and commas are dropped rather than read as a decimal point, so "1.5" becomes "15" and
  // "1,2/" becomes "12000".
  std::string t;
  for (char c : typed) {
    if (c == '.' || c == ',') continue;
    if (c == '/') {
      t += "000";
      continue;
    }
    t += c;
  }
  // Text that is empty after stripping sets a blank amount, not zero.
  if (t.empty()) {
    out = Money::blank();
    return {};
  }
  bool tooLarge = false;
  auto m = ParseEnteredAmount(t, tooLarge);
  if (!m) return tooLarge ? kMsgAmountTooLarge : msg::kAmountNotNumber;
  out = *m;
  return {};
}

struct Account {
  bool found = false;
  std::string name;
  Flag flgA, flgB, flgD, flgF, flgH;
  // Only posting accounts take lines; the fund-difference rows of the activity statement do not.
  bool postable() const { return master::PostingAccount(flgA, flgB, flgH); }
};

// An unknown code leaves `found` false and every other member default. The name is stripped of
// spaces.
Account lookupAccount(session::Session& s, const std::string& code) {
  Account a;
  auto st = s.db().prepare(
      R"(SELECT "科目名", "FlgA", "FlgB", "FlgD", "FlgF", "FlgH" FROM "work"."kamoku" WHERE "code" = ?1)");
  st.bind(1, code);
  if (st.step())
    a = {true,          text::StripSpaces(st.getText(0)),
         st.getFlag(1), st.getFlag(2),
         st.getFlag(3), st.getFlag(4),
         st.getFlag(5)};
  return a;
}

// Nothing when the pair is not in the work sub-account table; a row that is found can still give
// an empty name.
std::optional<std::string> lookupSubName(session::Session& s, const std::string& account,
                                         const std::string& sub) {
  auto st = s.db().prepare(
      R"(SELECT "補助科目名" FROM "work"."hojokamoku" WHERE "kamoku_CD" = ?1 AND "hojo_CD" = ?2)");
  st.bind(1, account).bind(2, sub);
  if (!st.step()) return std::nullopt;
  return text::StripSpaces(st.getText(0));
}

}  // namespace

// ---- the entry grid ---------------------------------------------------------------------------

EntryGrid::EntryGrid(TInput3& screen) : screen_(screen) {
  auto c = [](const char* key, const char* caption, int width, Align a, CellKind k, bool ro, int max) {
    return GridColumn{key, caption, width, a, k, ro, max};
  };
  // The order here defines the column numbers that `fieldOf` maps to `Field`, from `Line` at 0 to
  // `Desc2` at 16.
  columns_ = {
      c("Sub_No", "No", 3, Align::Right, CellKind::Integer, true, 0),
      c("Lcode", "借方科目", 6, Align::Left, CellKind::Code, false, 5),
      c("Lkamoku", "借方科目名", 16, Align::Left, CellKind::Text, true, 0),
      c("LHcode", "補助", 4, Align::Left, CellKind::Code, false, 3),
      c("LHkamoku", "補助科目名", 12, Align::Left, CellKind::Text, true, 0),
      c("LKingaku", "借方金額", 12, Align::Right, CellKind::Amount, false, 0),
      c("LflgS", "税", 3, Align::Right, CellKind::Integer, false, 2),
      c("LkubunS", "税区分", 8, Align::Left, CellKind::Text, true, 0),
      c("Rcode", "貸方科目", 6, Align::Left, CellKind::Code, false, 5),
      c("Rkamoku", "貸方科目名", 16, Align::Left, CellKind::Text, true, 0),
      c("RHcode", "補助", 4, Align::Left, CellKind::Code, false, 3),
      c("RHkamoku", "補助科目名", 12, Align::Left, CellKind::Text, true, 0),
      c("RKingaku", "貸方金額", 12, Align::Right, CellKind::Amount, false, 0),
      c("RflgS", "税", 3, Align::Right, CellKind::Integer, false, 2),
      c("RkubunS", "税区分", 8, Align::Left, CellKind::Text, true, 0),
      c("tekiyou1", "摘要名1", 24, Align::Left, CellKind::Text, false, 40),
      c("tekiyou2", "摘要名２", 24, Align::Left, CellKind::Text, false, 40),
  };
}

std::string EntryGrid::text(int row, int column) const {
  const VoucherSlot& v = screen_.line(row);
  switch (fieldOf(column)) {
    case Field::Line:
      return std::to_string(v.line);
    case Field::LCode:
      return v.debit.code;
    case Field::LName:
      return v.debit.name;
    case Field::LSub:
      return v.debit.subCode;
    case Field::LSubName:
      return v.debit.subName;
    case Field::LAmount:
      return text::FormatN(v.debit.amount);
    case Field::LTax:
      return flagText(v.debit.tax);
    case Field::LTaxLabel:
      return v.debit.taxLabel;
    case Field::RCode:
      return v.credit.code;
    case Field::RName:
      return v.credit.name;
    case Field::RSub:
      return v.credit.subCode;
    case Field::RSubName:
      return v.credit.subName;
    case Field::RAmount:
      return text::FormatN(v.credit.amount);
    case Field::RTax:
      return flagText(v.credit.tax);
    case Field::RTaxLabel:
      return v.credit.taxLabel;
    case Field::Desc1:
      return v.desc1;
    case Field::Desc2:
      return v.desc2;
  }
  return {};
}

// While editing, an amount shows plain whole-yen digits without grouping, such as "12000", and a
// blank amount shows nothing.
std::string EntryGrid::editText(int row, int column) const {
  const VoucherSlot& v = screen_.line(row);
  if (fieldOf(column) == Field::LAmount)
    return v.debit.amount.isBlank() ? "" : std::to_string(v.debit.amount.wholeYen());
  if (fieldOf(column) == Field::RAmount)
    return v.credit.amount.isBlank() ? "" : std::to_string(v.credit.amount.wholeYen());
  return text(row, column);
}

bool EntryGrid::readOnly(int, int column) const {
  // A read-only voucher locks every column, whatever the column's own flag says.
  return screen_.readOnly() || columns_.at(static_cast<std::size_t>(column)).readOnly;
}

std::string EntryGrid::setText(int row, int column, const std::string& t) {
  std::string refused = screen_.setField(row, fieldOf(column), t);
  // The row is redrawn even when the text was refused, because `setField` may already have cleared
  // part of the line.
  rowChanged(row);
  return refused;
}

std::optional<CellPos> EntryGrid::nextOnEnter(int row, int column) const {
  // The screen decides where focus goes next. Nothing is returned when focus leaves the grid, for
  // example to the day field.
  Focus f = screen_.enter(row, fieldOf(column));
  reset();
  if (f.place != Place::Grid) return std::nullopt;
  return CellPos{f.row, col(f.field)};
}

std::string EntryGrid::insertRow(int before) {
  screen_.insertLine(before);
  return {};
}

std::string EntryGrid::deleteRow(int row) {
  screen_.deleteLine(row);
  return {};
}

// ---- opening ----------------------------------------------------------------------------------

TInput3::TInput3(session::Session& s, Ask& ask, EntryDialogs& dialogs, std::optional<int> voucher,
                 std::optional<Date> today)
    : s_(s), ask_(ask), dialogs_(dialogs), store_(s), labels_(s), today_(today.value_or(Date::today())) {
  // The grid is created first because later steps in the constructor notify it through
  // `changed()`.
  grid_ = std::make_unique<EntryGrid>(*this);
  mode_ = voucher ? Mode::Correction : Mode::New;
  // The voucher and journal print settings row is there from now on.
  store::SettingsRow::Load(s_.db(), 1).store(s_.db());

  division_ = s_.currentDivision;
  // Numbers above `kCommonBase` belong to the common division 0. A negative current division falls
  // back to division 1.
  if (voucher && *voucher > kCommonBase) division_ = 0;
  if (division_ < 0) division_ = 1;

  // `divisionName` indexes this list by division code. Entry 0 is the common division, and the
  // named divisions follow in code order.
  divisionItems_.assign(1, msg::kCommonDivision);
  {
    auto st =
        s_.db().prepare(R"(SELECT "code", "Bumonmei" FROM "data"."BUMON" WHERE "code" > 0 ORDER BY "code")");
    while (st.step()) divisionItems_.push_back(st.getText(1));
  }
  // This probe of the voucher table aborts construction on failure: `failed_` is set before any
  // division or master is loaded.
  try {
    s_.db().scalar(R"(SELECT 1 FROM "data"."denpyou1" LIMIT 1)");
  } catch (const std::exception&) {
    ask_.error(msg::kProblem);
    failed_ = true;
    return;
  }
  s_.currentDivision = division_;
  // Division masters are loaded only when the screen opens on a new voucher.
  if (mode_ == Mode::New) session::LoadDivisionMasters(s_);
  count_ = store_.count(division_);
  setDivision(division_);
  // An opening number that holds no lines falls back to a new voucher inside `showVoucher`.
  if (voucher)
    showVoucher(*voucher);
  else
    reload();
}

TInput3::~TInput3() = default;

std::string TInput3::caption() const {
  return session::DataPathLabel(s_);
}

std::string TInput3::modeLabel() const {
  return mode_ == Mode::New ? msg::kNewMode : msg::kCorrectionMode;
}

std::string TInput3::templateCaption() const {
  return mode_ == Mode::New ? msg::kTemplateRead : msg::kTemplateRegister;
}

std::string TInput3::templateHint() const {
  return mode_ == Mode::New ? msg::kTemplateReadHint : msg::kTemplateRegisterHint;
}

std::string TInput3::divisionName() const {
  if (division_ == 0) return msg::kCommonDivision;
  const auto i = static_cast<std::size_t>(division_);
  // A code beyond the list gives an empty name.
  return i < divisionItems_.size() ? text::StripSpaces(divisionItems_[i]) : std::string();
}

// ---- division ---------------------------------------------------------------------------------

void TInput3::setDivision(int division) {
  division_ = division;
  s_.currentDivision = division;
  // The name is taken after `division_` changes, so it is the new division's name.
  s_.currentDivisionName = divisionName();
  session::RefreshSubAccountNames(s_);
  MarkPickerAccounts(s_, division);
}

void MarkPickerAccounts(session::Session& s, int division) {
  // The account picker shows the accounts selected for the division.
  const std::string column = store::quoteId(fmt::format("B{:02}", division));
  s.db().exec(fmt::format(R"(UPDATE "work"."kamoku" SET "FlgJ" =
                               (SELECT k.{0} FROM "data"."kamoku" k WHERE k."code" = "work"."kamoku"."code"))",
                          column));
}

bool TInput3::chooseDivision(int division) {
  // A non-empty refusal is shown and nothing changes.
  if (std::string refused = shell::DivisionRefusal(s_, division); !refused.empty()) {
    ask_.warn(refused);
    return false;
  }
  setDivision(division);
  count_ = store_.count(division);
  // Only per-division numbering or new mode moves the voucher. A correction jumps to the
  // division's highest voucher, or to a new one when the division has none. Any other case keeps
  // the shown voucher.
  if (s_.numberingMode == 1 || mode_ == Mode::New) {
    if (mode_ == Mode::Correction) {
      auto last = store_.highest(division);
      if (last) {
        showVoucher(*last);
        return true;
      }
      mode_ = Mode::New;
    }
    reload();
  }
  return true;
}

// ---- loading ----------------------------------------------------------------------------------

void TInput3::setDateFields(const Date& d) {
  // The fields hold unpadded text; month 4 and day 5 give "4" and "5". `dateEntered_` makes later
  // new vouchers keep this date.
  year_ = std::to_string(d.year());
  month_ = std::to_string(d.month());
  day_ = std::to_string(d.day());
  dateEntered_ = true;
}

void TInput3::reload() {
  // Per-line code state refers to the old buffer rows, so it is reset on every reload.
  codeChanged_ = {};
  codeUnconfirmed_ = {};
  pendingFocus_.reset();
  if (mode_ == Mode::Correction) {
    showVoucher(number_);
    return;
  }
  number_ = store_.shownNumber(division_);
  storedDivision_.reset();
  readOnly_ = false;
  // Today's date is used only until a date has been typed or loaded.
  if (!dateEntered_) setDateFields(today_);
  ResetBuffer(buffer_, number_, DateFromFields(year_, month_, day_), std::to_string(division_),
              divisionName());
  adjustment = false;
  unsettled = false;
  focus_ = {Place::Day, 0, Field::LCode};
  grid_->changed();
}

void TInput3::showVoucher(std::optional<int> number, std::optional<int> division) {
  codeChanged_ = {};
  codeUnconfirmed_ = {};
  pendingFocus_.reset();
  // `sameVoucher` and `opened` below make the load notice show once per opening, not on every
  // reload of the same voucher.
  const bool sameVoucher = mode_ == Mode::Correction && number == number_;
  // When no division is given, the store chooses the division whose list holds the number.
  if (number && !division) division = store_.listDivision(*number, division_);
  LoadedVoucher v;
  if (number && division) {
    // The division goes first: the names come from its work chart and sub-accounts, and its
    // pickers and voucher count go with the voucher.
    if (*division != division_) {
      setDivision(*division);
      count_ = store_.count(division_);
    }
    try {
      v = store_.load(*number, *division, buffer_);
    } catch (const store::StoreError& e) {
      // A damaged line: said with its row; the screen goes on with a new voucher.
      ask_.error(std::string(msg::kErrorPrefix) + e.what());
      v = {};
    }
  }
  // No number, or a voucher with no lines (including one that failed to load), leaves the screen
  // on a new voucher.
  if (!number || v.lines == 0) {
    mode_ = Mode::New;
    readOnly_ = false;
    reload();
    return;
  }
  const bool opened = !sameVoucher || storedDivision_ != v.division;
  mode_ = Mode::Correction;
  number_ = *number;
  storedDivision_ = v.division;
  readOnly_ = v.readOnly;
  if (v.date) setDateFields(*v.date);
  adjustment = v.adjustment;
  unsettled = v.unsettled;
  focus_ = {Place::Day, 0, Field::LCode};
  grid_->changed();
  if (opened && !v.notice.empty()) ask_.info(v.notice);
}

void TInput3::openNumber(int number) {
  // A number the store does not hold at all is refused before any division logic runs.
  if (!store_.held(number)) {
    ask_.info(msg::kNoSuchVoucher);
    return;
  }
  if (s_.numberingMode == 1) {
    // Per-division numbering: the number is looked up in the division's own list (common
    // vouchers in division 0's); a number only other divisions hold is not opened here.
    int own = store_.listDivision(number, division_).value_or(division_);
    // With the division selectors disabled, the lookup stays in the screen's division.
    if (own != division_ && !divisionSelectorsEnabled()) own = division_;
    if (!store_.listed(own, number)) {
      ask_.info(fmt::format(fmt::runtime(msg::kNumberElsewhere), number, store_.holderNames(number)));
      return;
    }
    showVoucher(number, own);
    return;
  }
  showVoucher(number);
}

void TInput3::first() {
  showVoucher(store_.lowest(division_));
}
void TInput3::last() {
  showVoucher(store_.highest(division_));
}

void TInput3::previous() {
  // In new mode both Previous and Next jump to the division's last voucher. At either end of the
  // list nothing happens.
  if (mode_ == Mode::New) return last();
  if (auto n = store_.before(division_, number_)) showVoucher(*n);
}

void TInput3::next() {
  if (mode_ == Mode::New) return last();
  if (auto n = store_.after(division_, number_)) showVoucher(*n);
}

// ---- dates ------------------------------------------------------------------------------------

void TInput3::setYear(const std::string& t) {
  auto y = parseWhole(t);
  // A year above 3000 is refused and cleared. Non-numeric text is kept as typed, because it fails
  // the parse and skips the check.
  if (y && *y > 3000) {
    ask_.warn(msg::kYearTooLarge);
    year_.clear();
    return;
  }
  year_ = t;
  dateEntered_ = true;
}

void TInput3::setMonth(const std::string& t) {
  auto m = parseWhole(t);
  // An empty month is accepted; anything else must be a whole number from 1 to 12.
  if (!t.empty() && (!m || *m < 1 || *m > 12)) {
    ask_.warn(msg::kBadMonth);
    month_.clear();
    return;
  }
  month_ = t;
  dateEntered_ = true;
}

void TInput3::setDay(const std::string& t) {
  // The day is stored without a check.
  day_ = t;
  dateEntered_ = true;
}

// Enter moves from year to month to day, then to the first line's debit code, clearing the notice
// on the way.
Focus TInput3::enterDate(Place field) {
  switch (field) {
    case Place::Year:
      return focus_ = {Place::Month, 0, Field::LCode};
    case Place::Month:
      return focus_ = {Place::Day, 0, Field::LCode};
    default:
      notice_.clear();
      return focus_ = at(0, Field::LCode);
  }
}

// ---- fields -----------------------------------------------------------------------------------

void TInput3::clearSide(Side& side) {
  side = {};
}

void TInput3::relabel(Side& side) {
  side.taxLabel = labels_.label(side.tax);
}

bool TInput3::resolveCode(int row, bool credit) {
  Side& sd = side(row, credit);
  Account a = lookupAccount(s_, sd.code);
  // A missing or non-posting code is cleared together with its name. The caller gets false and
  // keeps focus on the code.
  if (!a.found || !a.postable()) {
    // The notice line says why the code is gone; the next code taken, or a save, replaces it.
    notice_ = fmt::format("【{}】{}", sd.code, a.found ? msg::kCodeNotPosting : msg::kCodeNotInChart);
    sd.code.clear();
    sd.name.clear();
    return false;
  }
  // The "written" notice from the last save survives a successful lookup; any other notice is
  // cleared.
  if (notice_ != msg::kWritten) notice_.clear();
  sd.name = a.name;
  sd.flgD = a.flgD;
  sd.flgF = a.flgF;
  // A sub-code left over from the previous account is dropped when the new account has no
  // sub-accounts.
  if (!sd.hasSubAccounts()) {
    sd.subCode.clear();
    sd.subName.clear();
  }
  return true;
}

void TInput3::resolveSubCode(int row, bool credit) {
  Side& sd = side(row, credit);
  if (sd.subCode.empty()) {
    sd.subName.clear();
    return;
  }
  auto name = lookupSubName(s_, sd.code, sd.subCode);
  // A sub-code that does not exist under the account is not kept.
  if (!name) sd.subCode.clear();
  sd.subName = name.value_or("");
}

std::string TInput3::setField(int row, Field field, const std::string& typed) {
  // Rows outside the buffer are ignored. A read-only voucher refuses every edit with the read-only
  // message.
  if (row < 0 || row >= kVoucherLines) return {};
  if (readOnly_) return msg::kTooManyLinesSave;
  VoucherSlot& v = buffer_[static_cast<std::size_t>(row)];
  const bool credit = isCredit(field);
  Side& sd = credit ? v.credit : v.debit;
  switch (field) {
    case Field::LCode:
    case Field::RCode: {
      if (field == Field::LCode && typed == "*") {
        // Typed into the cell: the Enter that confirms it lands on description 1 too.
        if (star(row).field == Field::Desc1) pendingFocus_ = at(row, Field::Desc1);
        return {};
      }
      const std::string code = text::StripSpaces(typed);
      // Retyping the same code keeps its name, flags and sub-account.
      if (code == sd.code) return {};
      if (code.empty()) {
        // Leaving a code field empty clears the side.
        clearSide(sd);
        return {};
      }
      // A new code clears the side but keeps its amount and tax category. A code of exactly 5
      // characters is looked up now; a shorter one waits for Enter, which opens the picker.
      Side keep = sd;
      clearSide(sd);
      sd.amount = keep.amount;
      sd.tax = keep.tax;
      sd.code = code;
      codeChanged_[static_cast<std::size_t>(row)][credit ? 1 : 0] = true;
      if (code.size() == 5 && resolveCode(row, credit)) {
        relabel(sd);
        // The code is marked unconfirmed so that leaving the field by arrow opens the budget
        // window once.
        codeUnconfirmed_[static_cast<std::size_t>(row)][credit ? 1 : 0] = true;
      }
      return {};
    }
    case Field::LSub:
    case Field::RSub:
      sd.subCode = text::StripSpaces(typed);
      // Only a full 3-character sub-code is looked up; a shorter one just loses its name.
      if (sd.subCode.size() == 3)
        resolveSubCode(row, credit);
      else
        sd.subName.clear();
      return {};
    case Field::LAmount:
    case Field::RAmount: {
      Money m;
      // A refused amount leaves the stored amount unchanged.
      if (std::string refused = parseAmount(typed, m); !refused.empty()) return refused;
      sd.amount = m;
      return {};
    }
    case Field::LTax:
    case Field::RTax: {
      // Empty text clears the category. Any whole number is accepted as a category, and
      // non-numbers are refused with the amount message.
      if (typed.empty()) {
        sd.tax.reset();
      } else {
        auto n = parseWhole(typed);
        if (!n) return msg::kAmountNotNumber;
        sd.tax = *n;
      }
      relabel(sd);
      return {};
    }
    case Field::Desc1:
    case Field::Desc2: {
      // Text is first converted to its CP932 form. The first character with no CP932 form is named
      // in the refusal, and the accepted text is cut to 40 bytes.
      const std::string desc = text::ToCp932Form(typed);
      if (!text::fitsCp932(desc))
        return fmt::format("「{}」は入力できない文字です。", text::firstNonCp932(desc));
      (field == Field::Desc1 ? v.desc1 : v.desc2) = text::cutToBytes(desc, kDescriptionBytes);
      return {};
    }
    default:
      return {};
  }
}

Focus TInput3::codeEnter(int row, bool credit) {
  Side& sd = side(row, credit);
  const Field here = credit ? Field::RCode : Field::LCode;
  auto& changed = codeChanged_[static_cast<std::size_t>(row)][credit ? 1 : 0];
  const std::string before = sd.code;
  std::optional<std::string> picked;
  // An empty code opens a learning list when it has rows: the debit list for the debit side, or
  // the credit list of the line's debit account for the credit side. Otherwise the full account
  // picker opens. Cancelling keeps focus here.
  if (sd.code.empty()) {
    const std::string debit = buffer_[static_cast<std::size_t>(row)].debit.code;
    if (!credit && master::LearningList(s_, ask_).rowCount() > 0) {
      picked = dialogs_.pickLearntDebit();
    } else if (credit && !debit.empty() && master::LearningList(s_, ask_, debit).rowCount() > 0) {
      picked = dialogs_.pickLearntCredit(debit);
    } else {
      picked = dialogs_.pickAccount("");
    }
    if (!picked) return focus_ = at(row, here);
  } else if (sd.code.size() < 5) {
    picked = dialogs_.pickAccount(sd.code);
    if (!picked) {
      sd.code.clear();
      return focus_ = at(row, here);
    }
  }
  if (picked) {
    Money amount = sd.amount;
    Flag tax = sd.tax;
    clearSide(sd);
    sd.amount = amount;
    sd.tax = tax;
    sd.code = *picked;
    // The side counts as changed only if the picked code differs, so re-picking the same account
    // does not reset the tax default in `enter`.
    if (sd.code != before) changed = true;
  }
  if (!resolveCode(row, credit)) {
    relabel(sd);
    return focus_ = at(row, here);
  }
  relabel(sd);
  // Confirming with Enter clears the unconfirmed mark, so `leaveCode` will not open the budget
  // window a second time.
  codeUnconfirmed_[static_cast<std::size_t>(row)][credit ? 1 : 0] = false;
  if (budgetPopup) dialogs_.budgetInfo(division_, sd.code);
  learn(row, credit);
  // Accounts with sub-accounts send focus to the sub-code; others go straight to the amount.
  if (sd.hasSubAccounts()) return focus_ = at(row, credit ? Field::RSub : Field::LSub);
  return focus_ = at(row, credit ? Field::RAmount : Field::LAmount);
}

// The learning lists follow what was just used: the debit code, or the pair.
void TInput3::learn(int row, bool credit) {
  const VoucherSlot& v = buffer_[static_cast<std::size_t>(row)];
  // Only full 5-character codes are learnt, and a credit code is learnt only as a pair with a full
  // debit code.
  if (!credit && v.debit.code.size() == 5) master::LearnDebitAccount(s_, v.debit.code);
  if (credit && v.debit.code.size() == 5 && v.credit.code.size() == 5)
    master::LearnCounterAccount(s_, v.debit.code, v.credit.code);
}

void TInput3::leaveCode(int row, bool credit) {
  if (row < 0 || row >= kVoucherLines) return;
  bool& unconfirmed = codeUnconfirmed_[static_cast<std::size_t>(row)][credit ? 1 : 0];
  // The mark is consumed here, so any later arrow off the field only feeds the learning lists.
  const bool typed = unconfirmed;
  unconfirmed = false;
  const Side& sd = side(row, credit);
  // Only a code the chart took stays 5 characters long (setField clears what it refuses).
  if (sd.code.size() != 5) return;
  // Passing through a field already confirmed opens no window; the lists take the code again,
  // which leaves them as they are.
  if (typed && budgetPopup) dialogs_.budgetInfo(division_, sd.code);
  learn(row, credit);
}

Focus TInput3::enter(int row, Field field) {
  // A redirect left by "*" wins over any other Enter handling, once.
  if (pendingFocus_) {
    Focus f = *pendingFocus_;
    pendingFocus_.reset();
    return focus_ = f;
  }
  if (row < 0 || row >= kVoucherLines) return focus_;
  VoucherSlot& v = buffer_[static_cast<std::size_t>(row)];
  const bool credit = isCredit(field);
  Side& sd = credit ? v.credit : v.debit;
  auto& changed = codeChanged_[static_cast<std::size_t>(row)][credit ? 1 : 0];
  switch (field) {
    case Field::LCode:
    case Field::RCode:
      return codeEnter(row, credit);
    case Field::LSub:
    case Field::RSub: {
      // A sub-code field with no account sends focus back to the code.
      if (sd.code.empty()) return focus_ = at(row, credit ? Field::RCode : Field::LCode);
      // A partial sub-code opens the sub-account picker, and cancelling stays put. A picked or
      // typed code that does not exist is cleared, and focus stays.
      if (sd.subCode.size() < 3) {
        auto picked = dialogs_.pickSubAccount(sd.code);
        if (!picked) return focus_ = at(row, field);
        sd.subCode = *picked;
      }
      resolveSubCode(row, credit);
      if (sd.subCode.empty()) return focus_ = at(row, field);
      return focus_ = at(row, credit ? Field::RAmount : Field::LAmount);
    }
    case Field::LAmount:
    case Field::RAmount: {
      // A blank credit amount on a line with a debit code takes the debit amount: debit 5000 and a
      // blank credit become 5000.
      if (credit && sd.amount.isBlank() && !v.debit.code.empty()) sd.amount = v.debit.amount;
      // In the common division each line's credit must equal its debit. The warning keeps focus on
      // the credit amount.
      if (credit && division_ == 0 && v.credit.amount != v.debit.amount) {
        ask_.warn(msg::kCommonCompound);
        return focus_ = at(row, field);
      }
      Focus next;
      // A taxable side whose code changed since the last amount Enter and has no category takes
      // the account's default (`flgF`). A non-taxable side loses its category and skips the tax
      // field: debit goes on to the credit code, credit to description 1.
      if (sd.taxable()) {
        if (changed && !sd.tax) sd.tax = sd.flgF;
        next = at(row, credit ? Field::RTax : Field::LTax);
      } else {
        sd.tax.reset();
        next = at(row, credit ? Field::Desc1 : Field::RCode);
      }
      // Clearing `changed` stops a later Enter from overwriting a category the user has since set.
      changed = false;
      relabel(sd);
      return focus_ = next;
    }
    case Field::LTax:
      relabel(sd);
      return focus_ = at(row, Field::RCode);
    case Field::RTax:
      relabel(sd);
      return focus_ = at(row, Field::Desc1);
    case Field::Desc1:
      // An empty description 1 on a line that has a code opens the description picker. A cancel
      // returns empty, which leaves the field empty.
      if (v.desc1.empty() && v.hasCode()) {
        v.desc1 = dialogs_.pickDescription(v.debit.code, v.credit.code, division_);
      }
      return focus_ = at(row, Field::Desc2);
    case Field::Desc2:
      // On the last line, Enter stays on description 2 instead of wrapping.
      return focus_ = at(row + 1 < kVoucherLines ? row + 1 : row,
                         row + 1 < kVoucherLines ? Field::LCode : Field::Desc2);
    default:
      return focus_ = at(row, Field::LCode);
  }
}

Focus TInput3::pickTaxCategory(int row, bool credit) {
  const Field field = credit ? Field::RTax : Field::LTax;
  Side& sd = side(row, credit);
  // A read-only voucher or an empty code keeps focus on the tax field without a picker.
  if (refuseReadOnly() || sd.code.empty()) return focus_ = at(row, field);
  const std::optional<std::int64_t> picked = dialogs_.pickTaxCategory(sd.tax);
  if (!picked) return focus_ = at(row, field);
  sd.tax = *picked;
  relabel(sd);
  // A picked category continues as if Enter had been pressed on the tax field.
  return enter(row, field);
}

Focus TInput3::arrow(int row, Field field, Arrow key, bool ctrl) {
  const Focus to = arrowTarget(row, field, key, ctrl);
  // Moving off a code field by arrow confirms it through `leaveCode`; an arrow that stays in place
  // does not.
  if ((field == Field::LCode || field == Field::RCode) && !(to == at(row, field))) {
    leaveCode(row, field == Field::RCode);
  }
  return focus_ = to;
}

Focus TInput3::arrowTarget(int row, Field field, Arrow key, bool ctrl) const {
  const VoucherSlot& v = buffer_[static_cast<std::size_t>(row)];
  switch (key) {
    case Arrow::Up:
      // Up from the first line's debit code returns to the day field.
      if (field == Field::LCode && row == 0) return {Place::Day, 0, Field::LCode};
      return at(row > 0 ? row - 1 : 0, field);
    case Arrow::Down:
      // Down from a debit code that has a sub-code goes to that sub-code on the same row, not to
      // the next row.
      if (field == Field::LCode && !v.debit.subCode.empty()) return at(row, Field::LSub);
      return at(row + 1 < kVoucherLines ? row + 1 : row, field);
    case Arrow::Left:
      // Left from description 1 jumps to the credit amount; with Ctrl held, focus stays.
      if (field == Field::Desc1 && !ctrl) return at(row, Field::RAmount);
      if (field == Field::Desc1) return at(row, field);
      // The scan stops before column 0, the read-only line number, and skips every read-only
      // column. With no editable column on that side, focus stays.
      for (int c = col(field) - 1; c > 0; --c) {
        if (!grid_->readOnly(row, c)) return at(row, fieldOf(c));
      }
      return at(row, field);
    case Arrow::Right:
      for (int c = col(field) + 1; c < kFieldCount; ++c) {
        if (!grid_->readOnly(row, c)) return at(row, fieldOf(c));
      }
      return at(row, field);
  }
  return at(row, field);
}

Focus TInput3::star(int row) {
  if (refuseReadOnly()) return focus_;
  // Row 0 has no line above to copy, so focus just moves to its debit code.
  if (row < 1 || row >= kVoucherLines) return focus_ = at(std::max(row, 0), Field::LCode);
  VoucherSlot& v = buffer_[static_cast<std::size_t>(row)];
  const VoucherSlot& prev = buffer_[static_cast<std::size_t>(row) - 1];
  // The line number and `flgW` are not copied; only the sides, division name, `flgU` and
  // descriptions are.
  v.debit = prev.debit;
  v.credit = prev.credit;
  v.divisionName = prev.divisionName;
  v.flgU = prev.flgU;
  v.desc1 = prev.desc1;
  v.desc2 = prev.desc2;
  grid_->changed();
  return focus_ = at(row, Field::Desc1);
}

// Key handling that matches `parseAmount`: '.' is ignored and '/' appends "000", so "12" followed
// by '/' gives "12000".
std::string TInput3::AmountKey(const std::string& t, char key) {
  if (key == '.') return t;
  if (key == '/') return t + "000";
  return t + key;
}

void TInput3::nameDoubleClicked(int row, bool credit) {
  const Side& sd = side(row, credit);
  if (sd.code.empty()) return;
  // New mode: the screen's division; correction mode: the line's.
  int division = division_;
  // In correction mode the line's own division is used. A division code that does not parse falls
  // back to the screen's division.
  if (mode_ == Mode::Correction) {
    if (auto d = parseWhole(buffer_[static_cast<std::size_t>(row)].divisionCode))
      division = static_cast<int>(*d);
  }
  dialogs_.budgetInfo(division, sd.code);
}

Money TInput3::debitTotal() const {
  Money m = Money::zero();
  for (auto& v : buffer_) m += v.debit.amount;
  return m;
}

Money TInput3::creditTotal() const {
  Money m = Money::zero();
  for (auto& v : buffer_) m += v.credit.amount;
  return m;
}

std::string TInput3::debitTotalText() const {
  return text::FormatN(debitTotal(), 17);
}
std::string TInput3::creditTotalText() const {
  return text::FormatN(creditTotal(), 17);
}

// ---- line commands ----------------------------------------------------------------------------

bool TInput3::refuseReadOnly() {
  // The warning is shown every time a read-only voucher refuses a command.
  if (readOnly_) ask_.warn(msg::kTooManyLinesSave);
  return readOnly_;
}

bool TInput3::insertLine(int row) {
  if (refuseReadOnly()) return false;
  const VoucherSlot& lastLine = buffer_.back();
  // Insertion is refused on the last row, on a negative row, or when the last line has a code that
  // would be pushed out of the buffer.
  if (row >= kVoucherLines - 1 || row < 0 || lastLine.hasCode()) {
    ask_.warn(msg::kNoMoreInsert);
    return false;
  }
  for (int k = kVoucherLines - 1; k > row; --k)
    buffer_[static_cast<std::size_t>(k)] = buffer_[static_cast<std::size_t>(k) - 1];
  buffer_[static_cast<std::size_t>(row)].clearContent();
  buffer_[static_cast<std::size_t>(row)].flgW = 0;
  // Lines are renumbered 1..n. The per-line code marks are cleared because they are indexed by row
  // and no longer match after the shift.
  for (int k = 0; k < kVoucherLines; ++k) buffer_[static_cast<std::size_t>(k)].line = k + 1;
  codeChanged_ = {};
  codeUnconfirmed_ = {};
  focus_ = at(row, Field::LCode);
  grid_->changed();
  return true;
}

void TInput3::deleteLine(int row) {
  if (row < 0 || row >= kVoucherLines || refuseReadOnly()) return;
  for (int k = row; k < kVoucherLines - 1; ++k)
    buffer_[static_cast<std::size_t>(k)] = buffer_[static_cast<std::size_t>(k) + 1];
  // The freed last line is cleared, and deletion renumbers the lines the same way insertion does.
  buffer_.back().clearContent();
  buffer_.back().flgW = 0;
  for (int k = 0; k < kVoucherLines; ++k) buffer_[static_cast<std::size_t>(k)].line = k + 1;
  codeChanged_ = {};
  codeUnconfirmed_ = {};
  focus_ = at(row, Field::LCode);
  grid_->changed();
}

// ---- voucher commands -------------------------------------------------------------------------

bool TInput3::resolveAll() {
  // Codes typed but never confirmed with Enter are looked up now; what is not a posting account is
  // not kept (the save then finds the amount without a code).
  for (int k = 0; k < kVoucherLines; ++k) {
    for (bool credit : {false, true}) {
      Side& sd = side(k, credit);
      // Only sides with a code but no name are looked up, meaning codes that were typed and never
      // resolved.
      if (sd.code.empty() || !sd.name.empty()) continue;
      if (!resolveCode(k, credit)) continue;
      resolveSubCode(k, credit);
    }
  }
  return true;
}

bool TInput3::save() {
  // Saving needs a full session and a voucher that is not read-only.
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (refuseReadOnly()) return false;
  try {
    resolveAll();
    TransferSave in;
    in.year = year_;
    in.month = month_;
    in.day = day_;
    in.division = division_;
    in.newMode = mode_ == Mode::New;
    in.number = number_;
    in.storedDivision = storedDivision_;
    in.adjustment = adjustment;
    in.unsettled = unsettled;
    // The store works on a copy; `buffer_` is replaced by that copy only when the save fails.
    VoucherBuffer slots = buffer_;
    auto stored = store_.saveTransfer(in, slots, ask_);
    if (!stored) {
      buffer_ = slots;  // sub-codes of accounts without sub-accounts are cleared, as saved
      grid_->changed();
      return false;
    }
    // The count changes only when a voucher was added or moved to another division.
    if (mode_ == Mode::New || storedDivision_ != division_) count_ = store_.count(division_);
    lastSaved_ = *stored;
    // The notice is set again after reload or reopening, so "written" is the final notice whatever
    // those steps did.
    notice_ = msg::kWritten;
    if (mode_ == Mode::New) {
      reload();
    } else {
      // A correction reopens the saved number in the screen's division.
      showVoucher(*stored, division_);
    }
    notice_ = msg::kWritten;
    return true;
  } catch (const std::exception& e) {
    ask_.error(std::string(msg::kErrorPrefix) + e.what());
    return false;
  }
}

bool TInput3::newVoucher() {
  if (!confirmUnsaved()) return false;
  mode_ = Mode::New;
  reload();
  return true;
}

bool TInput3::copyVoucher() {
  if (refuseReadOnly()) return false;
  if (!ask_.yesNo(msg::kAskCopy)) return false;
  // The copy keeps the lines but takes a new number and new mode, so the next save stores it as a
  // new voucher.
  number_ = store_.copyNumber(division_);
  mode_ = Mode::New;
  storedDivision_.reset();
  for (auto& v : buffer_) v.number = number_;
  grid_->changed();
  return true;
}

bool TInput3::deleteVoucher() {
  if (mode_ != Mode::Correction) return false;
  if (!ask_.yesNo(msg::kAskDelete)) return false;
  if (!session::RequireFullSession(s_, ask_)) return false;
  // After deleting, the previous number is shown, else the next. With neither, `showVoucher` gets
  // nothing and opens a new voucher.
  const int gone = number_;
  store_.deleteVoucher(gone, storedDivision_);
  count_ = store_.count(division_);
  auto back = store_.before(division_, gone);
  if (!back) back = store_.after(division_, gone);
  showVoucher(back);
  return true;
}

void TInput3::revert() {
  reload();
}

void TInput3::recallFromBuffer() {
  // A recalled pattern takes the new voucher's number, lines and date; names and flags come from
  // the chart of the division being entered.
  for (int k = 0; k < kVoucherLines; ++k) {
    VoucherSlot& v = buffer_[static_cast<std::size_t>(k)];
    v.number = number_;
    v.line = k + 1;
    v.date = DateFromFields(year_, month_, day_);
    for (bool credit : {false, true}) {
      Side& sd = side(k, credit);
      if (!sd.code.empty()) {
        Account a = lookupAccount(s_, sd.code);
        if (a.found) {
          sd.name = a.name;
          sd.flgD = a.flgD;
          sd.flgF = a.flgF;
        }
      }
      // A recalled side with a tax category counts as taxable.
      if (sd.tax && !sd.flgF) sd.flgF = sd.tax;
      relabel(sd);
    }
  }
  grid_->changed();
}

bool TInput3::templateButton() {
  if (!confirmUnsaved()) return false;
  // In correction mode the voucher is freshly loaded from the store and registered, not the edited
  // buffer. New mode recalls a pattern into the buffer and then fixes its numbers and names.
  const bool registerRole = mode_ == Mode::Correction;
  if (registerRole) {
    if (refuseReadOnly()) return false;
    // The buffer holds the voucher as last loaded or saved.
    VoucherBuffer stored;
    store_.load(number_, storedDivision_.value_or(division_), stored);
    return dialogs_.journalMemory(stored, true, division_);
  }
  if (!dialogs_.journalMemory(buffer_, false, division_)) return false;
  recallFromBuffer();
  return true;
}

bool TInput3::confirmUnsaved() {
  // Only a new voucher with a debit total of at least 1 yen asks. Answering no continues without
  // saving; yes returns whether the save succeeded.
  if (mode_ != Mode::New || debitTotal() < Money::yen(1)) return true;
  if (!ask_.yesNo(msg::kAskSaveUnsaved)) return true;
  return save();
}

bool TInput3::beforeMaintenance() {
  // A pending search edit is confirmed before maintenance opens.
  if (search_ && search_->pending()) search_->confirm();
  return confirmUnsaved();
}

void TInput3::afterMaintenance() {
  // After maintenance the screen forgets the remembered voucher and starts a new one in the
  // current division.
  remembered_.reset();
  mode_ = Mode::New;
  count_ = store_.count(division_);
  reload();
}

// ---- tabs -------------------------------------------------------------------------------------

JournalList& TInput3::list() {
  // The tab objects are created on first use and kept for the screen's life.
  if (!list_) list_ = std::make_unique<JournalList>(*this);
  return *list_;
}

JournalSearch& TInput3::search() {
  if (!search_) search_ = std::make_unique<JournalSearch>(*this);
  return *search_;
}

JournalCheck& TInput3::check() {
  if (!check_) check_ = std::make_unique<JournalCheck>(*this);
  return *check_;
}

void TInput3::remember(int number, int division) {
  remembered_ = number;
  rememberedDivision_ = division;
}

void TInput3::openOnEntry(int number) {
  remembered_ = number;
  changeTab(Tab::Entry);
}

void TInput3::listRowSelected(int row) {
  list().select(row);
  if (auto v = list().voucherAt(row)) remember(v->first, v->second);
  // Selecting a list row also sets the entry date fields to that row's date.
  if (auto d = list().dateAt(row)) setDateFields(*d);
}

void TInput3::searchRowSelected(int row) {
  if (auto v = search().voucherAt(row)) remember(v->first, v->second);
}

void TInput3::checkRowSelected(int row) {
  if (auto v = check().voucherAt(row)) remember(v->first, v->second);
}

void TInput3::searchRowDoubleClicked(int row) {
  if (search().pending()) search().confirm();
  if (auto v = search().voucherAt(row)) {
    remember(v->first, v->second);
    openOnEntry(v->first);
  }
}

bool TInput3::changeTab(Tab to) {
  // Choosing the current tab does nothing. Leaving the entry tab is cancelled when the
  // unsaved-voucher check fails.
  if (to == tab_) return true;
  if (search_ && search_->pending()) search_->confirm();
  if (tab_ == Tab::Entry && !confirmUnsaved()) return false;
  tab_ = to;
  switch (to) {
    case Tab::Entry:
      // When access codes are not enforced, a remembered voucher switches to its own division (0
      // for common numbers), provided that division is allowed.
      if (s_.accessCodesEnforced != 1 && remembered_) {
        int d = remembered_ > kCommonBase ? 0 : rememberedDivision_;
        if (shell::DivisionRefusal(s_, d).empty()) setDivision(d);
      } else {
        setDivision(division_);
      }
      count_ = store_.count(division_);
      // The remembered voucher is shown; without one, a new voucher opens.
      if (remembered_) {
        showVoucher(*remembered_);
      } else {
        mode_ = Mode::New;
        reload();
      }
      break;
    case Tab::List:
      remembered_.reset();
      // The list, search and check tabs put the screen in correction mode, so returning to entry
      // opens a voucher instead of a new one.
      mode_ = Mode::Correction;
      // Read again on every entry: vouchers saved or deleted, another division or entry date.
      list().requery(DateFromFields(year_, month_, day_));
      break;
    case Tab::Search:
    case Tab::Check:
      mode_ = Mode::Correction;
      break;
  }
  return true;
}

}  // namespace y5::journal
