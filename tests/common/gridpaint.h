#pragma once

// What a DataGrid draws in one of its cells or footers, read back from its
// painting: the text whole, or cut with "…".

#include "core/grid/gridmodel.h"
#include "core/ui/grid/datagrid.h"
#include "tests/common/painttext.h"

#include <QHeaderView>

namespace GridPaint {

inline const QChar kEllipsis(0x2026);

inline QString drawnCell(DataGrid &grid, int row, int column)
{
    const QRect cell = grid.visualRect(grid.gridModel()->index(row, column));
    const QRect inGrid(grid.viewport()->mapTo(&grid, cell.topLeft()), cell.size());
    return PaintText::textIn(PaintText::drawnTexts(grid), inGrid);
}

// The footer line lies under the viewport, in step with the titles.
inline QString drawnFooter(DataGrid &grid, int column)
{
    const QRect vp = grid.viewport()->geometry();
    const QRect cell(vp.left() + grid.horizontalHeader()->sectionViewportPosition(column), vp.bottom() + 1,
                     grid.horizontalHeader()->sectionSize(column), grid.height() - vp.bottom() - 1);
    return PaintText::textIn(PaintText::drawnTexts(grid), cell);
}

}  // namespace GridPaint
