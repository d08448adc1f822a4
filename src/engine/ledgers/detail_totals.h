#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/flags.h"
#include "core/grid.h"
#include "core/money.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"
#include "store/catalogue.h"

namespace y5::ledgers {

// The breakdowns of the trial balance: the sub-account totals (Tshisanhyou2), the description
// totals with their journal detail (Tshisanhyou3) and the detail trial balance (TmeisaiS). All read
// what the account totals left in the work folder.

// A read-only grid of texts.
class TextGrid : public GridSource {
 public:
  explicit TextGrid(std::vector<GridColumn> columns) : columns_(std::move(columns)) {}
  void setRows(std::vector<std::vector<std::string>> rows) { rows_ = std::move(rows); }
  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override {
    return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
  }
  bool readOnly(int, int) const override { return true; }
  std::string setText(int, int, const std::string&) override { return {}; }

 private:
  std::vector<GridColumn> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// A print of one of the breakdowns: its layout and its rows.
struct DetailReport {
  report::Layout layout;
  std::shared_ptr<report::RowSource> rows;
};

// ---- 補助科目集計 --------------------------------------------------------------------------------

inline constexpr const char* kAllAccounts = "00000";

struct SubAccountLine {
  std::string account, name, pname;  // kamoku_CD, 科目名, P科目名 (without blanks)
  std::string code, subName;         // hojo_CD, 補助科目名
  Money before, debit, credit, closing;
};

// `Tshisanhyou2` ("補助科目集計").
class Tshisanhyou2 {
 public:
  // Opens on `account` (an account with sub-accounts, or "00000" for all).
  Tshisanhyou2(session::Session& s, std::string account);

  // The account list: "00000" ("（すべて表示）"), then every account with sub-accounts.
  const std::vector<std::pair<std::string, std::string>>& accounts() const { return accounts_; }
  void choose(const std::string& account);
  const std::string& account() const { return account_; }
  const std::vector<SubAccountLine>& lines() const { return lines_; }
  TextGrid& grid() { return grid_; }
  // The four total boxes: Σ前残高, Σ借方, Σ貸方, Σ残高合計.
  const std::array<Money, 4>& totals() const { return totals_; }

  DetailReport print() const;
  void writeSheet(const std::filesystem::path& path) const;

 private:
  session::Session& s_;
  std::vector<std::pair<std::string, std::string>> accounts_;
  std::string account_;
  std::vector<SubAccountLine> lines_;
  std::array<Money, 4> totals_{};
  TextGrid grid_;
};

// ---- 摘要名集計 --------------------------------------------------------------------------------

// The journal-detail table WTBL (index tekimeiID).
const store::TableDef& WtblTable();

struct DescriptionLine {
  std::string key;
  std::int64_t count = 0;
  Money kin0, kinL, kinR, kin1;
};

struct JournalDetailLine {
  std::int64_t sno = 0, id = 0, subId = 0;
  std::string key, hizuke, tekimei, aitekamoku;
  Money kurikoshi, lkin, rkin;
};

// Re-creates WTBL for an account: every work voucher line in table order, whatever the voucher
// options, one row per side that names the account. Keys by DescriptionKey, as WTBL7 does, so a
// description row's detail finds its lines. One transaction.
void BuildJournalDetail(session::Session& s, const std::string& code);
// The rows of one key, in key order; the key is a bound parameter.
std::vector<JournalDetailLine> JournalDetail(store::Database& db, const std::string& key);

// `Tshisanhyou3` ("摘要名による集計"): one posting account's WTBL7 rows.
class Tshisanhyou3 {
 public:
  Tshisanhyou3(session::Session& s, std::string code, const std::string& name);
  const std::string& label() const { return label_; }
  const std::vector<DescriptionLine>& lines() const { return lines_; }
  const std::array<Money, 4>& totals() const { return totals_; }
  TextGrid& grid() { return grid_; }

  DetailReport print() const;
  // "仕訳明細印刷" of the row's description.
  DetailReport printDetail(int row) const;
  void writeSheet(const std::filesystem::path& path) const;
  // Fills WTBL with the account's journal detail, once for the screen: only the detail print
  // reads it, and it takes a row for every line of the account, so opening the screen does not
  // wait for it.
  void buildJournalDetail() const;

 private:
  session::Session& s_;
  std::string code_, label_;
  mutable bool detailBuilt_ = false;
  std::vector<DescriptionLine> lines_;
  std::array<Money, 4> totals_{};
  TextGrid grid_;
};

// ---- 明細試算表 ---------------------------------------------------------------------------------

const store::TableDef& MeisaiSTable();

struct DetailLine {
  std::string code, hcode, name, subName;
  Flag flgA, flgB, flgC, flgG, flgH;
  Money before, debit, credit, closing, subClosing;
};

// Fills meisaiS from the work chart (FlgH 1 and 2), shortens the "／" names and fills the subtotal
// and total rows. One transaction.
void FillMeisaiS(session::Session& s);
std::vector<DetailLine> ReadMeisaiS(store::Database& db, int flgH);

// `TmeisaiS` ("明細試算表").
class TmeisaiS {
 public:
  explicit TmeisaiS(session::Session& s);
  // Tab 0 "製造原価" (FlgH 1), 1 "販売費及び一般管理費" (FlgH 2), 2 the explanation.
  TextGrid& grid(int tab) { return grids_.at(static_cast<std::size_t>(tab)); }
  const std::vector<DetailLine>& lines(int tab) const { return lines_.at(static_cast<std::size_t>(tab)); }
  // "0円印刷": false "しない" (the default) prints only rows with an amount, and the headings.
  bool printZero = false;
  bool canPrint(int tab) const { return tab == 0 || tab == 1; }
  DetailReport print(int tab) const;
  void writeSheet(int tab, const std::filesystem::path& path) const;

 private:
  session::Session& s_;
  std::array<std::vector<DetailLine>, 2> lines_;
  std::array<TextGrid, 2> grids_;
};

inline constexpr const char* kMeisaiHelp =
    "明細表を出力するには科目設定が必要です。\r\n次のボタンを押すと、インターネットに接続して科目設定の説明書"
    "がでます。";
inline constexpr const char* kMeisaiNote = "この機能は、”就労支援会計”のためのものです。";

}  // namespace y5::ledgers
