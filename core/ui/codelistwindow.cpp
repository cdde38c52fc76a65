/*
 * Runs a grid of codes with its add, change and delete keys. The constructor makes the model, grid
 * and keys; the derived window then calls finishLayout(), which reads the first rows. A change
 * goes through editRow() or F4BTNClick() to the derived window's editCode() or removeCode(), and
 * success leads back to requery(). A notice that the watched table changed ends there too, keeping
 * the current code.
 */
#include "core/ui/codelistwindow.h"

#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/listwindow.h"

#include <QHBoxLayout>
#include <QPushButton>

TCodeListWindow::TCodeListWindow(CodeListConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    m_list = new ListWindow(this, m_config.caption, m_config.objectName, m_config.rightsCaption);
    resize(m_config.size);
    dset1 = m_list->newModel({m_config.codeColumn});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);
    const ListEditKeys keys = m_list->addEditKeys(m_config.addText, [this] { F2BTNClick(); },
                                                  [this] { F3BTNClick(); }, [this] { F4BTNClick(); },
                                                  m_config.functionKeys);
    if (m_config.changeOnDoubleClick)
        m_list->runOnDoubleClick(DBGrid1, keys.changeCommand);
    F2BTN = keys.add;
    F3BTN = keys.change;
    F4BTN = keys.remove;
    // currentCode() is evaluated when the refresh runs, so the grid returns to the row current at
    // that moment.
    m_list->watchTables({m_config.table}, [this] { requery(currentCode()); });
}

void TCodeListWindow::finishLayout()
{
    m_list->keyRow()->addStretch();
    ESCBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1);
    // requery() calls the pure virtual listSql() and listColumns(), so the first read cannot
    // happen in this class's constructor.
    runGuarded([this] { requery(); });
    DBGrid1->setFocus();
}

bool TCodeListWindow::canEdit() const
{
    return m_list->holds(ListRight::Edit);
}

QString TCodeListWindow::currentCode() const
{
    const int row = DBGrid1->currentRow();
    return row < 0 ? QString() : dset1->value(row, m_config.codeColumn).toString().trimmed();
}

void TCodeListWindow::requery(const QString &code)
{
    // The rows are about to be read, so a refresh still pending would only read them a second
    // time.
    m_list->cancelRefresh();
    {
        GridModel::Batch batch(*dset1);
        dset1->open(listSql());
        dset1->setColumns(listColumns());
        batch.finish();
    }
    // on the code, else on the first row
    if (dset1->rowCount() > 0 && (code.trimmed().isEmpty() || !LocateGridRow(*DBGrid1, m_config.codeColumn, code)))
        DBGrid1->setCurrentRow(0);
    m_list->updateCount();
    m_list->updateCommands();
}

void TCodeListWindow::editRow(bool adding)
{
    const int row = adding ? -1 : DBGrid1->currentRow();
    if (!adding && row < 0) {
        Msg::error(QStringLiteral("没有记录可操作!"));
        return;
    }
    const QString title = windowTitle() + (adding ? QStringLiteral("增加") : QStringLiteral("修改"));
    // nullopt leaves rows and cursor untouched; a saved code, new or changed, becomes the current
    // row.
    if (const std::optional<QString> saved = editCode(row, title))
        requery(*saved);
}

void TCodeListWindow::F2BTNClick()
{
    editRow(true);
}

void TCodeListWindow::F3BTNClick()
{
    editRow(false);
}

bool TCodeListWindow::confirmRemove(const QString &)
{
    return Msg::confirm(QStringLiteral("确定要删除吗?"));
}

void TCodeListWindow::F4BTNClick()
{
    const QString code = currentCode();
    if (DBGrid1->currentRow() < 0) {
        Msg::error(QStringLiteral("没有记录可操作!"));
        return;
    }
    // The right is tested after the question is answered, just before the delete.
    if (!confirmRemove(code) || !canEdit())
        return;
    // Noted before the delete because requery() without a code goes to row 0. Deleting row 4 of
    // rows 0 to 4 leaves four rows, and qMin(4, 3) picks the new last one.
    const int row = DBGrid1->currentRow();
    if (!removeCode(code))
        return;
    requery();
    if (m_config.keepPlaceAfterDelete && dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(qMin(row, dset1->rowCount() - 1));
}
