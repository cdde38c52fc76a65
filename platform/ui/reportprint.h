#pragma once

#include "platform/report/printers.h"
#include "platform/report/reportlayout.h"

#include <QStringList>

namespace Report {

// Lets the report set-ups see the workstation's printers (see printers.h).
void UseInstalledPrinters();

// Printing on the workstation's printers.
struct PrintOptions {
    QString printerName;  // empty: the default printer
    int copies = 1;
    bool collate = true;
};

enum class PrintResult { Printed, NoPrinter, Failed };
PrintResult printDocument(const Document &doc, const PrintOptions &options);

}  // namespace Report
