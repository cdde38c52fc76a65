/*
 * Shows a finished report on screen and lets the user page through it, zoom, print it or export
 * it. The constructor wires the toolbar to the preview widget, which calls back for its pages and
 * reports changes that refresh the page label. Screen, printer and exported file are all produced
 * from the dialog's one stored document. Failures of printing and export end in the caller's
 * message handler, which may be empty.
 */
#include "platform/ui/reportpreview.h"
#include "platform/report/reportpainter.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace Report {

PreviewDialog::PreviewDialog(const Document &doc, const PrintOptions &print, MessageHandler onError, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_print(print), m_onError(std::move(onError))
{
    setWindowTitle(QStringLiteral("打印预览"));
    // The screen pages are drawn through a PDF-format printer, which exists
    // whether or not a real printer is installed.
    m_screenPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_screenPrinter->setOutputFormat(QPrinter::PdfFormat);
    preview = new QPrintPreviewWidget(m_screenPrinter.get(), this);
    // Both connections must exist before updatePreview() below, since that call emits
    // paintRequested to obtain the pages.
    connect(preview, &QPrintPreviewWidget::paintRequested, this, &PreviewDialog::paintRequested);
    connect(preview, &QPrintPreviewWidget::previewChanged, this, &PreviewDialog::updatePageLabel);

    auto *bar = new QToolBar(this);
    actPrint = bar->addAction(QStringLiteral("打印"), this, &PreviewDialog::printReport);
    actExport = bar->addAction(QStringLiteral("导出..."), this, &PreviewDialog::chooseExport);
    bar->addSeparator();
    // Pages count from 1. Each of the four page actions refreshes the label itself instead of
    // relying on previewChanged.
    actFirst = bar->addAction(QStringLiteral("首页"), this, [this] { preview->setCurrentPage(1); updatePageLabel(); });
    actPrev = bar->addAction(QStringLiteral("上页"), this, [this] { preview->setCurrentPage(currentPage() - 1); updatePageLabel(); });
    actNext = bar->addAction(QStringLiteral("下页"), this, [this] { preview->setCurrentPage(currentPage() + 1); updatePageLabel(); });
    actLast = bar->addAction(QStringLiteral("末页"), this, [this] { preview->setCurrentPage(preview->pageCount()); updatePageLabel(); });
    pageLabel = new QLabel(this);
    bar->addWidget(pageLabel);
    bar->addSeparator();
    actZoomIn = bar->addAction(QStringLiteral("放大"), preview, [this] { preview->zoomIn(); });
    actZoomOut = bar->addAction(QStringLiteral("缩小"), preview, [this] { preview->zoomOut(); });
    bar->addSeparator();
    actClose = bar->addAction(QStringLiteral("关闭"), this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(preview);
    preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview->setZoomFactor(1.0);
    setWindowState(Qt::WindowMaximized);
    preview->updatePreview();
    updatePageLabel();
}

// Defined here, where QPrinter is a complete type, because the unique_ptr member needs that to
// delete it.
PreviewDialog::~PreviewDialog() = default;

int PreviewDialog::currentPage() const
{
    return preview->currentPage();
}

void PreviewDialog::paintRequested(QPrinter *printer)
{
    paintDocument(*printer, m_doc);
}

void PreviewDialog::updatePageLabel()
{
    // The current page comes from the widget but the total from the document, giving for example "
    // 2 / 5 ".
    pageLabel->setText(QStringLiteral(" %1 / %2 ").arg(preview->currentPage()).arg(m_doc.pageCount()));
}

void PreviewDialog::printReport()
{
    // Uses the caller's print options, not the PDF-format screen printer. Success is silent.
    switch (printDocument(m_doc, m_print)) {
    case PrintResult::Printed:
        break;
    case PrintResult::NoPrinter:
        if (m_onError)
            m_onError(QString::fromUtf8(kNoPrinterText));
        break;
    case PrintResult::Failed:
        if (m_onError)
            m_onError(QStringLiteral("打印失败!"));
        break;
    }
}

// Takes the path as given; only chooseExport() completes a suffix. A failure is reported here
// before false is returned, so callers need not report it again.
bool PreviewDialog::exportTo(ExportFormat format, const QString &path)
{
    QString error;
    if (exportDocument(m_doc, format, path, &error))
        return true;
    if (m_onError)
        m_onError(QStringLiteral("导出失败: %1").arg(error));
    return false;
}

void PreviewDialog::chooseExport()
{
    QStringList filters;
    for (const ExportFormatInfo &f : exportFormats())
        filters << f.filter;
    QString chosen;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出"), QString(), filters.join(QStringLiteral(";;")), &chosen);
    if (path.isEmpty())
        return;
    // The format is found by comparing the chosen filter's exact text, so the first format with
    // that text wins.
    for (const ExportFormatInfo &f : exportFormats())
        if (f.filter == chosen) {
            QString file = path;
            // With suffix "pdf", "report" becomes "report.pdf" and "data.csv" becomes
            // "data.csv.pdf", while "report.PDF" stays. For Html a name ending in ".htm" is kept
            // too.
            if (!file.endsWith(u'.' + f.suffix, Qt::CaseInsensitive) && !(f.format == ExportFormat::Html && file.endsWith(QStringLiteral(".htm"))))
                file += u'.' + f.suffix;
            exportTo(f.format, file);
            return;
        }
}

}  // namespace Report
