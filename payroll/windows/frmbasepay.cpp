/*
 * Lists the persons of one account in a grid and takes typed changes to their pay type and basic
 * pay. RequeryList() fills the model from the store's query, and applyFilters() then narrows the
 * rows. A typed cell goes from the delegate's editor to the model, and from there to postValue(),
 * which writes through the store and announces the person table; the watch on that table brings
 * the rows up to date. The F3 and batch dialogs write through the same store, so they stay with
 * the account the window was opened with.
 */
#include "payroll/windows/frmbasepay.h"
#include "core/ui/readonlycell.h"

#include "core/configpaths.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "database/dberror.h"
#include "payroll/basepaystore.h"
#include "payroll/paychangestore.h"
#include "payroll/windows/frmbasepay_ad.h"
#include "payroll/windows/frmbasepaybatch.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

// A QPointer turns null by itself when the window is destroyed, so BasePayForm() does not hand out
// a dead window.
QPointer<TFrmBasePay> g_basePayForm;

const QColor kBasePayInputColor(255, 255, 255);

QList<GridColumn> defaultColumns()
{
    QList<GridColumn> c = {ReadOnlyColumn("emp_no", 8, "员工工号"),  ReadOnlyColumn("emp_name", 8, "员工姓名"),
                           ReadOnlyColumn("dept_no", 8, "部门编号"), ReadOnlyColumn("deptment", 10, "部门名称"),
                           ReadOnlyColumn("sex", 4, "性别"),         ReadOnlyColumn("birth", 10, "出生日期"),
                           ReadOnlyColumn("rz_date", 10, "入职日期"), ReadOnlyColumn("gz_name", 8, "工种"),
                           ReadOnlyColumn("zw_name", 8, "职务"),     ReadOnlyColumn("paytype", 8, "计薪方式"),
                           ReadOnlyColumn("salary", 10, "基本工资")};
    // Positions count from 0: 9 is paytype and 10 is salary. A column put in before them moves
    // both numbers.
    c[9].readOnly = false;
    c[10].readOnly = false;
    return c;
}

// The pay type from its three choices; Enter writes a cell and goes on.
class BasePayDelegate : public EnterWritesDelegate {
public:
    BasePayDelegate(BasePayModel *model, QObject *parent) : EnterWritesDelegate(parent), m_model(model) {}

    // the pay type from its list; the basic pay as text, so that no binary
    // number stands between the clerk and the stored amount
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The kind of editor made here decides the path later: setEditorData() and setModelData()
        // go by the widget's type and do not look at the column again.
        if (isPayType(index)) {
            auto *box = new QComboBox(parent);
            box->addItems(Payroll::kPayTypes);
            return box;
        }
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The row and column of the view's index are used on m_model directly, so the grid must
        // show this model itself, with no proxy in between.
        const QString text = m_model->displayText(index.row(), index.column()).trimmed();
        if (auto *box = qobject_cast<QComboBox *>(editor))
            SelectComboItem(box, text);
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
    }

private:
    // Goes by field name and not by column position, because a saved layout may order the columns
    // differently. A column without a field gives a negative index, which must be ruled out before
    // at() is called.
    bool isPayType(const QModelIndex &index) const
    {
        const int field = m_model->fieldOfColumn(index.column());
        return field >= 0 && m_model->fieldNames().at(field).compare(QStringLiteral("paytype"), Qt::CaseInsensitive) == 0;
    }
    BasePayModel *m_model;
};

}  // namespace

// ------------------------------------------------------------ the rows ---

BasePayModel::BasePayModel(Database &db, QObject *parent) : TypedCellModel(db, parent)
{
    // The store's own isEditable decides which fields take typing.
    setTypedFields(Payroll::BasePayStore::isEditable);
}

// ------------------------------------------------------------ the window ---

TFrmBasePay::TFrmBasePay(QWidget *parent) : QWidget(parent)
{
    // Made first, since the rights, grid, toolbar, commands and key row used below all come from
    // it.
    m_list = new ListWindow(this, kBasePayCaption, QStringLiteral("FrmBasePay"));
    resize(1000, 600);
    // Only an empty pointer is filled: a second window made while the first lives does not take
    // its place.
    if (!g_basePayForm)
        g_basePayForm = this;
    // the account and book stay those the window was opened with
    m_store = std::make_unique<Payroll::BasePayStore>(DMSYS->ADOConnection1, AccountCode);

    dset1 = new BasePayModel(DMSYS->ADOConnection1, this);
    dset1->setUniqueKey({QStringLiteral("emp_no"), QStringLiteral("issue")});
    dset1->setEditable(m_list->rights().edit);
    // Typed text is written by postValue(), whose result tells the model whether the value was
    // taken.
    dset1->setPoster([this](int row, const QString &field, const QString &text) { return postValue(row, field, text); });
    // The colour follows isEditableColumn(), so without the edit right the two pay columns should
    // look like the others.
    dset1->setCellColorFunction([this](int, int column, GridModel::CellColors &colors) {
        colors.foreground = Qt::black;
        colors.background = dset1->isEditableColumn(column) ? kBasePayInputColor : kReadOnlyCellColor;
        return true;
    });
    DBGrid1 = m_list->addGrid(dset1);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    DBGrid1->setItemDelegate(new BasePayDelegate(dset1, DBGrid1));

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("PERSON");
    tools.columnGroup = QStringLiteral("per");
    ToolBar1 = m_list->addToolbar(tools, m_store->personTable());
    ToolBar1->onRefresh = [this] { refresh(); };
    // The chosen persons are kept in the member because applyFilters() reads them from there, also
    // after a requery.
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        m_filteredPersons = persons;
        applyFilters();
    };
    // The button's enabled state and its click both go through this one command, so they rest on
    // the same right.
    auto *batch = m_list->command(ListRight::Edit, [this] { BatchClick(); });
    btnBatch = ToolBar1->addButton(QStringLiteral("批量"));
    btnBatch->setEnabled(m_list->allowed(batch));
    connect(btnBatch, &QToolButton::clicked, this, [this, batch] { m_list->trigger(batch); });

    auto *top = new QHBoxLayout;
    const auto changed = [this] { runGuarded([this] { applyFilters(); }); };
    edtEmpNo = m_list->addQuickBox(top, QStringLiteral("工号:"), QStringLiteral("emp_no"), QStringLiteral("员工工号"), changed);
    edtEmpName =
        m_list->addQuickBox(top, QStringLiteral("姓名:"), QStringLiteral("emp_name"), QStringLiteral("员工姓名"), changed);
    btnQuickFind = new QPushButton(QStringLiteral("快速查找..."), this);
    btnQuickFind->setFocusPolicy(Qt::NoFocus);
    top->addWidget(btnQuickFind);
    top->addStretch();

    lblCount = new QLabel(this);
    m_list->keyRow()->addWidget(lblCount);
    m_list->keyRow()->addStretch();
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3更改"), m_list->command(ListRight::Edit, [this] { F3BTNClick(); }));
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"), m_list->command(ListRight::None, [this] { F6BTNClick(); }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1, top);

    connect(btnQuickFind, &QPushButton::clicked, this, [this] { m_list->runQuickFind(); });
    connect(dset1, &GridModel::rowsReopened, this, [this] { updateCount(); });
    // This window's own announcements concern this table too, so a cell write or a batch run leads
    // back to refresh().
    m_list->watchTables({m_store->personTable()}, [this] { refresh(); });
    // Comes last because it uses the grid, the toolbar and lblCount made above.
    runGuarded([this] { RequeryList(); });
}

// Defined here, where BasePayStore is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete the store.
TFrmBasePay::~TFrmBasePay() = default;

// Loads the rights afresh by caption, while rights() hands out those the list window holds.
// postValue() uses this one, so a right withdrawn while the window is open counts at the next
// write.
bool TFrmBasePay::mayEdit() const
{
    return LoadWindowRights(kBasePayCaption).edit;
}

// Opens the query anew and sets up fields, sort order and columns; refresh() is the lighter way
// when only the data may have changed.
void TFrmBasePay::RequeryList()
{
    m_list->cancelRefresh();
    const SqlPart q = m_store->listQuery(PersonScope::hiddenRule());
    {
        GridModel::Batch batch(*dset1);
        dset1->open(q.sql, q.params);
        dset1->setFieldKind(QStringLiteral("salary"), FieldKind::Number);
        dset1->setFieldDecimals(QStringLiteral("salary"), 2);
        dset1->setSortKeys({SortKey{QStringLiteral("emp_no"), false}});
        // The default columns are a fallback, used only when no saved layout could be loaded.
        if (!LoadGridLayout(*DBGrid1, ToolBar1->layoutSection()))
            dset1->setColumns(ColumnsForFields(*dset1, defaultColumns()));
        batch.finish();
    }
    DBGrid1->applyColumnWidths();
    // The newly opened rows need the quick boxes and chosen persons applied again, and this comes
    // before the first row is picked, so that row is one of those left.
    applyFilters();
    if (dset1->rowCount() > 0 && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentRow(0);
    updateCount();
}

void TFrmBasePay::applyFilters()
{
    m_list->applyRowFilters(m_filteredPersons);
    updateCount();
}

void TFrmBasePay::refresh()
{
    m_list->refreshOnSameRow();
    updateCount();
}

void TFrmBasePay::updateCount()
{
    // A model that is not open counts as 0 persons.
    lblCount->setText(QStringLiteral("共有员工: %1 人").arg(dset1->isOpen() ? dset1->rowCount() : 0));
}

// Returns true only after the store has taken the value. A missing right ends it without a
// message, while a refusal or a database error shows one first.
bool TFrmBasePay::postValue(int row, const QString &field, const QString &text)
{
    // the right is read again where the value is written
    if (!mayEdit())
        return false;
    // The person is found by the row's issue, not by its place in the grid, which sorting and
    // filtering can change.
    const qint64 issue = dset1->value(row, QStringLiteral("issue")).toLongLong();
    try {
        m_store->setValue(issue, field, text);
    } catch (const Payroll::BasePayRefused &r) {
        Msg::error(r.message);
        return false;
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return false;
    }
    // the rows are read again once the editor has closed
    TableChanges::announce({m_store->personTable()});
    return true;
}

QList<qint64> TFrmBasePay::issues(bool selectedOnly) const
{
    QList<qint64> out;
    // Looked up once before the walk over all rows; at() below relies on the query bringing an
    // issue field.
    const int field = dset1->fieldIndex(QStringLiteral("issue"));
    if (selectedOnly) {
        for (const QVariant &issue : CheckedRowValues(*dset1, DBGrid1->selectedRowNumbers(), QStringLiteral("issue")))
            out << issue.toLongLong();
        return out;
    }
    dset1->forEachRow([&](int, const QVariantList &values) {
        out << values.at(field).toLongLong();
        return true;
    });
    return out;
}

void TFrmBasePay::F3BTNClick()
{
    // A first check on the rights held by the window; the dialog loads them again before it
    // writes.
    if (!rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const qint64 issue = currentIssue();
    // No usable issue means no person to open.
    if (issue <= 0)
        return;
    TFrmBasePay_ad dialog(*m_store, issue, ConfigPaths::photoFolder(PhotoFolder), this);
    if (dialog.exec() == QDialog::Accepted) {
        // Refresh first, then locate: reading the rows again may move the person, so the row is
        // looked for afterwards. An OK without changes comes through here too.
        refresh();
        m_list->locateIssue(issue);
    }
}

void TFrmBasePay::F6BTNClick()
{
    QString text;
    if (!InputQuery(QStringLiteral("查找"), QStringLiteral(" 工号 : "), text))
        return;
    // The number is trimmed before the search, so " 1001 " looks for "1001".
    if (!LocateGridRow(*DBGrid1, QStringLiteral("emp_no"), text.trimmed())) {
        Msg::warning(QStringLiteral("没有相匹配的记录!"), QStringLiteral("确认"));
        return;
    }
    DBGrid1->setFocus();
}

void TFrmBasePay::BatchClick()
{
    if (!rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    TFrmBasePayBatch dialog(this);
    // The result is not needed, because the dialog refreshes this list itself after each
    // successful run.
    dialog.exec();
}

void TFrmBasePay::closeEvent(QCloseEvent *event)
{
    // a value still being typed: kept or dropped as the clerk says
    if (QWidget *editor = DBGrid1->indexWidget(DBGrid1->currentIndex())) {
        // The order matters: commitData passes the text through setModelData() to the model, and
        // closeEditor then removes the editor. The other way round the typed text would be gone
        // before it could be saved. With no as the answer, only the closing is done.
        auto *delegate = DBGrid1->itemDelegate();
        if (Msg::confirm(QStringLiteral("要保存已修改的记录吗?")))
            Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    QWidget::closeEvent(event);
}

TFrmBasePay *BasePayForm()
{
    return g_basePayForm.data();
}

void OpenBasePayList()
{
    ShowListWindow(g_basePayForm, [] { return new TFrmBasePay; }, true);
}
