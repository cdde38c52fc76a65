#pragma once

// A table cell the user reads but does not type into, in the cream of the
// program's read-only cells.

#include <QColor>
#include <QString>
#include <QTableWidgetItem>

inline const QColor kReadOnlyCellColor(255, 251, 240);

inline QTableWidgetItem *ReadOnlyCell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setBackground(kReadOnlyCellColor);
    return item;
}
