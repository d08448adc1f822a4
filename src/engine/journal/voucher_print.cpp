#include "journal/voucher_print.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <map>
#include <memory>
#include <tuple>

#include "journal/messages.h"
#include "journal/voucher_store.h"
#include "session/allocation.h"
#include "session/division_masters.h"
#include "session/work_copy.h"
#include "shell/division_choice.h"
#include "store/settings_row.h"
#include "store/sqlite.h"
#include "text/strings.h"

namespace y5::journal {

namespace {

constexpr std::array<const char*, kVoucherLayouts> kCaptions = {"１伝票印刷／ページ（　７行フォーム）",
                                                                "２伝票印刷／ページ（　７行フォーム）",
                                                                "１伝票印刷／ページ（　20行フォーム）",
                                                                "A5用紙への印刷",
                                                                "B5用紙への印刷",
                                                                "１仕訳印刷（３分割フォーム）",
                                                                "仕訳伝票（入金・出金・振替別）"};

int wholeOrZero(const std::string& t) {
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && p == t.data() + t.size() ? v : 0;
}

// The stored query over the lines of `folder` with the account and sub-account names of `chart`.
std::string lineQuery(const std::string& folder, const std::string& chart) {
  return fmt::format(
      R"(SELECT d."SNo", d."Sub_No", d."hizuke", d."Lcode", d."Rcode", d."LHcode", d."RHcode", d."Lkingaku",
                d."Rkingaku", d."tekiyou1", d."tekiyou2", d."LflgS", d."RflgS", d."FlgT", d."FlgU", d."FlgV", d."FlgW",
                lk."科目名", rk."科目名", lh."補助科目名", rh."補助科目名"
         FROM "{0}"."denpyou1" d
         LEFT JOIN "{1}"."kamoku" lk ON d."Lcode" = lk."code"
         LEFT JOIN "{1}"."kamoku" rk ON d."Rcode" = rk."code"
         LEFT JOIN "{1}"."hojokamoku" lh ON d."Lcode" = lh."kamoku_CD" AND d."LHcode" = lh."hojo_CD"
         LEFT JOIN "{1}"."hojokamoku" rh ON d."Rcode" = rh."kamoku_CD" AND d."RHcode" = rh."hojo_CD")",
      folder, chart);
}

// Division names by code and the total's marks.
struct Divisions {
  std::map<std::int64_t, std::string> names;
  std::map<std::int64_t, bool> marked;
  explicit Divisions(session::Session& s) {
    auto st = s.db().prepare(R"(SELECT "code", "Bumonmei", "F1" FROM "data"."BUMON")");
    while (st.step()) {
      names[st.getInt(0)] = text::StripSpaces(st.getText(1));
      marked[st.getInt(0)] = st.getFlag(2) == Flag(1);
    }
  }
  std::string name(const Flag& division) const {
    if (!division || *division == 0) return msg::kCommonDivision;
    auto it = names.find(*division);
    return it == names.end() ? std::string() : it->second;
  }
  // Step 5: a line of division t prints in the total when t is marked, and common lines (t = 0)
  // when the include-common flag is on.
  bool selected(const Flag& division, bool includeCommon) const {
    const std::int64_t t = division.value_or(0);
    auto it = marked.find(t);
    const bool mark = it != marked.end() && it->second;
    return includeCommon ? (mark || t == 0) : (t != 0 && mark);
  }
};

// Prepares the source: a division's own lines and shares in the work folder, or the data folder
// for the total. Returns the folder the query reads. The work copy of the lines is built again only
// when it no longer holds this division of the data folder as it stands: a voucher print would
// otherwise copy the whole year's lines for a few of them.
std::string prepareSource(session::Session& s, int division) {
  if (division == 0) return "data";
  s.currentDivision = division;
  session::LoadDivisionMasters(s);
  session::RefreshSubAccountNames(s);
  session::EnsureDivisionVouchers(s);
  return "work";
}

void writePeriod(session::Session& s, const VoucherPrintOptions& o) {
  auto st = s.db().prepare(R"(UPDATE "work"."Head" SET "自期日" = ?1, "至期日" = ?2)");
  st.bind(1, o.from).bind(2, o.to);
  st.run();
}

PrintRow rowOf(const store::Statement& st, const Divisions& divisions) {
  PrintRow r;
  r.number = static_cast<int>(st.getInt(0));
  r.line = static_cast<int>(st.getInt(1));
  r.date = st.getDate(2);
  r.lcode = st.getText(3);
  r.rcode = st.getText(4);
  r.lsub = st.getText(5);
  r.rsub = st.getText(6);
  r.debit = st.getMoney(7);
  r.credit = st.getMoney(8);
  r.desc1 = st.getText(9);
  r.desc2 = st.getText(10);
  r.ltax = st.getFlag(11);
  r.rtax = st.getFlag(12);
  r.flgT = st.getFlag(13);
  r.flgU = st.getFlag(14);
  r.flgV = st.getFlag(15);
  r.flgW = st.getFlag(16);
  r.lname = text::StripSpaces(st.getText(17));
  r.rname = text::StripSpaces(st.getText(18));
  r.lsubName = text::StripSpaces(st.getText(19));
  r.rsubName = text::StripSpaces(st.getText(20));
  r.division = divisions.name(r.flgT);
  return r;
}

// "単票印刷" of a division: the voucher's lines as the division's work copy holds them (its own lines
// as stored, its share of a common voucher as the build shares it), read from the data folder with
// the division's names. A print right after a change would otherwise copy the whole year's lines
// again for one voucher.
std::vector<PrintRow> singleVoucherLines(session::Session& s, int division, int number,
                                         const Divisions& divisions) {
  s.currentDivision = division;
  session::LoadDivisionMasters(s);
  session::RefreshSubAccountNames(s);
  const auto ratios = session::LoadAllocationRatios(s);
  auto st = s.db().prepare(lineQuery("data", "work") +
                           R"( WHERE d."SNo" = ?1 AND d."FlgT" IN (?2, 0) ORDER BY d."SNo", d."Sub_No")");
  st.bind(1, number).bind(2, division);
  std::vector<PrintRow> lines;
  while (st.step()) {
    PrintRow r = rowOf(st, divisions);
    if (r.flgT == Flag(0)) {
      const std::optional<Money> debit = st.getEnteredMoney(7), credit = st.getEnteredMoney(8);
      if (!debit || !credit) throw store::VoucherAmountOutOfRange(r.number, r.line);
      const session::CommonLineCopies copies(ratios, r.lcode, r.rcode, *debit, *credit);
      const auto amounts = copies.amounts(division);
      if (!amounts) continue;
      if (copies.shared()) std::tie(r.debit, r.credit) = *amounts;
      r.flgT = division;
      r.division = divisions.name(r.flgT);
    }
    lines.push_back(std::move(r));
  }
  return lines;
}

// Steps 3–5: the lines of the source by date or number, with the total's selection.
std::vector<PrintRow> sourceLines(session::Session& s, const VoucherPrintOptions& o, const Divisions& divisions) {
  const std::string folder = prepareSource(s, o.division);
  const bool byNumber = o.byNumber || o.single;
  auto st = s.db().prepare(
      lineQuery(folder, folder) + (byNumber ? R"( WHERE d."SNo" >= ?1 AND d."SNo" <= ?2 ORDER BY d."SNo", d."Sub_No")"
                                    : R"( WHERE d."hizuke" >= ?1 AND d."hizuke" <= ?2
                                           ORDER BY d."hizuke", d."SNo", d."Sub_No")"));
  if (o.single) {
    st.bind(1, *o.single).bind(2, *o.single);
  } else if (byNumber) {
    st.bind(1, wholeOrZero(o.first)).bind(2, wholeOrZero(o.last));
  } else {
    st.bind(1, o.from).bind(2, o.to);
  }
  std::vector<PrintRow> lines;
  while (st.step()) {
    PrintRow r = rowOf(st, divisions);
    // The single voucher prints whatever the total's selection (a common voucher too).
    if (o.division == 0 && !o.single && !divisions.selected(r.flgT, o.includeCommon)) continue;
    lines.push_back(std::move(r));
  }
  return lines;
}

}  // namespace

const char* VoucherLayoutCaption(VoucherLayout layout) {
  return kCaptions.at(static_cast<std::size_t>(layout));
}

int FormRows(VoucherLayout layout) {
  switch (layout) {
    case VoucherLayout::OneLine:
      return 1;
    case VoucherLayout::OnePerPage20:
    case VoucherLayout::ByKind:
      return 20;
    default:
      return 7;
  }
}

bool PaddedForms(VoucherLayout layout) {
  return FormRows(layout) == 7;
}

// ---- settings ---------------------------------------------------------------------------------

void LoadVoucherPrintSettings(session::Session& s, VoucherPrintOptions& o) {
  const auto row = store::SettingsRow::Load(s.db(), 1);
  o.layout = static_cast<VoucherLayout>(std::clamp(row.integer("P1", 0), 0, kVoucherLayouts - 1));
  o.byNumber = row.integer("P2", 0) == 1;
  o.dayBreak = row.integer("P3", 0) == 0;
  o.counterpartUpper = row.integer("P4", 0) == 0;
  o.receipt = row.integer("P9", 0) == 1;
  o.kinds = row.integer("P10", 1) == 1;
  o.first = row.text("S1", "");
  o.last = row.text("S2", "");
  o.fontSize = row.text("S3", "");
}

void StoreVoucherPrintSettings(session::Session& s, const VoucherPrintOptions& o) {
  auto row = store::SettingsRow::Load(s.db(), 1);
  row.setInteger("P1", static_cast<int>(o.layout));
  row.setInteger("P2", o.byNumber ? 1 : 0);
  row.setInteger("P3", o.dayBreak ? 0 : 1);
  row.setInteger("P4", o.counterpartUpper ? 0 : 1);
  row.setInteger("P9", o.receipt ? 1 : 0);
  row.setInteger("P10", o.kinds ? 1 : 0);
  row.setText("S1", o.first);
  row.setText("S2", o.last);
  row.setText("S3", o.fontSize);
  row.store(s.db());
}

std::string VoucherPrintRefusal(session::Session& s, const VoucherPrintOptions& o) {
  if (o.division < 0 || o.division > session::kMaxDivision) return msg::kPrintSubtotal;
  if (s.rowKind[static_cast<std::size_t>(o.division)] >= 2) return msg::kPrintSubtotal;
  if (std::string refused = shell::DivisionRefusal(s, o.division); !refused.empty()) return refused;
  if (!o.fontSize.empty()) {
    const int size = wholeOrZero(o.fontSize);
    if (size < 1 || size > 99) return msg::kPrintFontSize;
  }
  if (!o.single && o.to < o.from) return msg::kPrintPeriod;
  return {};
}

// ---- the print table --------------------------------------------------------------------------

std::vector<PrintRow> BuildVoucherPrintRows(session::Session& s, const VoucherPrintOptions& o) {
  writePeriod(s, o);
  const Divisions divisions(s);
  std::vector<PrintRow> lines;
  if (o.single && o.division != 0) {
    lines = singleVoucherLines(s, o.division, *o.single, divisions);
  } else {
    lines = sourceLines(s, o, divisions);
  }

  // Step 6: forms. Each voucher starts a form of its own; each line lands on the row of its line
  // number; the padded layouts fill the other rows with empty rows of the form's voucher.
  const int n = FormRows(o.layout);
  const bool padded = PaddedForms(o.layout);
  std::vector<PrintRow> out;
  std::size_t i = 0;
  int form = 0;
  while (i < lines.size()) {
    ++form;
    const int voucher = lines[i].number;
    for (int r = 1; r <= n; ++r) {
      if (i < lines.size() && lines[i].number == voucher && (lines[i].line - 1) % n == r - 1) {
        PrintRow row = lines[i++];
        row.form = form;
        row.row = r;
        out.push_back(std::move(row));
      } else if (padded) {
        PrintRow empty;
        empty.form = form;
        empty.row = r;
        empty.number = voucher;
        empty.padding = true;
        out.push_back(std::move(empty));
      }
    }
  }

  // Step 8: the voucher kinds from the fund accounts of the data folder's chart.
  std::map<std::string, std::optional<bool>> fund;
  auto look = s.db().prepare(R"(SELECT "FlgG" FROM "data"."kamoku" WHERE "code" = ?1)");
  auto isFund = [&](const std::string& code) -> std::optional<bool> {
    if (code.empty()) return std::nullopt;
    auto it = fund.find(code);
    if (it != fund.end()) return it->second;
    look.reset();
    look.bind(1, code);
    std::optional<bool> v;
    if (look.step()) v = look.getFlag(0) == Flag(1);
    return fund[code] = v;
  };
  for (PrintRow& r : out) {
    if (!o.kinds) {
      r.kind = 2;
      continue;
    }
    const auto d = isFund(r.lcode), c = isFund(r.rcode);
    const bool debitNotFund = d == std::optional<bool>(false),
               creditNotFund = c == std::optional<bool>(false);
    if (debitNotFund && creditNotFund)
      r.kind = 2;
    else if (debitNotFund)
      r.kind = 0;
    else if (creditNotFund)
      r.kind = 1;
  }
  // Step 9: a voucher mixing kinds is a transfer voucher (not for the one-line forms).
  if (o.layout != VoucherLayout::OneLine) {
    Flag kept;
    int keptNumber = -1;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      if (it->number != keptNumber) {
        keptNumber = it->number;
        kept.reset();
      }
      if (it->padding) continue;
      if (kept && kept != it->kind) {
        it->kind = 2;
      } else {
        kept = it->kind;
      }
    }
  }
  return out;
}

std::string FormTitle(const Flag& kind) {
  if (kind == Flag(0)) return "出金伝票";
  if (kind == Flag(1)) return "入金伝票";
  if (kind == Flag(2)) return "振替伝票";
  return "仕 訳 伝 票";
}

KindCircles CirclesOf(session::Session& s, const std::vector<const PrintRow*>& lines) {
  KindCircles k;
  auto look = s.db().prepare(R"(SELECT "FlgB", "FlgC" FROM "data"."kamoku" WHERE "code" = ?1)");
  auto flags = [&](const std::string& code) {
    std::pair<std::int64_t, std::int64_t> bc{1, 0};
    if (code.empty()) return bc;
    look.reset();
    look.bind(1, code);
    if (look.step()) bc = {look.getFlag(0).value_or(0), look.getFlag(1).value_or(0)};
    return bc;
  };
  for (const PrintRow* r : lines) {
    if (r->padding) continue;
    const auto [b1, c1] = flags(r->lcode);
    const auto [b2, c2] = flags(r->rcode);
    if ((b1 == 1 && b2 == 2) || (b1 == 1 && c1 == 0 && b2 == 1 && c2 == 1)) k.receipt = true;
    if ((b1 == 2 && b2 == 1) || (b1 == 1 && c1 == 1 && b2 == 1 && c2 == 0)) k.payment = true;
    if (b1 == 2 && b2 == 2) k.transfer = true;
  }
  return k;
}

// ---- the total's marks ------------------------------------------------------------------------

TotalMarks::TotalMarks(session::Session& s) : s_(s) {
  columns_ = {GridColumn::of("Bumonmei", "部門名", 30, CellKind::Text, true),
              GridColumn::of("F1", "選択", 6, CellKind::Integer, false, 1)};
  // Subtotal rows of every kind (2 to 5) stay out; a blank mark is listed.
  auto st = s.db().prepare(R"(SELECT "code", "Bumonmei", "F1" FROM "data"."BUMON"
                              WHERE "code" <> 0 AND ("F1" IS NULL OR "F1" NOT BETWEEN 2 AND 5) ORDER BY "code")");
  while (st.step()) rows_.push_back({static_cast<int>(st.getInt(0)), st.getText(1), st.getFlag(2)});
}

std::string TotalMarks::text(int row, int column) const {
  const Entry& e = rows_.at(static_cast<std::size_t>(row));
  return column == 0 ? e.name : flagText(e.mark);
}

bool TotalMarks::readOnly(int, int column) const {
  return column != 1 || s_.restricted;
}

std::string TotalMarks::setText(int row, int column, const std::string& t) {
  if (column != 1 || s_.restricted) return {};
  Entry& e = rows_.at(static_cast<std::size_t>(row));
  Flag mark;
  if (t == "1")
    mark = 1;
  else if (t == "0")
    mark = 0;
  else if (!t.empty())
    return msg::kTotalMarkOnly;
  auto st = s_.db().prepare(R"(UPDATE "data"."BUMON" SET "F1" = ?2 WHERE "code" = ?1)");
  st.bind(1, e.code);
  st.bind(2, store::flagValue(mark));
  st.run();
  e.mark = mark;
  s_.rowKind[static_cast<std::size_t>(e.code)] = mark.value_or(0);
  return {};
}

}  // namespace y5::journal
