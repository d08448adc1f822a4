/*
 * Backs the chart-of-accounts screen. Two grid subclasses edit kamoku and kamoku2 with their own
 * validation, colouring and Enter-key movement. Tkamoku works either on the session's own store or
 * on a template chart that it opens and owns, and every grid, tool, CSV exchange and print goes
 * through that one chart_ pointer. Tool buttons and exports post pending grid edits first, so they
 * act on saved rows; any import or tool that changes the rows then reloads the grid that shows
 * them. Closing posts both grids and, for the data folder's chart only, brings the division
 * masters in line with the chart.
 */
#include "master/chart_screen.h"

#include <fmt/format.h>

#include "master/chart_sync.h"
#include "master/chart_tools.h"
#include "master/messages.h"
#include "master/template_charts.h"
#include "session/access.h"
#include "session/init.h"
#include "store/csv_exchange.h"
#include "store/field_value.h"

namespace y5::master {

namespace fs = std::filesystem;
using store::Folder;

namespace {

constexpr std::uint32_t kRed = 0xFF0000;

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, five full-width
// digits take 15 bytes but count as 5.
std::size_t characterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

GridColumn col(std::string field, std::string caption, int width, CellKind kind = CellKind::Integer,
               int maxLength = 0) {
  return GridColumn::of(std::move(field), std::move(caption), width, kind, false, maxLength);
}

// kamoku: Enter on FlgH goes to the code of the next row, Enter on "消費税" one row down.
class AccountGrid : public TableGrid {
 public:
  // Indices into the column list below (code 0, FlgH 8, FlgF 9). They must change together with
  // that list.
  static constexpr int kCode = 0, kFlgH = 8, kTax = 9;
  AccountGrid(store::Store& chart, const session::Session& s)
      : TableGrid(
            chart, s,
            {Folder::Data,
             "kamoku",
             {col("code", "科目ｺｰﾄﾞ", 7, CellKind::Code, 5), col("科目名", "科目名", 36, CellKind::Text, 40),
              col("FlgA", "FlgA", 4), col("FlgB", "FlgB", 4), col("FlgC", "FlgC", 4),
              col("FlgE", "小科目", 5), col("FlgD", "補助科目", 6), col("FlgG", "FlgG", 4),
              col("FlgH", "FlgH", 4), col("FlgF", "消費税", 5)},
             {},
             "",
             {},
             R"("code")",
             kMsgDuplicateAccountCode}) {}

  CellStyle style(int row, int) const override {
    CellStyle st;
    // Only the text colour changes; rows whose FlgD is not "1" keep the default style.
    if (flagIs(flag(row, "FlgD"), "1")) st.foreground = kRed;  // accounts with sub-accounts
    return st;
  }
  std::string setText(int row, int column, const std::string& text) override {
    // The default category must be one a voucher side can carry; the row keeps its value.
    if (column == kTax && !readOnly(row, column)) {
      store::Value v;
      try {
        // A text that does not parse for the field's type returns the parser's message, and the
        // base class never sees it.
        v = store::parseFieldText(fieldDef("FlgF"), text);
      } catch (const store::FieldError& e) {
        return e.what();
      }
      const auto* n = std::get_if<std::int64_t>(&v);
      // A blank value (no integer) is allowed. An integer outside 0..kMaxTaxFlag, such as 31 or
      // -1, is refused with kMsgBadTaxFlag.
      if (!TaxFlagAllowed(n ? Flag(*n) : std::nullopt)) return kMsgBadTaxFlag;
    }
    return TableGrid::setText(row, column, text);
  }
  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    // On the last row, Enter on FlgH or on the tax column has nowhere to go and returns no
    // position. Every other column moves one cell right.
    if (column == kFlgH)
      return row + 1 < rowCount() ? std::optional<CellPos>({row + 1, kCode}) : std::nullopt;
    if (column == kTax) return row + 1 < rowCount() ? std::optional<CellPos>({row + 1, kTax}) : std::nullopt;
    return CellPos{row, column + 1};
  }

 protected:
  std::string checkRow(int row) const override {
    // The code must be exactly 5 characters, whether half- or full-width. An empty return accepts
    // the row.
    return characterCount(textOf(row, "code")) == 5 ? std::string() : std::string(kMsgBadAccountCode);
  }
};

// kamoku2: Enter on "小科目" goes to the first column of the next row.
class FundGrid : public TableGrid {
 public:
  // The index of FlgE ("小科目") in the fund column list: SNo 0, code 1, name 2, FlgA 3, FlgB 4, FlgC
  // 5, FlgE 6.
  static constexpr int kMinor = 6;
  FundGrid(store::Store& chart, const session::Session& s)
      : TableGrid(chart, s,
                  {Folder::Data,
                   "kamoku2",
                   {col("SNo", "連番", 6), col("code", "科目ｺｰﾄﾞ", 7, CellKind::Code, 5),
                    col("科目名", "科目名", 36, CellKind::Text, 40), col("FlgA", "FlgA", 4),
                    col("FlgB", "FlgB", 4), col("FlgC", "FlgC", 4), col("FlgE", "小科目", 5),
                    col("FlgG", "FlgG", 4), col("FlgH", "FlgH", 4)},
                   {},
                   "",
                   {},
                   R"("SNo")",
                   kMsgDuplicateFundNumber}) {}

  std::optional<CellPos> nextOnEnter(int row, int column) const override {
    if (column == kMinor) return row + 1 < rowCount() ? std::optional<CellPos>({row + 1, 0}) : std::nullopt;
    return TableGrid::nextOnEnter(row, column);
  }

 protected:
  std::string checkRow(int row) const override {
    // A fund row is refused only when its serial number is NULL.
    return store::isNull(value(row, "SNo")) ? std::string(kMsgNoFundNumber) : std::string();
  }
};

}  // namespace

Tkamoku::Tkamoku(session::Session& s, Ask& ask) : s_(s), ask_(ask), chart_(&s.store()) {
  openGrids();
}

Tkamoku::Tkamoku(session::Session& s, Ask& ask, const fs::path& templateFolder)
    : s_(s), ask_(ask), templateFolder_(templateFolder) {
  // The template chart is opened under the session's work folder and is owned here. templateChart_
  // is declared before the grids, so it is destroyed after them.
  templateChart_ = OpenTemplateChart(templateFolder_, s_.workFolder() / "template_chart");
  chart_ = templateChart_.get();
  openGrids();
}

Tkamoku::~Tkamoku() = default;

void Tkamoku::openGrids() {
  accounts_ = std::make_unique<AccountGrid>(*chart_, s_);
  funds_ = std::make_unique<FundGrid>(*chart_, s_);
  // The tax method always comes from the session store's Head, even for a template chart. Without
  // a data folder or a Head table, simplifiedTax_ stays false. Only the first Head row is read.
  if (s_.store().isAttached(Folder::Data) && s_.store().tableExists(Folder::Data, "Head")) {
    auto st = s_.db().prepare(R"(SELECT "PM3" FROM "data"."Head" LIMIT 1)");
    simplifiedTax_ = st.step() && st.getInt(0) != 0;
  }
}

TableGrid& Tkamoku::accounts() {
  return *accounts_;
}
TableGrid& Tkamoku::funds() {
  return *funds_;
}

std::string Tkamoku::windowCaption() const {
  return isTemplate() ? "データパス名【" + templateFolder_.string() + "】" : session::DataPathLabel(s_);
}

bool TaxFlagAllowed(const Flag& flgF) {
  // An empty flag passes. An integer passes only within 0..30 inclusive.
  return !flgF || (*flgF >= 0 && *flgF <= kMaxTaxFlag);
}

std::vector<TaxHelpLine> Tkamoku::taxHelp() const {
  if (simplifiedTax_) {
    return {{"0", "非課税"},
            {"1", "第一種事業(90%)"},
            {"2", "第二種事業(80%)"},
            {"3", "第三種事業(70%)"},
            {"4", "第四種事業(60%)"},
            {"5", "第五種事業(50%)"},
            {"6", "第六種事業(40%)"},
            {"25", "第一種事業（軽減8%）"},
            {"26", "第二種事業（軽減8%）"},
            {"27", "第三種事業（軽減8%）"},
            {"28", "第四種事業（軽減8%）"},
            {"29", "第五種事業（軽減8%）"},
            {"30", "第六種事業（軽減8%）"},
            {"", "消費税の対象外"}};
  }
  // 15..18: bought without a qualified invoice, deducted at the share of the purchase date.
  return {{"0", "非課税科目"},
          {"1", "課税科目"},
          {"2", "課税個別対応"},
          {"3", "使途特定"},
          {"4", "使途不特定"},
          {"7", "課税科目（軽減8%）"},
          {"8", "課税個別対応（軽減8%）"},
          {"15", "課税科目（非適格）"},
          {"16", "課税個別対応（非適格）"},
          {"17", "課税軽減（非適格）"},
          {"18", "個別軽減（非適格）"},
          {"", "消費税の対象外"}};
}

bool Tkamoku::searchFund(bool backward) {
  // With no valid account row or no fund rows, the screen still switches from the accounts tab to
  // the fund tab, but reports nothing found.
  if (accountRow < 0 || accountRow >= accounts_->rowCount() || funds_->rowCount() == 0) {
    if (tab == 0) tab = 1;
    return false;
  }
  const std::string code = accounts_->textOf(accountRow, "code");
  int from;
  if (tab == 0) {
    tab = 1;
    // Coming from the accounts tab, the search covers the whole fund list from one end. On the
    // fund tab, it starts next to the fund cursor: with fundRow 4, forward starts at 5 and
    // backward at 3.
    from = backward ? funds_->rowCount() - 1 : 0;
  } else {
    from = backward ? fundRow - 1 : fundRow + 1;
  }
  auto found = funds_->find("code", code, from, backward);
  // On a miss, fundRow keeps its value, though the tab may already have changed to 1.
  if (!found) return false;
  fundRow = *found;
  return true;
}

bool Tkamoku::subAccountPanelVisible() const {
  if (isTemplate() || accountRow < 0 || accountRow >= accounts_->rowCount()) return false;
  const Flag g = accounts_->flag(accountRow, "FlgG");
  // FlgG compares as text. Either of the two FlgG values 11 or 920 hides the panel, even when FlgD
  // is "1".
  return flagIs(accounts_->flag(accountRow, "FlgD"), "1") && !flagIs(g, "11") && !flagIs(g, "920");
}

bool Tkamoku::doubleClickAccount() {
  if (accountRow < 0 || accountRow >= accounts_->rowCount()) return false;
  if (!flagIs(accounts_->flag(accountRow, "FlgA"), "0")) {
    ask_.warn(kMsgNotPostingAccount);
    return false;
  }
  // A posting account without sub-accounts, or any account in a template chart, returns false
  // without a message.
  return !isTemplate() && flagIs(accounts_->flag(accountRow, "FlgD"), "1");
}

std::string Tkamoku::subAccountNameNote() const {
  return perDivisionNames ? kNotePerDivisionSubAccountNames : kNoteSharedSubAccountNames;
}

bool Tkamoku::fillDivisionSubAccountNames() {
  if (isTemplate() || !session::RequireFullSession(s_, ask_)) return false;
  FillDivisionSubAccountNames(s_);
  return true;
}

void Tkamoku::showHiddenFunctions() {
  // The warning is shown only on the first double click. Later ones do nothing.
  if (hiddenVisible_) return;
  ask_.warn(kMsgHiddenFunctions);
  hiddenVisible_ = true;
}

bool Tkamoku::postGrids() {
  // Accounts are posted before funds. The first refusal is shown and stops the loop, so the funds
  // grid is left unposted when the accounts grid refuses.
  for (TableGrid* g : {accounts_.get(), funds_.get()}) {
    if (std::string refused = g->postAll(); !refused.empty()) {
      ask_.warn(refused);
      return false;
    }
  }
  return true;
}

void Tkamoku::reloadGrids() {
  accounts_->reload();
  funds_->reload();
}

bool Tkamoku::copyNames() {
  if (!session::RequireFullSession(s_, ask_)) return false;
  // The order matters. The session check and the question come before posting, so a refusal or a
  // No leaves pending edits unposted. Posting happens before the copy, so the copy reads saved
  // rows. Only the fund grid is reloaded, since only it is rebuilt from the copy.
  if (!ask_.yesNo(kAskNameCopy, Tone::Warning)) return false;
  if (!postGrids()) return false;
  CopyNamesToFundAccounts(*chart_);
  funds_->reload();
  return true;
}

bool Tkamoku::renumberFunds() {
  if (!session::RequireFullSession(s_, ask_)) return false;
  // Both No and Cancel stop here.
  if (ask_.yesNoCancel(kAskRenumberFunds, Tone::Warning) != Answer::Yes) return false;
  if (!postGrids()) return false;
  RenumberFundAccounts(*chart_);
  funds_->reload();
  return true;
}

fs::path Tkamoku::csvFolder() const {
  return isTemplate() ? templateFolder_ : s_.dataFolder;
}

bool Tkamoku::exportChartCsv(const fs::path& folder) {
  if (!postGrids()) return false;
  try {
    // Both exports run before the results are combined, so a failed account export does not skip
    // the fund file.
    bool a = store::ExportTableCsv(*chart_, {Folder::Data, "kamoku", "", {}, R"("code")"},
                                   folder / kCsvAccounts, ask_);
    bool b = store::ExportTableCsv(*chart_, {Folder::Data, "kamoku2", "", {}, R"("SNo")"}, folder / kCsvFunds,
                                   ask_);
    return a && b;
  } catch (const store::StoreError& e) {
    ask_.error(e.what());
    return false;
  }
}

bool Tkamoku::exportSubAccountsCsv(const fs::path& folder) {
  // Pending grid edits are not posted first; neither grid shows hojokamoku.
  try {
    return store::ExportTableCsv(*chart_, {Folder::Data, "hojokamoku", "", {}, R"("kamoku_CD", "hojo_CD")"},
                                 folder / kCsvSubAccounts, ask_);
  } catch (const store::StoreError& e) {
    ask_.error(e.what());
    return false;
  }
}

namespace {

bool fileThere(const fs::path& file) {
  std::error_code ec;
  // The error_code overload makes a path that cannot be checked count as absent instead of
  // throwing.
  return fs::exists(file, ec);
}

}  // namespace

bool Tkamoku::importChartCsv(const fs::path& folder) {
  if (!session::RequireFullSession(s_, ask_)) return false;
  // Nothing to read is no success: the caller reports "取り込みました。" only for a file read.
  if (!fileThere(folder / kCsvAccounts) && !fileThere(folder / kCsvFunds)) return false;
  try {
    store::Transaction tx(chart_->db());
    store::ImportCsv(*chart_, folder / kCsvAccounts, {Folder::Data, "kamoku"}, 0);
    store::ImportCsv(*chart_, folder / kCsvFunds, {Folder::Data, "kamoku2"}, 0);
    // The commit comes only after both imports, so an exception from either one skips the commit.
    tx.commit();
  } catch (const store::StoreError& e) {
    ask_.error(e.what());
    return false;
  }
  // The grids still hold the rows from before the import until they are reloaded here.
  reloadGrids();
  return true;
}

bool Tkamoku::importSubAccountsCsv(const fs::path& folder) {
  if (!session::RequireFullSession(s_, ask_)) return false;
  if (!fileThere(folder / kCsvSubAccounts)) return false;
  try {
    // No transaction and no grid reload are needed: this is a single table that neither grid
    // shows.
    store::ImportCsv(*chart_, folder / kCsvSubAccounts, {Folder::Data, "hojokamoku"}, 0);
  } catch (const store::StoreError& e) {
    ask_.error(e.what());
    return false;
  }
  return true;
}

PrintHeading Tkamoku::heading(const Date& today) const {
  // Era dates print when the date display mode is 0.
  return {s_.corporationName, today, s_.dateDisplayMode == 0};
}

ChartReport Tkamoku::chartList(const Date& today) {
  return tab == 0 ? AccountListReport(*chart_, heading(today)) : FundListReport(*chart_, heading(today));
}

ChartReport Tkamoku::subAccountList(const Date& today) {
  return SubAccountListReport(*chart_, heading(today));
}

ChartReport Tkamoku::checkList(const Date& today) {
  // WTBL is rebuilt from the current chart before the list reads it, so the check list matches the
  // chart as it is now.
  RebuildCheckTable(s_, CheckListRows(*chart_));
  return CheckListReport(s_, heading(today));
}

bool Tkamoku::close() {
  if (!postGrids()) return false;
  if (isTemplate()) return true;
  // Without a full session the screen still closes, but the division masters are not synchronised.
  if (!session::RequireFullSession(s_, ask_)) return true;
  try {
    // A store error during synchronisation keeps the screen open, after its message.
    SyncDivisionMasters(s_, perDivisionNames, ask_);
  } catch (const store::StoreError& e) {
    ask_.error(e.what());
    return false;
  }
  return true;
}

}  // namespace y5::master
