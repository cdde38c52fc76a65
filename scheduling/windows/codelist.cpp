/*
 * Puts a single-selection grid, its model, the rights of one caption and a row of key buttons on a
 * form the caller owns. addKey fills m_keys, and the form's event filter hands key presses to that
 * table, so keyboard and mouse end in the same clicked handler under runGuarded. removeCurrent
 * tests neither rights nor rows, so mayChange has to be asked first.
 */
#include "scheduling/windows/codelist.h"

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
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
    form->installEventFilter(this);
}

GridToolbar *CodeList::addToolbar(GridToolbarOptions tools, std::function<void()> refresh)
{
    tools.caption = m_caption;
    tools.canExport = m_rights.exportRows;
    auto *bar = new GridToolbar(m_grid, tools, m_form);
    bar->onRefresh = std::move(refresh);
    return bar;
}

QPushButton *CodeList::addKey(QHBoxLayout *row, int key, const QString &text, bool writes, std::function<void()> run,
                              const QString &objectName)
{
    auto *b = new QPushButton(text, m_form);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    if (writes)
        b->setEnabled(m_rights.edit);
    // With the form as context the connection ends with it, so run never meets a destroyed window.
    connect(b, &QPushButton::clicked, m_form, [run = std::move(run)] { runGuarded(run); });
    m_keys.append({key, b});
    return b;
}

void CodeList::clickOnDoubleClick(QPushButton *button)
{
    connect(m_grid, &QAbstractItemView::doubleClicked, m_form, [button] {
        if (button->isEnabled())
            button->click();
    });
}

bool CodeList::eventFilter(QObject *watched, QEvent *event)
{
    // The type test must come before the cast. A true result ends the event here, so the form does
    // not handle the same key again.
    return watched == m_form && event->type() == QEvent::KeyPress
        && PressKeyButton(static_cast<QKeyEvent *>(event), m_keys);
}

bool CodeList::hasRows() const
{
    return m_model->rowCount() > 0;
}

void CodeList::moveTo(int row)
{
    if (!hasRows())
        return;
    // With 4 rows left, row 4 becomes 3; a row of -1 becomes 0.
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
    // Taken before the refresh, which may move the current row.
    const int row = m_grid->currentRow();
    if (!remove())
        return;
    m_model->refresh();
    moveTo(row);
}
