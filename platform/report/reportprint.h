#pragma once

#include "reportlayout.h"

#include <QStringList>

namespace Report {

// Printing on the workstation's printers.
struct PrintOptions {
    QString printerName;  // empty: the default printer
    int copies = 1;
    bool collate = true;
};

QStringList installedPrinters();
QString defaultPrinterName();  // empty when no printer is installed

enum class PrintResult { Printed, NoPrinter, Failed };
PrintResult printDocument(const Document &doc, const PrintOptions &options);

// Paper names a printer offers (the common sizes when there is no printer),
// and a paper's size in mm (portrait); an unknown name gives an empty size.
QStringList paperNames(const QString &printerName);
QSizeF paperSizeMm(const QString &paperName);
QStringList paperSources(const QString &printerName);

}  // namespace Report
