/*
 * Prints a display list's pages, all of them or a 1-based range, and offers the system print
 * dialog first.
 */
#include "print/printer_output.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>

#include "print/page_painter.h"

namespace y5::print {
void PrintPages(QPrinter& printer, const report::DisplayList& list, int from, int to) {
  const auto& pages = list.pages();
  if (pages.empty()) return;
  // from and to are 1-based, with 0 meaning open-ended, and to is clipped to the page count. With
  // 10 pages, from 3 and to 20 print indices 2 to 9. from 12 gives first 11 and last 9, so nothing
  // prints.
  const int first = from > 0 ? from - 1 : 0;
  const int last =
      to > 0 ? std::min<int>(to, static_cast<int>(pages.size())) - 1 : static_cast<int>(pages.size()) - 1;
  if (first > last) return;
  // The layout places everything from the paper's corner; the printer's own margins are the
  // layout's business.
  printer.setFullPage(true);
  // The first page's layout is set before begin. Each later page sets its layout before newPage.
  printer.setPageLayout(PageLayoutOf(pages[static_cast<std::size_t>(first)].setup));
  if (!list.reports().empty()) printer.setDocName(QString::fromStdString(list.reports().front().title));
  QPainter painter;
  // If the printer can't start, nothing prints and nothing is reported.
  if (!painter.begin(&printer)) return;
  for (int i = first; i <= last; ++i) {
    const auto& page = pages[static_cast<std::size_t>(i)];
    if (i > first) {
      printer.setPageLayout(PageLayoutOf(page.setup));
      printer.newPage();
    }
    PaintPage(painter, page, printer.resolution());
  }
  painter.end();
}

bool PrintWithDialog(QWidget* parent, const report::DisplayList& pages) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent);
  // The dialog offers pages 1 to the page count.
  dialog.setMinMax(1, static_cast<int>(pages.pages().size()));
  if (dialog.exec() != QDialog::Accepted) return false;
  const bool range = printer.printRange() == QPrinter::PageRange;
  // A range is passed only when the user chose one; otherwise 0 and 0 print every page. The result
  // is true whenever the dialog was accepted.
  PrintPages(printer, pages, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
  return true;
}

}  // namespace y5::print
