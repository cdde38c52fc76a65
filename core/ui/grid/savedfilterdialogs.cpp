/*
 * Connects a window's filter with the shared store behind SavedFilters(), for saving under a typed
 * name and for loading a saved set. SaveGridFilter and ChooseSavedFilter first hand the store the
 * GridFilter to work on. SelectSavedFilter takes none, so it loads into whichever filter the store
 * was given last.
 */
#include "core/ui/grid/savedfilterdialogs.h"
#include "core/configpaths.h"
#include "core/grid/gridfilter.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmsavedfilter.h"
#include "core/ui/grid/gridprompt.h"
#include "kernel/gbk.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

void SaveGridFilter(GridFilter &filter)
{
    QString name;
    if (!PromptText(QApplication::activeWindow(), QStringLiteral("筛选条件保存"),
                    QStringLiteral("请输入要保存的筛选条件名称 ：      "), &name))
        return;
    SavedFilters().setFilterDialog(&filter);
    SavedFilters().SaveFilter(name.trimmed());
}

void ChooseSavedFilter(DataGrid &grid, GridFilter &filter)
{
    grid.clearSelection();
    // A filter that already has a model keeps it; the grid's model only fills the gap.
    if (!filter.model())
        filter.setModel(grid.gridModel());
    SavedFilters().setFilterDialog(&filter);
    SelectSavedFilter();
}

void SelectSavedFilter()
{
    SavedFilterStore &store = SavedFilters();
    QStringList names;
    if (!store.GetFilterNames(names)) {
        Msg::information(QStringLiteral("没有筛选条件！"));
        return;
    }
    TSelectSaveFilter chooser(names, QApplication::activeWindow());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = chooser.exec();
    QApplication::restoreOverrideCursor();
    if (result != QDialog::Accepted)
        return;
    const QStringList kept = chooser.names();
    // With A, B and C offered and A and C left in the chooser, B is deleted here. A cancelled
    // dialog has returned above, so its removals never reach the store.
    for (const QString &name : names)
        if (!kept.contains(name))
            store.DeleteFilter(name);
    const QString chosen = chooser.selectedName();
    if (!chosen.isEmpty())
        store.LoadFilter(chosen);
}
