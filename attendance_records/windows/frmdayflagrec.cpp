/*
 * Serves three registers of flagged days with one list class and one editor class. What differs
 * between them is held in the DayFlagScreen objects, whose kind gives the table base, the field
 * stem and the flags. The DayFlagTarget passed to the editor decides its mode: change a stored
 * row, add days for one given person, or add days for persons picked in the editor. On OK the
 * editor checks dates, pick and right, then store() writes through DayFlagStore and announces the
 * table when rows were written.
 */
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
    // A stem "X" gives the fields x_date and x_flag. The widths are used by position: 0 to 3 go in
    // the first argument, 4 is the date, 5 the flag and 6 the issue number, so a screen has to
    // supply seven.
    const QString stem = kind->stem.toLower();
    return RegisterListColumns({widths[0], widths[1], widths[2], widths[3]},
                               {GridColumn{stem + QStringLiteral("_date"), widths[4], kind->thing + QStringLiteral("日期"),
                                           true, QString()},
                                GridColumn{stem + QStringLiteral("_flag"), widths[5], kind->thing + QStringLiteral("时间"),
                                           true, QString()},
                                ReadOnlyColumn("issue", widths[6], "电脑号")});
}

namespace DayFlagScreens {

const DayFlagScreen &FieldWork()
{
    // The values are given by position and must follow the member order of DayFlagScreen. The
    // static object is built on the first call and lives until the program ends, so windows and
    // callbacks can hold references to it.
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
    // The choices must stand in the same order as kind->flags, because the editor links a button
    // to its flag by index alone. Swapping two texts here would store the wrong flag for both.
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
        // Kinds are matched by their table base and not by address, so a copy of a kind finds its
        // screen too. A base that matches none falls through to the field work screen.
        if (s->kind->base == kind.base)
            return *s;
    }
    return FieldWork();
}

}  // namespace DayFlagScreens

// ---- the list

RegisterListConfig TFrmDayFlagRec::Config(const DayFlagScreen &screen, const QString &accountCode)
{
    // The table name is the base of the kind followed by the account code. The edit and print
    // texts are not set and keep their defaults.
    return {
        .caption = screen.caption,
        .objectName = screen.objectName,
        .table = screen.kind->base + accountCode,
        .reportName = screen.reportName,
        .filterName = screen.filterName,
        .columns = screen.columns(),
        .addText = screen.addText,
    };
}

TFrmDayFlagRec::TFrmDayFlagRec(const DayFlagScreen &screen, QWidget *parent)
    : TFrmRegisterWindow(Config(screen, AccountCode), DayFlagEditing(screen), parent), m_screen(screen)
{
    // Loading waits for the constructor body, when the base window has been built from the
    // configuration and the callbacks.
    load();
}

RegisterEditing DayFlagEditing(const DayFlagScreen &screen)
{
    // The lambdas capture the screen by reference and run long after this function has returned.
    // That holds because they refer to the DayFlagScreen itself, so whoever passes one must keep
    // it alive as long as the window; the static screens do.
    RegisterEditing e;
    e.addFromList = [&screen](QWidget *parent, const QString &code, const QString &caption) {
        // The empty target, with neither a row nor a person, puts the editor in the mode where
        // persons are picked in it.
        return RunEditor<TFrmDayFlagRec_ad>(screen, code, caption, DayFlagTarget(), screen.caption, parent);
    };
    // The account code and caption handed in are left unused: AddDayFlagsForPerson takes the
    // current AccountCode and builds its own caption from the screen.
    e.addForPerson = [&screen](QWidget *parent, const QString &, const QString &, const QString &empNo,
                               const QString &empName) {
        return AddDayFlagsForPerson(*screen.kind, empNo, empName, screen.caption, parent);
    };
    e.change = [&screen](QWidget *parent, const QString &code, const QString &caption, const GridModel &rows, int r) {
        return RunEditor<TFrmDayFlagRec_ad>(screen, code, caption, DayFlagTargetAt(*screen.kind, rows, r),
                                            screen.caption, parent);
    };
    e.remove = [&screen](const QString &code, const QList<qint64> &issues) {
        return DayFlagStore(DMSYS->ADOConnection1, code, *screen.kind).remove(issues);
    };
    return e;
}

namespace {
// One list per register.
std::map<QString, QPointer<TFrmDayFlagRec>> g_lists;
}  // namespace

void ShowDayFlagList(const DayFlagScreen &screen)
{
    // The map is keyed by table base, so each register has at most one tracked window. The first
    // use of a key creates a null pointer, and the reference stays valid when other registers add
    // entries later.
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
    // The caller names the window whose edit right counts in rightCaption, so the editor can be
    // opened from a window other than the register's own list.
    const DayFlagScreen &screen = DayFlagScreens::Of(kind);
    DayFlagTarget person;
    person.empNo = empNo.trimmed();
    person.empName = empName.trimmed();
    // A person number that is empty or only blanks opens no editor and reports that nothing
    // changed.
    if (person.empNo.isEmpty())
        return false;
    return RunEditor<TFrmDayFlagRec_ad>(screen, AccountCode, screen.dailyCaption + QStringLiteral("增加"), person,
                                        rightCaption, parent);
}

DayFlagTarget DayFlagTargetAt(const DayFlagKind &kind, const GridModel &rows, int r)
{
    DayFlagTarget row;
    row.issue = rows.value(r, QStringLiteral("issue")).toLongLong();
    row.empNo = rows.value(r, QStringLiteral("emp_no")).toString().trimmed();
    row.empName = rows.value(r, QStringLiteral("emp_name")).toString().trimmed();
    row.date = Dialect::dateFromDb(rows.value(r, kind.stem + QStringLiteral("_date")));
    // Trimmed because the editor looks the flag up in kind->flags by exact match; a value padded
    // with blanks would not be found.
    row.flag = rows.value(r, kind.stem + QStringLiteral("_flag")).toString().trimmed();
    return row;
}

// ---- the editor

TFrmDayFlagRec_ad::TFrmDayFlagRec_ad(const DayFlagScreen &screen, const QString &accountCode, const QString &caption,
                                     const DayFlagTarget &target, const QString &rightCaption, QWidget *parent)
    : RegisterEditor(accountCode, caption, screen.editorCaption, screen.objectName + QStringLiteral("_ad"), parent),
      m_screen(screen), m_target(target), m_rightCaption(rightCaption)
{
    auto *form = new QGridLayout;
    // Without this, Enter pressed while the button has the focus would make it act as the dialog's
    // default button and open the person selection.
    addSelectButton()->setAutoDefault(false);
    addPersonLine();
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
    // Buttons are appended in the order of the choices, so the index in rbFlags is the index in
    // kind->flags. Radio buttons with the same parent exclude each other, so checking one releases
    // the others.
    for (const QString &choice : screen.choices) {
        auto *rb = new QRadioButton(choice, grpFlag);
        flags->addWidget(rb);
        rbFlags << rb;
    }
    // One button is checked from the start, so the clerk cannot press OK without a flag.
    rbFlags.first()->setChecked(true);
    form->addWidget(grpFlag, 3, 0, 1, 4);

    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(okCancelRow());

    if (isChange()) {
        // A change covers one stored day: both boxes show it and are locked, which leaves only the
        // flag to choose.
        dtpFrom->setDate(m_target.date);
        dtpTo->setDate(m_target.date);
        dtpFrom->setEnabled(false);
        dtpTo->setEnabled(false);
        // the row's own flag to start from
        const qsizetype at = screen.kind->flags.indexOf(m_target.flag);
        // indexOf gives -1 for a stored flag the kind does not know; the first choice then stays
        // checked.
        if (at >= 0)
            rbFlags.at(at)->setChecked(true);
        // Counts the to-date as already entered, so that the row's own day is not treated as a
        // proposal to be replaced.
        m_toTouched = true;
    } else {
        dtpFrom->setDate(ProposedDay());
        dtpTo->setDate(ProposedDay());
    }
    // the persons are picked here only for an addition from the list
    if (isChange() || forOnePerson()) {
        btnSelect->hide();
        showPerson(m_target);
    } else {
        lblPerson->hide();
    }
    ApplyUserIme(this);

    // the to-picker starts from the from-date, the first time only
    followFrom(dtpTo, dtpFrom, TouchedBy::Editing);
}

QString TFrmDayFlagRec_ad::chosenFlag() const
{
    // With the second button checked the loop returns flags.value(1). value() gives an empty
    // string for an index beyond the list instead of failing, and the same comes back when no
    // button is checked.
    for (qsizetype i = 0; i < rbFlags.size(); ++i) {
        if (rbFlags.at(i)->isChecked())
            return m_screen.kind->flags.value(i);
    }
    return QString();
}

void TFrmDayFlagRec_ad::btnOkClick()
{
    // Equal dates pass and mean a single day; from the 5th to the 4th is refused. A change always
    // passes, since both boxes hold the same day.
    if (dtpFrom->date() > dtpTo->date()) {
        Msg::error(DayFlags::kRangeRefused);
        dtpTo->setFocus();
        return;
    }
    // Only an addition from the list depends on a pick; the other two modes already carry their
    // row or person in m_target.
    if (!isChange() && !forOnePerson() && !personsPicked())
        return;
    // the right is read again where the rows are written
    if (!LoadWindowRights(m_rightCaption).edit)
        return;
    storeOrShow<DayFlagRefused>([this] { store(); }, [this](const DayFlagRefused &r) {
        Msg::error(r.message);
        // Refusals are told apart by comparing the message with the shared constants, so the store
        // has to refuse with exactly these texts for the focus or the closing to follow.
        if (r.message == DayFlags::kRangeRefused)
            dtpTo->setFocus();
        // another clerk deleted the row: nothing is left to change, and the
        // list reads its rows again
        if (r.message == RegisterRows::kRowGone) {
            m_changed = true;
            reject();
        }
    });
}

// Runs inside storeOrShow, so a DayFlagRefused thrown by the store leaves this method before
// m_changed is set and reaches the handler in btnOkClick.
void TFrmDayFlagRec_ad::store()
{
    DayFlagStore store(DMSYS->ADOConnection1, m_accountCode, *m_screen.kind);
    const QString flag = chosenFlag();
    int approvedKept = 0;
    if (isChange()) {
        approvedKept = store.changeFlag(m_target.issue, flag);
    } else {
        // Both additions give back the same result type, so the checks below serve them alike.
        // Only the addition for several persons takes AskClerk, and both branches check for a
        // cancelled result.
        const DayFlagStore::Added added =
            forOnePerson() ? store.addForPerson(m_target.empNo, dtpFrom->date(), dtpTo->date(), flag)
                           : store.addForPersons(PickedEmpNos, dtpFrom->date(), dtpTo->date(), flag,
                                                 RegisterRows::AskClerk());
        // Cancel stores nothing and leaves the editor open
        if (added.cancelled)
            return;
        approvedKept = added.approvedKept;
        // When the addition ran but stored no row, the editor closes as accepted without setting
        // m_changed or announcing the table, because the table is as it was.
        if (added.stored == 0) {
            accept();
            return;
        }
    }
    // Reached by a change that went through and by an addition with at least one stored row.
    m_changed = true;
    TableChanges::announce({store.tableName()});
    ChangedDays::TellApprovedKept(approvedKept);
    accept();
}
