#pragma once

#include <QString>
#include <QVariant>
#include <QStringList>
#include <functional>

class QAbstractButton;
class ConditionDataset;
class DataGrid;
class GridModel;
class QWidget;

// The shared commands behind the toolbar of every list window. Each takes
// the window's grid (or its model); toolbar handlers are one-line calls.

// Navigation: move and set the buttons. The buttons come in the order
// 头笔, 上笔, 末笔, 下笔; any of them may be null.
void NavFirst(DataGrid &grid, QAbstractButton *first, QAbstractButton *prior, QAbstractButton *last, QAbstractButton *next);
void NavPrior(DataGrid &grid, QAbstractButton *first, QAbstractButton *prior, QAbstractButton *last, QAbstractButton *next);
void NavNext(DataGrid &grid, QAbstractButton *first, QAbstractButton *prior, QAbstractButton *last, QAbstractButton *next);
void NavLast(DataGrid &grid, QAbstractButton *first, QAbstractButton *prior, QAbstractButton *last, QAbstractButton *next);

// A title click: sort by the field, ascending first, then toggling.
void ToggleTitleSort(GridModel &model, const QString &field);
// The title's arrow: 1 ascending, 0 descending, -1 when the rows are not
// sorted by exactly one field; other fields leave image as it is.
void TitleSortGlyph(const GridModel &model, const QString &field, int &image);

// A read-only grid of person rows over the model: whole rows selected,
// several at once, keyed by emp_no and issue, with a context menu of the
// window's own.
DataGrid *NewPersonListGrid(QWidget *parent, GridModel *model);

// 查找: the locate dialog "查找字段值" over the visible fields.
void LocateInGrid(DataGrid &grid);
// CheckHasRecords of the list windows: a grid without rows shows
// "没有记录可操作!" and ends the action (AbortAction); a grid with rows
// stands on one afterwards.
void CheckGridHasRecords(DataGrid &grid);
// Moves to the first row whose field holds the value (compared as trimmed
// text); false when no row does.
bool LocateGridRow(DataGrid &grid, const QString &field, const QVariant &value);
// 寻找 by number or name: asks (title "查找") and moves to the first row
// whose field begins with the answer; none: "没有相匹配的记录!" titled
// "确认". A cancelled or empty answer does nothing.
void FindGridRowByPrefix(DataGrid &grid, const QString &prompt, const QString &field,
                         Qt::CaseSensitivity cs = Qt::CaseInsensitive);
// 冻结: asks for the number of fixed columns.
void FreezeGridColumns(DataGrid &grid);
// 排序: the sort dialog "排序"; the table name is not needed to sort.
void SortGridByDialog(DataGrid &grid, const QString &tableName = QString());
// 显示: the column chooser "选择显示列" over the column catalogue.
void ChooseGridColumns(DataGrid &grid, const QString &tableName, const QString &mode, const QString &payAccount = QString());

// The condition builder "篩選" over the grid's visible fields, captioned
// from the column catalogue of the table (a field it lacks gets no
// caption). The new query reads the table, with the login's account code
// when withSuffix is set (as the schema names that table: the table suffix
// for a table both books share). The window sets QueryCondition first.
void ShowConditionQueryForGrid(DataGrid &grid, const QString &tableName, ConditionDataset &dataset, bool withSuffix);

// Widths from the data: the longest display text (GBK bytes) or the title,
// plus one; columns of figures then get the pixels their values take
// (DataGrid::fitValueWidths). Reads every row once; the current row stays
// where it was.
void AutoFitColumns(GridModel &model, DataGrid &grid);
// Field of the column with that title (brackets removed); "" when none.
QString FieldNameOfColumnTitle(const DataGrid &grid, const QString &title);

// The sort dialog's chosen lines: label padded to 16 bytes, a blank, and
// "升序" or "降序".
QString SortItemText(const QString &label, bool ascending);
QString SortItemLabel(const QString &line);
bool SortItemAscending(const QString &line);

// A number typed as a column count: whole and not negative.
bool ParseColumnCount(const QString &text, int *count);
