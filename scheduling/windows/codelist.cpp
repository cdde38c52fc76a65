#include "scheduling/windows/codelist.h"

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"

#include <QHBoxLayout>
#include <QPushButton>

CodeList::CodeList(QWidget *form, const QString &caption) : QObject(form), m_form(form), m_caption(caption)
{
    m_grid = new DataGrid(form);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new GridModel(DMSYS->ADOConnection1, form);
    m_grid->setGridModel(m_model);
    m_rights = LoadWindowRights(caption);
}

GridToolbar *CodeList::addToolbar(GridToolbarOptions tools, std::function<void()> refresh)
{
    tools.caption = m_caption;
    tools.canExport = m_rights.exportRows;
    auto *bar = new GridToolbar(m_grid, tools, m_form);
    bar->onRefresh = std::move(refresh);
    return bar;
}

QPushButton *CodeList::addKey(QHBoxLayout *row, const QString &text, bool writes, const QString &objectName)
{
    auto *b = new QPushButton(text, m_form);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    if (writes)
        b->setEnabled(m_rights.edit);
    return b;
}

bool CodeList::hasRows() const
{
    return m_model->rowCount() > 0;
}

void CodeList::moveTo(int row)
{
    if (!hasRows())
        return;
    m_grid->setCurrentRow(qBound(0, row, m_model->rowCount() - 1));
}

bool CodeList::mayChange() const
{
    if (!m_rights.edit)
        return false;
    if (!hasRows()) {
        Msg::error(QStringLiteral("没有记录可操作!"));
        return false;
    }
    return true;
}

void CodeList::removeCurrent(const std::function<bool()> &remove)
{
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    const int row = m_grid->currentRow();
    if (!remove())
        return;
    m_model->refresh();
    moveTo(row);
}
