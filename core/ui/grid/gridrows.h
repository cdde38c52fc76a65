#pragma once

// Two steps every list window takes with its grid.

#include "core/grid/gridcolumn.h"

#include <QList>

class DataGrid;
class GridModel;

// The columns with their fields named as the open rows name them
// (PostgreSQL gives the names in lower case).
QList<GridColumn> ColumnsForFields(const GridModel &model, QList<GridColumn> columns);

// The rows a delete acts on: the selected ones, else the current one. None
// says "没有选择任何范围!" and gives an empty list.
QList<int> RowsToDelete(const DataGrid &grid);
