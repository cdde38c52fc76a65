#pragma once

#include <QList>
#include <QString>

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
