#pragma once

// A grid's column layout in KGridFormat.ini: saved, written, deleted, loaded.

#include "core/grid/gridlayout.h"

class DataGrid;

// 格式: saves the grid's columns; notify = 1 shows "格式保存OK!".
void SaveGridLayout(DataGrid &grid, const QString &section, int notify);

void WriteGridLayout(DataGrid &grid, const QString &section, int notify);

// Removes the section; "格式删除OK!" in every case.
void DeleteGridLayout(DataGrid &grid, const QString &section);

// Applies a saved layout; false (grid unchanged) when there is none.
// Entries of fields the query no longer has are skipped. A saved layout's
// widths are kept as saved; without one the grid widens its columns of
// figures to their values (DataGrid::setFitValueWidths).
bool LoadGridLayout(DataGrid &grid, const QString &section);
