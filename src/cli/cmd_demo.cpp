#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli.h"
#include "core/ask.h"
#include "demo/demo_corporation.h"
#include "master/template_charts.h"
#include "session/init.h"
#include "store/folders.h"

namespace y5::cli {

// "DataN" (1..6) as a template item 0..5.
int TemplateItemArg(const Args& args) {
  const std::string t = args.get("template").value_or("Data1");
  for (int i = 0; i < master::kTemplateCount; ++i) {
    if (t == "Data" + std::to_string(i + 1)) return i;
  }
  throw UsageError("--template must be Data1 .. Data6");
}

// The program folder's template charts, installed from the shipped ones when missing.
std::filesystem::path InstalledTemplate(const std::filesystem::path& home, int item) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  master::InstallTemplateCharts(master::FindInstalledTemplates(exe), home);
  const std::filesystem::path folder = master::TemplateFolder(home, item);
  if (!master::HasTemplateChart(folder)) throw std::runtime_error("no template chart in " + folder.string());
  return folder;
}

// A demo corporation in a new data folder: the chart from a template, four divisions, opening
// balances, budgets and a year of vouchers.
int RunDemo(const Args& args) {
  if (!args.get("data")) throw UsageError("missing --data");
  demo::DemoOptions options;
  options.templateItem = TemplateItemArg(args);
  if (args.get("vouchers")) options.voucherLines = args.integer("vouchers", 0, 1000000);
  if (args.get("seed")) options.seed = static_cast<std::uint64_t>(args.integer("seed", 0, 1000000000));
  std::optional<session::Session> holder;
  session::Session& s = OpenProgramSession(args, true, holder);
  const std::filesystem::path folder = InstalledTemplate(s.programFolder(), options.templateItem);
  SilentAsk ask;
  // The program folder names the data folder only once the demo is complete in it.
  const std::string data = *args.get("data");
  const demo::DemoSummary sum =
      demo::BuildDemoFolder(s, store::ResolveFolder(data, s.programFolder()), folder, options, ask);
  session::StoreDataFolderSetting(s, data);
  std::printf("corporation: %s\n", demo::kDemoCorporation);
  std::printf("data folder: %s\n", s.dataFolder.string().c_str());
  // The line count comes last: scripts read it from the end of the output.
  std::printf("corrected and deleted: voucher %d of division %d (y5cli history --voucher %d)\n",
              sum.correctedVoucher, sum.correctedDivision, sum.correctedVoucher);
  std::printf("vouchers: %ld (%ld adjustment), lines: %ld\n", sum.vouchers, sum.adjustmentVouchers,
              sum.lines);
  return 0;
}

}  // namespace y5::cli
