/*
 * Builds legacy Paradox tables from this edition's field definitions, the reverse of the
 * conversion's reading. LegacyFieldsOf picks each field's Paradox type and size from the field it
 * maps to in this edition. WriteLegacyTable then writes rows, in the order of the table's field
 * list, into a new file.
 */
#include "edition/legacy_writer.h"

#include "store/catalogue.h"

namespace y5::edition {

namespace {

// The table of this edition a legacy table's fields go to.
const store::TableDef& targetOf(const LegacyTable& t) {
  const std::string file = t.file;
  if (file == "Bumon.DB") return store::catalogue::dataTable("BUMON");
  if (file == "DMemH.DB") return store::catalogue::workTable("DMemH");
  if (file == "DMem.DB") return store::catalogue::workTable("DMem");
  if (file == "denpyou1.DB") return store::catalogue::dataTable("denpyou1");
  const bool division = t.place == LegacyPlace::Division;
  if (file == "kamoku.DB") return store::catalogue::dataTable(division ? "Mkamoku" : "kamoku");
  if (file == "kamoku2.DB") return store::catalogue::dataTable(division ? "Mkamoku2" : "kamoku2");
  // Any file name not matched above falls through to the sub-chart tables.
  return store::catalogue::dataTable(division ? "Mhojokamoku" : "hojokamoku");
}

}  // namespace

std::vector<ParadoxField> LegacyFieldsOf(const LegacyTable& t) {
  const store::TableDef& target = targetOf(t);
  std::vector<ParadoxField> out;
  for (const std::string& name : t.fields) {
    // The legacy description is one 60-byte text field, with no single field of this edition
    // behind it.
    if (name == "tekiyou") {
      out.push_back({name, ParadoxType::Alpha, 60});
      continue;
    }
    const store::FieldDef& f = target.field(name == "部門" ? "Bumonmei" : name);
    // Alpha with size 0 is the default; only the text types take a size, from the target field.
    ParadoxField p{name, ParadoxType::Alpha, 0};
    switch (f.type) {
      case store::FieldType::Character:
      case store::FieldType::Varchar:
        p.size = f.size;
        break;
      case store::FieldType::SmallInt:
      case store::FieldType::Boolean:
        p.type = ParadoxType::Short;
        break;
      case store::FieldType::Integer:
      case store::FieldType::AutoInc:
        p.type = ParadoxType::Long;
        break;
      case store::FieldType::Money:
        p.type = ParadoxType::Currency;
        break;
      case store::FieldType::Float:
        p.type = ParadoxType::Number;
        break;
      case store::FieldType::Date:
        p.type = ParadoxType::Date;
        break;
    }
    out.push_back(p);
  }
  return out;
}

void WriteLegacyTable(const std::filesystem::path& file, const LegacyTable& t,
                      const std::vector<std::vector<store::Value>>& rows) {
  // Division folders such as "data1" may not exist yet, so the whole path is created before the
  // file is opened.
  std::filesystem::create_directories(file.parent_path());
  ParadoxWriter w(file, LegacyFieldsOf(t));
  for (const auto& r : rows) w.add(r);
  w.close();
}

}  // namespace y5::edition
