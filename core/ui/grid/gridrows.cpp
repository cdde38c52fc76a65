/*
 * Matches column names to the model's fields, and turns the clerk's chosen rows into row numbers
 * and field values for a window to act on.
 */
#include "core/ui/grid/gridrows.h"

#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "database/dberror.h"

QList<GridColumn> ColumnsForFields(const GridModel &model, QList<GridColumn> columns)
{
    const QStringList names = model.fieldNames();
    for (GridColumn &c : columns) {
        // A field the model does not know keeps the name it came with.
        const int f = model.fieldIndex(c.field, Qt::CaseInsensitive);
        if (f >= 0)
            c.field = names.at(f);
    }
    return columns;
}

QList<int> RowsToDelete(const DataGrid &grid)
{
    QList<int> rows = grid.selectedRowNumbers();
    if (rows.isEmpty() && grid.currentRow() >= 0)
        rows << grid.currentRow();
    if (rows.isEmpty())
        Msg::error(QStringLiteral("没有选择任何范围!"));
    return rows;
}

QVariantList CheckedRowValues(const GridModel &model, const QList<int> &rows, const QString &field)
{
    const int f = model.fieldIndex(field, Qt::CaseInsensitive);
    QVariantList out;
    out.reserve(rows.size());
    try {
        for (int r : rows) {
            // An empty result means the row is gone. It is skipped, so the output can be shorter
            // than rows and positions need not match.
            const QVariantList values = model.checkedRow(r);
            if (!values.isEmpty())
                out << values.value(f);
        }
    } catch (const DbError &e) {
        Msg::error(kRowsReadFailedMessage + e.reason());
        throw AbortAction();
    }
    return out;
}
