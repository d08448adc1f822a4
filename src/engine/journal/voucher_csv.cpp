#include "journal/voucher_csv.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <stdexcept>
#include <utility>

#include "history/bulk_rows.h"
#include "history/history.h"
#include "journal/renumber.h"
#include "journal/voucher.h"
#include "journal/voucher_store.h"
#include "shell/division_choice.h"
#include "shell/messages.h"
#include "store/catalogue.h"
#include "store/csv_exchange.h"
#include "store/field_value.h"
#include "text/comma_text.h"
#include "text/cp932.h"
#include "text/csv.h"

namespace y5::journal {

namespace fs = std::filesystem;
using store::Value;

namespace {

constexpr const char* kLines = R"("data"."denpyou1")";
constexpr std::size_t kColumns = 17;
// The sizes the exchange formats have always been read with: a line of the exchange file, a line
// of the external layout after its quote handling, one column, and the columns of a line.
constexpr std::size_t kMaxLineBytes = 548;
constexpr std::size_t kMaxExternalLineBytes = 500;
constexpr std::size_t kMaxColumnBytes = 100;
constexpr std::size_t kMaxColumns = 301;

const store::TableDef& LineDef() {
  return store::catalogue::voucherLines();
}

// Stops an import before anything is written; the text is shown to the user.
class ImportRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string FieldRefusal(std::size_t lineNo, std::string_view field, std::string_view reason) {
  return fmt::format("{}行目の「{}」: {}", lineNo, field, reason);
}

std::string LineRefusal(std::size_t lineNo, std::string_view reason) {
  return fmt::format("{}行目: {}", lineNo, reason);
}

std::optional<long long> WholeNumber(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  long long v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

// A sub-account code as the exchange stores it: the whole number with at least three digits
// ("7" -> "007"), "000" for a text that is no number; empty stays empty.
std::string SubCode(const std::string& t) {
  if (t.empty()) return t;
  const long long v = WholeNumber(t).value_or(0);
  return v < 0 ? fmt::format("-{:03d}", -v) : fmt::format("{:03d}", v);
}

// The checks every column of both layouts passes: its size and the number of columns.
void CheckColumns(std::size_t lineNo, const std::vector<std::string>& columns) {
  if (columns.size() > kMaxColumns) {
    throw ImportRefused(LineRefusal(lineNo, fmt::format("列が{}を超えています。", kMaxColumns)));
  }
  const store::TableDef& def = LineDef();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // A text is never longer in CP932 than in UTF-8: only long ones need counting.
    if (columns[i].size() > kMaxColumnBytes && text::cp932Length(columns[i]) > kMaxColumnBytes) {
      const std::string name = i < def.fields.size() ? def.fields[i].name : fmt::format("{}列目", i + 1);
      throw ImportRefused(
          FieldRefusal(lineNo, name, fmt::format("{}バイトを超えています。", kMaxColumnBytes)));
    }
  }
}

Value ParseField(std::size_t lineNo, const store::FieldDef& field, std::string_view text) {
  try {
    return store::parseFieldText(field, text);
  } catch (const store::FieldError& e) {
    throw ImportRefused(FieldRefusal(lineNo, field.name, e.what()));
  }
}

// ---- the exchange file ------------------------------------------------------------------------

struct ExchangeLine {
  std::size_t lineNo = 0;
  std::string fileNumber;     // column 1 as written: a change starts a new voucher when appending
  std::vector<Value> values;  // the 17 fields; number and line number only when `keys` is set
};

// Reads the taken lines of an exchange file, each checked and converted; the header is skipped
// and the first empty line ends the file. Both passes of an import read through it, so the write
// pass stores exactly what the check pass let through.
class ExchangeReader {
 public:
  ExchangeReader(const fs::path& file, bool keys, std::function<bool(const std::string&)> taken)
      : in_(file), keys_(keys), taken_(std::move(taken)) {
    std::string header;
    in_.next(header);
  }

  bool next(ExchangeLine& out) {
    const store::TableDef& def = LineDef();
    std::vector<std::string> columns;
    for (;;) {
      if (!in_.next(line_) || line_.empty()) return false;
      const std::size_t lineNo = in_.lineNo();
      if (in_.rawSize() > kMaxLineBytes) {
        throw ImportRefused(LineRefusal(lineNo, fmt::format("1行が{}バイトを超えています。", kMaxLineBytes)));
      }
      try {
        columns = text::SplitCommaText(line_, kMaxColumns + 1);
      } catch (const std::invalid_argument&) {
        throw ImportRefused(store::MsgQuoteNotClosed(lineNo));
      }
      CheckColumns(lineNo, columns);
      columns.resize(std::max(columns.size(), kColumns));
      if (!taken_(columns[13])) continue;

      out.lineNo = lineNo;
      out.fileNumber = columns[0];
      out.values.assign(kColumns, Value{});
      for (std::size_t i = keys_ ? 0 : 2; i < kColumns; ++i) {
        std::string& t = columns[i];
        if (i == 5 || i == 6) t = SubCode(t);  // LHcode, RHcode
        out.values[i] = ParseField(lineNo, def.fields[i], t);
      }
      if (keys_) {
        for (std::size_t i = 0; i < 2; ++i) {
          if (store::isNull(out.values[i]))
            throw ImportRefused(FieldRefusal(lineNo, def.fields[i].name, "空欄です。"));
        }
      }
      return true;
    }
  }

 private:
  text::Cp932LineReader in_;
  bool keys_;
  std::function<bool(const std::string&)> taken_;
  std::string line_;
};

std::optional<int> DivisionOf(const std::string& column) {
  auto v = WholeNumber(column);
  if (!v || *v < 0 || *v >= session::kDivisionCount) return std::nullopt;
  return static_cast<int>(*v);
}

// Runs an import body and turns its refusals into the message; nothing has been written then
// (the body's transaction is rolled back on the way out).
template <class Body>
std::optional<int> Guarded(Ask& ask, Body body) {
  try {
    return body();
  } catch (const ImportRefused& e) {
    ask.warn(e.what());
  } catch (const text::EncodingError& e) {
    ask.warn(e.what());
  } catch (const store::StoreError& e) {
    ask.error(e.what());
  } catch (const std::runtime_error& e) {  // the file cannot be read
    ask.error(e.what());
  }
  return std::nullopt;
}

// ---- the external layout ----------------------------------------------------------------------

struct ExternalLine {
  std::size_t lineNo = 0;
  std::optional<Date> date;
  bool stored = false;  // of the chosen division and not yet loaded
  std::vector<Value> values;
};

class ExternalReader {
 public:
  ExternalReader(const fs::path& file, int division, const Date& today)
      : in_(file), division_(std::to_string(division)), today_(today) {
    std::string header;
    in_.next(header);
  }

  // The next line read; false at the end of the file, at an empty line or at a line without a
  // debit code.
  bool next(ExternalLine& out) {
    if (!in_.next(line_) || line_.empty()) return false;
    const std::size_t lineNo = in_.lineNo();
    std::vector<std::string> columns = SplitExternalLine(line_);
    std::size_t handled = columns.empty() ? 0 : columns.size() - 1;
    for (const std::string& c : columns) handled += text::cp932Length(c);
    if (handled > kMaxExternalLineBytes) {
      throw ImportRefused(
          LineRefusal(lineNo, fmt::format("1行が{}バイトを超えています。", kMaxExternalLineBytes)));
    }
    CheckColumns(lineNo, columns);
    columns.resize(std::max<std::size_t>(columns.size(), 11));
    if (columns[3].empty()) return false;

    out.lineNo = lineNo;
    out.date = ParseExternalDate(columns[2], today_).value_or(today_);
    out.stored = columns[0] == division_ && columns[10].empty();
    out.values.assign(kColumns, Value{});
    if (!out.stored) return true;
    const store::TableDef& def = LineDef();
    out.values[2] = out.date->iso();
    out.values[3] = ParseField(lineNo, def.fields[3], columns[3]);    // Lcode
    out.values[4] = ParseField(lineNo, def.fields[4], columns[6]);    // Rcode
    out.values[7] = ParseField(lineNo, def.fields[7], columns[5]);    // Lkingaku
    out.values[8] = ParseField(lineNo, def.fields[8], columns[8]);    // Rkingaku
    out.values[9] = ParseField(lineNo, def.fields[9], columns[9]);    // tekiyou1
    out.values[13] = ParseField(lineNo, def.fields[13], columns[0]);  // FlgT
    return true;
  }

 private:
  text::Cp932LineReader in_;
  std::string division_;
  Date today_;
  std::string line_;
};

// Where a voucher of the external layout starts: a new date, or a date's 21st, 41st … line, which
// the voucher screen could not hold.
struct VoucherRuns {
  std::optional<Date> date;
  int lines = 0;
  bool starts(const Date& d) {
    const bool fresh = !date || *date != d || lines == kVoucherLines;
    lines = fresh ? 1 : lines + 1;
    date = d;
    return fresh;
  }
};

}  // namespace

std::string MsgExternalDone(int lines) {
  return fmt::format("仕訳件数【{}】のデータ読込が完了しました。", lines);
}

NumberBand DivisionBand(int division) {
  const int base = division == 0 ? kCommonBase : division * kDivisionBlock;
  return {base + 1, base + kVouchersPerDivision};
}

std::string MsgBandFull(int division) {
  const NumberBand band = DivisionBand(division);
  return fmt::format(
      "経理区分{}の伝票番号が範囲（{}～{}"
      "）に収まりません。\r読込を中止しました。データは変更されていません。",
      division, band.first, band.last);
}

bool MayWorkOnDivision(const session::Session& s, std::optional<int> division) {
  if (s.accessCodesEnforced != 1) return true;
  if (!division || *division < 0 || *division >= session::kDivisionCount) return false;
  return shell::DivisionRefusal(s, *division).empty();
}

void ExportVouchers(session::Session& s, int from, int to, const fs::path& file) {
  std::string sql =
      fmt::format(R"(SELECT {} FROM {} WHERE "SNo" >= ?1 AND "SNo" <= ?2)", LineDef().fieldList(), kLines);
  std::vector<Value> params{std::int64_t{from}, std::int64_t{to}};
  if (s.accessCodesEnforced == 1) {
    std::string open;
    for (int d = 0; d < session::kDivisionCount; ++d) {
      if (!MayWorkOnDivision(s, d)) continue;
      params.emplace_back(std::int64_t{d});
      open += fmt::format("{}?{}", open.empty() ? "" : ", ", params.size());
    }
    sql += open.empty() ? " AND 0" : fmt::format(R"( AND "FlgT" IN ({}))", open);
  }
  sql += R"( ORDER BY "SNo", "Sub_No")";
  store::ExportQueryCsv(s.store(), sql, params, file);
}

std::optional<int> ImportVouchers(session::Session& s, const fs::path& file, ImportMode mode, int division,
                                  Ask& ask) {
  const bool perDivision = s.numberingMode == 1;
  if (perDivision && !MayWorkOnDivision(s, division)) {
    ask.warn(shell::msg::kNoPermission);
    return std::nullopt;
  }
  const bool append = mode == ImportMode::Append;
  const std::string code = std::to_string(division);
  // The division test on column 14, and the target lines: the division's in per-division
  // numbering, else every line (those of divisions the login may open).
  auto taken = [&](const std::string& column) {
    if (perDivision) return column == code;
    return !column.empty() && (s.accessCodesEnforced != 1 || MayWorkOnDivision(s, DivisionOf(column)));
  };
  auto target = [&](std::optional<int> lineDivision) {
    return perDivision ? lineDivision == division : MayWorkOnDivision(s, lineDivision);
  };

  return Guarded(ask, [&]() -> std::optional<int> {
    VoucherStore vouchers(s);
    ExchangeLine line;
    // 1. The whole file checked; the vouchers an append makes counted.
    int made = 0;
    {
      auto owner =
          s.db().prepare(fmt::format(R"(SELECT "FlgT" FROM {} WHERE "SNo" = ?1 AND "Sub_No" = ?2)", kLines));
      ExchangeReader in(file, !append, taken);
      std::optional<std::string> last;
      while (in.next(line)) {
        if (append) {
          if (!last || *last != line.fileNumber) ++made;
          last = line.fileNumber;
          continue;
        }
        owner.reset();
        owner.bind(1, line.values[0]).bind(2, line.values[1]);
        if (owner.step() &&
            !target(owner.getOptInt(0) ? std::optional<int>(static_cast<int>(*owner.getOptInt(0)))
                                       : std::nullopt)) {
          throw ImportRefused(LineRefusal(
              line.lineNo,
              fmt::format("伝票番号{}の{}"
                          "行目は他の部門の仕訳です。\r読込を中止しました。データは変更されていません。",
                          store::valueText(line.values[0]), store::valueText(line.values[1]))));
        }
      }
    }
    const NumberBand band = DivisionBand(division);
    const int next = vouchers.shownNumber(division);
    if (append && perDivision && made > 0 && (next < band.first || next + made - 1 > band.last)) {
      throw ImportRefused(MsgBandFull(division));
    }
    // The appended vouchers' numbers, from the next one on: numbers other divisions hold are
    // stepped over, which can still carry past the band.
    const std::vector<int> numbers = append ? vouchers.freeNumbersAfter(next - 1, static_cast<std::size_t>(made))
                                            : std::vector<int>{};
    if (perDivision && !numbers.empty() && numbers.back() > band.last) throw ImportRefused(MsgBandFull(division));

    // 2. Written in one transaction.
    history::Change tx(s, history::Act::Import);
    std::optional<history::AppendedLines> appended;
    if (append) appended.emplace(s);
    VoucherLineWriter writer(s,
                             append ? VoucherLineWriter::Kind::Append : VoucherLineWriter::Kind::Overwrite);
    ExchangeReader in(file, !append, taken);
    std::optional<std::string> last;
    std::size_t voucher = 0;
    int lineNumber = 0, stored = 0;
    while (in.next(line)) {
      if (append) {
        if (last && *last != line.fileNumber) ++voucher;
        if (!last || *last != line.fileNumber) lineNumber = 0;
        last = line.fileNumber;
        line.values[0] = std::int64_t{numbers.at(voucher)};
        line.values[1] = std::int64_t{++lineNumber};
      }
      writer.write(line.values);
      ++stored;
    }
    if (appended) appended->finish();
    tx.commit();
    return stored;
  });
}

std::optional<int> ImportExternalVouchers(session::Session& s, const fs::path& file, int division,
                                          const Date& today, Ask& ask) {
  if (!MayWorkOnDivision(s, division)) {
    ask.warn(shell::msg::kNoPermission);
    return std::nullopt;
  }
  const bool perDivision = s.numberingMode == 1;
  return Guarded(ask, [&]() -> std::optional<int> {
    VoucherStore vouchers(s);
    ExternalLine line;
    int made = 0;
    {
      ExternalReader in(file, division, today);
      VoucherRuns runs;
      while (in.next(line)) made += runs.starts(*line.date) ? 1 : 0;
    }
    const NumberBand band = DivisionBand(division);
    const int next = vouchers.shownNumber(division);
    if (perDivision && made > 0 && (next < band.first || next + made - 1 > band.last)) {
      throw ImportRefused(MsgBandFull(division));
    }
    // Numbers other divisions hold are stepped over, which can still carry past the band.
    const std::vector<int> numbers = vouchers.freeNumbersAfter(next - 1, static_cast<std::size_t>(made));
    if (perDivision && !numbers.empty() && numbers.back() > band.last) throw ImportRefused(MsgBandFull(division));

    history::Change tx(s, history::Act::Import);
    history::AppendedLines appended(s);
    VoucherLineWriter writer(s, VoucherLineWriter::Kind::Append);
    ExternalReader in(file, division, today);
    VoucherRuns runs;
    std::size_t voucher = 0;
    int stored = 0;
    bool first = true;
    while (in.next(line)) {
      // Lines skipped below still take their voucher and line numbers.
      if (runs.starts(*line.date) && !std::exchange(first, false)) ++voucher;
      if (!line.stored) continue;
      line.values[0] = std::int64_t{numbers.at(voucher)};
      line.values[1] = std::int64_t{runs.lines};
      writer.write(line.values);
      ++stored;
    }
    appended.finish();
    tx.commit();
    return stored;
  });
}

std::optional<Date> ParseExternalDate(std::string_view text, const Date& today) {
  std::vector<int> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = text.find('/', start);
    const std::string_view part = text.substr(start, slash == std::string_view::npos ? slash : slash - start);
    int v = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || part.size() > 4 || ec != std::errc() || p != part.data() + part.size())
      return std::nullopt;
    parts.push_back(v);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (parts.size() == 2) return Date::fromYmd(today.year(), parts[0], parts[1]);
  if (parts.size() != 3) return std::nullopt;
  // A two-digit year is of this century, as the short date format reads it.
  return Date::fromYmd(parts[0] < 100 ? 2000 + parts[0] : parts[0], parts[1], parts[2]);
}

std::vector<std::string> SplitExternalLine(std::string_view line) {
  std::vector<std::string> columns(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',') {
      if (!quoted) columns.emplace_back();
    } else {
      columns.back() += c;
    }
  }
  return columns;
}

std::string ExternalFileName(std::string_view corporationName) {
  std::string name;
  for (char c : corporationName) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
      continue;
    }
    name += c;
  }
  return name + ".CSV";
}

}  // namespace y5::journal
