#pragma once

// What the three readers share: a sheet held as rows of cells, filled once
// when the sheet is first selected, and the day-number conversions.

#include "platform/spreadsheet/sheetreader.h"

#include <vector>

namespace sheetgrid {

// The cells of one sheet, 1-based as SheetReader counts them.
class Grid {
public:
    // Stores a value; an invalid value or an empty text leaves the cell empty.
    void set(int row, int column, const QVariant &value);
    QVariant get(int row, int column) const;
    // Empties every cell of a merged range but its top-left one.
    void addMerge(const QRect &range);
    const QList<QRect> &merges() const { return merges_; }
    int usedRows() const { return usedRows_; }
    int usedColumns() const { return usedColumns_; }

private:
    std::vector<std::vector<QVariant>> rows_;
    QList<QRect> merges_;
    int usedRows_ = 0;
    int usedColumns_ = 0;
};

// A reader whose sheets are Grids, each loaded when first selected.
class GridReader : public SheetReader {
public:
    QStringList sheetNames() const override { return names_; }
    bool selectSheet(int index) override;
    int usedRows() const override { return current().usedRows(); }
    int usedColumns() const override { return current().usedColumns(); }
    QVariant cell(int row, int column) const override { return current().get(row, column); }
    QList<QRect> mergedRanges() const override { return current().merges(); }

    // Selects the first sheet; false with the reason when it cannot be read.
    bool start(QString *error);

protected:
    // Reads sheet `index` into `grid`; false with the reason.
    virtual bool load(int index, Grid &grid, QString *error) = 0;

    QString fileName_;
    QStringList names_;

private:
    const Grid &current() const;

    std::vector<std::unique_ptr<Grid>> sheets_;
    int current_ = -1;
};

// Day `days` of the desktop date encoding (day 0 = 1899-12-30, the fraction
// the time of day), rounded to the second; invalid outside years 100-9999.
QDateTime fromDayNumber(double days);

std::unique_ptr<SheetReader> openXlsx(const QString &fileName, QString *error);
std::unique_ptr<SheetReader> openXls(const QString &fileName, QString *error);
std::unique_ptr<SheetReader> openText(const QString &fileName, QString *error);

}  // namespace sheetgrid
