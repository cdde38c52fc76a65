#include "payroll/windows/payrecordlist.h"

#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridtoolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {
const QString kIssue = QStringLiteral("issue");
}  // namespace

TFrmPayRecordList::TFrmPayRecordList(PayRecordListConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    m_list = new ListWindow(this, m_config.caption, m_config.objectName);
    resize(900, 560);
    dset1 = m_list->newModel(m_config.orderFields);
    DBGrid1 = m_list->addGrid(dset1);
    DBGrid1->setTitleSortEnabled(m_config.titleSort);

    GridToolbarOptions tools;
    tools.tableName = m_config.reportName;
    tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format};
    if (m_config.sortTable.isEmpty())
        tools.leftOut << GridButton::Sort;
    ToolBar1 = m_list->addToolbar(tools, m_config.table);
    ToolBar1->onRefresh = [this] { refresh(); };
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        m_filteredPersons = persons;
        applyFilters();
    };
    if (ToolBar1->btnSort) {
        disconnect(ToolBar1->btnSort, &QToolButton::clicked, ToolBar1, nullptr);
        connect(ToolBar1->btnSort, &QToolButton::clicked, this,
                [this] { runGuarded([this] { SortGridByDialog(*DBGrid1, m_config.sortTable); }); });
    }

    auto *top = new QHBoxLayout;
    auto *title = new QLabel(m_config.caption, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title);
    top->addStretch();

    auto *edit = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    m_list->keyRow()->addStretch();
    F2BTN = m_list->addKey(Qt::Key_F2, m_config.addText, m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
    F3BTN = m_list->addKey(Qt::Key_F3, m_config.editText, edit);
    if (m_config.deleteKey)
        F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"),
                               m_list->command(ListRight::Edit, [this] { F4BTNClick(); }));
    F6BTN = m_list->addKey(Qt::Key_F6, QStringLiteral("F6寻找"),
                           m_list->command(ListRight::None, [this] { m_list->popupFindMenu(F6BTN); }));
    if (m_config.exportKey)
        F8BTN = m_list->addKey(Qt::Key_F8, QStringLiteral("F8导出"),
                               m_list->command(ListRight::Export, [this] { ToolBar1->exportRows(); }));
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10筛选"),
                            m_list->command(ListRight::None, [this] { ToolBar1->showFilter(); }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1, top);
    if (m_config.editOnDoubleClick)
        m_list->runOnDoubleClick(DBGrid1, edit);
    FindMenu = m_list->addFindMenu(m_config.find);
    m_list->watchTables({m_config.table}, [this] { refresh(); });
}

TFrmPayRecordList::~TFrmPayRecordList() = default;

void TFrmPayRecordList::load()
{
    runGuarded([this] { RequeryList(); });
}

void TFrmPayRecordList::RequeryList()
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

void TFrmPayRecordList::applyFilters()
{
    m_list->applyRowFilters(m_filteredPersons);
}

void TFrmPayRecordList::refresh()
{
    m_list->refreshOnSameRow();
}

qint64 TFrmPayRecordList::currentIssue() const
{
    const int row = DBGrid1->currentRow();
    if (!dset1->isOpen() || row < 0 || row >= dset1->rowCount())
        return 0;
    return dset1->value(row, kIssue).toLongLong();
}

void TFrmPayRecordList::F2BTNClick()
{
    if (!m_list->rights().edit)
        return;
    if (addRecords())
        refresh();
}

void TFrmPayRecordList::F3BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const qint64 issue = currentIssue();
    if (issue > 0 && editRecord(issue)) {
        refresh();
        m_list->locateIssue(issue);
    }
}

void TFrmPayRecordList::F4BTNClick()
{
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const qint64 issue = currentIssue();
    if (issue <= 0 || !Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    if (removeRecord(issue))
        refresh();
}

bool TFrmPayRecordList::removeRecord(qint64)
{
    return false;
}
