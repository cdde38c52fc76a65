#pragma once

// What the three readers share: a sheet held as its cells, filled once when
// the sheet is first selected, and the day-number conversions.

#include "platform/spreadsheet/sheetreader.h"

#include <QFileDevice>

#include <vector>

namespace sheetgrid {

// A workbook's own limits: cells outside them mean a damaged file.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
// No part of a file is inflated beyond this, and no sheet holds more cells:
// past them the file is refused as too large rather than read into memory.
inline constexpr qint64 kMaxPartBytes = qint64(256) << 20;
inline constexpr size_t kMaxCells = 10'000'000;

// What the strings and cells of one book may take together, as counted by
// BookMemory: with the elements a part may hold (XmlMarkupWatch) it keeps
// any file within seconds and well under a gigabyte.
inline constexpr qint64 kMaxBookBytes = qint64(384) << 20;

// The memory a book's strings and cells take, counted as they are kept;
// refused past kMaxBookBytes.
class BookMemory {
public:
    // False, and nothing counted, when the bytes would pass the limit.
    bool take(qint64 bytes);
    // Whether that many bytes more would stay within the limit (for what is
    // built before it is kept).
    bool fits(qint64 bytes) const { return used_ + bytes <= kMaxBookBytes; }
    qint64 used() const { return used_; }
    // Why a book was refused, in the system's words.
    static QString refusal();
    // What one text of that many characters takes, its handle included.
    static qint64 textBytes(qsizetype chars);

private:
    qint64 used_ = 0;
};

// The sentence of every reader for a file it cannot read: "文件已损坏或太大: "
// with the reason, then the file.
QString damaged(const QString &why, const QString &fileName);
// The sentence for a sound file past a limit: "文件太大: " with the limit,
// then the file.
QString tooLarge(const QString &why, const QString &fileName);
// "无法打开文件: " with the file and why, in the system's words.
QString cannotOpen(const QString &fileName, const QFileDevice &file);

// The cells of one sheet, 1-based as SheetReader counts them. Only the cells
// that hold something take memory, however far apart they lie.
class Grid {
public:
    // The book's count the cells are taken from (none: no limit but the
    // cells').
    void countIn(BookMemory *memory) { memory_ = memory; }
    // Stores a value (a later value of the same cell wins); an invalid value
    // or an empty text stores nothing. False when the sheet is full or the
    // book's memory is spent; fullReason() says which. A text the book
    // counted already (a shared string) is `counted`.
    bool set(int row, int column, const QVariant &value, bool counted = false);
    QString fullReason() const;
    // Notes a merged range; finish() empties its cells but the top-left one.
    void addMerge(const QRect &range);
    // Makes the grid readable; false with the reason when merged ranges
    // overlap, which no spreadsheet program writes.
    bool finish(QString *why);

    QVariant get(int row, int column) const;
    QList<int> filledRows() const;
    QList<int> filledColumns(int row) const;
    const QList<QRect> &merges() const { return merges_; }
    int usedRows() const { return usedRows_; }
    int usedColumns() const { return usedColumns_; }

private:
    struct Cell {
        qint64 key;
        QVariant value;
    };
    static qint64 key(int row, int column) { return (qint64(row) << 32) | quint32(column); }
    bool applyMerges(QString *why);

    std::vector<Cell> cells_;
    BookMemory *memory_ = nullptr;
    bool memorySpent_ = false;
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
    QList<int> filledRows() const override { return current().filledRows(); }
    QList<int> filledColumns(int row) const override { return current().filledColumns(row); }
    QList<QRect> mergedRanges() const override { return current().merges(); }

    // Selects the first sheet; false with the reason when it cannot be read.
    bool start(QString *error);

protected:
    // Reads sheet `index` into `grid`; false with the reason.
    virtual bool load(int index, Grid &grid, QString *error) = 0;

    QString fileName_;
    QStringList names_;
    // the strings and the loaded sheets' cells together
    BookMemory memory_;

private:
    const Grid &current() const;
    // Loads and finishes one sheet; the reason also when memory ran out.
    std::unique_ptr<Grid> loadSheet(int index, QString *error);

    std::vector<std::unique_ptr<Grid>> sheets_;
    // sheets that could not be read: selected again, they are not read again
    std::vector<bool> refused_;
    int current_ = -1;
};

// Day `days` of the desktop date encoding (day 0 = 1899-12-30, the fraction
// the time of day), rounded to the second; invalid outside years 1-9999.
QDateTime fromDayNumber(double days);

std::unique_ptr<SheetReader> openXlsx(const QString &fileName, QString *error);
std::unique_ptr<SheetReader> openXls(const QString &fileName, QString *error);
std::unique_ptr<SheetReader> openText(const QString &fileName, QString *error);

}  // namespace sheetgrid
