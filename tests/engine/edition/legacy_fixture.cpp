/*
 * Builds, under a given root, a data folder and a program folder holding a previous edition's
 * tables, passing rows to WriteLegacyTable through LegacyFile for each table and division. Helpers
 * pad flag blocks, join field groups and fill budget blocks. The constructor writes the shared
 * tables as division 0, then per-division tables for divisions 1 to 3, scaling amounts by the
 * division number so each division's values differ. The voucher tables differ by division: one
 * line, a two-line voucher, and no rows.
 */
#include "legacy_fixture.h"

#include "edition/legacy_writer.h"

namespace y5::testing {

using namespace edition;
using store::Value;

namespace {

// Each given flag becomes an integer field, then empty fields are appended until there are eight,
// so flags({3, 2, 1}) gives 3, 2, 1 and five empties; more than eight flags are kept as given.
LegacyRow flags(std::initializer_list<int> set) {
  LegacyRow out;
  for (int f : set) out.push_back(Value{std::int64_t{f}});
  while (out.size() < 8) out.push_back(Value{});
  return out;
}

// Concatenates the parts in the order given, so a row's field order is the order of the groups
// passed.
LegacyRow join(std::initializer_list<LegacyRow> parts) {
  LegacyRow out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The budget block (当初予算 … 比) with a first budget and an opening balance, other fields empty.
LegacyRow budget(double first, double opening) {
  LegacyRow out(17);
  out[0] = first;
  out[9] = opening;
  return out;
}

}  // namespace

LegacyRow LegacyYear::line(std::int64_t sno, std::int64_t sub, const std::string& date,
                           const std::string& lcode, const std::string& rcode, double lyen, double ryen,
                           const std::string& text, Value lflg, Value rflg) {
  // Fields 5, 6 and 12 are left empty and field 11 is always 0; the two flags follow the amounts
  // and the description comes last, fourteen fields in all.
  return {sno,  sub,  date, lcode, rcode,           Value{}, Value{},
          lyen, ryen, lflg, rflg,  std::int64_t{0}, Value{}, text};
}

void LegacyYear::write(const LegacyTable& t, const std::vector<LegacyRow>& rows, int division) const {
  WriteLegacyTable(LegacyFile(t, data, program, division), t, rows);
}

LegacyYear::LegacyYear(const std::filesystem::path& root) : data(root / "X5Data"), program(root / "X5") {
  write(LegacyBumon(), {{std::int64_t{0}, "法人合計"},
                        {std::int64_t{1}, "本部"},
                        {std::int64_t{2}, "第一施設"},
                        {std::int64_t{3}, "第二施設"},
                        {std::int64_t{4}, Value{}},
                        {std::int64_t{5}, "使われない部門"}});
  write(LegacyChart(),
        {join({{"11100", "現金"}, flags({1, 0, 0})}), join({{"41100", "介護報酬収益"}, flags({3, 2, 1})}),
         join({{"51100", "職員給料"}, flags({3, 2, 0})})});
  write(LegacyFundChart(), {join({{std::int64_t{10}, "介護保険事業収入"}, flags({1, 2, 1}), {"41100"}}),
                            join({{std::int64_t{20}, "人件費支出"}, flags({1, 2, 0}), {"51100"}})});
  write(LegacySubChart(), {{"11100", "001", "小口現金"}});
  // For b = 2, cash opens at 2000, the revenue budget is 1,000,000, the fund budget 1,400,000 and
  // the petty-cash sub-account 600.
  for (int b = 1; b <= 3; ++b) {
    write(LegacyDivisionChart(),
          {join({{"11100", "現金"},
                 flags({1, 0, 0}),
                 budget(0, 1000.0 * b),
                 {Value{}, Value{}, "注記" + std::to_string(b), Value{}}}),
           join({{"41100", "介護報酬収益"},
                 flags({3, 2, 1}),
                 budget(500000.0 * b, 0),
                 {Value{}, Value{}, Value{}, Value{}}})},
          b);
    write(LegacyDivisionFundChart(),
          {join({{std::int64_t{99}, "介護保険事業収入"},
                 flags({1, 2, 1}),
                 budget(700000.0 * b, 0),
                 {"41100"},
                 {Value{}, Value{}, Value{}, Value{}}})},
          b);
    write(LegacyDivisionSubChart(),
          {join({{"11100", "001", "小口現金"}, {Value{}, 300.0 * b}, LegacyRow(7)})}, b);
    write(LegacyMemoryHeads(),
          {{std::int64_t{1}, "売上計上"}, {std::int64_t{b + 1}, "部門" + std::to_string(b)}}, b);
    const LegacyRow memory{std::int64_t{1}, std::int64_t{1}, "2025-04-01",
                           "11100",         "41100",         Value{},
                           Value{},         1000.0 * b,      1000.0 * b,
                           std::int64_t{0}, std::int64_t{1}, std::int64_t{0},
                           Value{},         "現金",          "介護報酬収益",
                           Value{},         Value{},         "memory of " + std::to_string(b)};
    write(LegacyMemory(), {memory}, b);
  }
  // Division 2: voucher 15 with a credit of 0 and a 60-byte description whose 40th byte starts a
  // double-byte character.
  const std::string sixty = std::string(39, 'a') + "あ" + std::string(19, 'b');
  write(LegacyVouchers(), {line(1, 1, "2025-04-01", "11100", "41100", 1000, 1000, "本部の売上")}, 1);
  write(LegacyVouchers(),
        {line(15, 1, "2025-04-02", "11100", "41100", 2000, 0, sixty, std::int64_t{0}, std::int64_t{1}),
         line(15, 2, "2025-04-02", "51100", "11100", 0, 2000, "給料")},
        2);
  // Division 3 still gets a voucher table, written with no rows.
  write(LegacyVouchers(), {}, 3);
}

}  // namespace y5::testing
