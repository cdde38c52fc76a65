/*
 * Carries out the grid commands that windows and toolbars share: moving the current row, sorting,
 * finding, freezing, choosing and fitting columns, and opening the condition query. The sort and
 * column choosers work through the shared PickedList: they fill it from the dialog, turn its lines
 * into sort keys or columns, and empty it again. Lines still in it are taken as pending sort lines
 * by SortGridByDialog and ToggleTitleSort. SortItemText writes a sort line and SortItemLabel reads
 * it back, so the two must agree on its layout.
 */
#include "core/ui/grid/gridtools.h"
#include "core/accounttables.h"
#include "core/catalogue.h"
#include "core/condquery.h"
#include "core/dmsys.h"
#include "core/grid/gridcatalogue.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmlocate.h"
#include "core/ui/grid/frmseldispflds.h"
#include "core/ui/grid/frmsort.h"
#include "core/ui/grid/gridprompt.h"
#include "kernel/gbk.h"
#include "kernel/texthelpers.h"

#include <QAbstractButton>

namespace {

// Null buttons are skipped, since a toolbar may leave some out. Mind the argument order: last
// comes before next.
void setButtons(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *last, QAbstractButton *next,
                bool backward, bool forward)
{
    for (QAbstractButton *b : {first, prior})
        if (b)
            b->setEnabled(backward);
    for (QAbstractButton *b : {next, last})
        if (b)
            b->setEnabled(forward);
}

int lastRow(const DataGrid &grid)
{
    return grid.gridModel() ? grid.gridModel()->rowCount() - 1 : -1;
}

// The display label of a field: its column title, else the name.
// Width in GBK bytes without encoding: what GBK holds outside ASCII takes
// two bytes (fitting widths reads every cell, so this must be cheap).
int displayBytes(const QString &text)
{
    // 部门A1 gives 2 + 2 + 1 + 1 = 6. A character stored as a surrogate pair is two QChars and
    // counts 4.
    int n = 0;
    for (const QChar ch : text)
        n += ch.unicode() < 0x80 ? 1 : 2;
    return n;
}

// Gives the title of the first column on this field, ignoring the case of the name. A field
// without a column is labelled by its own name.
QString labelOfField(const GridModel &model, const QString &field)
{
    for (const GridColumn &c : model.columns())
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.title.trimmed();
    return field;
}

}  // namespace

void NavFirst(DataGrid &grid, QAbstractButton *first, QAbstractButton *prior, QAbstractButton *last, QAbstractButton *next)
{
    grid.setCurrentRow(0);
    setButtons(first, prior, last, next, false, true);
}

void NavPrior(DataGrid &grid, QAbstractButton *first, QAbstractButton *prior, QAbstractButton *last, QAbstractButton *next)
{
    const int row = grid.currentRow();
    if (row > 0)
        grid.setCurrentRow(row - 1);
    // The grid is asked again after the move, so the buttons follow the row it stands on: going
    // from row 1 to row 0 disables first and prior.
    const bool atStart = grid.currentRow() <= 0;
    setButtons(first, prior, last, next, !atStart, true);
}

// With no current row (-1) this goes to row 0. In an empty grid the current and last row are both
// -1, so nothing moves and the forward buttons are disabled.
void NavNext(DataGrid &grid, QAbstractButton *first, QAbstractButton *prior, QAbstractButton *last, QAbstractButton *next)
{
    const int row = grid.currentRow();
    if (row < lastRow(grid))
        grid.setCurrentRow(row + 1);
    const bool atEnd = grid.currentRow() >= lastRow(grid);
    setButtons(first, prior, last, next, true, !atEnd);
}

void NavLast(DataGrid &grid, QAbstractButton *first, QAbstractButton *prior, QAbstractButton *last, QAbstractButton *next)
{
    grid.setCurrentRow(lastRow(grid));
    setButtons(first, prior, last, next, true, false);
}

// Sorts by this field alone: ascending at first, then reversed by each further call while it is
// the sole key. A sort over several keys is replaced by one ascending key.
void ToggleTitleSort(GridModel &model, const QString &field)
{
    const int index = model.fieldIndex(field.trimmed(), Qt::CaseInsensitive);
    if (index < 0)
        return;
    const QString name = model.fieldNames().at(index);
    const QList<SortKey> keys = model.sortKeys();
    bool descending = false;
    if (keys.size() == 1 && keys.first().field.compare(name, Qt::CaseInsensitive) == 0)
        descending = !keys.first().descending;
    model.setSortKeys({{name, descending}});
    // Pending lines give way to this sort, so the sort dialog does not open with an outdated
    // choice. SortItemText takes ascending, hence the negation.
    if (!PickedList.isEmpty())
        PickedList = QStringList{SortItemText(labelOfField(model, name), !descending)};
}

// Gives -1 unless there is exactly one key, then 0 for descending and 1 for ascending. When that
// key is another field, image keeps the caller's value.
void TitleSortGlyph(const GridModel &model, const QString &field, int &image)
{
    const QList<SortKey> keys = model.sortKeys();
    if (keys.size() != 1) {
        image = -1;
        return;
    }
    if (keys.first().field.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
        image = keys.first().descending ? 0 : 1;
}

// Returns only when there is a row; otherwise AbortAction ends the command, so the code after the
// call needs no check for an empty grid.
void CheckGridHasRecords(DataGrid &grid)
{
    const GridModel *model = grid.gridModel();
    if (!model || model->rowCount() == 0) {
        Msg::error(QStringLiteral("没有记录可操作!"));
        throw AbortAction();
    }
    if (grid.currentRow() < 0)
        grid.setCurrentRow(0);
}

// Compares trimmed text, so the number 12 finds the text "12 ". The first match wins; without one
// the current row stays where it was.
bool LocateGridRow(DataGrid &grid, const QString &field, const QVariant &value)
{
    const GridModel *model = grid.gridModel();
    const int f = model ? model->fieldIndex(field) : -1;
    if (f < 0 || value.isNull())
        return false;
    const QString wanted = value.toString().trimmed();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->value(r, f).toString().trimmed() == wanted) {
            grid.setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void FindGridRowByPrefix(DataGrid &grid, const QString &prompt, const QString &field, Qt::CaseSensitivity cs)
{
    QString text;
    if (!InputQuery(QStringLiteral("查找"), prompt, text) || text.trimmed().isEmpty())
        return;
    const QString wanted = text.trimmed();
    const GridModel *model = grid.gridModel();
    const int f = model ? model->fieldIndex(field) : -1;
    // An unknown field (-1) skips the loop and ends in the same warning as no match.
    for (int r = 0; f >= 0 && r < model->rowCount(); ++r) {
        if (model->value(r, f).toString().trimmed().startsWith(wanted, cs)) {
            // Rows selected before the search must not stay selected beside the found one, since
            // commands such as a delete act on the selection.
            grid.clearSelection();
            grid.setCurrentRow(r);
            return;
        }
    }
    Msg::warning(QStringLiteral("没有相匹配的记录!"), QStringLiteral("确认"));
}

void LocateInGrid(DataGrid &grid)
{
    TFrmLocate dialog(grid, grid.window());
    dialog.exec();
}

// Accepts 0 and surrounding blanks: " 2 " gives 2, while "-1", "2.5" and an empty text are
// refused. The count is written only on success.
bool ParseColumnCount(const QString &text, int *count)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return false;
    *count = n;
    return true;
}

void FreezeGridColumns(DataGrid &grid)
{
    QString text = QStringLiteral("1");
    if (!PromptText(grid.window(), QStringLiteral("冻结固定列"), QStringLiteral(" 请输入要冻结的固定列数 :       "), &text))
        return;
    int count = 0;
    // a number the grid cannot hold is refused the same way
    if (!ParseColumnCount(text, &count) || !grid.setFrozenColumnCount(count)) {
        Msg::error(QStringLiteral("列数输入错误!"));
        return;
    }
}

// The blank is added whatever the label's length, so SortItemLabel has a place to cut even when
// the label fills all 16.
QString SortItemText(const QString &label, bool ascending)
{
    return PadRight(label, 16) + u' ' + (ascending ? QStringLiteral("升序") : QStringLiteral("降序"));
}

QString SortItemLabel(const QString &line)
{
    const QString t = line.trimmed();
    const int blank = t.indexOf(u' ');
    return blank < 0 ? t : t.left(blank);
}

// A line without a direction counts as ascending.
bool SortItemAscending(const QString &line)
{
    return !line.trimmed().endsWith(QStringLiteral("降序"));
}

void SortGridByDialog(DataGrid &grid, const QString &)
{
    GridModel *model = grid.gridModel();
    if (!model)
        return;
    QStringList candidates;
    for (const GridColumn &c : model->columns())
        candidates << c.title.trimmed();
    // lines still pending from an earlier choice start as the chosen list
    const QStringList pending = PickedList;
    // A column already among the chosen lines must not be offered a second time.
    for (const QString &line : pending)
        candidates.removeAll(SortItemLabel(line));

    TFrmSort dialog(candidates, pending, grid.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    PickedList = dialog.chosenLines();

    QList<SortKey> keys;
    for (const QString &line : PickedList) {
        const QString label = SortItemLabel(line);
        // A label that matches no column title is used as the field name itself. Of columns
        // sharing a title, the first is taken.
        QString field = label;
        for (const GridColumn &c : model->columns())
            if (c.title.trimmed() == label) {
                field = c.field;
                break;
            }
        keys << SortKey{field, !line.endsWith(QStringLiteral("升序"))};
    }
    // Lines left here would open the next sort dialog as pending.
    PickedList.clear();
    model->setSortKeys(keys);
}

// Makes each column as wide as its longest text in bytes, title included, plus 1: the title 姓名 (4)
// over the value 欧阳小明 (8) gives 9. A column without a model field is sized by its title alone.
void AutoFitColumns(GridModel &model, DataGrid &grid)
{
    const int current = grid.currentRow();
    QList<GridColumn> columns = model.columns();
    QList<int> widths;
    QList<int> fields;
    for (const GridColumn &c : columns) {
        widths << int(gbkLength(c.title.trimmed()));
        fields << model.fieldIndex(c.field);
    }
    model.forEachRow([&](int, const QVariantList &values) {
        for (int i = 0; i < columns.size(); ++i) {
            if (fields.at(i) < 0)
                continue;
            const int len = displayBytes(model.displayText(values.value(fields.at(i)), fields.at(i)).trimmed());
            if (len > widths.at(i))
                widths[i] = len;
        }
        return true;
    });
    for (int i = 0; i < columns.size(); ++i)
        columns[i].width = widths.at(i) + 1;
    // The order matters: the model gets the widths, the grid then applies them, and fitValueWidths
    // adjusts the result last.
    for (int i = 0; i < columns.size(); ++i)
        model.setColumnWidthChars(i, columns.at(i).width);
    grid.applyColumnWidths();
    // bytes do not measure every font: figures get the pixels they take
    grid.fitValueWidths();
    if (current >= 0)
        grid.setCurrentRow(current);
}

// The first column with this title wins, and its field comes back without brackets. An unknown
// title gives an empty string.
QString FieldNameOfColumnTitle(const DataGrid &grid, const QString &title)
{
    for (const GridColumn &c : grid.columns())
        if (c.title.trimmed() == title.trimmed())
            return StripBrackets(c.field.trimmed());
    return QString();
}

// Offers the catalogue columns not yet shown and rebuilds the model's columns from the chosen
// lines. Each line is group caption, tab, column title. Cancelling changes nothing.
void ChooseGridColumns(DataGrid &grid, const QString &tableName, const QString &mode, const QString &payAccount)
{
    GridModel *model = grid.gridModel();
    if (!model)
        return;
    Database &db = model->database();
    QStringList chosen;
    QStringList shownFields;
    for (const GridColumn &c : model->columns()) {
        const QString tag = GridCatalogue::tagOfPersonField(db, c.field);
        chosen << GridCatalogue::groupCaptionOfTag(tag) + u'\t' + c.title.trimmed();
        // Brackets and case are evened out on both sides, so [name] and NAME count as one field
        // and a shown column is not offered again.
        shownFields << StripBrackets(c.field.trimmed()).toUpper();
    }
    QStringList candidates;
    for (const GridCatalogue::Row &r : GridCatalogue::chooserRows(db, tableName, mode, payAccount)) {
        if (shownFields.contains(StripBrackets(r.field).toUpper()))
            continue;
        candidates << GridCatalogue::groupCaptionOfTag(r.tag) + u'\t' + r.title;
    }

    TFrmSelDispFlds dialog(candidates, chosen, grid.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    PickedList = dialog.chosenLines();

    QList<GridColumn> columns;
    for (const QString &line : PickedList) {
        // A line without a tab has no group and is all caption.
        const int tab = line.indexOf(u'\t');
        const QString group = tab < 0 ? QString() : line.left(tab);
        const QString caption = (tab < 0 ? line : line.mid(tab + 1)).trimmed();
        const QString tag = GroupCaptionToTag(group.trimmed());
        QString field = GridCatalogue::fieldOfCaption(db, tableName, tag, caption, payAccount);
        if (field.isEmpty()) {
            // a shown column the catalogue does not know keeps its own field
            for (const GridColumn &c : model->columns())
                if (c.title.trimmed() == caption)
                    field = c.field;
        }
        if (field.isEmpty())
            continue;
        // The 8 is only a starting width; AutoFitColumns replaces it below.
        columns << GridColumn::fromLine(field + QStringLiteral("\t8\t") + caption);
    }
    PickedList.clear();
    model->setColumns(columns);
    AutoFitColumns(*model, grid);
}

DataGrid *NewPersonListGrid(QWidget *parent, GridModel *model)
{
    auto *grid = new DataGrid(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model->setUniqueKey({QStringLiteral("emp_no"), QStringLiteral("issue")});
    grid->setGridModel(model);
    // With this policy Qt only emits customContextMenuRequested; the caller must connect it to
    // show a menu.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

void ShowConditionQueryForGrid(DataGrid &grid, const QString &tableName, ConditionDataset &dataset, bool withSuffix)
{
    GridModel *model = grid.gridModel();
    if (!model)
        return;
    QStringList fields;
    for (const GridColumn &c : grid.columns())
        fields << c.field.trimmed();
    // Captions are looked up under the plain table name, while the query gets the account's table
    // when withSuffix is set.
    const QStringList captions = GridCatalogue::captionsOfFields(model->database(), tableName, fields);
    const QString table = withSuffix ? AccountTables::accountTable(tableName) : tableName.trimmed();
    ShowConditionQuery(captions, fields, dataset, table);
}
