#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "demo/chart_check.h"
#include "master/template_charts.h"

namespace y5::cli {

int TemplateItemArg(const Args& args);
std::filesystem::path InstalledTemplate(const std::filesystem::path& home, int item);

// The chart validator over a template chart of the program folder (--template DataN, the
// default Data1) or over the chart of the data folder (--data). Exit 1 when a rule is broken.
int RunCheckChart(const Args& args) {
  if (args.get("template") && args.get("data")) throw UsageError("give --template or --data, not both");
  // --data here is a switch, not the data folder OpenSession would store.
  std::vector<std::string> home;
  if (auto h = args.get("home")) home = {"--home", *h};
  std::optional<session::Session> holder;
  session::Session& s = OpenSession(Args(home, {"home"}), false, holder);
  std::vector<demo::ChartViolation> violations;
  std::string what;
  if (args.get("data")) {
    violations = demo::CheckChart(s.db());
    what = s.dataFolder.string();
  } else {
    const std::filesystem::path folder = InstalledTemplate(s.programFolder(), TemplateItemArg(args));
    auto chart = master::OpenTemplateChart(folder, s.workFolder() / "template-check");
    violations = demo::CheckChart(chart->db());
    what = folder.string();
  }
  for (const demo::ChartViolation& v : violations) std::printf("%s\n", demo::FormatViolation(v).c_str());
  std::printf("%s: %zu problem(s)\n", what.c_str(), violations.size());
  return violations.empty() ? 0 : 1;
}

}  // namespace y5::cli
