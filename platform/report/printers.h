#pragma once

#include <QList>
#include <QPageSize>
#include <QSizeF>
#include <QStringList>
#include <functional>

namespace Report {

// What report set-ups need to know of the workstation's printers. The
// printer system is reached through platform/ui (UseInstalledPrinters), so
// that the logic layers can ask without linking widgets; until it is
// installed there is no printer and the common paper sizes are offered.
struct PrinterSystem {
    std::function<QStringList()> printerNames;
    std::function<QString()> defaultPrinter;
    std::function<QList<QPageSize>(const QString &printerName)> pageSizes;  // empty: unknown printer
};
void setPrinterSystem(PrinterSystem system);

QStringList installedPrinters();
QString defaultPrinterName();  // empty when no printer is installed

// Paper names a printer offers (the common sizes when there is no printer),
// and a paper's size in mm (portrait); an unknown name gives an empty size.
QStringList paperNames(const QString &printerName);
QSizeF paperSizeMm(const QString &paperName);
QStringList paperSources(const QString &printerName);

}  // namespace Report
