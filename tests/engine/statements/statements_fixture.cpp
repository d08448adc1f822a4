/*
 * Writes one WorkAccount into the work chart with a single prepared insert. Each flag goes through
 * store::flagValue, and each amount becomes a yen money value. An empty optional amount is bound
 * as a default store::Value instead.
 */
#include "statements_fixture.h"

#include "store/sqlite.h"

namespace y5::testing {

void AddWorkAccount(SessionFixture& f, const WorkAccount& a) {
  // Maps an empty optional to a default-constructed value, so a caption row with no amounts is
  // stored without any amounts rather than as zero.
  auto yen = [](std::optional<std::int64_t> v) {
    return v ? store::moneyValue(Money::yen(*v)) : store::Value();
  };
  f.db()
      .prepare(
          R"(INSERT INTO "work"."kamoku" ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgE", "FlgG", "FlgH",
                                              "残高合計", "期首繰越", "差異")
                  VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))")
      .bind(1, a.code)
      .bind(2, a.name)
      .bind(3, store::flagValue(a.a))
      .bind(4, store::flagValue(a.b))
      .bind(5, store::flagValue(a.c))
      .bind(6, store::flagValue(a.e))
      .bind(7, store::flagValue(a.g))
      .bind(8, store::flagValue(a.h))
      .bind(9, yen(a.closing))
      .bind(10, yen(a.opening))
      .bind(11, yen(a.difference))
      .run();
}

}  // namespace y5::testing
