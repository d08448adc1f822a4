/*
 * Fills a picker with the tax categories of syohizei that TaxLabels gives a label, in code order,
 * each row keyed by its code and picking that code with its label, and opens it on the current
 * category.
 */
#include "journal/tax_category_picker.h"

#include <string>
#include <vector>

#include "journal/voucher_store.h"

namespace y5::journal {

namespace {

// Builds a text column through GridColumn::of, then sets the alignment it does not take.
GridColumn column(std::string key, std::string caption, int width, Align align = Align::Left) {
  GridColumn c = GridColumn::of(std::move(key), std::move(caption), width, CellKind::Text, true);
  c.align = align;
  return c;
}

}  // namespace

TaxCategoryPicker::TaxCategoryPicker(session::Session& s, const Flag& current)
    : Picker({column("zeiID", "区分", 5, Align::Right), column("label", "税区分", 12),
              column("zeimei", "内容", 24)},
             true, true) {
  const TaxLabels labels(s);
  auto st = s.db().prepare(
      R"(SELECT "zeiID", "zeimei" FROM "data"."syohizei" WHERE "zeiID" IS NOT NULL ORDER BY "zeiID")");
  std::vector<Row> rows;
  while (st.step()) {
    const std::int64_t code = st.getInt(0);
    const std::string label = labels.label(code);
    // Codes without a label are left out.
    if (label.empty()) continue;  // a category of the other method
    Row r;
    r.number = code;
    r.key = std::to_string(code);
    r.cells = {r.key, label, st.getText(1)};
    r.picked.code = r.key;
    r.picked.name = label;
    rows.push_back(std::move(r));
  }
  // An unset current category opens with an empty key.
  setRows(std::move(rows), current ? std::to_string(*current) : std::string());
}

}  // namespace y5::journal
