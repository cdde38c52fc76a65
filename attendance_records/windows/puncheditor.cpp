/*
 * Carries the parts punch editors are put together from: the button row, the tab order, the
 * guarded write and, for batch editors, the person picker, the day range and the grid of existing
 * punches. Picking persons or changing a date leads to refreshExisting, which reads PickedEmpNos
 * and both dates and reopens the grid's model. Hence a batch editor has to call addDayRange and
 * addExistingPunches before anything triggers a refresh.
 */
#include "attendance_records/windows/puncheditor.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/persondialogs.h"
#include "core/ui/runchange.h"
#include "core/ui/unsavedchanges.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a new store on each call with the account current at that moment. A caller that wants
// approvedKept after a write must keep the object it wrote with.
PunchStore AccountPunchStore()
{
    return PunchStore(DMSYS->ADOConnection1, AccountCode);
}

// ---- every punch editor

PunchEditor::PunchEditor(const QString &title, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
}

QHBoxLayout *PunchEditor::okCancelRow()
{
    // Sets btnOk and btnCancel, so it must run before the connections and CloseQuestion, which use
    // them.
    QHBoxLayout *row = OkCancelRow(this, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &PunchEditor::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
    return row;
}

void PunchEditor::chainTabOrder(const QList<QWidget *> &order)
{
    // Links neighbours in pairs: for A, B, C it sets A to B, then B to C. A list of none or one
    // changes nothing. The boxes must already belong to the same window.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool PunchEditor::storePunches(const std::function<void()> &write,
                               const std::function<void(const PunchRefused &)> &refused)
{
    return RunRefusableChange<PunchRefused>(write, QStringLiteral("执行该操作发生错误,数据保存失败!"), refused);
}

void PunchEditor::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// ---- the batch editors

PunchBatchEditor::PunchBatchEditor(const QString &mode, const QString &caption, QWidget *parent)
    : PunchEditor(mode.toUpper() == QLatin1String("APPEND") ? caption : kDefaultTitle, parent)
{
}

QPushButton *PunchBatchEditor::addSelectButton(QWidget *box)
{
    btnSelect = new QPushButton(QStringLiteral("选择人员..."), box);
    // In a dialog a push button is auto-default, so Enter could press it and open the picker.
    btnSelect->setAutoDefault(false);
    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &PunchBatchEditor::btnSelectClick));
    return btnSelect;
}

QHBoxLayout *PunchBatchEditor::addDayRange(QWidget *box)
{
    dtpFrom = new QDateEdit(box);
    dtpTo = new QDateEdit(box);
    const QDate today = QDate::currentDate();
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Set before the signal is connected: a new QDateEdit starts at another date, and the
        // change would call refreshExisting while m_existing may still be null.
        d->setDate(today);
        connect(d, &QDateEdit::dateChanged, this, guardedSlot(this, &PunchBatchEditor::refreshExisting));
    }
    return DateRangeRow(QStringLiteral("刷卡日期:"), dtpFrom, dtpTo, box);
}

DataGrid *PunchBatchEditor::addExistingPunches(QVBoxLayout *main, GridModel *&model)
{
    main->addWidget(new QLabel(QStringLiteral("相同日期段已有刷卡记录:"), this));
    m_existingGrid = new DataGrid(this);
    m_existingGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_existingGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_existingGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_existingGrid->setAlternatingRowColors(true);
    m_existing = new GridModel(DMSYS->ADOConnection1, this);
    // A row is identified by person and issue together, as the grid mixes the punches of several
    // persons.
    m_existing->setUniqueKey({QStringLiteral("emp_no"), QStringLiteral("issue")});
    m_existingGrid->setGridModel(m_existing);
    main->addWidget(m_existingGrid, 1);
    // The caller's pointer and m_existing are the same model, so a refresh here is seen through
    // both.
    model = m_existing;
    return m_existingGrid;
}

QStringList PunchBatchEditor::pickPersons()
{
    return PickPersons();
}

void PunchBatchEditor::btnSelectClick()
{
    // The result replaces the former selection rather than adding to it; an empty one closes the
    // grid's model in refreshExisting.
    PickedEmpNos = pickPersons();
    refreshExisting();
}

void PunchBatchEditor::refreshExisting()
{
    // Returns before a query is built, so rangeQuery is not called with an empty list of persons.
    if (PickedEmpNos.isEmpty()) {
        m_existing->close();
        return;
    }
    const SqlPart query = AccountPunchStore().rangeQuery(PickedEmpNos, dtpFrom->date(), dtpTo->date());
    m_existing->open(query.sql, query.params);
    const QList<GridColumn> wanted = {
        {QStringLiteral("emp_no"), 9, QStringLiteral("员工\n工号"), true, QString()},
        {QStringLiteral("emp_name"), 9, QStringLiteral("员工\n姓名"), true, QString()},
        {QStringLiteral("deptment"), 10, QStringLiteral("部门\n名称"), true, QString()},
        {QStringLiteral("attdatetime"), 18, QStringLiteral("刷卡日期时间"), true, QString()},
        {QStringLiteral("flag"), 5, QStringLiteral("手工\n签卡"), true, QString()},
        {QStringLiteral("incept_time"), 18, QStringLiteral("采集/签卡时间"), true, QString()},
        {QStringLiteral("reason"), 14, QStringLiteral("签卡原因"), true, QString()},
    };
    // PostgreSQL names the fields in lower case
    QList<GridColumn> columns;
    for (GridColumn c : wanted) {
        // A field the query does not return is left out instead of showing as an empty column. For
        // the others the model's own spelling of the name replaces the one listed above.
        const int f = m_existing->fieldIndex(c.field);
        if (f < 0)
            continue;
        c.field = m_existing->fieldNames().at(f);
        columns << c;
    }
    m_existing->setColumns(columns);
    m_existingGrid->applyColumnWidths();
}

void PunchBatchEditor::keepPainted(int, int)
{
    // Paint events and timers are still handled between the steps. Key and mouse input is not
    // thrown away but stays queued until events are next processed without this flag.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
