#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>


// A read-only view of what a grid shows, for export and printing: the
// visible columns in order and the rows in display order as shown texts.
struct GridSourceColumn {
    QString field;
    QString title;
    int width = 8;  // characters
    Qt::Alignment alignment = Qt::AlignLeft;
    bool numeric = false;
    bool boolean = false;
    QString group;
    // A numeric column's fixed decimals (its texts carry them); -1 for none.
    int decimals = -1;
};

class GridSource {
public:
    virtual ~GridSource() = default;
    virtual QList<GridSourceColumn> columns() const = 0;
    virtual int rowCount() const = 0;
    // Visits the rows in display order, one text per column as shown
    // ("True"/"False" for check boxes); fn returns false to stop. Other
    // queries must not run inside fn (the rows may be streaming).
    virtual void forEachRow(const std::function<bool(int row, const QStringList &texts)> &fn) const = 0;
    // Footer texts per column ("" where none); empty when the grid has none.
    virtual QStringList footers() const { return {}; }
};

// Rows held in memory (tests, reports over computed rows).
class TableGridSource : public GridSource {
public:
    TableGridSource(QList<GridSourceColumn> columns, QList<QStringList> rows, QStringList footers = {})
        : m_columns(std::move(columns)), m_rows(std::move(rows)), m_footers(std::move(footers)) {}
    QList<GridSourceColumn> columns() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    void forEachRow(const std::function<bool(int, const QStringList &)> &fn) const override;
    QStringList footers() const override { return m_footers; }

private:
    QList<GridSourceColumn> m_columns;
    QList<QStringList> m_rows;
    QStringList m_footers;
};
