#pragma once

// What the warehouse's windows share: an edit that keeps its text in upper
// case, the row to stand on after a requery, and one way to run a change
// and show its refusal or failure.

#include "core/grid/gridmodel.h"
#include "core/ui/windowparts.h"
#include "facilities/rawcodes.h"
#include "facilities/warehousevariant.h"

#include <QString>
#include <QVariant>
#include <functional>

class QueryDataSet;

namespace RawWindows {

// A line edit whose typed letters become upper case.
QLineEdit *UpperCaseEdit(QWidget *parent);

// The grid stands on the row whose field holds the value (trimmed), else on
// the first row; nothing when there are no rows.
void StandOn(const GridModel &model, DataGrid *grid, const QString &field, const QVariant &value);

// Runs a change: a refusal shows its message and hands back its field, a
// database failure shows `failure` and the database's reason. True when it
// went through.
bool RunChange(const std::function<void()> &change, const QString &failure, RawCodeField *refusedField = nullptr);

// Titles every field of a pick list's dataset with the warehouse's caption
// of its column, so the picker never shows a column name.
void CaptionPickColumns(QueryDataSet &dataSet, WarehouseVariant variant);

// The text of the main menu's item of that component name, without its
// accelerator: the caption the item's rights are kept under. A window whose
// own caption differs loads its rights by it. An unknown name gives itself,
// which holds no rights.
QString MenuItemText(const QString &name);

}  // namespace RawWindows
