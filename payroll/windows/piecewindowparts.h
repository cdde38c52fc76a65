#pragma once

// What the piece-wage windows share: their toolbar on the list-window
// scaffold, the row to stand on after a requery, the columns of
// piece-work rows, numbers shown without trailing zeros, and one way to run
// a change and show its refusal or failure.

#include "core/grid/gridcolumn.h"
#include "core/ui/windowparts.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace PieceWindows {

// The toolbar over the list's main grid with the window's export and print
// rights and without the layout commands; 刷新 runs refresh.
GridToolbar *AddToolbar(ListWindow &list, const QString &table, std::function<void()> refresh);

// The grid stands on the row whose field holds the value, else on the
// first row; nothing when there are no rows.
void StandOn(const GridModel &model, DataGrid *grid, const QString &field, const QVariant &value);

// The columns of piece-work rows: the person's first when withPerson.
QList<GridColumn> PieceWorkColumns(bool withPerson);

// "0.0350" as 0.035; "" for null.
QString ShortNumber(const QVariant &value);

// Runs a change: a refusal shows its message and hands back its field, a
// database failure shows failure and the reason. True when it went through.
bool RunChange(const std::function<void()> &change, const QString &failure, QString *refusedField = nullptr);

}  // namespace PieceWindows
