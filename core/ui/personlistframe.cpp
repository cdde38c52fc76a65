#include "core/ui/personlistframe.h"

#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "database/dberror.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Where the F6 menu opens: at the button's left edge, above the button row.
constexpr int kFindMenuRise = 70;

}  // namespace

PersonListFrame::PersonListFrame(const PersonListSetup &setup, QWidget *parent) : QWidget(parent), m_setup(setup)
{
    setWindowTitle(m_setup.caption);
    setObjectName(m_setup.formName);
    m_rights = LoadWindowRights(m_setup.caption);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    dset1->setUniqueKey(m_setup.uniqueKey);
    DBGrid1->setGridModel(dset1);

    GridToolbarOptions tools;
    tools.tableName = m_setup.tableName;
    tools.columnGroup = QStringLiteral("per");
    tools.layoutSection = m_setup.formName;
    tools.caption = m_setup.caption;
    tools.canExport = m_rights.exportRows;
    tools.canPrint = m_rights.print;
    tools.resignedPersons = m_setup.resignedPersons;
    if (!m_setup.columnsButton)
        tools.leftOut << GridButton::Columns;
    ToolBar1 = new GridToolbar(DBGrid1, tools, this);
    ToolBar1->onRefresh = [this] { requery(); };
    // the window's filter matches any part of a value
    ToolBar1->filter().defaultMatch = MatchType::Anywhere;
    // 过滤人员 with its Ctrl+T over the window's table
    ToolBar1->addFilterMenu(m_setup.filterTable);

    auto *title = new QHBoxLayout;
    TitleLabel = new QLabel(m_setup.caption, this);
    QFont big = TitleLabel->font();
    big.setBold(true);
    TitleLabel->setFont(big);
    title->addWidget(TitleLabel);
    title->addStretch();
    btnQuickFind = KeyButton(QStringLiteral("快速查找..."), this, title);
    btnQuickFind->setToolTip(QStringLiteral("也可用Ctrl+F调出快速查找"));

    auto *bottom = new QHBoxLayout;
    F2BTN = KeyButton(m_setup.f2Caption, this, bottom);
    F3BTN = KeyButton(m_setup.f3Caption, this, bottom);
    F4BTN = KeyButton(QStringLiteral("F4删除"), this, bottom);
    F6BTN = KeyButton(QStringLiteral("F6寻找"), this, bottom);
    F10BTN = KeyButton(QStringLiteral("F10筛选"), this, bottom);
    EscBTN = KeyButton(QStringLiteral("ESC退出"), this, bottom);
    bottom->addStretch();
    m_buttons = bottom;

    auto *layout = m_layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addLayout(title);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);

    for (QPushButton *b : {F2BTN, F3BTN, F4BTN})
        b->setEnabled(m_rights.edit);

    auto guarded = [this](void (PersonListFrame::*fn)()) { return guardedSlot(this, fn); };
    FindMenu = new QMenu(this);
    mnuFindNo = FindMenu->addAction(QStringLiteral("&1.  按工号"), this, guarded(&PersonListFrame::FindByNumber));
    mnuFindName = FindMenu->addAction(QStringLiteral("&2.  按姓名"), this, guarded(&PersonListFrame::FindByName));

    connect(F2BTN, &QPushButton::clicked, this, guarded(&PersonListFrame::F2BTNClick));
    connect(F3BTN, &QPushButton::clicked, this, guarded(&PersonListFrame::F3BTNClick));
    connect(F4BTN, &QPushButton::clicked, this, guarded(&PersonListFrame::F4BTNClick));
    connect(F6BTN, &QPushButton::clicked, this, guarded(&PersonListFrame::F6BTNClick));
    connect(F10BTN, &QPushButton::clicked, this, guarded(&PersonListFrame::F10BTNClick));
    connect(EscBTN, &QPushButton::clicked, this, [this] { CloseMdiChild(this); });
    connect(btnQuickFind, &QPushButton::clicked, this, guarded(&PersonListFrame::QuickFindClick));
    if (m_setup.doubleClickRunsF3)
        connect(DBGrid1, &QAbstractItemView::doubleClicked, this, guarded(&PersonListFrame::F3BTNClick));

    // another window's change of the rows: read again once the event loop is back
    TableChanges::subscribe(this, {m_setup.filterTable},
                            [this](const QStringList &) { m_deferredRefresh.request(); });

    runGuarded([this] { openRows(); });
}

PersonListFrame::~PersonListFrame() = default;

void PersonListFrame::openRows()
{
    m_deferredRefresh.cancel();
    dset1->open(m_setup.query.sql, m_setup.query.params);
    // PostgreSQL names the fields in lower case
    QList<GridColumn> columns = m_setup.columns;
    for (GridColumn &c : columns) {
        const int f = dset1->fieldIndex(c.field, Qt::CaseInsensitive);
        if (f >= 0)
            c.field = dset1->fieldNames().at(f);
    }
    dset1->setColumns(columns);
    // a layout saved with 格式 replaces the default columns
    LoadGridLayout(*DBGrid1, m_setup.formName);
    DBGrid1->applyColumnWidths();
    if (!columns.isEmpty())
        DBGrid1->setRecordCountFooter(columns.first().field);
    if (rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void PersonListFrame::requery()
{
    m_deferredRefresh.cancel();
    const QString key = m_setup.uniqueKey.value(0, QStringLiteral("emp_no"));
    const QString current = currentValue(key).toString();
    const int row = DBGrid1->currentRow();
    dset1->refresh();
    if (rowCount() == 0)
        return;
    if (current.isEmpty() || !locate(key, current))
        DBGrid1->setCurrentRow(qBound(0, row, rowCount() - 1));
}

void PersonListFrame::addBelowGrid(QWidget *widget, int stretch)
{
    // before the button row
    m_layout->insertWidget(m_layout->count() - 1, widget, stretch);
}

QPushButton *PersonListFrame::addButton(const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setFocusPolicy(Qt::NoFocus);
    // before the closing stretch
    m_buttons->insertWidget(m_buttons->count() - 1, b);
    return b;
}

int PersonListFrame::rowCount() const
{
    return dset1->rowCount();
}

QVariant PersonListFrame::currentValue(const QString &field) const
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= rowCount())
        return QVariant();
    return valueAt(row, field);
}

QVariant PersonListFrame::valueAt(int row, const QString &field) const
{
    return dset1->value(row, dset1->fieldIndex(field, Qt::CaseInsensitive));
}

bool PersonListFrame::locate(const QString &field, const QString &value)
{
    const int f = dset1->fieldIndex(field, Qt::CaseInsensitive);
    if (f < 0)
        return false;
    const QString wanted = value.trimmed();
    for (int r = 0; r < rowCount(); ++r) {
        if (dset1->value(r, f).toString().trimmed() == wanted) {
            DBGrid1->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void PersonListFrame::checkHasRecords() const
{
    CheckGridHasRecords(*DBGrid1);
}

QList<int> PersonListFrame::askToDeleteSelected(const QString &what)
{
    checkHasRecords();
    QList<int> rows = DBGrid1->selectedRowNumbers();
    if (rows.isEmpty()) {
        DBGrid1->setCurrentRow(DBGrid1->currentRow());
        rows = {DBGrid1->currentRow()};
    }
    const QString name = currentValue(QStringLiteral("emp_name")).toString().trimmed();
    const QString text = QStringLiteral("确定要删除“%1”%2%3吗？")
                             .arg(name, rows.size() > 1 ? QStringLiteral("等人") : QString(), what);
    if (!Msg::confirm(text))
        return {};
    return rows;
}

QList<GridColumn> PersonListColumns(const QString &deptNoTitle)
{
    return {
        {QStringLiteral("EMP_NO"), 10, QStringLiteral("员工工号"), true, QString()},
        {QStringLiteral("EMP_NAME"), 10, QStringLiteral("员工姓名"), true, QString()},
        {QStringLiteral("DEPT_NO"), 10, deptNoTitle, true, QString()},
        {QStringLiteral("DEPTMENT"), 16, QStringLiteral("部门名称"), true, QString()},
    };
}

void PersonListFrame::deleteSelectedPersons(const QString &what,
                                            const std::function<void(const QStringList &empNos)> &remove)
{
    const QList<int> rows = askToDeleteSelected(what);
    if (rows.isEmpty())
        return;
    QStringList persons;
    for (int r : rows)
        persons << valueAt(r, QStringLiteral("emp_no")).toString();
    try {
        remove(persons);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
    }
    requery();
    DBGrid1->clearSelection();
}

void PersonListFrame::F2BTNClick()
{
    if (m_rights.edit)
        f2Command();
}

void PersonListFrame::F3BTNClick()
{
    if (m_rights.edit)
        f3Command();
}

void PersonListFrame::F4BTNClick()
{
    if (m_rights.edit)
        f4Command();
}

void PersonListFrame::F6BTNClick()
{
    checkHasRecords();
    FindMenu->popup(F6BTN->mapToGlobal(QPoint(0, -kFindMenuRise)));
}

void PersonListFrame::F10BTNClick()
{
    ToolBar1->showFilter();
}

void PersonListFrame::FindByNumber()
{
    findByPrefix(m_setup.findNumberPrompt, QStringLiteral("emp_no"));
}

void PersonListFrame::FindByName()
{
    findByPrefix(m_setup.findNamePrompt, QStringLiteral("emp_name"));
}

void PersonListFrame::findByPrefix(const QString &prompt, const QString &field)
{
    // numbers are codes: their letters keep their case
    FindGridRowByPrefix(*DBGrid1, prompt, field, Qt::CaseSensitive);
}

void PersonListFrame::QuickFindClick()
{
    QuickFindPerson(m_setup.resignedPersons ? 1 : 0, *DBGrid1);
}

void PersonListFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_F) {
        runGuarded([this] { QuickFindClick(); });
        event->accept();
        return;
    }
    if (m_setup.f6Key && PressKeyButton(event, {{Qt::Key_F6, F6BTN}}))
        return;
    if (!PressKeyButton(event, {{Qt::Key_F2, F2BTN}, {Qt::Key_F3, F3BTN}, {Qt::Key_F4, F4BTN}, {Qt::Key_F10, F10BTN},
                                {Qt::Key_Escape, EscBTN}}))
        QWidget::keyPressEvent(event);
}
