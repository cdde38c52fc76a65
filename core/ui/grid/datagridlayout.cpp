/*
 * Keeps a grid's columns in an ini file, one section per layout, and puts them back. Each
 * operation opens GridLayoutFile() afresh, so nothing is held between calls. Saving passes the
 * grid's columns to WriteGridLayoutSection and then writes the file; loading reads the section,
 * filters it against the model and hands the rest to setColumns. A failed write shows a message
 * and throws AbortAction, so the success message does not follow it.
 */
#include "core/ui/grid/datagridlayout.h"
#include "core/configpaths.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "kernel/inifile.h"
#include <stdexcept>

void SaveGridLayout(DataGrid &grid, const QString &section, int notify)
{
    IniFile ini(GridLayoutFile());
    try {
        WriteGridLayoutSection(ini, section, grid.columns());
    } catch (const std::invalid_argument &) {
        Msg::error(QStringLiteral("执行该操作发生错误!"));
        throw AbortAction();
    }
    if (!ini.save()) {
        Msg::error(QStringLiteral("执行该操作发生错误!\n") + ini.errorString());
        throw AbortAction();
    }
    if (notify == 1)
        Msg::information(QStringLiteral("格式保存OK!"));
}

void WriteGridLayout(DataGrid &grid, const QString &section, int notify)
{
    SaveGridLayout(grid, section, notify);
}

void DeleteGridLayout(DataGrid &, const QString &section)
{
    IniFile ini(GridLayoutFile());
    // Without such a section the file is left unwritten.
    if (ini.sectionExists(section)) {
        ini.removeSection(section);
        if (!ini.save()) {
            Msg::error(QStringLiteral("执行该操作发生错误!\n") + ini.errorString());
            throw AbortAction();
        }
    }
    Msg::information(QStringLiteral("格式删除OK!"));
}

bool LoadGridLayout(DataGrid &grid, const QString &section)
{
    const IniFile ini(GridLayoutFile());
    const QList<GridColumn> entries = ReadGridLayoutSection(ini, section);
    // a saved layout keeps its widths; the designed ones widen to the values
    grid.setFitValueWidths(entries.isEmpty());
    if (entries.isEmpty() || !grid.gridModel())
        return false;
    QList<GridColumn> columns;
    const QList<GridColumn> designed = grid.columns();
    for (GridColumn c : entries) {
        // the field must still be in the query, name compared with case
        if (grid.gridModel()->fieldIndex(c.field, Qt::CaseSensitive) < 0)
            continue;
        // The read-only flag comes from the grid's present column, not from the saved entry. An
        // entry whose field the grid does not show now keeps the flag it was read with.
        for (const GridColumn &d : designed)
            if (d.field == c.field)
                c.readOnly = d.readOnly;
        columns << c;
    }
    grid.setColumns(columns);
    return true;
}
