/*
 * A tabbed window lists the due reminders, one grid for each kind, and on some tabs offers the
 * command that settles them: confirming a trial, resigning, or renewing a contract. The
 * constructor builds every page, then reads the settings, hides the kinds that are off and opens
 * the rest. Later refreshes go through requery, which runs the same query again and keeps the
 * place in the list. Grids, models, toolbars and tabs all share the kind as their index.
 */
#include "personnel/windows/frmperwarning.h"

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "database/dberror.h"
#include "personnel/windows/frmpersoncon_ad.h"
#include "personnel/windows/frmresigndlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kPerWarningCaption = QStringLiteral("人事提醒管理");
const QString kFormName = QStringLiteral("FrmPerWarning");

// Made anew for each use, so it takes the connection and AccountCode as they stand at that moment.
HrReminders::Store reminderStore()
{
    return HrReminders::Store(DMSYS->ADOConnection1, AccountCode);
}

QString reminderCellText(const QVariant &v)
{
    // An invalid QVariant counts as null, so currentValue without a current row also ends up as
    // empty text here.
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

TFrmPerWarning::TFrmPerWarning(QWidget *parent) : QWidget(parent)
{
    setObjectName(kFormName);
    setWindowTitle(kPerWarningCaption);
    // Loaded before the pages are built, because the toolbars and the command buttons take their
    // permissions from it.
    m_rights = LoadWindowRights(kPerWarningCaption);

    auto *layout = new QVBoxLayout(this);
    Toolbars = new QStackedWidget(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(Toolbars);
    layout->addWidget(PageControl1, 1);

    // Every kind gets its page, even one that the settings turn off. Leaving one out would shift
    // the tabs and toolbars after it, and the kind would no longer be their index.
    for (int k = 0; k < HrReminders::kKindCount; ++k) {
        auto *page = new QWidget(PageControl1);
        auto *column = new QVBoxLayout(page);
        auto *grid = new DataGrid(page);
        grid->setObjectName(QStringLiteral("DBGrid%1").arg(k + 1));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto *model = new GridModel(DMSYS->ADOConnection1, page);
        model->setUniqueKey(HrReminders::Store::uniqueKey(k));
        grid->setGridModel(model);
        column->addWidget(grid, 1);
        grids[k] = grid;
        dsets[k] = model;

        GridToolbarOptions tools;
        tools.tableName = k == HrReminders::Contract ? QStringLiteral("person_con") : QStringLiteral("person");
        tools.columnGroup = QStringLiteral("per");
        // Sections are numbered from 1, so kind 0 has FrmPerWarning_1. openKind builds the same
        // name when it loads the layout, and the two must be changed together.
        tools.layoutSection = kFormName + QStringLiteral("_%1").arg(k + 1);
        tools.caption = kPerWarningCaption;
        tools.canExport = m_rights.exportRows;
        tools.canPrint = m_rights.print;
        if (k == HrReminders::Contract)
            tools.leftOut = {GridButton::Sort, GridButton::Columns, GridButton::Print};
        toolbars[k] = new GridToolbar(grid, tools, Toolbars);
        // k is captured by value, since the loop variable no longer exists when the button is
        // pressed.
        toolbars[k]->onRefresh = [this, k] { requery(k); };
        Toolbars->addWidget(toolbars[k]);

        auto *buttons = new QHBoxLayout;
        switch (k) {
        case HrReminders::Trial:
            F3BTN = KeyButton(QStringLiteral("F3转正"), page, buttons);
            break;
        case HrReminders::Resign:
            BitBtn1 = KeyButton(QStringLiteral("F6离职"), page, buttons);
            break;
        case HrReminders::Contract:
            BitBtn3 = KeyButton(QStringLiteral("F7续签1"), page, buttons);
            BitBtn5 = KeyButton(QStringLiteral("F8续签2"), page, buttons);
            BitBtn6 = KeyButton(QStringLiteral("F9续签3"), page, buttons);
            break;
        default:
            break;
        }
        QPushButton *esc = KeyButton(QStringLiteral("ESC退出"), page, buttons);
        connect(esc, &QPushButton::clicked, this, [this] { CloseMdiChild(this); });
        buttons->addStretch();
        column->addLayout(buttons);
        PageControl1->addTab(page, HrReminders::tabCaption(k));
    }
    // These pointers are assigned in the switch above, which runs for hidden kinds too, so they
    // can be used whatever the settings say.
    for (QPushButton *b : {F3BTN, BitBtn1, BitBtn3, BitBtn5, BitBtn6})
        b->setEnabled(m_rights.edit);
    connect(F3BTN, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerWarning::F3BTNClick));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerWarning::BitBtn1Click));
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runGuarded([this] { RenewClick(1); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { runGuarded([this] { RenewClick(2); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { runGuarded([this] { RenewClick(3); }); });
    // Keeps the toolbar in step when the user changes tabs; Qt sends -1 when no tab is current.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0)
            Toolbars->setCurrentIndex(index);
    });

    runGuarded([this] {
        // Must come before openKind, which takes its number of days from the settings, and before
        // any requery, which looks at enabled.
        m_settings = HrReminders::readSettings(DMSYS->ADOConnection1);
        for (int k = 0; k < HrReminders::kKindCount; ++k) {
            PageControl1->setTabVisible(k, m_settings.enabled[k]);
            if (m_settings.enabled[k])
                openKind(k);
        }
        // the first tab shown
        for (int k = 0; k < HrReminders::kKindCount; ++k)
            if (m_settings.enabled[k]) {
                // With kinds 0 and 1 off and 2 on, tab 2 comes up. If none is enabled the loop
                // ends without showing one; RunPerWarningCommand turns that case away beforehand.
                showKind(k);
                break;
            }
    });

    // A change to the person or contract table only files a request for a refresh here, and no
    // query runs inside the notification.
    const HrReminders::Store s = reminderStore();
    TableChanges::subscribe(this, {s.personTable(), s.contractTable()},
                            [this](const QStringList &) { m_deferredRefresh.request(); });
}

QDate TFrmPerWarning::today() const
{
    // The queries, the confirmation of a trial and the proposed leaving date all use this date,
    // and not the clock of the workstation through QDate::currentDate.
    return DMSYS->serverNow().date();
}

int TFrmPerWarning::activeKind() const
{
    return PageControl1->currentIndex();
}

void TFrmPerWarning::showKind(int kind)
{
    // The toolbar is set outright as well, because the tab widget sends no currentChanged when the
    // tab is already the current one.
    PageControl1->setCurrentIndex(kind);
    Toolbars->setCurrentIndex(kind);
}

void TFrmPerWarning::openKind(int kind)
{
    const SqlPart q = reminderStore().query(kind, m_settings.days[kind], today(), PersonScope::hiddenRule());
    GridModel *model = dsets[kind];
    model->open(q.sql, q.params);
    // PostgreSQL names the fields in lower case
    QList<GridColumn> columns = HrReminders::columns(kind);
    // Later lookups go by field name, so each column takes over the spelling of the model; one
    // that the query does not return keeps its own.
    for (GridColumn &c : columns) {
        const int f = model->fieldIndex(c.field, Qt::CaseInsensitive);
        if (f >= 0)
            c.field = model->fieldNames().at(f);
    }
    model->setColumns(columns);
    // The stored layout is applied to the columns just set, and the widths follow once it is
    // loaded.
    LoadGridLayout(*grids[kind], kFormName + QStringLiteral("_%1").arg(kind + 1));
    grids[kind]->applyColumnWidths();
    // first() needs at least one column, so HrReminders::columns must not return an empty list for
    // any kind.
    grids[kind]->setRecordCountFooter(columns.first().field);
    if (model->rowCount() > 0)
        grids[kind]->setCurrentRow(0);
}

void TFrmPerWarning::requery(int kind)
{
    // A kind that is off or was not opened is passed over, which lets requeryAll run through all
    // of them.
    if (!m_settings.enabled[kind] || !dsets[kind]->isOpen())
        return;
    const int row = grids[kind]->currentRow();
    // the same query: its sort and filters stay
    dsets[kind]->refresh();
    // The row is clamped to the new count. If the last of 8 rows drops out, row 7 becomes row 6;
    // if no row was current, -1 becomes 0.
    if (dsets[kind]->rowCount() > 0)
        grids[kind]->setCurrentRow(qBound(0, row, dsets[kind]->rowCount() - 1));
}

void TFrmPerWarning::requeryAll()
{
    // Every kind is about to be refreshed, so a request still pending would only repeat the work.
    m_deferredRefresh.cancel();
    for (int k = 0; k < HrReminders::kKindCount; ++k)
        requery(k);
}

QVariant TFrmPerWarning::currentValue(int kind, const QString &field) const
{
    const int row = grids[kind]->currentRow();
    // Without a current row the result is an invalid QVariant, which would turn into 0 as an
    // issue; the commands therefore check the grid before they read from it.
    if (row < 0 || row >= dsets[kind]->rowCount())
        return {};
    return dsets[kind]->value(row, dsets[kind]->fieldIndex(field, Qt::CaseInsensitive));
}

void TFrmPerWarning::F3BTNClick()
{
    // The right is tested here besides disabling the button, so a direct call changes nothing
    // either.
    if (!m_rights.edit)
        return;
    CheckGridHasRecords(*grids[HrReminders::Trial]);
    const QString no = reminderCellText(currentValue(HrReminders::Trial, QStringLiteral("emp_no")));
    const QString name = reminderCellText(currentValue(HrReminders::Trial, QStringLiteral("emp_name")));
    if (!Msg::confirm(QStringLiteral("确定要将 ") + no + u' ' + name + QStringLiteral(" 转正吗?")))
        return;
    reminderStore().confirmRegular(currentValue(HrReminders::Trial, QStringLiteral("issue")).toLongLong(), today());
    requery(HrReminders::Trial);
}

void TFrmPerWarning::BitBtn1Click()
{
    if (!m_rights.edit)
        return;
    const int k = HrReminders::Resign;
    CheckGridHasRecords(*grids[k]);
    const QString no = reminderCellText(currentValue(k, QStringLiteral("emp_no")));
    const QString name = reminderCellText(currentValue(k, QStringLiteral("emp_name")));
    // Asked before the dialog opens, so the clerk does not fill in a resignation that would then
    // be turned down.
    const QString refusal = HrReminders::Store::resignRefusal(
        name, reminderCellText(currentValue(k, QStringLiteral("raw_approved"))),
        reminderCellText(currentValue(k, QStringLiteral("prepay_approved"))));
    if (!refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    QVariantMap person;
    for (const char *c : {"emp_no", "emp_name", "sex", "rz_date", "dept_no", "deptment", "zw_name", "card_no", "finger_no"})
        person.insert(QLatin1String(c), currentValue(k, QLatin1String(c)));
    PersonList::Resignation r;
    // The date starts as today; AskResignation takes r by reference, and the date, reason and type
    // saved below are what r holds after it.
    r.date = today();
    if (!AskResignation(this, person, r))
        return;
    // Nothing has been written yet, so leaving the dialog or answering no here has no effect on
    // the data.
    if (!Msg::confirm(QStringLiteral("你确定要将“工号: ") + no + QStringLiteral("    姓名: ") + name
                      + QStringLiteral("”离职吗?")))
        return;
    // Only a DbError is answered here, with the reason the database gave, and the grid is left as
    // it was. Any other exception goes on to the guarded slot.
    try {
        reminderStore().resign(currentValue(k, QStringLiteral("issue")).toLongLong(), r.date, r.reason, r.type);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return;
    }
    requery(k);
    // The number and name were read before the requery; by now the current row may be a different
    // person.
    Msg::information(QStringLiteral("员工:“") + no + u' ' + name + QStringLiteral("”离职OK!"));
}

void TFrmPerWarning::RenewClick(int renewal)
{
    if (!m_rights.edit)
        return;
    const int k = HrReminders::Contract;
    // an empty tab has no person to renew for
    CheckGridHasRecords(*grids[k]);
    const qint64 issue = currentValue(k, QStringLiteral("issue")).toLongLong();
    // False ends the command quietly, with no refresh and no success message. The renewal number
    // is 1, 2 or 3, from F7, F8 or F9.
    if (!EditPersonContract(QStringLiteral("Append"), QStringLiteral("合同续签"), issue, renewal, this))
        return;
    requery(k);
    Msg::information(QStringLiteral("续签成功！!"));
}

void TFrmPerWarning::keyPressEvent(QKeyEvent *event)
{
    // A combination such as Shift+F3 is no command and goes to the base class.
    if (event->modifiers() == Qt::NoModifier) {
        // a command key works on its own tab only
        const int kind = activeKind();
        QPushButton *button = nullptr;
        switch (event->key()) {
        case Qt::Key_F3:
            button = kind == HrReminders::Trial ? F3BTN : nullptr;
            break;
        case Qt::Key_F6:
            button = kind == HrReminders::Resign ? BitBtn1 : nullptr;
            break;
        case Qt::Key_F7:
            button = kind == HrReminders::Contract ? BitBtn3 : nullptr;
            break;
        case Qt::Key_F8:
            button = kind == HrReminders::Contract ? BitBtn5 : nullptr;
            break;
        case Qt::Key_F9:
            button = kind == HrReminders::Contract ? BitBtn6 : nullptr;
            break;
        case Qt::Key_Escape:
            CloseMdiChild(this);
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
        }
        // On a tab without the command, F7 on the trial tab for example, button is still null.
        // Nothing runs, yet the key is accepted and so does not travel on to the parent widget.
        if (button && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

// QPointer turns null when the window is destroyed, so a closed and deleted window is not mistaken
// for an open one.
QPointer<TFrmPerWarning> g_perWarning;

}  // namespace

void OpenPerWarning()
{
    ShowSingleMdiChild(g_perWarning, [] { return new TFrmPerWarning; });
}

void RunPerWarningCommand()
{
    // Tested before the window is made, because with no kind enabled all its tabs would be hidden.
    // OpenPerWarning does not test this itself.
    if (!HrReminders::readSettings(DMSYS->ADOConnection1).any()) {
        Msg::information(QStringLiteral("没有启用提醒!"));
        return;
    }
    OpenPerWarning();
}
