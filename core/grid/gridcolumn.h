#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

// One visible column of a grid: the field it shows, its display width in
// characters, its title, whether it may be edited, and the group heading it
// shares with its neighbours.
struct GridColumn {
    QString field;
    int width = 8;
    QString title;
    bool readOnly = false;
    QString group;

    // A column line: field TAB width TAB title, optionally TAB "T"/"F" (read
    // only) and TAB group. A width that is not a number gives 8.
    static GridColumn fromLine(const QString &line);
    QString toLine() const;

    bool operator==(const GridColumn &) const = default;
};

// A read-only column without a group, for the fixed column lists of the
// windows: ReadOnlyColumn("emp_no", 10, "员工工号").
GridColumn ReadOnlyColumn(const char *field, int width, const char *title);

// One line of a window's fixed column list: the field, its width, its title
// and, for a column under a heading it shares with its neighbours, the group.
struct ColumnEntry {
    const char *field;
    int width;
    const char *title;
    const char *group = "";
};
// A window's fixed column list, read-only, written as a table:
// ReadOnlyColumns({{"emp_no", 8, "员工~工号"}, {"go1r", 5, "上班1", "时段一"}}).
QList<GridColumn> ReadOnlyColumns(std::initializer_list<ColumnEntry> entries);

// Titles and group headings on screen, in print and in exports. A "~" in a
// title breaks it in two lines ("员工~工号"); adjacent columns with the same
// group share one heading above their titles. Where a title has one line
// only (under a group heading, in a text file) it is written without "~".

// The lines of a title: two when it holds a "~" (the first one breaks it,
// any later one is dropped), else one.
QStringList GridTitleLines(const QString &title);
// The title on one line: "员工~工号" gives "员工工号".
QString GridTitleOneLine(const QString &title);

// A run of adjacent columns (first..last, by position) under one group
// heading.
struct GridColumnBand {
    int first = 0;
    int last = 0;
    QString group;

    bool operator==(const GridColumnBand &) const = default;
};
// The group headings of the columns, left to right; columns without a group
// are in none. The same group further on, after other columns, starts a
// band of its own.
QList<GridColumnBand> GridColumnBands(const QList<GridColumn> &columns);
// Whether the titles take two lines: a title holds "~" or a column has a group.
bool GridTitlesTwoLines(const QList<GridColumn> &columns);

// One key of a multi-column sort.
struct SortKey {
    QString field;
    bool descending = false;

    bool operator==(const SortKey &) const = default;
};

// Sort keys as the dataset's index text: "emp_no ASC,emp_name DESC".
QString sortKeysToText(const QList<SortKey> &keys);
// Reads that text back; a key without a direction is ascending.
QList<SortKey> sortKeysFromText(const QString &text);
