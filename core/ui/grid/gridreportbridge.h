#pragma once

#include "platform/report/gridreport.h"

#include <QString>
#include <functional>

class DataGrid;
class GridSource;

// What the print-a-grid report reads of a grid: its visible columns (titles,
// widths in mm, kinds, group heads) and a snapshot of its rows in display
// order, as the grid shows them.

// A column's width in characters turned into millimetres.
using GridWidthToMm = std::function<double(int chars)>;

// The width of that many digits in the report's cell font, plus the space
// the grid keeps beside a cell's text.
double GridCharsToMm(int chars);

// Without a width conversion the characters are measured by GridCharsToMm.
Report::GridView GridViewOf(const GridSource &source, const GridWidthToMm &widthMm = {});
// The grid's rows with its columns as wide as they are on screen; the rows
// also hold the fields the grid read but does not show.
Report::GridView GridViewOf(const DataGrid &grid);

// 打印: the print-a-grid window over a list window's grid. The caption names
// the saved definitions ("module"), the table is the catalogue table of the
// grid's columns ("PERSON", "TEAM" ...). The caller checks RightPrint.
void PrintGridReport(DataGrid &grid, const QString &caption, const QString &tableName,
                     const QString &payAccount = QString());
