/*
 * Prints a laid-out report on an installed printer and answers questions about printers and papers
 * from Qt's printer information. printDocument finds the printer and leaves the drawing to
 * paintDocument, whose outcome becomes its result. The paper functions fall back on a fixed list
 * of common sizes, so names and sizes are there even without a printer.
 */
#include "reportprint.h"
#include "reportpainter.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace Report {

namespace {

QList<QPageSize> commonSizes()
{
    return {QPageSize(QPageSize::A3), QPageSize(QPageSize::A4), QPageSize(QPageSize::A5), QPageSize(QPageSize::B4),
            QPageSize(QPageSize::B5), QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal)};
}

}  // namespace

QStringList installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinterName()
{
    return installedPrinters().isEmpty() ? QString() : QPrinterInfo::defaultPrinterName();
}

PrintResult printDocument(const Document &doc, const PrintOptions &options)
{
    if (installedPrinters().isEmpty())
        return PrintResult::NoPrinter;
    const QString name = options.printerName.isEmpty() ? defaultPrinterName() : options.printerName;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // A name the system does not know ends here; it is not replaced by the default printer.
    if (info.isNull())
        return PrintResult::NoPrinter;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    // Copies and collation are laid out by us, so every driver prints alike.
    printer.setCopyCount(1);
    // The copies go to the painter alone: given to the printer as well, 3 copies would become 9.
    return paintDocument(printer, doc, options.copies, options.collate) ? PrintResult::Printed : PrintResult::Failed;
}

QStringList paperNames(const QString &printerName)
{
    QStringList names;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    const QList<QPageSize> sizes = info.isNull() ? commonSizes() : info.supportedPageSizes();
    for (const QPageSize &s : sizes)
        names << s.name();
    return names;
}

QSizeF paperSizeMm(const QString &paperName)
{
    const QString name = paperName.trimmed();
    // The name may come from any printer's list, so all are searched and the first match wins.
    // Apart from outer blanks it must match exactly, case included.
    for (const QString &printer : installedPrinters())
        for (const QPageSize &s : QPrinterInfo::printerInfo(printer).supportedPageSizes())
            if (s.name() == name)
                return s.size(QPageSize::Millimeter);
    // Resolves the names paperNames offers when it has no printer to ask.
    for (const QPageSize &s : commonSizes())
        if (s.name() == name)
            return s.size(QPageSize::Millimeter);
    return QSizeF();
}

QStringList paperSources(const QString &printerName)
{
    // Qt does not list a printer's trays; the driver picks the tray unless
    // told otherwise.
    Q_UNUSED(printerName);
    return {QStringLiteral("自动选择"), QStringLiteral("手动进纸")};
}

}  // namespace Report
