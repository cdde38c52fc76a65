#pragma once

// Two steps every list window takes with its grid.

#include "core/grid/gridcolumn.h"

#include <QList>
#include <QVariant>

class DataGrid;
class GridModel;

// The columns with their fields named as the open rows name them
// (PostgreSQL gives the names in lower case).
QList<GridColumn> ColumnsForFields(const GridModel &model, QList<GridColumn> columns);

// The rows a delete acts on: the selected ones, else the current one. None
// says "没有选择任何范围!" and gives an empty list.
QList<int> RowsToDelete(const DataGrid &grid);

// The field's value in each of the rows, as the grid read them: a row of a
// page the database failed to read is read once more, and when it fails
// again the action ends (AbortAction) after "有些选中的记录读取失败, 没有执行该
// 操作!" with the database's reason, so that a window acts on every row the
// clerk chose or on none. A row gone since the rows were counted gives
// nothing.
QVariantList CheckedRowValues(const GridModel &model, const QList<int> &rows, const QString &field);
