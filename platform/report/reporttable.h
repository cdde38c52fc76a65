#pragma once

#include "platform/report/reportlayout.h"

namespace Report {

// The texts of a laid-out report arranged as rows and columns, for the
// exports that have no free placement (HTML tables, spreadsheets, plain
// text, RTF). Columns are the distinct left edges of the texts; rows are the
// distinct tops on each page.
struct TableCell {
    QString text;
    QVariant number;  // set when the cell holds a number
    Qt::Alignment align = Qt::AlignLeft;
    double leftMm = 0;
    double widthMm = 0;
    bool isEmpty() const { return text.isEmpty(); }
};

struct TableRow {
    QList<TableCell> cells;  // one per column, empty where nothing prints
};

struct TablePage {
    QList<TableRow> rows;
};

struct TextTable {
    QList<double> columnLeftsMm;
    QList<double> columnWidthsMm;
    QList<TablePage> pages;
};

TextTable tabulate(const Document &doc);

}  // namespace Report
