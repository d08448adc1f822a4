#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "report/display_list.h"
#include "report/report_runner.h"

namespace y5::print {

// A PDF file written page by page as a report is laid out, so a long report never sits in memory
// whole. Texts are embedded with their fonts and stay searchable. Needs no display: it creates a
// QGuiApplication on the offscreen platform when the process has none (see EnsureGuiApplication).
class PdfFile : public report::PageSink {
 public:
  explicit PdfFile(const std::filesystem::path& path);
  ~PdfFile() override;
  void beginReport(const std::string& title) override;
  void addPage(report::Page&& page) override;
  // Completes the file. Throws std::runtime_error naming the file when it cannot be written.
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A laid-out job to a PDF file.
void WritePdf(const report::DisplayList& pages, const std::filesystem::path& path);
// Lays out the reports straight into a PDF file, one page at a time.
void WriteReportPdf(const std::vector<report::JobPart>& parts, const std::filesystem::path& path);

}  // namespace y5::print
