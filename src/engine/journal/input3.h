#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/grid.h"
#include "journal/entry_dialogs.h"
#include "journal/voucher.h"
#include "journal/voucher_store.h"
#include "session/session.h"

namespace y5::journal {

class JournalList;
class JournalSearch;
class JournalCheck;
class TInput3;

// The entry grid's columns, one per field of a line's panel.
enum class Field {
  Line,
  LCode,
  LName,
  LSub,
  LSubName,
  LAmount,
  LTax,
  LTaxLabel,
  RCode,
  RName,
  RSub,
  RSubName,
  RAmount,
  RTax,
  RTaxLabel,
  Desc1,
  Desc2,
};
inline constexpr int kFieldCount = static_cast<int>(Field::Desc2) + 1;

// Where the keyboard focus goes after an action.
enum class Place { Grid, Year, Month, Day, Number };
struct Focus {
  Place place = Place::Grid;
  int row = 0;
  Field field = Field::LCode;
  friend bool operator==(const Focus&, const Focus&) = default;
};

enum class Arrow { Up, Down, Left, Right };
enum class Tab { Entry, List, Search, Check };

// The 20 lines of the voucher on screen. Enter runs the field's rule in the controller (lookups,
// pickers, learning lists, messages) and nextOnEnter answers where the cursor goes.
class EntryGrid : public GridSource {
 public:
  explicit EntryGrid(TInput3& screen);
  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return kVoucherLines; }
  std::string text(int row, int column) const override;
  std::string editText(int row, int column) const override;
  bool readOnly(int row, int column) const override;
  std::string setText(int row, int column, const std::string& text) override;
  std::optional<CellPos> nextOnEnter(int row, int column) const override;
  bool canInsertRows() const override { return true; }
  std::string insertRow(int before) override;
  bool canDeleteRows() const override { return true; }
  std::string deleteRow(int row) override;
  void changed() const { reset(); }

 private:
  TInput3& screen_;
  std::vector<GridColumn> columns_;
};

// The work chart's picker marks (FlgJ) := the accounts selected for the division, so the account
// picker of an entry screen offers them.
void MarkPickerAccounts(session::Session& s, int division);

// `TInput3` ("伝票入力"): the transfer-voucher screen. Enters new vouchers and corrects, copies,
// deletes, lists, searches and checks stored ones for one division at a time.
class TInput3 {
 public:
  enum class Mode { New, Correction };

  // Opens in new mode, or in correction mode on `voucher`. `today` stands for the calendar date.
  TInput3(session::Session& s, Ask& ask, EntryDialogs& dialogs, std::optional<int> voucher = std::nullopt,
          std::optional<Date> today = std::nullopt);
  ~TInput3();

  // ---- screen state ----
  bool failed() const { return failed_; }  // "問題が発生！！": the screen closes
  std::string caption() const;
  Mode mode() const { return mode_; }
  // A stored voucher longer than the screen's lines: shown, never changed or saved from here.
  bool readOnly() const { return readOnly_; }
  std::string modeLabel() const;
  bool correctionButtonsShown() const {
    return mode_ == Mode::Correction;
  }  // 伝票複写, 編集前に戻す, 伝票削除, 新規登録
  std::string templateCaption() const;
  std::string templateHint() const;
  int number() const { return number_; }
  int voucherCount() const { return count_; }
  // "書込完了" after a save; why a code was cleared after a code that is not a posting account.
  const std::string& notice() const { return notice_; }
  int lastSavedNumber() const { return lastSaved_; }
  Focus focus() const { return focus_; }

  int division() const { return division_; }
  std::string divisionName() const;
  // Item 0 is "自動按分", then every division's name in code order.
  const std::vector<std::string>& divisionItems() const { return divisionItems_; }
  bool divisionSelectorsEnabled() const { return s_.accessCodesEnforced != 1; }
  // The division box of the entry tab; false (with the message) when refused.
  bool chooseDivision(int division);

  // Date fields.
  const std::string& yearText() const { return year_; }
  const std::string& monthText() const { return month_; }
  const std::string& dayText() const { return day_; }
  void setYear(const std::string& text);
  void setMonth(const std::string& text);
  void setDay(const std::string& text);
  Focus enterDate(Place field);  // Enter: year → month → day → first debit code
  void leaveDay() { notice_.clear(); }

  bool adjustment = false;   // "整理伝票"
  bool unsettled = false;    // "未決済伝票"
  bool budgetPopup = false;  // "予算差異等のポップアップ"

  // ---- the entry grid ----
  EntryGrid& grid() { return *grid_; }
  const VoucherSlot& line(int row) const { return buffer_.at(static_cast<std::size_t>(row)); }
  const VoucherBuffer& buffer() const { return buffer_; }
  // A typed value; the refusal message or empty.
  std::string setField(int row, Field field, const std::string& text);
  // Enter in a field: runs its rule and returns where the cursor goes.
  Focus enter(int row, Field field);
  // An arrow key in a field (the keys that differ from moving cell by cell). Leaving a code field
  // this way runs leaveCode.
  Focus arrow(int row, Field field, Arrow key, bool ctrl = false);
  // The cursor left a code field other than by Enter (an arrow, Tab, a click elsewhere in the
  // grid): a 5-character code goes into the learning lists, and a code typed in this visit opens
  // the budget window when "予算差異等のポップアップ" is ticked, as Enter would have.
  void leaveCode(int row, bool credit);
  // F4 or a double click in a tax category (or its label): the tax-category picker of the method's
  // categories opens on the side's category; the chosen one is taken and the cursor goes on as
  // Enter would. Cancelled, or on a side without an account, the cursor stays.
  Focus pickTaxCategory(int row, bool credit);
  // "*" in the debit code of line 2 or later: the previous line copied, cursor to description 1.
  Focus star(int row);
  // An amount field's key: "." is ignored, "/" appends "000"; other keys are appended.
  static std::string AmountKey(const std::string& text, char key);
  // Double click on an account name: the budget information window.
  void nameDoubleClicked(int row, bool credit);
  std::string debitTotalText() const;
  std::string creditTotalText() const;
  Money debitTotal() const;
  Money creditTotal() const;

  bool insertLine(int row);  // "行挿入"
  void deleteLine(int row);  // "行削除"

  // ---- voucher commands ----
  bool save();  // "書込（F7)"
  // "新規登録(F5)", in either mode: a voucher typed in new mode first gets the unsaved-voucher
  // question; false when the way out is stopped (the save failed).
  bool newVoucher();
  bool copyVoucher();           // "伝票複写"
  bool deleteVoucher();         // "伝票削除"
  void revert();                // "編集前に戻す"
  bool templateButton();        // "雛型読出" / "雛型登録"
  void openNumber(int number);  // the number search field
  // Navigator and Page Up / Page Down over the voucher list.
  void first();
  void previous();
  void next();
  void last();
  // Before leaving for another screen or tab: in new mode with a debit total of 1 yen or more the
  // save question; false when the way out is stopped (the save failed).
  bool confirmUnsaved();
  // "補助作業": the voucher typed is saved or given up and a pending search edit confirmed before the
  // maintenance window opens (false: the screen stays); afterwards every number may have changed,
  // so the screen starts again in new mode on what is stored.
  bool beforeMaintenance();
  void afterMaintenance();

  // ---- tabs ----
  Tab tab() const { return tab_; }
  bool changeTab(Tab to);
  JournalList& list();
  JournalSearch& search();
  JournalCheck& check();
  // A line of the list, search or check tab was selected: its voucher opens on the entry tab.
  void remember(int number, int division);
  std::optional<int> remembered() const { return remembered_; }
  // Double click in the list or search grid: the voucher on the entry tab in correction mode.
  void openOnEntry(int number);
  // The cursor moved onto a row of the list (its date also goes into the entry date), the search
  // result or the check result.
  void listRowSelected(int row);
  void searchRowSelected(int row);
  void checkRowSelected(int row);
  // Double click on a search row: pending grid edits are confirmed first.
  void searchRowDoubleClicked(int row);

  session::Session& session() { return s_; }
  VoucherStore& store() { return store_; }
  Ask& ask() { return ask_; }
  EntryDialogs& dialogs() { return dialogs_; }

 private:
  friend class EntryGrid;
  void reload();
  // Opens the voucher from the list of `division` (by default the list the number belongs to).
  void showVoucher(std::optional<int> number, std::optional<int> division = std::nullopt);
  bool refuseReadOnly();
  void setDivision(int division);
  void setDateFields(const Date& d);
  Side& side(int row, bool credit) { return credit ? buffer_[row].credit : buffer_[row].debit; }
  // Looks the side's code up in the work chart; false when refused or not found (code cleared).
  bool resolveCode(int row, bool credit);
  void resolveSubCode(int row, bool credit);
  void clearSide(Side& s);
  void relabel(Side& s);
  Focus codeEnter(int row, bool credit);
  void learn(int row, bool credit);
  Focus arrowTarget(int row, Field field, Arrow key, bool ctrl) const;
  void recallFromBuffer();
  bool resolveAll();
  Focus at(int row, Field f) const { return Focus{Place::Grid, row, f}; }

  session::Session& s_;
  Ask& ask_;
  EntryDialogs& dialogs_;
  VoucherStore store_;
  TaxLabels labels_;
  Date today_;
  bool failed_ = false;

  Mode mode_ = Mode::New;
  int division_ = 1;
  std::optional<int> storedDivision_;  // correction mode: the loaded voucher's division
  bool readOnly_ = false;
  int number_ = 0;
  int count_ = 0;
  int lastSaved_ = 0;
  std::string notice_;
  std::string year_, month_, day_;
  bool dateEntered_ = false;
  VoucherBuffer buffer_{};
  std::array<std::array<bool, 2>, kVoucherLines> codeChanged_{};
  // A code typed and looked up but not yet confirmed (by Enter, or by leaving its field).
  std::array<std::array<bool, 2>, kVoucherLines> codeUnconfirmed_{};
  std::optional<Focus> pendingFocus_;
  Focus focus_{Place::Day, 0, Field::LCode};
  std::vector<std::string> divisionItems_;
  Tab tab_ = Tab::Entry;
  std::optional<int> remembered_;
  int rememberedDivision_ = 0;

  std::unique_ptr<EntryGrid> grid_;
  std::unique_ptr<JournalList> list_;
  std::unique_ptr<JournalSearch> search_;
  std::unique_ptr<JournalCheck> check_;
};

}  // namespace y5::journal
