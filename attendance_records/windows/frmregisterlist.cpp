#include "attendance_records/windows/frmregisterlist.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridrows.h"
#include "core/tablechanges.h"
#include "database/dberror.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {
const QString kIssue = QStringLiteral("issue");
}  // namespace

TFrmRegisterList::TFrmRegisterList(RegisterListConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    m_list = new ListWindow(this, m_config.caption, m_config.objectName);
    dset1 = m_list->newModel({kIssue});
    DBGrid1 = m_list->addGrid(dset1);

    GridToolbarOptions tools;
    tools.tableName = m_config.reportName;
    tools.layoutSection = m_config.filterName;
    tools.leftOut = {GridButton::Columns, GridButton::Format};
    ToolBar1 = m_list->addToolbar(tools, m_config.table);
    ToolBar1->onRefresh = [this] { refresh(); };
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        m_filteredPersons = persons;
        applyFilters();
    };

    auto *top = new QHBoxLayout;
    auto *title = new QLabel(m_config.caption, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title);
    if (m_config.quickBoxes) {
        const auto changed = [this] { runGuarded([this] { applyFilters(); }); };
        edtEmpNo = m_list->addQuickBox(top, QStringLiteral("工号:"), QStringLiteral("emp_no"),
                                       QStringLiteral("员工工号"), changed);
        edtEmpName = m_list->addQuickBox(top, QStringLiteral("姓名:"), QStringLiteral("emp_name"),
                                         QStringLiteral("员工姓名"), changed);
    }
    btnQuickFind = new QPushButton(QStringLiteral("快速查找..."), this);
    btnQuickFind->setFocusPolicy(Qt::NoFocus);
    top->addWidget(btnQuickFind);
    top->addStretch();

    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    m_list->keyRow()->addStretch();
    F2BTN = m_list->addKey(Qt::Key_F2, m_config.addText, m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
    F3BTN = m_list->addKey(Qt::Key_F3, m_config.editText, edit);
    F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"),
                           m_list->command(ListRight::Edit, [this] { F4BTNClick(); }));
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"),
                           m_list->command(ListRight::None, [this] { F6BTNClick(); }));
    if (m_config.exportKey)
        F8BTN = m_list->addKey(Qt::Key_F8, QStringLiteral("F8导出"),
                               m_list->command(ListRight::Export, [this] { F8BTNClick(); }));
    else if (!m_config.printText.isEmpty())
        F8BTN = m_list->addKey(Qt::Key_F8, m_config.printText, m_list->command(ListRight::Print, [this] {
            if (m_list->rights().print)
                printReport();
        }));
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"),
                            m_list->command(ListRight::None, [this] { F10BTNClick(); }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1, top);
    if (m_config.editOnDoubleClick)
        m_list->runOnDoubleClick(DBGrid1, edit);
    FindMenu = m_list->addFindMenu();

    connect(btnQuickFind, &QPushButton::clicked, this, [this] { m_list->runQuickFind(); });
    m_list->watchTables({m_config.table}, [this] { refresh(); });
}

TFrmRegisterList::~TFrmRegisterList() = default;

void TFrmRegisterList::load()
{
    runGuarded([this] { RequeryList(); });
}

void TFrmRegisterList::RequeryList()
{
    m_list->cancelRefresh();
    const QList<SortKey> sort = dset1->sortKeys();
    dset1->open(QStringLiteral("select * from %1 where cz=0 order by %2").arg(m_config.table, m_config.orderBy));
    if (!sort.isEmpty())
        dset1->setSortKeys(sort);
    dset1->setColumns(ColumnsForFields(*dset1, m_config.columns));
    DBGrid1->applyColumnWidths();
    applyFilters();
    if (dset1->rowCount() > 0 && DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmRegisterList::applyFilters()
{
    m_list->applyRowFilters(m_filteredPersons);
}

void TFrmRegisterList::refresh()
{
    m_list->refreshOnSameRow();
}

qint64 TFrmRegisterList::currentIssue() const
{
    return m_list->currentIssue();
}

void TFrmRegisterList::F2BTNClick()
{
    if (!m_list->rights().edit)
        return;
    if (addRows())
        refresh();
}

void TFrmRegisterList::F3BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const qint64 issue = currentIssue();
    if (issue > 0 && editRow(issue)) {
        refresh();
        m_list->locateIssue(issue);
    }
}

void TFrmRegisterList::F4BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    QList<int> rows;
    if (m_config.deletesSelection)
        rows = RowsToDelete(*DBGrid1);
    else if (DBGrid1->currentRow() >= 0)
        rows << DBGrid1->currentRow();
    if (rows.isEmpty())
        return;
    QList<qint64> issues;
    const int field = dset1->fieldIndex(kIssue, Qt::CaseInsensitive);
    for (int r : rows)
        issues << dset1->value(r, field).toLongLong();
    // the controls wait while the rows go
    setEnabled(false);
    const auto enable = qScopeGuard([this] { setEnabled(true); });
    removeRows(issues);
    DBGrid1->clearSelection();
    refresh();
}

void TFrmRegisterList::removeWith(const std::function<int()> &remove)
{
    if (!LoadWindowRights(m_config.caption).edit)
        return;
    try {
        ChangedDays::TellApprovedKept(remove());
        // the recompute announced the daily results itself
        TableChanges::announce({m_config.table});
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("删除失败!") + u'\n' + e.reason());
    }
}

void TFrmRegisterList::F6BTNClick()
{
    m_list->popupFindMenu(F6BTN);
}

void TFrmRegisterList::F8BTNClick()
{
    ToolBar1->exportRows();
}

void TFrmRegisterList::F10BTNClick()
{
    ToolBar1->showFilter();
}
