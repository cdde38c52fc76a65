#pragma once

#include "database/rowset.h"

#include <QString>
#include <QVariantList>

class Database;

// The shared query of the data module: a caller replaces its SQL, binds
// values by position, opens it and reads the current row by field name. The
// rows are read at once (a static cursor), so the connection is free again.
class SharedQuery {
public:
    explicit SharedQuery(Database &db) : m_db(db) {}

    void open(const QString &sql, const QVariantList &params = {});
    void close();
    bool isOpen() const { return m_open; }

    bool eof() const { return m_row >= m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return m_rows.rowCount(); }
    void first() { m_row = 0; }
    void next() { ++m_row; }
    // The field of the current row; an invalid QVariant past the end.
    QVariant fieldByName(const QString &name) const;
    const RowSet &rows() const { return m_rows; }

private:
    Database &m_db;
    RowSet m_rows;
    int m_row = 0;
    bool m_open = false;
};
