#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/flags.h"
#include "core/grid.h"
#include "core/money.h"
#include "report/display_list.h"
#include "report/layout.h"
#include "report/row_source.h"
#include "session/session.h"

namespace y5::journal {

// The seven voucher layouts of "選　　　　択".
enum class VoucherLayout {
  OnePerPage7 = 0,   // "１伝票印刷／ページ（　７行フォーム）"
  TwoPerPage7 = 1,   // "２伝票印刷／ページ（　７行フォーム）"
  OnePerPage20 = 2,  // "１伝票印刷／ページ（　20行フォーム）"
  A5 = 3,            // "A5用紙への印刷"
  B5 = 4,            // "B5用紙への印刷"
  OneLine = 5,       // "１仕訳印刷（３分割フォーム）"
  ByKind = 6,        // "仕訳伝票（入金・出金・振替別）"
};
inline constexpr int kVoucherLayouts = 7;
const char* VoucherLayoutCaption(VoucherLayout layout);
// Rows per form: 7, 7, 20, 7, 7, 1, 20.
int FormRows(VoucherLayout layout);
bool PaddedForms(VoucherLayout layout);

// What the voucher print dialog and the journal dialog hand to the print: the settings of `Regist`
// row 1 plus the division, period and total choices of the session.
struct VoucherPrintOptions {
  int division = 1;
  VoucherLayout layout = VoucherLayout::OnePerPage7;  // P1
  bool byNumber = false;                              // P2: "伝票番号順" (else "日付順")
  Date from = Date::fromSerial(0), to = Date::fromSerial(0);
  std::string first, last;       // S1, S2: the number range as typed (not a number counts as 0)
  bool counterpartUpper = true;  // P4 "相手方表示": "摘要名上段" (else "摘要名下段")
  bool receipt = false;          // P9 "領収書表示"
  bool kinds = true;             // P10 "入出金振替別表示"
  std::string fontSize;          // S3: empty = the default 8
  bool totalName = true;         // "会計名": "合計" prints "合　計", "部門名" the line's division
  bool includeCommon = false;    // "自動按分伝票も含む" (division 0 only)
  bool dayBreak = true;          // P3 (journal): "日次改ページ" (else "連続印刷")
  std::optional<int> single;     // "単票印刷": this voucher only, whatever the period
};

// The settings of `Regist` row 1 into / out of the options (the division, period and single
// voucher are not stored there).
void LoadVoucherPrintSettings(session::Session& s, VoucherPrintOptions& o);
void StoreVoucherPrintSettings(session::Session& s, const VoucherPrintOptions& o);
// Why the options cannot print, or empty: a font size outside 1–99, a period that ends before it
// starts, a subtotal division.
std::string VoucherPrintRefusal(session::Session& s, const VoucherPrintOptions& o);

// One row of the print table (`WTBL8` of the voucher print).
struct PrintRow {
  int form = 0;  // SNo1: the form's sequence number from 1
  int row = 0;   // SNo2: the row on the form from 1
  int number = 0;
  int line = 0;  // 0 on a padding row
  std::optional<Date> date;
  std::string lcode, rcode, lsub, rsub;
  std::string lname, rname, lsubName, rsubName;
  Money debit, credit;
  std::string desc1, desc2;
  std::string division;  // Bumonmei
  Flag ltax, rtax, flgT, flgU, flgV, flgW;
  Flag kind;  // FlgC: 0 出金, 1 入金, 2 振替, empty
  bool padding = false;
};

// Steps 3–9 of "実　　行": the source lines (the division's own build, or the data folder with the
// total's marks), the query by date or number, the total selection, the forms and the voucher
// kinds. Writes the session's period into the work header.
std::vector<PrintRow> BuildVoucherPrintRows(session::Session& s, const VoucherPrintOptions& o);

// The title of a form of items 0–5 by the kind of its first line.
std::string FormTitle(const Flag& kind);
// Item 6: the circles over "入　金", "出　金", "振　替" from the voucher's lines.
struct KindCircles {
  bool receipt = false, payment = false, transfer = false;
};
KindCircles CirclesOf(session::Session& s, const std::vector<const PrintRow*>& lines);

// `Theigou4`: the divisions that may be marked for the total (no subtotal rows, not the total
// itself) with their mark `F1`, stored at once. Only 1 (in the total) or 0 / blank are taken: a 2
// would turn the division into a subtotal row. Nothing is stored in a view-only session.
class TotalMarks : public GridSource {
 public:
  explicit TotalMarks(session::Session& s);
  const std::vector<GridColumn>& columns() const override { return columns_; }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  std::string text(int row, int column) const override;
  bool readOnly(int row, int column) const override;
  std::string setText(int row, int column, const std::string& text) override;
  int division(int row) const { return rows_.at(static_cast<std::size_t>(row)).code; }

 private:
  struct Entry {
    int code;
    std::string name;
    Flag mark;
  };
  session::Session& s_;
  std::vector<GridColumn> columns_;
  std::vector<Entry> rows_;
};

report::DisplayList VoucherFormsReport(session::Session& s, const VoucherPrintOptions& o,
                                       const std::vector<PrintRow>& rows);

// "仕訳日記帳（仕訳伝票）": the selected lines of the period in date order, read from the query while
// the report is laid out, so that a whole year streams into a file a page at a time. Writes the
// period and `施設名` into the work header.
struct JournalBookJob {
  report::Layout layout;
  std::unique_ptr<report::RowSource> rows;
};
JournalBookJob MakeJournalBook(session::Session& s, const VoucherPrintOptions& o);
// The same laid out in memory (the preview).
report::DisplayList JournalBookReport(session::Session& s, const VoucherPrintOptions& o);

}  // namespace y5::journal
