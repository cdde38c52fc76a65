/*
 * Answers questions about printers and paper through one shared set of callbacks, which
 * setPrinterSystem replaces as a whole. A callback may be unset, so a query tests it before the
 * call and otherwise gives an empty answer or falls back on a fixed list of paper sizes. A printer
 * is asked for its sizes only when its name is among the installed ones.
 */
#include "platform/report/printers.h"

namespace Report {

namespace {

PrinterSystem &system()
{
    static PrinterSystem s;
    return s;
}

QList<QPageSize> commonSizes()
{
    return {QPageSize(QPageSize::A3), QPageSize(QPageSize::A4), QPageSize(QPageSize::A5), QPageSize(QPageSize::B4),
            QPageSize(QPageSize::B5), QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal)};
}

QList<QPageSize> sizesOf(const QString &printerName)
{
    if (!system().pageSizes || !installedPrinters().contains(printerName))
        return {};
    return system().pageSizes(printerName);
}

}  // namespace

void setPrinterSystem(PrinterSystem s)
{
    system() = std::move(s);
}

QStringList installedPrinters()
{
    return system().printerNames ? system().printerNames() : QStringList();
}

QString defaultPrinterName()
{
    if (installedPrinters().isEmpty() || !system().defaultPrinter)
        return QString();
    return system().defaultPrinter();
}

QStringList paperNames(const QString &printerName)
{
    QList<QPageSize> sizes = sizesOf(printerName);
    if (sizes.isEmpty())
        sizes = commonSizes();
    QStringList names;
    for (const QPageSize &s : sizes)
        names << s.name();
    return names;
}

QSizeF paperSizeMm(const QString &paperName)
{
    // Names must match exactly after trimming, case included. Printers are searched before the
    // common sizes, so a printer's own paper wins when both use the same name.
    const QString name = paperName.trimmed();
    for (const QString &printer : installedPrinters())
        for (const QPageSize &s : sizesOf(printer))
            if (s.name() == name)
                return s.size(QPageSize::Millimeter);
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
