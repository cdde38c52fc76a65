#pragma once

#include "core/grid/gridsource.h"

class DataGrid;

// What a DataGrid shows: all rows (read once from the database), or only
// its selected rows (as the grid read them). Either way a row the database
// fails to give stops the visit with DbError: no export or print of part
// of the rows passes for the whole.
class DataGridSource : public GridSource {
public:
    explicit DataGridSource(const DataGrid &grid, bool selectedOnly = false) : m_grid(grid), m_selectedOnly(selectedOnly) {}
    QList<GridSourceColumn> columns() const override;
    int rowCount() const override;
    void forEachRow(const std::function<bool(int, const QStringList &)> &fn) const override;
    QStringList footers() const override;

private:
    const DataGrid &m_grid;
    bool m_selectedOnly;
};
