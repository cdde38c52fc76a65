/*
 * Joins the report code to the workstation's printers. One function hands over callbacks that look
 * up printer names and page sizes when called; the other picks a printer by name and has the
 * document painted on it, telling a printer that cannot be found from a paint that failed.
 */
#include "platform/ui/reportprint.h"
#include "platform/report/reportpainter.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace Report {

void UseInstalledPrinters()
{
    PrinterSystem s;
    s.printerNames = [] { return QPrinterInfo::availablePrinterNames(); };
    s.defaultPrinter = [] { return QPrinterInfo::defaultPrinterName(); };
    s.pageSizes = [](const QString &name) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        return info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
    };
    setPrinterSystem(std::move(s));
}

PrintResult printDocument(const Document &doc, const PrintOptions &options)
{
    if (installedPrinters().isEmpty())
        return PrintResult::NoPrinter;
    // An empty name takes the default printer; a name that is not installed gives a null info
    // below and ends as NoPrinter.
    const QString name = options.printerName.isEmpty() ? defaultPrinterName() : options.printerName;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return PrintResult::NoPrinter;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    // Copies and collation are laid out by us, so every driver prints alike.
    printer.setCopyCount(1);
    printer.setFullPage(true);  // positions are measured from the paper's corner
    return paintDocument(printer, doc, options.copies, options.collate) ? PrintResult::Printed : PrintResult::Failed;
}

}  // namespace Report
