#pragma once

// Reading a spreadsheet a row at a time: .xls (FreeXL), .xlsx (the zip's
// sheet XML) and tab-separated text (GBK), behind one interface. Rows and
// columns count from 1, as the sheet shows them.

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class SheetReader {
public:
    virtual ~SheetReader() = default;

    // Opens the file by what it holds, as terminals' software often names
    // tab-separated text ".xls": a zip archive as .xlsx, a compound document
    // as .xls, anything else as tab-separated text, except that a file named
    // .xls or .xlsx holding binary bytes of neither kind is refused. nullptr
    // with the reason (a sentence naming the file) in *error when it cannot
    // be read.
    static std::unique_ptr<SheetReader> open(const QString &fileName, QString *error = nullptr);

    // The names of the sheets; a text file has one.
    virtual QStringList sheetNames() const = 0;
    // Chooses the sheet read by the calls below (the first after open);
    // false, keeping the sheet chosen before, for an index out of range or
    // a sheet that cannot be read.
    virtual bool selectSheet(int index) = 0;

    // The last row and column that hold anything (0 for an empty sheet).
    virtual int usedRows() const = 0;
    virtual int usedColumns() const = 0;

    // The cell's value: QString, double, bool, QDateTime (cells formatted as
    // dates or times; a time alone falls on 1899-12-30, day 0), or an invalid
    // QVariant for an empty cell (an empty text counts as empty). A merged
    // range gives its value at its top-left cell only. Every cell of a text
    // file is a QString, so "000123" keeps its zeros.
    virtual QVariant cell(int row, int column) const = 0;
    // The rows that hold at least one cell, in order, and the columns of a
    // row that do: what a reader walks instead of the sheet's whole range,
    // which one stray cell far out (XFD1048576) makes a billion cells wide.
    virtual QList<int> filledRows() const;
    virtual QList<int> filledColumns(int row) const;
    // The merged ranges of the sheet (QRect x = column, y = row); .xls and
    // text files have none.
    virtual QList<QRect> mergedRanges() const { return {}; }
    // The cell as text: numbers without a trailing ".0" for whole numbers,
    // dates as "yyyy-MM-dd hh:mm:ss" (the time part left out when it is
    // midnight, the date left out for a time alone), booleans as "TRUE" /
    // "FALSE", "" for an empty cell.
    QString text(int row, int column) const;
    // The cell as a date-time: a date cell as it is, a number as a day
    // number of the desktop date encoding, a text in the usual forms
    // ("yyyy-MM-dd hh:mm[:ss]", "yyyy/M/d h:mm[:ss]", the date alone,
    // "yyyy年M月d日 h:mm", "yyyyMMddhhmm[ss]"); invalid when none of these.
    QDateTime dateTime(int row, int column) const;

    // The header row's texts up to the first empty cell.
    QStringList headerRow(int row = 1) const;
    // The header row's texts up to the first empty cell, blanks around them
    // left out, without those longer than `width` characters: no field takes
    // such a name, and none is copied.
    QStringList headerNames(int width, int row = 1) const;

    // A cell's text as an import takes it into a field of `width`
    // characters: blanks around it left out, and nothing copied of a cell
    // that does not fit. A text longer than the width is `tooLong`, with its
    // start, cut, in `text` for the message; a cell of more than width +
    // kBlankRoom characters is too long without being looked through,
    // however many of them are blanks.
    struct FieldText {
        QString text;
        bool tooLong = false;
    };
    static constexpr int kBlankRoom = 1024;
    FieldText fieldText(int row, int column, int width) const;
    // Whether the cell holds nothing but blanks (a long cell is not looked
    // through: it holds something).
    bool isBlank(int row, int column) const;
    // The column (1-based) whose header text in the row equals the name
    // (blanks around both ignored, letters without case); 0 when none.
    int findColumn(const QString &name, int headerRow = 1) const;
};

// The column (1-based) of the sheet's first row whose text, with blanks
// around it removed, equals the header exactly (letters with their case);
// the last such column when several do. The search ends at the first empty
// cell or at the last used column; 0 when no column matches.
int FindExcelColumn(const QString &headerText, const SheetReader &sheet);
