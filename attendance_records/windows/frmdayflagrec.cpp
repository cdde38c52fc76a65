#include "attendance_records/windows/frmdayflagrec.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/listwindow.h"
#include "core/ui/persondialogs.h"
#include "core/termday.h"
#include "database/dberror.h"
#include "database/dialect.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <map>

// ---- what each register shows

QList<GridColumn> DayFlagScreen::columns() const
{
    const QString stem = kind->stem.toLower();
    const QString thing = kind->thing;
    const QStringList fields = {QStringLiteral("emp_no"),       QStringLiteral("emp_name"),
                                QStringLiteral("dept_no"),      QStringLiteral("deptment"),
                                stem + QStringLiteral("_date"), stem + QStringLiteral("_flag"),
                                QStringLiteral("issue")};
    const QStringList titles = {QStringLiteral("员工工号"),       QStringLiteral("员工姓名"),
                                QStringLiteral("部门编号"),       QStringLiteral("部门名称"),
                                thing + QStringLiteral("日期"), thing + QStringLiteral("时间"),
                                QStringLiteral("电脑号")};
    QList<GridColumn> out;
    for (qsizetype i = 0; i < fields.size(); ++i)
        out << GridColumn{fields.at(i), widths.at(size_t(i)), titles.at(i), true, QString()};
    return out;
}

namespace DayFlagScreens {

const DayFlagScreen &FieldWork()
{
    static const DayFlagScreen screen{&DayFlags::FieldWork(),
                                      QStringLiteral("外勤登记"),
                                      QStringLiteral("FrmOutRec"),
                                      QStringLiteral("OutREC"),
                                      QStringLiteral("Outrec"),
                                      QStringLiteral("F2设定外勤"),
                                      {16, 16, 17, 21, 18, 15, 15},
                                      QStringLiteral("外勤登记维护"),
                                      QStringLiteral("外勤日期:"),
                                      // the frame has always read so on this editor
                                      QStringLiteral(" 休息时间 "),
                                      {QStringLiteral("全天外勤"), QStringLiteral("上午外勤"), QStringLiteral("下午外勤")},
                                      QStringLiteral("外勤数据")};
    return screen;
}

const DayFlagScreen &ContinuousWork()
{
    static const DayFlagScreen screen{&DayFlags::ContinuousWork(),
                                      QStringLiteral("直落登记"),
                                      QStringLiteral("FrmFallRec"),
                                      QStringLiteral("FALLREC"),
                                      QStringLiteral("fallrec"),
                                      QStringLiteral("F2设定直落"),
                                      {14, 16, 15, 19, 16, 14, 15},
                                      QStringLiteral("直落登记维护"),
                                      QStringLiteral("直落日期:"),
                                      QStringLiteral(" 直落时间 "),
                                      {QStringLiteral("全天直落"), QStringLiteral("中午直落"), QStringLiteral("下午直落")},
                                      QStringLiteral("直落数据")};
    return screen;
}

const DayFlagScreen &Rest()
{
    static const DayFlagScreen screen{&DayFlags::Rest(),
                                      QStringLiteral("休息登记"),
                                      QStringLiteral("FrmRestRec"),
                                      QStringLiteral("RESTREC"),
                                      QStringLiteral("restrec"),
                                      QStringLiteral("F2设定休息"),
                                      {15, 16, 17, 21, 17, 19, 13},
                                      QStringLiteral("休息登记维护"),
                                      QStringLiteral("休息日期:"),
                                      QStringLiteral(" 休息时间 "),
                                      {QStringLiteral("全天休息"), QStringLiteral("上午休息"), QStringLiteral("下午休息")},
                                      QStringLiteral("休息数据")};
    return screen;
}

const DayFlagScreen &Of(const DayFlagKind &kind)
{
    for (const DayFlagScreen *s : {&FieldWork(), &ContinuousWork(), &Rest()}) {
        if (s->kind->base == kind.base)
            return *s;
    }
    return FieldWork();
}

}  // namespace DayFlagScreens

// ---- the list

RegisterListConfig TFrmDayFlagRec::Config(const DayFlagScreen &screen, const QString &accountCode)
{
    RegisterListConfig c;
    c.caption = screen.caption;
    c.objectName = screen.objectName;
    c.table = screen.kind->base + accountCode;
    c.reportName = screen.reportName;
    c.filterName = screen.filterName;
    c.columns = screen.columns();
    c.addText = screen.addText;
    return c;
}

TFrmDayFlagRec::TFrmDayFlagRec(const DayFlagScreen &screen, QWidget *parent)
    : TFrmRegisterList(Config(screen, AccountCode), parent), m_screen(screen), m_accountCode(AccountCode)
{
    load();
}

bool TFrmDayFlagRec::addRows()
{
    TFrmDayFlagRec_ad editor(m_screen, m_accountCode, windowTitle() + QStringLiteral("增加"), DayFlagTarget(),
                             m_screen.caption, this);
    editor.exec();
    return editor.changed();
}

bool TFrmDayFlagRec::editRow(qint64 issue)
{
    const int r = DBGrid1->currentRow();
    if (r < 0)
        return false;
    DayFlagTarget row = DayFlagTargetAt(*m_screen.kind, *dset1, r);
    row.issue = issue;
    TFrmDayFlagRec_ad editor(m_screen, m_accountCode, windowTitle() + QStringLiteral("修改"), row, m_screen.caption,
                             this);
    editor.exec();
    return editor.changed();
}

void TFrmDayFlagRec::removeRows(const QList<qint64> &issues)
{
    if (!LoadWindowRights(m_screen.caption).edit)
        return;
    try {
        DayFlagStore store(DMSYS->ADOConnection1, m_accountCode, *m_screen.kind);
        ChangedDays::TellApprovedKept(store.remove(issues));
        TableChanges::announce({config().table});
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("删除失败!") + u'\n' + e.reason());
    }
}

namespace {
// One list per register.
std::map<QString, QPointer<TFrmDayFlagRec>> g_lists;
}  // namespace

void ShowDayFlagList(const DayFlagScreen &screen)
{
    ShowListWindow(g_lists[screen.kind->base], [&screen] { return new TFrmDayFlagRec(screen); }, true);
}

void ShowOutRecList()
{
    ShowDayFlagList(DayFlagScreens::FieldWork());
}

void ShowFallRecList()
{
    ShowDayFlagList(DayFlagScreens::ContinuousWork());
}

void ShowRestRecList()
{
    ShowDayFlagList(DayFlagScreens::Rest());
}

bool AddDayFlagsForPerson(const DayFlagKind &kind, const QString &empNo, const QString &empName,
                          const QString &rightCaption, QWidget *parent)
{
    const DayFlagScreen &screen = DayFlagScreens::Of(kind);
    DayFlagTarget person;
    person.empNo = empNo.trimmed();
    person.empName = empName.trimmed();
    if (person.empNo.isEmpty())
        return false;
    TFrmDayFlagRec_ad editor(screen, AccountCode, screen.dailyCaption + QStringLiteral("增加"), person, rightCaption,
                             parent);
    editor.exec();
    return editor.changed();
}

DayFlagTarget DayFlagTargetAt(const DayFlagKind &kind, const GridModel &rows, int r)
{
    DayFlagTarget row;
    row.issue = rows.value(r, QStringLiteral("issue")).toLongLong();
    row.empNo = rows.value(r, QStringLiteral("emp_no")).toString().trimmed();
    row.empName = rows.value(r, QStringLiteral("emp_name")).toString().trimmed();
    row.date = Dialect::dateFromDb(rows.value(r, kind.stem + QStringLiteral("_date")));
    row.flag = rows.value(r, kind.stem + QStringLiteral("_flag")).toString().trimmed();
    return row;
}

// ---- the editor

TFrmDayFlagRec_ad::TFrmDayFlagRec_ad(const DayFlagScreen &screen, const QString &accountCode, const QString &caption,
                                     const DayFlagTarget &target, const QString &rightCaption, QWidget *parent)
    : QDialog(parent), m_screen(screen), m_accountCode(accountCode), m_target(target), m_rightCaption(rightCaption)
{
    setWindowTitle(caption.isEmpty() ? screen.editorCaption : caption);
    setObjectName(screen.objectName + QStringLiteral("_ad"));

    auto *form = new QGridLayout;
    btnSelect = new QPushButton(QStringLiteral("选择人员..."), this);
    btnSelect->setAutoDefault(false);
    lblPerson = new QLabel(this);
    QFont bold = lblPerson->font();
    bold.setBold(true);
    lblPerson->setFont(bold);
    form->addWidget(btnSelect, 0, 0, 1, 2);
    form->addWidget(lblPerson, 1, 0, 1, 4);

    lblDate = new QLabel(screen.dateLabel, this);
    dtpFrom = new QDateEdit(this);
    dtpTo = new QDateEdit(this);
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    form->addWidget(lblDate, 2, 0);
    form->addWidget(dtpFrom, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("至"), this), 2, 2);
    form->addWidget(dtpTo, 2, 3);

    grpFlag = new QGroupBox(screen.groupTitle, this);
    auto *flags = new QHBoxLayout(grpFlag);
    for (const QString &choice : screen.choices) {
        auto *rb = new QRadioButton(choice, grpFlag);
        flags->addWidget(rb);
        rbFlags << rb;
    }
    rbFlags.first()->setChecked(true);
    form->addWidget(grpFlag, 3, 0, 1, 4);

    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(OkCancelRow(this, btnOk, btnCancel));

    if (isChange()) {
        dtpFrom->setDate(m_target.date);
        dtpTo->setDate(m_target.date);
        dtpFrom->setEnabled(false);
        dtpTo->setEnabled(false);
        // the row's own flag to start from
        const qsizetype at = screen.kind->flags.indexOf(m_target.flag);
        if (at >= 0)
            rbFlags.at(at)->setChecked(true);
        m_toTouched = true;
    } else {
        dtpFrom->setDate(ProposedDay());
        dtpTo->setDate(ProposedDay());
    }
    // the persons are picked here only for an addition from the list
    if (isChange() || forOnePerson()) {
        btnSelect->hide();
        lblPerson->setText(QStringLiteral("工号: ") + m_target.empNo + QStringLiteral("    姓名: ") + m_target.empName);
    } else {
        lblPerson->hide();
    }
    ApplyUserIme(this);

    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmDayFlagRec_ad::btnSelectClick));
    connect(dtpTo, &QDateEdit::editingFinished, this, [this] { m_toTouched = true; });
    dtpTo->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmDayFlagRec_ad::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmDayFlagRec_ad::eventFilter(QObject *watched, QEvent *event)
{
    // the to-picker starts from the from-date, the first time only
    if (watched == dtpTo && event->type() == QEvent::FocusIn && !m_toTouched) {
        m_toTouched = true;
        dtpTo->setDate(dtpFrom->date());
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmDayFlagRec_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

QString TFrmDayFlagRec_ad::chosenFlag() const
{
    for (qsizetype i = 0; i < rbFlags.size(); ++i) {
        if (rbFlags.at(i)->isChecked())
            return m_screen.kind->flags.value(i);
    }
    return QString();
}

void TFrmDayFlagRec_ad::btnSelectClick()
{
    PickedEmpNos = PickPersons();
}

void TFrmDayFlagRec_ad::btnOkClick()
{
    if (dtpFrom->date() > dtpTo->date()) {
        Msg::error(DayFlags::kRangeRefused);
        dtpTo->setFocus();
        return;
    }
    if (!isChange() && !forOnePerson() && PickedEmpNos.isEmpty()) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }
    // the right is read again where the rows are written
    if (!LoadWindowRights(m_rightCaption).edit)
        return;
    try {
        store();
    } catch (const DayFlagRefused &r) {
        Msg::error(r.message);
        if (r.message == DayFlags::kRangeRefused)
            dtpTo->setFocus();
        // another clerk deleted the row: nothing is left to change, and the
        // list reads its rows again
        if (r.message == RegisterRows::kRowGone) {
            m_changed = true;
            reject();
        }
    } catch (const DbError &err) {
        Msg::error(QStringLiteral("保存失败!") + u'\n' + err.reason());
    }
}

void TFrmDayFlagRec_ad::store()
{
    DayFlagStore store(DMSYS->ADOConnection1, m_accountCode, *m_screen.kind);
    const QString flag = chosenFlag();
    int approvedKept = 0;
    if (isChange()) {
        approvedKept = store.changeFlag(m_target.issue, flag);
    } else {
        const DayFlagStore::Added added =
            forOnePerson() ? store.addForPerson(m_target.empNo, dtpFrom->date(), dtpTo->date(), flag)
                           : store.addForPersons(PickedEmpNos, dtpFrom->date(), dtpTo->date(), flag,
                                                 RegisterRows::AskClerk());
        // Cancel stores nothing and leaves the editor open
        if (added.cancelled)
            return;
        approvedKept = added.approvedKept;
        if (added.stored == 0) {
            accept();
            return;
        }
    }
    m_changed = true;
    TableChanges::announce({store.tableName()});
    ChangedDays::TellApprovedKept(approvedKept);
    accept();
}
