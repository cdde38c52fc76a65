/*
 * Small helpers for the warehouse windows, independent of each other: text entry, captions, grid
 * position and running a change. Most hand the work to shared core functions and add the
 * warehouse's own rule.
 */
#include "facilities/windows/rawwindowparts.h"

#include "core/grid/gridmodel.h"
#include "core/menudata.h"
#include "core/messages.h"
#include "core/querydataset.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/runchange.h"
#include "database/dberror.h"
#include "facilities/rawcaptions.h"

#include <QLineEdit>

namespace RawWindows {

QLineEdit *UpperCaseEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &text) {
        // setText does not emit textEdited, so this cannot call itself, but it moves the cursor to
        // the end; hence the position is saved and put back.
        if (text == text.toUpper())
            return;
        const int at = e->cursorPosition();
        e->setText(text.toUpper());
        e->setCursorPosition(at);
    });
    return e;
}

void CaptionPickColumns(QueryDataSet &dataSet, WarehouseVariant variant)
{
    for (int f = 0; f < dataSet.fieldCount(); ++f)
        dataSet.setDisplayLabel(f, Warehouse::columnCaption(variant, dataSet.fields().at(f).name));
}

void StandOn(const GridModel &model, DataGrid *grid, const QString &field, const QVariant &value)
{
    // A blank value skips the search, and a search that fails also falls to row 0.
    if (model.rowCount() > 0 && (value.toString().trimmed().isEmpty() || !LocateGridRow(*grid, field, value)))
        grid->setCurrentRow(0);
}

bool RunChange(const std::function<void()> &change, const QString &failure, RawCodeField *refusedField)
{
    // The template argument names the exception type treated as a refusal.
    return RunRefusableChange<RawCodeRefused>(change, failure, refusedField);
}

QString MenuItemText(const QString &name)
{
    const MenuEntry *entry = FindMenuEntry(name);
    return entry ? entry->menuText() : name;
}

}  // namespace RawWindows
