/*
 * Hands a grid's columns, rows and footers to an export or print, the rows as display texts in
 * column order. It holds only a reference to the grid, so the grid must outlive it, and each call
 * asks for the current model; without one the results are empty. The selected-only flag picks the
 * source of the rows, and rowCount() and forEachRow() follow the same choice.
 */
#include "core/ui/grid/datagridsource.h"
#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"

QList<GridSourceColumn> DataGridSource::columns() const
{
    QList<GridSourceColumn> out;
    const GridModel *m = m_grid.gridModel();
    if (!m)
        return out;
    for (int c = 0; c < m->columnCount(); ++c) {
        const GridColumn &col = m->column(c);
        GridSourceColumn s;
        s.field = col.field;
        s.title = col.title;
        s.width = col.width;
        s.group = col.group;
        s.numeric = m->isNumericColumn(c);
        s.boolean = m->isBooleanColumn(c);
        s.decimals = m->fieldDecimals(m->fieldOfColumn(c));
        // Numeric is tested first, so it wins when a column is both.
        s.alignment = s.numeric ? Qt::AlignRight : s.boolean ? Qt::AlignHCenter : Qt::AlignLeft;
        out << s;
    }
    return out;
}

int DataGridSource::rowCount() const
{
    const GridModel *m = m_grid.gridModel();
    if (!m)
        return 0;
    return m_selectedOnly ? int(m_grid.selectedRowNumbers().size()) : m->rowCount();
}

void DataGridSource::forEachRow(const std::function<bool(int, const QStringList &)> &fn) const
{
    const GridModel *m = m_grid.gridModel();
    if (!m)
        return;
    const int columns = m->columnCount();
    // Row values are indexed by field, not by column: with fields {2, 0} the texts are values 2
    // and 0.
    QList<int> fields;
    for (int c = 0; c < columns; ++c)
        fields << m->fieldOfColumn(c);
    if (m_selectedOnly) {
        // the rows as the grid read them; a page it failed to read stops
        // the export or print with the database's reason (DbError)
        int n = 0;
        // Rows are renumbered by place in the selection: grid rows 4 and 9 reach fn as 0 and 1.
        for (int row : m_grid.selectedRowNumbers()) {
            const QVariantList values = m->checkedRow(row);
            QStringList texts;
            texts.reserve(columns);
            // A column without a field still adds an empty text, which keeps the later texts under
            // their own columns.
            for (int f : fields)
                texts << (f < 0 ? QString() : m->displayText(values.value(f), f));
            if (!fn(n++, texts))
                return;
        }
        return;
    }
    m->forEachRow([&](int row, const QVariantList &values) {
        QStringList texts;
        texts.reserve(columns);
        for (int f : fields)
            texts << m->displayText(values.value(f), f);
        return fn(row, texts);
    });
}

QStringList DataGridSource::footers() const
{
    const GridModel *m = m_grid.gridModel();
    // Footer texts are set for the grid as a whole, so a selection gives none.
    if (!m || !m_grid.footersVisible() || m_selectedOnly)
        return {};
    QStringList out;
    for (const GridColumn &c : m->columns())
        out << m_grid.footerText(c.field);
    return out;
}
