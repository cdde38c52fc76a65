#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// Rows handed back by a procedure that returns a dataset: column names and
// values, read by name as the callers do.
class RowSet {
public:
    RowSet() = default;
    explicit RowSet(const QStringList &columns) : m_columns(columns) {}
    static RowSet fromQuery(QSqlQuery &q);

    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const;  // -1 when absent; without regard to case
    int rowCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void addRow(const QVariantList &values) { m_rows.append(values); }
    const QVariantList &row(int r) const { return m_rows.at(r); }
    QVariant value(int r, const QString &column) const;
    QVariant value(int r, int column) const { return m_rows.at(r).value(column); }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
};
