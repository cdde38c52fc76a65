/*
 * Reads and moves a grid's current row by field name for the person dialogs, coping with a grid
 * that has no model.
 */
#include "core/ui/persondialogs.h"
#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"


bool GridPersonRows::hasRows() const
{
    return m_grid.gridModel() && m_grid.gridModel()->rowCount() > 0;
}

QVariant GridPersonRows::currentValue(const QString &field) const
{
    GridModel *model = m_grid.gridModel();
    const int row = m_grid.currentRow();
    if (!model || row < 0)
        return {};
    const int f = model->fieldIndex(field, Qt::CaseInsensitive);
    return f < 0 ? QVariant() : model->value(row, f);
}

// Exact comparison without trimming; the current row stays put when nothing matches.
bool GridPersonRows::locate(const QString &field, const QString &value)
{
    GridModel *model = m_grid.gridModel();
    if (!model)
        return false;
    const int f = model->fieldIndex(field, Qt::CaseInsensitive);
    if (f < 0)
        return false;
    int found = -1;
    // Returning false ends the walk at the first match; the grid moves only after the walk is
    // over.
    model->forEachRow([&](int row, const QVariantList &values) {
        if (values.value(f).toString() == value) {
            found = row;
            return false;
        }
        return true;
    });
    if (found < 0)
        return false;
    m_grid.setCurrentRow(found);
    return true;
}
