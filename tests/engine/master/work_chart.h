#pragma once

#include <string>

#include "core/flags.h"
#include "store/sqlite.h"

namespace y5::master::testing {

// A row of a chart table written directly, flags blank unless given.
struct ChartRow {
  std::string code;
  std::string name;
  Flag flgA, flgB, flgC, flgD, flgE, flgG, flgH, flgJ;
};

// Into "work"."kamoku" (the current division's copy the pickers read) or another kamoku-like table.
inline void AddChartRow(store::Database& db, const ChartRow& r,
                        const std::string& table = R"("work"."kamoku")") {
  auto st = db.prepare("INSERT INTO " + table +
                       R"( ("code", "科目名", "FlgA", "FlgB", "FlgC", "FlgD", "FlgE", "FlgG", "FlgH", "FlgJ")
                           VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))");
  st.bind(1, r.code).bind(2, r.name);
  const Flag* flags[] = {&r.flgA, &r.flgB, &r.flgC, &r.flgD, &r.flgE, &r.flgG, &r.flgH, &r.flgJ};
  for (int i = 0; i < 8; ++i) st.bind(i + 3, store::flagValue(*flags[i]));
  st.run();
}

}  // namespace y5::master::testing
