/*
 * Shows one person's rows of a single register in a modal viewer and lets them be added, changed
 * and deleted. A RegisterDataView describes each register: its columns, its table and the editing
 * callbacks, so TFrmRegisterData holds no code for a particular register. The Show functions pick
 * a description and open the viewer, openRows fills the grid, and the F2, F3 and F4 handlers read
 * the edit right again, call the callbacks and refresh the grid.
 */
#include "attendance_records/windows/frmregisterdata.h"

#include "attendance_records/dayflagstore.h"
#include "attendance_records/diaobanstore.h"
#include "attendance_records/leaverecs.h"
#include "attendance_records/leaverecstore.h"
#include "attendance_records/registerrows.h"
#include "attendance_records/windows/frmdayflagrec.h"
#include "attendance_records/windows/frmdiaoban.h"
#include "attendance_records/windows/frmleaverec.h"
#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/listwindow.h"
#include "database/dberror.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---- what each viewer is

namespace {

// Derives the description of a day-flag register from its screen. Column names come from the stem
// in lower case, so a stem "Abc" would give abc_date and abc_flag.
RegisterDataView DayFlagView(const DayFlagScreen &screen, const QString &objectName)
{
    const DayFlagKind &kind = *screen.kind;
    const QString stem = kind.stem.toLower();
    return {
        .caption = screen.dailyCaption,
        .objectName = objectName,
        .rightsOf = screen.caption,
        .columns = {GridColumn{stem + QStringLiteral("_date"), 16, kind.thing + QStringLiteral("日期"), true, QString()},
                    GridColumn{stem + QStringLiteral("_flag"), 16, kind.thing + QStringLiteral("时间"), true, QString()}},
        .orderColumn = stem + QStringLiteral("_date"),
        .table = [&kind](const QString &code) { return DayFlagStore(DMSYS->ADOConnection1, code, kind).tableName(); },
        .editing = DayFlagEditing(screen),
    };
}

// Captions of the register lists whose rights apply to the viewers; LoadWindowRights is asked with
// this very text, so it must stay the same as the list's caption.
const QString kShiftSwapList = QStringLiteral("调班登记");
const QString kLeaveList = QStringLiteral("缺勤登记");

}  // namespace

namespace RegisterDataViews {

// Like the views after it, built on the first call and kept until the program ends, so a caller
// may hold on to the reference.
const RegisterDataView &FieldWork()
{
    static const RegisterDataView v = DayFlagView(DayFlagScreens::FieldWork(), QStringLiteral("FrmOutData"));
    return v;
}

const RegisterDataView &Rest()
{
    static const RegisterDataView v = DayFlagView(DayFlagScreens::Rest(), QStringLiteral("FrmRestData"));
    return v;
}

const RegisterDataView &ContinuousWork()
{
    static const RegisterDataView v = DayFlagView(DayFlagScreens::ContinuousWork(), QStringLiteral("FrmFallData"));
    return v;
}

// Written out in full, as a swap has two dates and does not fit DayFlagView. The rows are ordered
// by the first of them, fromdate.
const RegisterDataView &ShiftSwaps()
{
    static const RegisterDataView v{
        .caption = QStringLiteral("调班数据"),
        .objectName = QStringLiteral("FrmDiaoBanData"),
        .rightsOf = kShiftSwapList,
        .columns = {ReadOnlyColumn("dbtype", 12, "调班方式"), ReadOnlyColumn("fromdate", 16, "调班日期"),
                    ReadOnlyColumn("todate", 16, "对调日期"), ReadOnlyColumn("dbweek", 12, "调后类型")},
        .orderColumn = QStringLiteral("fromdate"),
        .table = &StoreTable<DiaoBanStore>,
        .editing = ShiftSwapEditing(),
    };
    return v;
}

// Of the views here, this is the only one that turns on changing a row by double-click.
const RegisterDataView &Leave()
{
    static const RegisterDataView v{
        .caption = QStringLiteral("缺勤数据"),
        .objectName = QStringLiteral("FrmLeaveData"),
        .rightsOf = kLeaveList,
        .columns = {ReadOnlyColumn("Number", 10, "编号"), ReadOnlyColumn("fromdate", 18, "开始日期"),
                    ReadOnlyColumn("todate", 18, "结束日期"), ReadOnlyColumn("leave_type", 10, "缺勤类型"),
                    ReadOnlyColumn("leave_reason", 16, "缺勤原因"), ReadOnlyColumn("leave_yx", 8, "是否有薪"),
                    ReadOnlyColumn("issue", 10, "电脑号")},
        .orderColumn = QStringLiteral("fromdate"),
        .editOnDoubleClick = true,
        .table = &StoreTable<LeaveRecStore>,
        .editing = LeaveEditing(),
    };
    return v;
}

}  // namespace RegisterDataViews

// ---- the viewer

TFrmRegisterData::TFrmRegisterData(const RegisterDataView &view, const QString &accountCode, const QString &empNo,
                                   const QString &empName, QWidget *parent)
    : QDialog(parent), m_view(view), m_accountCode(accountCode), m_empNo(empNo), m_empName(empName)
{
    // the rights are those of the register's list: its edit right guards
    // every write made here
    m_list = new ListWindow(this, m_view.rightsOf, m_view.objectName);
    setWindowTitle(m_view.caption);

    lblPerson = new QLabel(QStringLiteral("工号: ") + m_empNo + QStringLiteral("    姓名: ") + m_empName, this);
    QFont bold = lblPerson->font();
    bold.setBold(true);
    lblPerson->setFont(bold);

    // The issue keys the rows; F3 and F4 remember a row by it, not by its position in the grid.
    dset1 = m_list->newModel({QStringLiteral("issue")});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);

    m_list->keyRow()->addStretch();
    F2BTN = m_list->addKey(Qt::Key_F2, QStringLiteral("F2增加"),
                           m_list->command(ListRight::Edit, [this] { F2BTNClick(); }));
    // One command serves both F3 and the double-click, so both need the same edit right.
    auto *change = m_list->command(ListRight::Edit, [this] { F3BTNClick(); });
    F3BTN = m_list->addKey(Qt::Key_F3, QStringLiteral("F3更改"), change);
    F4BTN = m_list->addKey(Qt::Key_F4, QStringLiteral("F4删除"),
                           m_list->command(ListRight::Edit, [this] { F4BTNClick(); }));
    EscBTN = m_list->addEscKey();
    if (m_view.editOnDoubleClick)
        m_list->runOnDoubleClick(DBGrid1, change);

    auto *all = new QVBoxLayout(this);
    all->addWidget(lblPerson);
    all->addWidget(DBGrid1, 1);
    all->addLayout(m_list->keyRow());
    resize(600, 400);

    // Comes last, because openRows() uses the model and the grid created above.
    runGuarded([this] { openRows(); });
}

// The person's number is passed as a query value, while the table name is built from the account
// code. The columns are set before the widths are applied to the grid. Selecting the first row
// lets F3 and F4 work at once; an empty result selects nothing.
void TFrmRegisterData::openRows()
{
    dset1->open(RegisterRows::PersonRowsSql(m_view.table(m_accountCode)), {m_empNo});
    dset1->setColumns(m_view.columns);
    dset1->setSortKeys({{m_view.orderColumn, false}});
    DBGrid1->applyColumnWidths();
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

bool TFrmRegisterData::mayWrite() const
{
    // read where the write happens: the right may have changed since the
    // viewer opened
    return LoadWindowRights(m_view.rightsOf).edit;
}

void TFrmRegisterData::F2BTNClick()
{
    if (!mayWrite())
        return;
    // mayAdd is optional: a register without it allows every addition, while the leave register
    // uses it to refuse one when no leave unit is set.
    if (m_view.editing.mayAdd && !m_view.editing.mayAdd(m_accountCode))
        return;
    // The editor's caption grows out of the viewer's: 缺勤数据 becomes 缺勤数据增加. The grid is read again
    // only if the editor reports a change.
    if (m_view.editing.addForPerson(this, m_accountCode, windowTitle() + QStringLiteral("增加"), m_empNo, m_empName))
        m_list->refreshOnSameRow();
}

void TFrmRegisterData::F3BTNClick()
{
    if (!mayWrite())
        return;
    CheckGridHasRecords(*DBGrid1);
    const int r = DBGrid1->currentRow();
    if (r < 0)
        return;
    // Remembered before the editor opens: a changed date can move the row in the sorted grid, and
    // locateIssue() then finds it at its new place.
    const qint64 issue = m_list->currentIssue();
    if (m_view.editing.change(this, m_accountCode, windowTitle() + QStringLiteral("修改"), *dset1, r)) {
        m_list->refreshOnSameRow();
        m_list->locateIssue(issue);
    }
}

void TFrmRegisterData::F4BTNClick()
{
    // The rights already held by the list decide whether to ask at all; the fresh reading waits
    // until after the question, which may stay open for a while.
    if (!m_list->rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    const qint64 issue = m_list->currentIssue();
    // Without a valid issue there is no row to delete, so the question is not even asked.
    if (issue <= 0 || !Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // read again where the row goes
    if (!mayWrite())
        return;
    try {
        ChangedDays::TellApprovedKept(m_view.editing.remove(m_accountCode, {issue}));
        // the recompute announced the daily results itself
        TableChanges::announce({m_view.table(m_accountCode)});
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("删除失败!") + u'\n' + e.reason());
    }
    // Also runs after a failed delete, so the grid shows what the table really holds.
    m_list->refreshOnSameRow();
}

// Compares the trimmed number with the current person first and so saves a query when they match.
// Otherwise the name is read from the database, and an unknown number gives an empty string.
QString ViewedPersonName(const QString &empNo)
{
    const QString no = empNo.trimmed();
    if (CurrentPersonContext[0].toString().trimmed() == no)
        return CurrentPersonContext[1].toString().trimmed();
    if (const auto person = RegisterRows::ReadLivePerson(DMSYS->ADOConnection1, AcctCode(AccountCode), no))
        return person->name;
    return QString();
}

void ShowRegisterData(const RegisterDataView &view, const QString &empNo)
{
    runGuarded([&view, &empNo] {
        // Trimmed once, so the name lookup, the title line and the query all use the same number.
        // A person without a name still gets a viewer.
        const QString no = empNo.trimmed();
        TFrmRegisterData viewer(view, AccountCode, no, ViewedPersonName(no));
        viewer.exec();
    });
}

void ShowOutData(const QString &empNo)
{
    ShowRegisterData(RegisterDataViews::FieldWork(), empNo);
}

void ShowRestData(const QString &empNo)
{
    ShowRegisterData(RegisterDataViews::Rest(), empNo);
}

void ShowFallData(const QString &empNo)
{
    ShowRegisterData(RegisterDataViews::ContinuousWork(), empNo);
}

void ShowDiaoBanData(const QString &empNo)
{
    ShowRegisterData(RegisterDataViews::ShiftSwaps(), empNo);
}

// Edits made here go through LeaveEditing(), the same callbacks as the 缺勤登记 list, so a change to
// them affects both windows.
void ShowLeaveData(const QString &empNo)
{
    ShowRegisterData(RegisterDataViews::Leave(), empNo);
}
