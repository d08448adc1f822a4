#pragma once

#include <filesystem>
#include <string>

#include "master/template_charts.h"

namespace y5::testing {

// The shipped template chart DataN (item 0..5) built into `root`/DataN from the repository's CSV
// files, as the first start does it.
inline std::filesystem::path ShippedTemplate(const std::filesystem::path& root, int item) {
  const std::string name = "Data" + std::to_string(item + 1);
  const std::filesystem::path folder = root / name;
  std::filesystem::create_directories(folder);
  const std::filesystem::path source = std::filesystem::path(Y5_SOURCE_DIR) / "data" / "templates" / name;
  for (const char* f : {master::kTemplateAccountsCsv, master::kTemplateFundsCsv}) {
    std::filesystem::copy_file(source / f, folder / f, std::filesystem::copy_options::overwrite_existing);
  }
  master::LoadTemplateChartCsv(folder, root / "scratch");
  return folder;
}

}  // namespace y5::testing
