/*
 * Brings the filter's caption, model and fields up to date with the grid, then lets TFrmFilter
 * edit its conditions.
 */
#include "core/ui/grid/gridfilterdialog.h"
#include "core/grid/gridmodel.h"
#include "core/grid/gridsql.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmfilter.h"
#include "database/database.h"
#include "database/dialect.h"
#include <QSqlQuery>

void ShowGridFilter(DataGrid &grid, GridFilter &filter)
{
    grid.clearSelection();
    filter.caption = QStringLiteral("筛选");
    if (grid.gridModel())
        filter.setModel(grid.gridModel());
    filter.fields.clear();
    for (const GridColumn &c : grid.columns())
        filter.fields << c.field;
    TFrmFilter dialog(filter, grid.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Replaces the whole set, so conditions emptied in the dialog disappear. After a cancel the
    // old ones stay in force.
    filter.conditions = dialog.conditions();
    filter.apply();
}
