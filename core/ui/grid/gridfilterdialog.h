#pragma once

// 筛选 over a list window's grid.

#include "core/grid/gridfilter.h"

class DataGrid;

// 筛选: clears the selection and shows the filter dialog over the grid's
// visible columns; 确定 applies the conditions.
void ShowGridFilter(DataGrid &grid, GridFilter &filter);
