#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ask.h"
#include "journal/voucher.h"
#include "session/session.h"

namespace y5::journal {

// The tax-category labels shown beside a category: only categories of the year's category table
// `syohizei` get one (the session's label of that code).
class TaxLabels {
 public:
  explicit TaxLabels(session::Session& s);
  std::string label(const Flag& category) const;

 private:
  const session::Session& s_;
  std::set<std::int64_t> known_;
};

// The transfer-voucher screen's voucher as it is saved.
struct TransferSave {
  std::string year, month, day;  // the three date fields as typed
  int division = 0;              // the screen's division (0 = common voucher)
  bool newMode = true;
  int number = 0;  // new mode: the number shown; correction mode: the voucher's number
  // Correction mode: the division the voucher was loaded with, whose lines the save replaces.
  std::optional<int> storedDivision;
  bool adjustment = false;  // "整理伝票"
  bool unsettled = false;   // "未決済伝票"
};

// One row of the cash and deposit book (`InputMoto`).
struct CashBookRow {
  int number = 0;  // SNo
  int line = 0;    // Sub_No
  std::optional<Date> date;
  std::string aCode, aSubCode;  // the book's account (ACode, AHCode)
  std::string bCode, bSubCode;  // the counter account (BCode, BHcode)
  Money payment;                // Okingaku: money out of the book account
  Money receipt;                // Ikingaku: money into the book account
  std::string desc1, desc2;
  int division = 0;  // FlgT
};

// A stored voucher read for the entry screen.
struct LoadedVoucher {
  int lines = 0;        // lines shown, packed into slots 1..lines
  int storedLines = 0;  // the division's lines under the number
  std::optional<Date> date;
  int division = 0;  // the division whose lines were read (and which a save replaces)
  bool adjustment = false;
  bool unsettled = false;
  // More lines than the screen holds: shown as far as they fit, never saved back (a save would
  // drop the rest).
  bool readOnly = false;
  // Divisions other than `division` that hold lines under the same number (older numbers of the
  // corporation-wide numbering); their lines are neither shown nor touched.
  std::vector<int> otherDivisions;
  // What the screen tells the user on opening: the other divisions, the read-only state; empty
  // when there is nothing to say.
  std::string notice;
};

// The one component through which vouchers reach `denpyou1`: the numbering for both numbering
// modes and every caller, the checks and write of the transfer voucher, the cash-book write, and
// deletion. Numbers handed out never fall on a number another division's lines hold.
class VoucherStore {
 public:
  explicit VoucherStore(session::Session& s);

  // ---- the voucher list: a division's vouchers in mode 1, all vouchers in mode 0 ----
  std::optional<int> highest(int division);
  std::optional<int> lowest(int division);
  std::optional<int> before(int division, int number);
  std::optional<int> after(int division, int number);
  bool listed(int division, int number);
  int count(int division);

  // ---- numbering ----
  // A new voucher as the transfer-voucher screen shows it: highest + 1 (1 when empty); in mode 1
  // a number below 10000 moves into the division's block (990000 + n for the common division).
  int shownNumber(int division);
  // The number a new voucher is saved under: highest + 1 when the list has vouchers, else the
  // shown number.
  int saveNumber(int division, int shown);
  // "伝票複写": highest + 1 (the shown number when the list is empty).
  int copyNumber(int division);
  // A new voucher of the cash and deposit book.
  int cashBookNumber(int division);
  // A line added to a stored voucher: its highest line number + 1.
  int addedLineNumber(int number);
  // The smallest number from `n` on that no line of the table holds.
  int freeNumberFrom(int n);
  bool held(int number);
  // `count` numbers above `n` in ascending order that no line of the table holds and that are not
  // in `reserved` (numbers already promised to other vouchers of the same write).
  std::vector<int> freeNumbersAfter(int n, std::size_t count, const std::set<int>& reserved = {});

  // ---- writes ----
  // Checks and stores the transfer-voucher screen's voucher. `slots` is the voucher buffer; the
  // sub-account codes of sides whose account has none are cleared in it. Returns the number the
  // voucher was stored under, or nullopt after showing the first failing check's message (nothing
  // written).
  std::optional<int> saveTransfer(const TransferSave& in, VoucherBuffer& slots, Ask& ask);
  // Stores the cash book's rows in order; stops at the first bad row with its message (the rows
  // before it are stored). Returns false when a row was refused or the write failed.
  bool saveCashBook(const std::vector<CashBookRow>& rows, Ask& ask);
  // Deletes one stored line of a division (the cash book's "削　除").
  void deleteLine(int number, int line, int division);
  // Deletes the voucher's lines: those of `division` when given, else every line with the number.
  void deleteVoucher(int number, std::optional<int> division);

  // ---- reading ----
  // The division of the voucher list `number` was taken from: 0 above the common base, the
  // screen's division in per-division numbering, else the division of the voucher's first line
  // (nullopt when no line has the number).
  std::optional<int> listDivision(int number, int screenDivision);
  // The lines of `division` under the voucher number in line order packed into slots 1, 2, … with
  // names from the work chart; the remaining slots emptied. `lines` is 0 when the division has no
  // line with the number.
  LoadedVoucher load(int number, int division, VoucherBuffer& slots);
  // The divisions holding lines under the number, in code order.
  std::vector<int> holders(int number);
  // The names of the divisions holding lines under `number` but `except`, joined with "、" (a
  // division without a name by its code).
  std::string holderNames(int number, std::optional<int> except = std::nullopt);

  session::Session& session() { return s_; }
  // The year's first day: the session's, else the year header's.
  std::optional<Date> fiscalStart();

 private:
  bool perDivision() const { return s_.numberingMode == 1; }
  std::optional<int> listScalar(const char* aggregate, const char* extra, int division,
                                std::optional<int> number);

  session::Session& s_;
};

// Whole lines of `denpyou1` in the table's field order, written as given (the CSV imports): appended,
// or written over the line with the same number and line number. One prepared statement serves a
// whole import; the caller holds the transaction and has taken the numbers from VoucherStore.
class VoucherLineWriter {
 public:
  enum class Kind { Append, Overwrite };
  VoucherLineWriter(session::Session& s, Kind kind);
  void write(const std::vector<store::Value>& fields);

 private:
  store::Statement st_;
};

// Why the cash book may not take `code` as a row's counter account in `division`, or empty: the
// code must be a posting account of the chart, and in the common division one of the allocated
// accounts (A00 = 100).
std::string CashBookCounterRefusal(session::Session& s, const std::string& code, int division);

// "yyyy", "m", "d" typed into the date fields → the date, or the reason it is not one.
std::optional<Date> DateFromFields(const std::string& year, const std::string& month, const std::string& day);

// The division's name as the screens show it: "自動按分" for 0, else its Bumonmei.
std::string DivisionName(session::Session& s, int division);

}  // namespace y5::journal
