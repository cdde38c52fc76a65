#pragma once

// Reading a spreadsheet a row at a time: .xls (FreeXL), .xlsx (the zip's
// sheet XML) and tab-separated text (GBK), behind one interface. Rows and
// columns count from 1, as the sheet shows them.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class SheetReader {
public:
    virtual ~SheetReader() = default;

    // Opens the file by its suffix (.xls, .xlsx, anything else as
    // tab-separated text); nullptr with the reason in *error when it cannot
    // be read as such.
    static std::unique_ptr<SheetReader> open(const QString &fileName, QString *error = nullptr);

    // The names of the sheets; a text file has one.
    virtual QStringList sheetNames() const = 0;
    // Chooses the sheet read by the calls below (the first after open);
    // false for an index out of range.
    virtual bool selectSheet(int index) = 0;

    // The last row and column that hold anything (0 for an empty sheet).
    virtual int usedRows() const = 0;
    virtual int usedColumns() const = 0;

    // The cell's value: QString, double, QDateTime (cells formatted as dates
    // or times), or an invalid QVariant for an empty cell. A merged range
    // gives its value at its top-left cell only.
    virtual QVariant cell(int row, int column) const = 0;
    // The cell as text: numbers without a trailing ".0" for whole numbers,
    // dates as "yyyy-MM-dd hh:mm:ss" (the time part left out when it is
    // midnight and the cell is a date), "" for an empty cell.
    QString text(int row, int column) const;
    // The cell as a date-time: a date cell as it is, a number as a day
    // number of the desktop date encoding, a text in the usual forms
    // ("yyyy-MM-dd hh:mm[:ss]", "yyyy/M/d h:mm[:ss]", "yyyyMMddhhmm");
    // invalid when none of these.
    QDateTime dateTime(int row, int column) const;

    // The header row's texts up to the first empty cell.
    QStringList headerRow(int row = 1) const;
    // The column (1-based) whose header text in the row equals the name
    // (blanks around both ignored, letters without case); 0 when none.
    int findColumn(const QString &name, int headerRow = 1) const;
};
