/*
 * Writes report pages to a PDF file through QPdfWriter as they arrive, acting as a PageSink. The
 * painter begins on the first page, once that page's layout is set. Each later page sets its own
 * layout and starts a new page, and finish() ends the painter and then applies the recorded text
 * map to the written file. WritePdf and WriteReportPdf feed a PdfFile from a laid-out list or a
 * running job and call finish() themselves, so errors reach the caller.
 */
#include "print/pdf_file.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

#include "print/gui_guard.h"
#include "print/page_painter.h"
#include "print/text_map_fix.h"

namespace y5::print {
namespace {

// Fine enough that positions round to well under a hundredth of a millimetre.
constexpr int kPdfDpi = 1200;

}  // namespace

struct PdfFile::State {
  std::filesystem::path path;
  QPdfWriter writer;
  QPainter painter;
  bool started = false;
  bool finished = false;
  TextMapFix textMap;
  explicit State(const std::filesystem::path& p) : path(p), writer(QString::fromStdString(p.string())) {}
};

PdfFile::PdfFile(const std::filesystem::path& path) {
  // Must run before State builds the QPdfWriter, which needs the application object.
  EnsureGuiApplication();
  state_ = std::make_unique<State>(path);
  state_->writer.setResolution(kPdfDpi);
  state_->writer.setCreator(QStringLiteral("社会福祉法人会計Y5"));
}

PdfFile::~PdfFile() {
  try {
    // Does nothing when finish() has already run, because finished is then set.
    finish();
  } catch (...) {  // a destructor must not throw; finish() reports the failure to callers who ask
  }
}

void PdfFile::beginReport(const std::string& title) {
  // Only the first report's title is kept, and only before any page. For reports titled A then B,
  // the file's title is A.
  if (!state_->started && state_->writer.title().isEmpty())
    state_->writer.setTitle(QString::fromStdString(title));
}

void PdfFile::addPage(report::Page&& page) {
  State& s = *state_;
  if (s.finished) throw std::logic_error("page added to a finished PDF file");
  if (!s.started) {
    // The first page's layout is set before begin so the first page gets its size.
    s.writer.setPageLayout(PageLayoutOf(page.setup));
    if (!s.painter.begin(&s.writer)) {
      // Marked finished so later addPage calls throw logic_error and finish() doesn't try again.
      s.finished = true;
      throw std::runtime_error("cannot write the PDF file " + s.path.string());
    }
    s.started = true;
  } else {
    s.writer.setPageLayout(PageLayoutOf(page.setup));
    s.writer.newPage();
  }
  PaintPage(s.painter, page, kPdfDpi, &s.textMap);
}

void PdfFile::finish() {
  State& s = *state_;
  if (s.finished) return;
  // Set before the work, so a failed finish isn't retried by the destructor.
  s.finished = true;
  if (!s.started) {
    // A job without pages still makes a valid file: one blank A4 page.
    if (!s.painter.begin(&s.writer)) throw std::runtime_error("cannot write the PDF file " + s.path.string());
  }
  if (!s.painter.end()) throw std::runtime_error("cannot complete the PDF file " + s.path.string());
  // Runs only after the painter has closed the file.
  s.textMap.apply(s.path);
}

void WritePdf(const report::DisplayList& pages, const std::filesystem::path& path) {
  PdfFile file(path);
  pages.replay(file);
  // Called explicitly so a failure throws here instead of being swallowed by the destructor.
  file.finish();
}

void WriteReportPdf(const std::vector<report::JobPart>& parts, const std::filesystem::path& path) {
  PdfFile file(path);
  report::RunJob(parts, file);
  file.finish();
}

}  // namespace y5::print
