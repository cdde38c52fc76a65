/*
 * Shared parts of the appraisal windows: helpers for sheets typed into a QTableWidget, and base
 * dialogs for lists over a GridModel and for their editors. In a sheet, a changed cell reaches the
 * window's callback through ConnectSheetLines, and SaveTypedAmount either stores the amount or
 * puts the old text back. In a list, a button or its key runs the command given to addCommand,
 * which for a code list leads to edit or removeCurrent. Both paths go through RunPaCommand, which
 * turns a PaRefused into a message.
 */
#include "personnel/windows/palistdialog.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/unsavedchanges.h"
#include "personnel/appraisal.h"
#include "personnel/windows/patabletools.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QMetaProperty>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void RunPaCommand(const std::function<void()> &fn)
{
    runGuarded([&fn] {
        // PaRefused is caught before runGuarded sees it; other exceptions pass on to runGuarded.
        // The caller is not told whether fn finished, so one that needs to know sets a flag as the
        // last step of fn, as AskBeforeTypedCellsGo does.
        try {
            fn();
        } catch (const PaRefused &r) {
            Msg::error(r.message);
        }
    });
}

PaTableTools *AddSheetTools(QTableWidget *table, int column, bool canExport, QWidget *parent, QHBoxLayout *row,
                            QPushButton *&first, QPushButton *&prior, QPushButton *&next, QPushButton *&last,
                            QPushButton *&refresh)
{
    first = KeyButton(u"头笔"_s, parent, row);
    prior = KeyButton(u"上笔"_s, parent, row);
    next = KeyButton(u"下笔"_s, parent, row);
    last = KeyButton(u"末笔"_s, parent, row);
    refresh = KeyButton(u"刷新"_s, parent, row);
    // The target is worked out at the click and clamped to the rows there are: with 5 rows, 上笔 on
    // row 0 asks for -1 and stays on 0, 下笔 on row 4 asks for 5 and stays on 4. With no current row
    // (-1), 下笔 goes to row 0.
    const auto move = [table, column](QPushButton *b, std::function<int()> target) {
        QObject::connect(b, &QPushButton::clicked, table, [table, column, target] {
            if (table->rowCount() > 0)
                table->setCurrentCell(qBound(0, target(), table->rowCount() - 1), column);
        });
    };
    move(first, [] { return 0; });
    move(prior, [table] { return table->currentRow() - 1; });
    move(next, [table] { return table->currentRow() + 1; });
    move(last, [table] { return table->rowCount() - 1; });
    row->addStretch();
    // The title is read here, so the parent must have its window title before this call.
    return new PaTableTools(table, parent->windowTitle(), canExport, row, parent);
}

QTableWidget *NewLinesTable(QWidget *parent, const QStringList &headers, bool editable)
{
    auto *table = new QTableWidget(0, int(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    return table;
}

QTableWidget *NewScalesTable(QWidget *parent, bool editable)
{
    auto *table = new QTableWidget(0, 1, parent);
    table->setHorizontalHeaderLabels({u"标度"_s});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    return table;
}

void LoadKpiScales(QTableWidget *scales, const QTableWidget *lines, int issueRole)
{
    // Emptied before the row is looked at, so that moving to no row, or to one without an item in
    // column 0, does not leave the previous indicator's scales on show.
    scales->setRowCount(0);
    const int r = lines->currentRow();
    const QTableWidgetItem *item = r >= 0 ? lines->item(r, 0) : nullptr;
    if (!item)
        return;
    for (const KpiScaleRow &s : KpiCatalogue(DMSYS->ADOConnection1).scales(item->data(issueRole).toLongLong())) {
        const int row = scales->rowCount();
        scales->insertRow(row);
        scales->setItem(row, 0, new QTableWidgetItem(s.biaodu));
    }
}

GridToolbarOptions PaCodeListTools(const QString &table)
{
    // The caption and the export and print rights are not set here; the PaListDialog constructor
    // fills them in.
    GridToolbarOptions o;
    o.tableName = table;
    o.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format, GridButton::Print};
    return o;
}

QTreeWidget *NewKpiTypeTree(QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    auto *root = new QTreeWidgetItem(QStringList{u"考核指标分类"_s});
    tree->addTopLevelItem(root);
    for (const PaTypeRow &t : KpiCatalogue(DMSYS->ADOConnection1).types())
        root->addChild(new QTreeWidgetItem(QStringList{t.patype}));
    tree->expandAll();
    return tree;
}

QString SelectedKpiType(const QTreeWidget *tree)
{
    const QTreeWidgetItem *item = tree->currentItem();
    // The root is the item without a parent, so selecting it gives the same empty answer as
    // selecting nothing.
    return item && item->parent() ? item->text(0).trimmed() : QString();
}

QString PaAmountText(const std::optional<Decimal> &amount)
{
    return amount ? amount->normalized().toString() : QString();
}

void CommitTypedCell(QTableWidget *table)
{
    const QModelIndex index = table->currentIndex();
    // Writes the item without closing the editor. If the text differs, the table emits cellChanged
    // at once, so a handler connected by ConnectSheetLines has already run when this returns.
    if (QWidget *editor = table->indexWidget(index))
        table->itemDelegate()->setModelData(editor, table->model(), index);
}

bool TypingInCell(const QTableWidget *table)
{
    const QModelIndex index = table->currentIndex();
    const QWidget *editor = table->indexWidget(index);
    if (!editor)
        return false;
    // The user property is the one the standard delegate reads too (text for a line edit), so the
    // editor's class need not be known here.
    const QByteArray property = editor->metaObject()->userProperty().name();
    return editor->property(property.constData()).toString() != index.data(Qt::EditRole).toString();
}

namespace {

// The cells of a sheet keep what is typed until the cell is left or the
// window's question has it: Esc goes to the window (which asks), and the
// focus going elsewhere (the question's box among it) stores nothing.
class SheetCellDelegate : public QStyledItemDelegate {
public:
    SheetCellDelegate(QDialog *dialog, QObject *parent) : QStyledItemDelegate(parent), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        // The base delegate would commit the text and close the editor here; returning false
        // leaves the editor open with its text.
        if (event->type() == QEvent::FocusOut)
            return false;
        // The base delegate would close the editor and drop its text. The dialog gets a fresh Esc
        // instead, and returning true keeps the key from the editor.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, static_cast<QKeyEvent *>(event)->modifiers());
            QCoreApplication::sendEvent(m_dialog, &esc);
            return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    QDialog *m_dialog;
};

}  // namespace

void AskBeforeTypedCellsGo(QDialog *dialog, QTableWidget *table, QAbstractButton *cancel,
                           const std::function<void()> &post)
{
    // A view does not take ownership of its delegate, so the delegate is made a child of the
    // table.
    table->setItemDelegate(new SheetCellDelegate(dialog, table));
    auto *question = new CloseQuestion(
        dialog,
        [table, post] {
            bool posted = false;
            RunPaCommand([&] {
                post();
                // Reached only when post did not throw; RunPaCommand itself gives no sign of a
                // failure.
                posted = true;
            });
            // a refused value stays typed in its cell
            return posted && !TypingInCell(table);
        },
        cancel);
    question->tellChangesBy([table] { return TypingInCell(table); });
}

void ConnectSheetLines(QDialog *dialog, QTableWidget *lines, QTableWidget *scales, int issueRole, const bool &filling,
                       std::function<void(int row, int column)> typed)
{
    // filling is held by reference and read at each signal, so it must live as long as the
    // connections. A window sets it before putting in the first item and clears it after the last,
    // or its own filling would be taken for typing.
    QObject::connect(lines, &QTableWidget::currentCellChanged, dialog,
                     [lines, scales, issueRole, &filling](int row, int, int previous) {
                         // Moving between the columns of one row keeps the scales on show and
                         // spares a read of the database.
                         if (row != previous && !filling)
                             RunPaCommand([=] { LoadKpiScales(scales, lines, issueRole); });
                     });
    QObject::connect(lines, &QTableWidget::cellChanged, dialog,
                     [&filling, typed = std::move(typed)](int row, int column) {
                         if (!filling)
                             RunPaCommand([&typed, row, column] { typed(row, column); });
                     });
}

bool SaveTypedAmount(QTableWidgetItem *item, const std::function<void(const std::optional<Decimal> &)> &save)
{
    // Texts are compared, not numbers, so a window filling the lines must put the same text in the
    // cell and under Qt::UserRole; otherwise an untouched amount counts as changed.
    const QString text = item->text().trimmed();
    if (text == item->data(Qt::UserRole).toString())
        return false;
    auto restore = [item] {
        // Putting the text back would emit cellChanged and start another save, so the table's
        // signals are held meanwhile.
        const QSignalBlocker block(item->tableWidget());
        item->setText(item->data(Qt::UserRole).toString());
    };
    // Stays without a value when the cell was emptied: that is saved as no amount, not refused as
    // a bad number.
    std::optional<Decimal> amount;
    if (!text.isEmpty()) {
        amount = Decimal::parse(text);
        if (!amount) {
            restore();
            throw PaRefused{u"请输入正确的数值!"_s};
        }
    }
    // The text under Qt::UserRole moves on only after save has returned, so a failure of whatever
    // kind can still restore the last saved one.
    try {
        save(amount);
    } catch (...) {
        restore();
        throw;
    }
    item->setData(Qt::UserRole, PaAmountText(amount));
    return true;
}

void PaGridEditDialog::keyPressEvent(QKeyEvent *event)
{
    if (PressKeyButton(event, {{Qt::Key_F2, F2BTN}, {Qt::Key_F4, F4BTN}}))
        return;
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

PaListDialog::PaListDialog(const QString &objectName, const QString &caption, const GridToolbarOptions &tools,
                           QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // The rights are looked up by caption, and mayEditNow looks them up again by windowTitle(), so
    // the title must stay the caption while the list is open.
    m_rights = LoadWindowRights(caption);

    m_model = new GridModel(DMSYS->ADOConnection1, this);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setGridModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    // The caller's options are copied, then caption, export and print are overwritten, so the
    // rights decide these two whatever the caller set.
    GridToolbarOptions options = tools;
    options.caption = caption;
    options.canExport = m_rights.exportRows;
    options.canPrint = m_rights.print;
    ToolBar1 = new GridToolbar(DBGrid1, options, this);

    // addCommand counts on ESCBTN and the stretch being the last two items of this row.
    m_commands = new QHBoxLayout;
    ESCBTN = new QPushButton(u"ESC退出"_s, this);
    ESCBTN->setAutoDefault(false);
    ESCBTN->setFocusPolicy(Qt::NoFocus);
    m_main = new QVBoxLayout(this);
    m_main->addWidget(ToolBar1);
    m_main->addWidget(DBGrid1, 1);
    m_main->addLayout(m_commands);
    m_commands->addWidget(ESCBTN);
    m_commands->addStretch();
    connect(ESCBTN, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 420);
}

// Buttons stand in the order of the calls: at first the row holds ESCBTN and the stretch, so the
// count is 2 and the first button goes to index 0, the next to index 1.
QPushButton *PaListDialog::addCommand(int key, const QString &text, bool writes, std::function<void()> fn)
{
    auto *b = new QPushButton(text, this);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    // before ESC退出 and the stretch
    m_commands->insertWidget(m_commands->count() - 2, b);
    // Fixed when the button is made: a right granted later shows only after reopening the window,
    // while one taken away is noticed by mayEditNow at the click.
    const bool allowed = !writes || m_rights.edit;
    b->setEnabled(allowed);
    connect(b, &QPushButton::clicked, this, [this, fn = std::move(fn), allowed, writes] {
        if (allowed && (!writes || mayEditNow()))
            RunPaCommand(fn);
    });
    // Key 0 leaves the command to its button alone.
    if (key)
        m_keys << std::pair{key, b};
    return b;
}

bool PaListDialog::mayEditNow() const
{
    if (LoadWindowRights(windowTitle()).edit)
        return true;
    Msg::error(u"你没有权限访问此功能!"_s);
    return false;
}

int PaListDialog::currentRow() const
{
    const int row = DBGrid1->currentRow();
    // The grid's row is checked against the model, so callers get either -1 or a row they can
    // read.
    return row >= 0 && row < m_model->rowCount() ? row : -1;
}

QVariant PaListDialog::currentValue(const QString &field) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->value(row, field);
}

void PaListDialog::reopenAt(const QString &field, const QVariant &value)
{
    // Noted before the refresh, which may move the current row. It serves when no row matches, as
    // after a delete: with the last of 5 rows gone, keep is 4, 4 rows remain and row 3 becomes
    // current.
    const int keep = qMax(currentRow(), 0);
    m_model->refresh();
    const int f = m_model->fieldIndex(field);
    for (int r = 0; f >= 0 && r < m_model->rowCount(); ++r) {
        // Compared as text, so an id matches whether it comes as a number or as a string.
        if (m_model->value(r, f).toString() == value.toString()) {
            DBGrid1->setCurrentRow(r);
            return;
        }
    }
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentRow(qMin(keep, m_model->rowCount() - 1));
}

void PaListDialog::checkHasRecords() const
{
    if (m_model->rowCount() == 0) {
        Msg::error(u"没有记录可操作!"_s);
        // Throwing ends the whole command, so F3BTNClick and F4BTNClick need no test of their own.
        throw AbortAction();
    }
}

void PaListDialog::keyPressEvent(QKeyEvent *event)
{
    for (const auto &[key, button] : m_keys) {
        if (event->key() == key && event->modifiers() == Qt::NoModifier) {
            if (button->isEnabled())
                button->click();
            // The key counts as used even when its button is disabled, and goes no further.
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

PaCodeList::PaCodeList(const QString &objectName, const QString &caption, const GridToolbarOptions &tools,
                       const QString &addText, QWidget *parent, int removeKey)
    : PaListDialog(objectName, caption, tools, parent)
{
    // The handlers reach the virtual edit and removeCurrent only at a click, when the derived
    // window is fully built; a virtual call made from this constructor would not get to its
    // overrides.
    F2BTN = addCommand(Qt::Key_F2, addText, true, [this] { F2BTNClick(); });
    F3BTN = addCommand(Qt::Key_F3, u"F3更改"_s, true, [this] { F3BTNClick(); });
    F4BTN = addCommand(removeKey, u"F4删除"_s, true, [this] { F4BTNClick(); });
}

void PaCodeList::openCodes(const QString &keyField, const QString &sql, const QList<GridColumn> &columns,
                           const QString &sortField)
{
    model()->setUniqueKey({keyField});
    model()->open(sql);
    model()->setColumns(columns);
    model()->setSortKeys({SortKey{sortField, false}});
    DBGrid1->applyColumnWidths();
    // Picked after the sort keys are set, so that the row is the last one as shown.
    if (model()->rowCount() > 0)
        DBGrid1->setCurrentRow(model()->rowCount() - 1);
}

bool PaCodeList::runEditor(QDialog &dialog, bool adding)
{
    // Replaces the caption the editor was built with: the list's title followed by 增加 or 修改.
    dialog.setWindowTitle(windowTitle() + (adding ? u"增加"_s : u"修改"_s));
    return dialog.exec() == QDialog::Accepted;
}

void PaCodeList::F2BTNClick()
{
    edit(true);
}

void PaCodeList::F3BTNClick()
{
    checkHasRecords();
    edit(false);
}

void PaCodeList::F4BTNClick()
{
    // Comes before the question, so an empty list does not ask whether to delete.
    checkHasRecords();
    if (!Msg::confirm(u"确定要删除吗?"_s))
        return;
    removeCurrent();
}

// Makes no buttons: a derived editor builds its fields and then calls one of the layOut overloads,
// once, as a dialog holds a single top layout. Until then btnOk and btnCancel are null.
PaCodeEditor::PaCodeEditor(const QString &objectName, const QString &caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

void PaCodeEditor::layOut(QLayout *fields)
{
    auto *main = new QVBoxLayout(this);
    main->addLayout(fields);
    addOkCancel(main);
}

void PaCodeEditor::layOut(QWidget *fields)
{
    auto *main = new QVBoxLayout(this);
    main->addWidget(fields);
    addOkCancel(main);
}

void PaCodeEditor::addOkCancel(QVBoxLayout *main)
{
    // Sets btnOk and btnCancel, which the connections below need.
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // the list's right is read again where the editor writes
        const auto *list = qobject_cast<const PaListDialog *>(parentWidget());
        // The right is asked of a parent that is a PaListDialog; with another parent or none,
        // btnOkClick runs directly. When it throws before accepting, as PaRowEditor does on a
        // refused field, the editor stays open with what was typed.
        if (!list || list->mayEditNow())
            RunPaCommand([this] { btnOkClick(); });
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
}

void PaCodeEditor::keyPressEvent(QKeyEvent *event)
{
    // Tried before QDialog, whose own handling of Enter would press the default button while
    // fields are still to be filled.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}
