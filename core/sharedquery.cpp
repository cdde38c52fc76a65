/*
 * Copies a query's whole result into memory and walks it by row index.
 */
#include "core/sharedquery.h"
#include "database/database.h"

#include <QSqlQuery>

void SharedQuery::open(const QString &sql, const QVariantList &params)
{
    // Closing first means a query that throws leaves no former rows behind.
    close();
    QSqlQuery q = m_db.query(sql, params);
    m_rows = RowSet::fromQuery(q);
    m_row = 0;
    m_open = true;
}

void SharedQuery::close()
{
    m_rows = RowSet();
    m_row = 0;
    m_open = false;
}

QVariant SharedQuery::fieldByName(const QString &name) const
{
    if (eof())
        return QVariant();
    return m_rows.value(m_row, name);
}
