#pragma once

#include "platform/report/reportexport.h"
#include "platform/report/reportlayout.h"
#include "platform/ui/reportprint.h"

#include <QDialog>
#include <functional>

class QPrintPreviewWidget;
class QPrinter;
class QAction;
class QLabel;

namespace Report {

// The report preview: pages on screen, zoom and page turning, printing on
// the chosen printer and export to files. Messages go through the handler
// the caller gives (the system's message service), so this layer needs none.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    using MessageHandler = std::function<void(const QString &text)>;

    PreviewDialog(const Document &doc, const PrintOptions &print, MessageHandler onError, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    const Document &document() const { return m_doc; }
    int currentPage() const;

    // What the buttons do; public so that tests drive them without the file dialog.
    void printReport();
    bool exportTo(ExportFormat format, const QString &path);

    QAction *actPrint = nullptr;
    QAction *actExport = nullptr;
    QAction *actFirst = nullptr;
    QAction *actPrev = nullptr;
    QAction *actNext = nullptr;
    QAction *actLast = nullptr;
    QAction *actZoomIn = nullptr;
    QAction *actZoomOut = nullptr;
    QAction *actClose = nullptr;
    QPrintPreviewWidget *preview = nullptr;
    QLabel *pageLabel = nullptr;

private:
    void paintRequested(QPrinter *printer);
    void chooseExport();
    void updatePageLabel();

    Document m_doc;
    PrintOptions m_print;
    MessageHandler m_onError;
    std::unique_ptr<QPrinter> m_screenPrinter;
};

inline constexpr const char *kNoPrinterText = "没有安装打印机，请先安装！";

}  // namespace Report
