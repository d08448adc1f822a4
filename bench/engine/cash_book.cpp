// The cash and deposit book over the demo year of 1,000,000 lines, nursing-home division, busiest
// fund account, whole year: loading the book with its balances, the first grid page (of the open
// screen turned to the account's year, and of a fresh screen) and a save after editing 10 rows, next to their
// floor (one plain SELECT of the book account's lines) or budget.
#include "journal/cash_book.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "../fixtures/demo_year.h"
#include "../fixtures/figures.h"
#include "core/ask.h"
#include "session/init.h"

namespace {

constexpr long kLines = 1000000;
constexpr int kDivision = y5::bench::kDemoDivision;
const y5::Date kFrom = *y5::Date::fromYmd(2025, 4, 1);
const y5::Date kTo = *y5::Date::fromYmd(2026, 3, 31);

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

y5::SilentAsk ask;
NoDialogs dialogs;
std::string account;

y5::session::Session& session() {
  static std::unique_ptr<y5::session::Session> s = [] {
    // A year of our own: the save benchmark rewrites lines.
    auto home = y5::bench::DemoYear(std::filesystem::temp_directory_path() / "y5bench-cashbook", kLines);
    auto out = std::make_unique<y5::session::Session>(home);
    y5::session::OpenProgramFolder(*out, ask);
    out->dataFolder = y5::session::StoredDataFolder(*out);
    y5::session::Init(*out, ask, kTo);
    out->currentDivision = kDivision;
    // The busiest fund account of the division.
    auto st = out->db().prepare(R"(SELECT k."code" FROM "data"."kamoku" k WHERE k."FlgG" = 1 ORDER BY
        (SELECT COUNT(*) FROM "data"."denpyou1" d WHERE d."FlgT" = ?1 AND (d."Lcode" = k."code" OR d."Rcode" = k."code"))
        DESC LIMIT 1)");
    st.bind(1, kDivision);
    if (st.step()) account = st.getText(0);
    return out;
  }();
  return *s;
}

std::unique_ptr<y5::journal::Tinput4> openBook() {
  auto book = std::make_unique<y5::journal::Tinput4>(session(), ask, dialogs, kTo);
  book->chooseAccount(account);
  book->choosePeriod(kFrom, kTo);
  return book;
}

void BM_LoadAndRecalculate(benchmark::State& state) {
  auto book = openBook();
  for (auto _ : state) {
    book->load();
    book->recalculate();
    benchmark::DoNotOptimize(book->balances().balance);
  }
  state.counters["rows"] = book->rowCount();
  state.SetLabel(account);
  y5::bench::Floor(state, "BM_Floor_SelectBook", 3.0);
}

// The rows the grid shows first: a screenful ending at the cursor, which opens on the last row.
std::string FirstPage(y5::journal::Tinput4& book) {
  std::string page;
  const int last = book.cursor().row;
  for (int r = std::max(0, last - 29); r <= last; ++r) {
    for (int c = 0; c < y5::journal::kBookColumns; ++c) page += book.grid().text(r, c);
  }
  return page;
}

// The open screen turned to the busiest account's whole year: the reload and the rows in view (the
// screen draws them before it sums the figures).
void BM_FirstGridPage(benchmark::State& state) {
  session();
  for (auto _ : state) {
    state.PauseTiming();
    auto book = std::make_unique<y5::journal::Tinput4>(session(), ask, dialogs, kTo);
    book->chooseAccount(account);
    state.ResumeTiming();
    book->choosePeriod(kFrom, kTo);
    benchmark::DoNotOptimize(FirstPage(*book));
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
  y5::bench::Budget(state, 300);
}

// A fresh open of the screen: the division's work chart, the first fund account's last 60 days
// (the demo's busiest account is its first) and the rows in view.
void BM_OpenFirstGridPage(benchmark::State& state) {
  session();  // the year opened once, outside the timing
  for (auto _ : state) {
    auto book = std::make_unique<y5::journal::Tinput4>(session(), ask, dialogs, kTo);
    benchmark::DoNotOptimize(FirstPage(*book));
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
  state.SetLabel(account);
  y5::bench::Budget(state, 300);
}

// The same turned to the busiest account's year, as the screen does it: the opening's page and its
// figures (drawn after the page), the account, the year and the rows in view.
void BM_OpenToFirstGridPage(benchmark::State& state) {
  session();
  for (auto _ : state) {
    auto book = std::make_unique<y5::journal::Tinput4>(session(), ask, dialogs, kTo);
    benchmark::DoNotOptimize(FirstPage(*book));
    benchmark::DoNotOptimize(book->balances().balance);
    book->chooseAccount(account);
    book->choosePeriod(kFrom, kTo);
    benchmark::DoNotOptimize(FirstPage(*book));
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
  y5::bench::Budget(state, 300);
}

void BM_SaveAfterTenEdits(benchmark::State& state) {
  auto book = openBook();
  long i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int r = 0; r < 10; ++r) {
      book->setField(r * 97 % book->rowCount(), y5::journal::BookColumn::Desc2,
                     fmt::format("点検{}", i++ % 7));
    }
    state.ResumeTiming();
    if (!book->save()) state.SkipWithError("refused");
  }
  y5::bench::Budget(state, 30);
}

void BM_Floor_SelectBook(benchmark::State& state) {
  auto& db = session().db();
  for (auto _ : state) {
    auto st =
        db.prepare(R"(SELECT * FROM "data"."denpyou1" WHERE "FlgT" = ?1 AND ("Lcode" = ?2 OR "Rcode" = ?2)
                              AND "hizuke" BETWEEN ?3 AND ?4)");
    st.bind(1, kDivision).bind(2, account).bind(3, kFrom).bind(4, kTo);
    const int n = st.columnCount();
    while (st.step()) {
      for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(st.value(c));
    }
  }
}

BENCHMARK(BM_Floor_SelectBook)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadAndRecalculate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstGridPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenFirstGridPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenToFirstGridPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveAfterTenEdits)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

Y5_BENCHMARK_MAIN()
