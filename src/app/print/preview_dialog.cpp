/*
 * Shows report pages in Qt's print preview with an extra PDF save button, or hands them to an
 * installed override instead. The preview repaints by calling PrintPages, and saving writes the
 * same pages through WritePdf.
 */
#include "print/preview_dialog.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>

#include "print/pdf_file.h"
#include "print/printer_output.h"

namespace y5::print {

namespace {
// A function-local static, created on first use.
std::function<void(const report::DisplayList&)>& previewOverride() {
  static std::function<void(const report::DisplayList&)> f;
  return f;
}
}  // namespace

void SetPreviewOverride(std::function<void(const report::DisplayList&)> preview) {
  previewOverride() = std::move(preview);
}

void ShowPreview(QWidget* parent, const report::DisplayList& pages) {
  if (previewOverride()) {
    previewOverride()(pages);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  // The first report's title, or empty when there are no reports. It is used as the document name,
  // the window title and the default file name.
  QString title = pages.reports().empty() ? QString() : QString::fromStdString(pages.reports().front().title);
  printer.setDocName(title);
  QPrintPreviewDialog dialog(&printer, parent, Qt::Window);
  dialog.setWindowTitle(title.isEmpty() ? QStringLiteral("印刷プレビュー") : title);
  // The lambda holds pages by reference. That is valid because exec() blocks until the preview
  // closes.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                   [&pages](QPrinter* p) { PrintPages(*p, pages); });

  // The toolbar is found by type. Without one, no save button is added.
  if (auto* bar = dialog.findChild<QToolBar*>()) {
    bar->addSeparator();
    QAction* save = bar->addAction(QStringLiteral("PDF保存"));
    QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &pages, title] {
      const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      // The suggested file goes in Documents. A title "X" gives ".../X.pdf", and an empty title
      // gives ".../.pdf".
      const QString file = QFileDialog::getSaveFileName(
          &dialog, QStringLiteral("PDF保存"), dir + QLatin1Char('/') + title + QStringLiteral(".pdf"),
          QStringLiteral("PDF (*.pdf)"));
      if (file.isEmpty()) return;
      // A write failure becomes a warning box, and the preview stays open.
      try {
        WritePdf(pages, file.toStdString());
      } catch (const std::exception& e) {
        QMessageBox::warning(&dialog, QStringLiteral("PDF保存"), QString::fromUtf8(e.what()));
      }
    });
  }
  dialog.showMaximized();
  dialog.exec();
}

}  // namespace y5::print
