#pragma once

// Saving and choosing saved filter sets from a list window.

#include "core/grid/savedfilters.h"

class DataGrid;

// 保存筛选条件: asks for a name ("筛选条件保存") and stores the filter's
// conditions in the shared store.
void SaveGridFilter(GridFilter &filter);

// 载入筛选条件: clears the grid's selection and lets the user choose a set.
void ChooseSavedFilter(DataGrid &grid, GridFilter &filter);

// The chooser "选择筛选条件" over the shared store.
void SelectSavedFilter();
