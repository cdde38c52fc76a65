/*
 * Copies all rows of a query into memory, where values are looked up by column name or index.
 */
#include "database/rowset.h"
#include "database/database.h"
#include "database/rowread.h"
#include "database/dberror.h"

#include <QSqlQuery>
#include <QSqlRecord>

RowSet RowSet::fromQuery(QSqlQuery &q)
{
    QStringList cols;
    const QSqlRecord rec = q.record();
    // Names are collected before any row is read, so an empty result still has its columns.
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    RowSet rs(cols);
    while (nextRow(q)) {
        QVariantList row;
        row.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i)
            row << q.value(i);
        rs.addRow(row);
    }
    return rs;
}

int RowSet::columnIndex(const QString &name) const
{
    // The first match wins when names repeat.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RowSet::value(int r, const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        throw DbError(QStringLiteral("没有这个字段: %1").arg(column));
    // A row shorter than the column list yields an invalid QVariant.
    return m_rows.at(r).value(c);
}
