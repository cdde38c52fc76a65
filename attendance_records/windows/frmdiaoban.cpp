#include "attendance_records/windows/frmdiaoban.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/persondialogs.h"
#include "core/termday.h"
#include "database/dberror.h"
#include "database/dialect.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("调班登记");
const QString kEditorCaption = QStringLiteral("调班登记维护");

// The tables a stored swap changes: its own and the daily results it
// recomputed, so that the open lists of both read their rows again.
// (the recompute announces the daily results itself)
QStringList ChangedTables(const QString &accountCode)
{
    return {AccountTables::bookTable(QStringLiteral("DiaoBanRec"), AcctCode(accountCode))};
}


}  // namespace

// ---- the list

RegisterListConfig TFrmDiaoBan::Config(const QString &accountCode)
{
    RegisterListConfig c;
    c.caption = kCaption;
    c.objectName = QStringLiteral("FrmDiaoBan");
    c.table = QStringLiteral("DiaoBanRec") + accountCode;
    c.reportName = QStringLiteral("DiaoBanRec");
    c.filterName = QStringLiteral("DiaoBanRec");
    c.columns = {
        ReadOnlyColumn("emp_no", 15, "员工工号"),  ReadOnlyColumn("emp_name", 12, "员工姓名"),
        ReadOnlyColumn("dept_no", 12, "部门编号"), ReadOnlyColumn("deptment", 19, "部门名称"),
        ReadOnlyColumn("dbType", 12, "调班方式"),  ReadOnlyColumn("fromdate", 18, "调班日期"),
        ReadOnlyColumn("todate", 18, "对调日期"),  ReadOnlyColumn("dbweek", 12, "调后类型"),
        ReadOnlyColumn("issue", 15, "电脑号"),
    };
    c.addText = QStringLiteral("F2设定调班");
    c.editOnDoubleClick = true;
    return c;
}

TFrmDiaoBan::TFrmDiaoBan(QWidget *parent) : TFrmRegisterList(Config(AccountCode), parent), m_accountCode(AccountCode)
{
    load();
}

bool TFrmDiaoBan::addRows()
{
    TFrmDiaoBan_ad editor(m_accountCode, windowTitle() + QStringLiteral("增加"), TFrmDiaoBan_ad::Mode::FromList,
                          ShiftSwapRow{}, kCaption, this);
    editor.exec();
    return editor.changed();
}

bool TFrmDiaoBan::editRow(qint64 issue)
{
    const int r = DBGrid1->currentRow();
    if (r < 0)
        return false;
    ShiftSwapRow row = ShiftSwapRowAt(*dset1, r);
    row.issue = issue;
    TFrmDiaoBan_ad editor(m_accountCode, windowTitle() + QStringLiteral("修改"), TFrmDiaoBan_ad::Mode::Change, row,
                          kCaption, this);
    editor.exec();
    return editor.changed();
}

ShiftSwapRow ShiftSwapRowAt(const GridModel &rows, int r)
{
    ShiftSwapRow row;
    row.issue = rows.value(r, QStringLiteral("issue")).toLongLong();
    row.empNo = rows.value(r, QStringLiteral("emp_no")).toString().trimmed();
    row.empName = rows.value(r, QStringLiteral("emp_name")).toString().trimmed();
    row.swap.way = rows.value(r, QStringLiteral("dbtype")).toString().trimmed();
    row.swap.day = Dialect::dateFromDb(rows.value(r, QStringLiteral("fromdate")));
    row.swap.other = Dialect::dateFromDb(rows.value(r, QStringLiteral("todate")));
    row.swap.dayType = rows.value(r, QStringLiteral("dbweek")).toString().trimmed();
    return row;
}

void TFrmDiaoBan::removeRows(const QList<qint64> &issues)
{
    removeWith([&] { return DiaoBanStore(DMSYS->ADOConnection1, m_accountCode).remove(issues); });
}

namespace {
QPointer<TFrmDiaoBan> g_diaoBanList;
}  // namespace

void ShowDiaoBanList()
{
    ShowListWindow(g_diaoBanList, [] { return new TFrmDiaoBan; }, true);
}

// ---- the editor

TFrmDiaoBan_ad::TFrmDiaoBan_ad(const QString &accountCode, const QString &caption, Mode mode,
                               const ShiftSwapRow &row, const QString &rightsOf, QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode), m_mode(mode), m_row(row), m_rightsOf(rightsOf)
{
    setWindowTitle(caption.isEmpty() ? kEditorCaption : caption);
    setObjectName(QStringLiteral("FrmDiaoBan_ad"));

    btnSelect = new QPushButton(QStringLiteral("选择人员..."), this);
    lblPerson = new QLabel(this);
    QFont bold = lblPerson->font();
    bold.setBold(true);
    lblPerson->setFont(bold);
    rbTwoDays = new QRadioButton(ShiftSwaps::kTwoDays, this);
    rbOneDay = new QRadioButton(ShiftSwaps::kOneDay, this);
    dtpFrom = new QDateEdit(this);
    dtpTo = new QDateEdit(this);
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setDate(ProposedDay());
    }
    lblTo = new QLabel(QStringLiteral("对调日期"), this);
    lblDayType = new QLabel(QStringLiteral("调后类型"), this);
    cbxDayType = new QComboBox(this);
    cbxDayType->addItems(ShiftSwaps::DayTypes());
    cbxDayType->setCurrentIndex(-1);

    auto *form = new QGridLayout;
    int line = 0;
    form->addWidget(btnSelect, line, 0);
    form->addWidget(lblPerson, line++, 0, 1, 2);
    auto *ways = new QHBoxLayout;
    ways->addWidget(rbTwoDays);
    ways->addWidget(rbOneDay);
    ways->addStretch();
    form->addLayout(ways, line++, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("调班日期"), this), line, 0);
    form->addWidget(dtpFrom, line++, 1);
    form->addWidget(lblTo, line, 0);
    form->addWidget(dtpTo, line++, 1);
    form->addWidget(lblDayType, line, 0);
    form->addWidget(cbxDayType, line++, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(OkCancelRow(this, btnOk, btnCancel));

    if (m_mode == Mode::FromList) {
        lblPerson->hide();
    } else {
        btnSelect->hide();
        lblPerson->setText(QStringLiteral("工号: ") + m_row.empNo + QStringLiteral("    姓名: ") + m_row.empName);
    }
    if (m_mode == Mode::Change) {
        (m_row.swap.way.trimmed() == ShiftSwaps::kTwoDays ? rbTwoDays : rbOneDay)->setChecked(true);
        cbxDayType->setCurrentIndex(cbxDayType->findText(m_row.swap.dayType.trimmed()));
        dtpFrom->setDate(m_row.swap.day);
        if (m_row.swap.other.isValid())
            dtpTo->setDate(m_row.swap.other);
        // the way of a stored swap stays
        rbTwoDays->hide();
        rbOneDay->hide();
        m_toTouched = true;
    } else {
        rbTwoDays->setChecked(true);
    }
    wayClick();
    ApplyUserIme(this);

    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmDiaoBan_ad::btnSelectClick));
    connect(rbTwoDays, &QRadioButton::clicked, this, [this] { wayClick(); });
    connect(rbOneDay, &QRadioButton::clicked, this, [this] { wayClick(); });
    // a date set before the picker is entered stays
    connect(dtpTo, &QDateEdit::dateChanged, this, [this] { m_toTouched = true; });
    dtpTo->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmDiaoBan_ad::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmDiaoBan_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool TFrmDiaoBan_ad::eventFilter(QObject *watched, QEvent *event)
{
    // an addition's 对调日期 starts from the 调班日期, the first time only
    if (watched == dtpTo && event->type() == QEvent::FocusIn && !m_toTouched) {
        m_toTouched = true;
        dtpTo->setDate(dtpFrom->date());
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmDiaoBan_ad::btnSelectClick()
{
    PickedEmpNos = PickPersons();
}

void TFrmDiaoBan_ad::wayClick()
{
    const bool both = rbTwoDays->isChecked();
    lblTo->setVisible(both);
    dtpTo->setVisible(both);
    lblDayType->setVisible(!both);
    cbxDayType->setVisible(!both);
}

DiaoBanStore::Swap TFrmDiaoBan_ad::swap() const
{
    DiaoBanStore::Swap s;
    s.way = rbTwoDays->isChecked() ? ShiftSwaps::kTwoDays : ShiftSwaps::kOneDay;
    s.day = dtpFrom->date();
    if (s.bothDays())
        s.other = dtpTo->date();
    else
        s.dayType = cbxDayType->currentIndex() < 0 ? QString() : cbxDayType->currentText();
    return s;
}

void TFrmDiaoBan_ad::btnOkClick()
{
    // the right is read again where the rows are written
    if (!LoadWindowRights(m_rightsOf).edit)
        return;
    // the store checks the dates and the type before the persons, in that order
    DiaoBanStore swaps(DMSYS->ADOConnection1, m_accountCode);
    if (!store(swaps, swap()))
        return;
    m_changed = true;
    TableChanges::announce(ChangedTables(m_accountCode));
    accept();
}

bool TFrmDiaoBan_ad::store(DiaoBanStore &swaps, const DiaoBanStore::Swap &s)
{
    try {
        switch (m_mode) {
        case Mode::FromList: {
            DiaoBanStore::Added added;
            {
                BusyWindow busy;
                added = swaps.addForPersons(PickedEmpNos, s, RegisterRows::AskClerk());
            }
            // Cancel stores nothing and leaves the editor open
            if (added.cancelled)
                return false;
            ChangedDays::TellApprovedKept(added.approvedKept);
            return true;
        }
        case Mode::ForPerson:
            ChangedDays::TellApprovedKept(swaps.addForPerson(m_row.empNo, s).approvedKept);
            return true;
        case Mode::Change:
            ChangedDays::TellApprovedKept(swaps.change(m_row.issue, s));
            return true;
        }
    } catch (const ShiftSwapRefused &r) {
        Msg::error(r.message);
        if (r.field == QStringLiteral("todate"))
            dtpTo->setFocus();
        else if (r.field == QStringLiteral("dbweek"))
            cbxDayType->setFocus();
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("保存失败!") + u'\n' + e.reason());
    }
    return false;
}

bool AddShiftSwapForPerson(const QString &empNo, const QString &empName, const QString &caption,
                           const QString &rightsOf, QWidget *parent)
{
    ShiftSwapRow row;
    row.empNo = empNo.trimmed();
    row.empName = empName.trimmed();
    TFrmDiaoBan_ad editor(AccountCode, caption, TFrmDiaoBan_ad::Mode::ForPerson, row, rightsOf, parent);
    editor.exec();
    return editor.changed();
}

bool ChangeShiftSwap(const ShiftSwapRow &row, const QString &caption, const QString &rightsOf, QWidget *parent)
{
    TFrmDiaoBan_ad editor(AccountCode, caption, TFrmDiaoBan_ad::Mode::Change, row, rightsOf, parent);
    editor.exec();
    return editor.changed();
}
