#pragma once

// What the worksheets of an .xls declare, read from the compound file
// before FreeXL opens it: FreeXL builds every cell a sheet's DIMENSION
// record declares (last row x last column) as it opens the file, so a few
// bytes may ask it for billions of cells. Only the workbook stream and its
// DIMENSION records are read.

#include <QList>
#include <QString>

namespace sheetgrid {

struct DeclaredSheet {
    qint64 rows = 0;
    qint64 columns = 0;
    qint64 cells() const { return rows * columns; }
};

struct DeclaredSheets {
    // false when the compound file or its workbook stream could not be
    // followed (the library then says what is wrong with the file)
    bool read = false;
    QList<DeclaredSheet> sheets;  // in the order of the workbook stream
};

DeclaredSheets readDeclaredSheets(const QString &fileName);

}  // namespace sheetgrid
