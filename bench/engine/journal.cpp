// The transfer-voucher screen over a 1,000,000-line year: saving a 10-line voucher, opening a
// voucher by number and its history, a search returning 100,000 lines with its first grid page, and opening the
// screen, next to their floors: the same lines written or read with one plain statement.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "../fixtures/big_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "history/history.h"
#include "journal/input3.h"
#include "journal/journal_tabs.h"
#include "journal/voucher_store.h"
#include "session/init.h"

namespace {

// The size of the generated year passed to BigYear.
constexpr long kLines = 1000000;
// Vouchers are saved, opened and inserted in this division, and the floor writes it as "FlgT".
constexpr int kDivision = 3;

// Picks nothing: the benchmarks never reach a picker.
class NoDialogs : public y5::journal::EntryDialogs {
 public:
  std::optional<std::string> pickAccount(std::string_view) override { return std::nullopt; }
  std::optional<std::string> pickSubAccount(std::string_view) override { return std::nullopt; }
  std::optional<std::int64_t> pickTaxCategory(const y5::Flag&) override { return std::nullopt; }
  std::optional<std::string> pickLearntDebit() override { return std::nullopt; }
  std::optional<std::string> pickLearntCredit(std::string_view) override { return std::nullopt; }
  std::string pickDescription(std::string_view, std::string_view, int) override { return {}; }
  bool journalMemory(y5::journal::VoucherBuffer&, bool, int) override { return false; }
  void budgetInfo(int, std::string_view) override {}
};

// Every screen and save below shares these, so no benchmark can stop on a question or a picker.
y5::SilentAsk ask;
NoDialogs dialogs;

y5::session::Session& session() {
  // Built on the first call and shared by all benchmarks in the process. The steps run in order:
  // the program folder is opened, the data folder is read from it, Init runs, and then the
  // division and fiscal start are set.
  static std::unique_ptr<y5::session::Session> s = [] {
    // A year of our own: the saves below add lines, which must not disturb other benchmarks' year.
    auto home = y5::bench::BigYear(std::filesystem::temp_directory_path() / "y5bench-journal", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::session::OpenProgramFolder(*out, ask);
    out->dataFolder = y5::session::StoredDataFolder(*out);
    y5::session::Init(*out, ask, *y5::Date::fromYmd(2025, 6, 1));
    out->currentDivision = kDivision;
    out->fiscalStart = y5::Date::fromYmd(2025, 4, 1);
    return out;
  }();
  return *s;
}

// Each save adds a voucher to the shared year, so later benchmarks such as the history one run
// over a growing set of lines.
void BM_SaveTenLineVoucher(benchmark::State& state) {
  auto& s = session();
  y5::journal::VoucherStore store(s);
  for (auto _ : state) {
    y5::journal::VoucherBuffer b;
    y5::journal::ResetBuffer(b, 0, std::nullopt, "", "");
    for (int k = 0; k < 10; ++k) {
      auto& v = b[static_cast<std::size_t>(k)];
      // Ten distinct debit codes: k = 9 gives 63, so "40063".
      v.debit.code = fmt::format("4{:04}", k * 7);
      v.credit.code = "11100";
      // Equal debit and credit amounts, 1000 to 1009, keep each line balanced.
      v.debit.amount = v.credit.amount = y5::Money::yen(1000 + k);
      v.desc1 = "ベンチマーク";
    }
    y5::journal::TransferSave in;
    in.year = "2025";
    in.month = "7";
    in.day = "15";
    in.division = kDivision;
    // Takes the number the screen would show next, so each iteration saves under a fresh number.
    in.number = store.shownNumber(kDivision);
    if (!store.saveTransfer(in, b, ask)) state.SkipWithError("refused");
  }
  y5::bench::Floor(state, "BM_Floor_InsertTenLines");
}

void BM_OpenVoucherByNumber(benchmark::State& state) {
  auto& s = session();
  y5::journal::TInput3 screen(s, ask, dialogs);
  // Division 3's vouchers of the generated year: n with n % 20 + 1 == 3.
  long i = 0;
  for (auto _ : state) {
    // Every n is 2 more than a multiple of 20, ranging from 2 to 999962. The multiplier 7919
    // scatters successive numbers: i = 1 gives 2 + 20 × 7919 = 158382. The floor reads the same
    // sequence.
    const int n = static_cast<int>(2 + 20 * ((i++ * 7919) % 49999));
    screen.openNumber(n);
    if (screen.number() != n) state.SkipWithError("not opened");
  }
  y5::bench::Floor(state, "BM_Floor_ReadVoucher");
}

// A voucher's history by its number (what the voucher screen's history shows), in a history of a
// row per line of the year and the saves above.
void BM_OpenVoucherHistory(benchmark::State& state) {
  auto& s = session();
  long i = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    y5::history::Filter f;
    f.number = static_cast<int>(2 + 20 * ((i++ * 7919) % 49999));
    rows += y5::history::Rows(s, f).size();
  }
  // Gives the average rows per voucher; max guards against dividing by zero when no iteration ran.
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(std::max<long>(i, 1));
  state.counters["history"] =
      static_cast<double>(std::get<std::int64_t>(s.db().scalar(R"(SELECT count(*) FROM "data"."rireki")")));
  y5::bench::Floor(state, "BM_Floor_ReadVoucher");
}

void BM_Search100000Lines(benchmark::State& state) {
  auto& s = session();
  y5::journal::TInput3 screen(s, ask, dialogs);
  auto& search = screen.search();
  // The dates and amounts match the floor query's "hizuke" and "Lkingaku" ranges, so both select
  // the same lines.
  search.conditions.from = y5::Date::fromYmd(2025, 4, 1);
  search.conditions.to = y5::Date::fromYmd(2026, 3, 31);
  search.conditions.amountFrom = "0";
  search.conditions.amountTo = "9999";
  for (auto _ : state) {
    search.run();
    std::string first;
    // Thirty rows stand for the first grid page; concatenating their text and passing it to
    // DoNotOptimize keeps the reads from being dropped.
    for (int r = 0; r < 30; ++r) {
      for (int c = 0; c < static_cast<int>(search.columns().size()); ++c) first += search.text(r, c);
    }
    benchmark::DoNotOptimize(first);
  }
  state.counters["lines"] = search.rowCount();
  y5::bench::Floor(state, "BM_Floor_SelectSearch");
}

void BM_OpenScreen(benchmark::State& state) {
  auto& s = session();
  for (auto _ : state) {
    y5::journal::TInput3 screen(s, ask, dialogs);
    benchmark::DoNotOptimize(screen.number());
  }
  y5::bench::Floor(state, "BM_Floor_ReadVoucher");
}

// The column count is read once, before stepping, and every value of every row is then touched.
void readAll(y5::store::Statement& st) {
  const int n = st.columnCount();
  while (st.step()) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(st.value(i));
  }
}

void BM_Floor_InsertTenLines(benchmark::State& state) {
  auto& db = session().db();
  for (auto _ : state) {
    y5::store::Transaction tx(db);
    // The number is read inside the transaction, so the ten inserts of this iteration share one
    // new "SNo".
    const auto number = std::get<std::int64_t>(db.scalar(R"(SELECT max("SNo") + 1 FROM "data"."denpyou1")"));
    auto st =
        db.prepare(R"(INSERT INTO "data"."denpyou1" ("SNo", "Sub_No", "hizuke", "Lcode", "Rcode", "Lkingaku",
                              "Rkingaku", "tekiyou1", "FlgT") VALUES (?1, ?2, '2025-07-15', ?3, '11100', ?4, ?4, 'ベンチマーク', ?5))");
    for (int k = 0; k < 10; ++k) {
      // A reset is needed before each rebind so the same prepared insert can run again.
      st.reset();
      st.bind(1, number)
          .bind(2, k + 1)
          .bind(3, fmt::format("4{:04}", k * 7))
          .bind(4, 1000 + k)
          .bind(5, kDivision)
          .run();
    }
    tx.commit();
  }
}

void BM_Floor_ReadVoucher(benchmark::State& state) {
  auto& db = session().db();
  // Prepared once and reset on each iteration, unlike the search floor, which prepares its
  // statement every time.
  auto st = db.prepare(R"(SELECT * FROM "data"."denpyou1" WHERE "SNo" = ?1 ORDER BY "Sub_No")");
  long i = 0;
  for (auto _ : state) {
    st.reset();
    st.bind(1, static_cast<int>(2 + 20 * ((i++ * 7919) % 49999)));
    readAll(st);
  }
}

void BM_Floor_SelectSearch(benchmark::State& state) {
  auto& db = session().db();
  for (auto _ : state) {
    auto st =
        db.prepare(R"(SELECT * FROM "data"."denpyou1" WHERE "hizuke" BETWEEN '2025-04-01' AND '2026-03-31'
                              AND "Lkingaku" BETWEEN 0 AND 9999 ORDER BY "hizuke", "SNo", "Sub_No")");
    readAll(st);
  }
}

// The floors are registered first, so they run before the benchmarks that name them; each run
// lasts at least 2 seconds.
BENCHMARK(BM_Floor_InsertTenLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Floor_ReadVoucher)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Floor_SelectSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveTenLineVoucher)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenVoucherByNumber)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenVoucherHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Search100000Lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

Y5_BENCHMARK_MAIN()
