/*
 * Shows one person-day with its shift, lets the user pick another shift, and stores the change.
 * The dialog itself only reads: the code in Edit1 is its whole result, and the times below are
 * looked up from that code. ChangeDayShift fills the fields, runs the dialog, reads the code back
 * and does the writing. ChangeDayShiftOfRow is a front for callers that hold the day as a map of
 * column values.
 */
#include "scheduling/windows/frmdteam.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "scheduling/dayshift.h"
#include "scheduling/windows/dialogparts.h"
#include "scheduling/windows/teamsele.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The width counts digits of the widget's own font, with two more as room for the frame: the
// default 6 gives a field at most eight zeros wide. Without focus the Tab key skips it.
QLineEdit *shownValue(QWidget *parent, int width = 6)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (width + 2));
    return e;
}

QCheckBox *shownFlag(const QString &text, QWidget *parent)
{
    auto *c = new QCheckBox(text, parent);
    // read-only: it shows the shift's flag and takes no clicks
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignoring the mouse alone would leave the space bar able to toggle a focused box.
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// A period's box: 上班 go 下班 dn  打卡有效时间 from -- until on its first row.
QGridLayout *periodGrid(QGroupBox *box, QLineEdit *&go, QLineEdit *&dn, QLineEdit *&from, QLineEdit *&until)
{
    // The fields become children of the box, which deletes them; the reference parameters store
    // the pointers in the form's members.
    go = shownValue(box), dn = shownValue(box), from = shownValue(box), until = shownValue(box);
    // Giving the box to the constructor installs the grid as its layout, which addBreakRow relies
    // on to find the box again.
    auto *grid = new QGridLayout(box);
    grid->addWidget(caption(QStringLiteral("上班"), box), 0, 0);
    grid->addWidget(go, 0, 1);
    grid->addWidget(caption(QStringLiteral("下班"), box), 0, 2);
    grid->addWidget(dn, 0, 3);
    grid->addWidget(caption(QStringLiteral("打卡有效时间"), box), 0, 4);
    grid->addWidget(from, 0, 5);
    grid->addWidget(caption(QStringLiteral("--"), box), 0, 6);
    grid->addWidget(until, 0, 7);
    return grid;
}

// Its second row: 休息 minutes 分钟 截止 until.
void addBreakRow(QGridLayout *grid, QLineEdit *&minutes, QLineEdit *&until)
{
    // This needs a grid already installed on a widget, as periodGrid returns it; a loose layout
    // would give null here.
    QWidget *box = grid->parentWidget();
    minutes = shownValue(box, 4), until = shownValue(box);
    grid->addWidget(caption(QStringLiteral("休息"), box), 1, 0);
    grid->addWidget(minutes, 1, 1);
    grid->addWidget(caption(QStringLiteral("分钟 截止"), box), 1, 2);
    grid->addWidget(until, 1, 3);
}

// The times of period i of the shift; none, empty fields.
void showPeriod(const ShiftRecord *s, int i, QLineEdit *go, QLineEdit *dn, QLineEdit *from, QLineEdit *until)
{
    // The index counts from zero: 0 is the first period, 1 the second and 2 the overtime period.
    go->setText(s ? s->starts[i] : QString());
    dn->setText(s ? s->ends[i] : QString());
    from->setText(s ? s->punchFrom[i] : QString());
    until->setText(s ? s->punchUntil[i] : QString());
}

// Used with index 0 and 1 only, since the third box has flags on its second row instead of a
// break.
void showBreak(const ShiftRecord *s, int i, QLineEdit *minutes, QLineEdit *until)
{
    minutes->setText(s ? QString::number(s->breakMinutes[i]) : QString());
    until->setText(s ? s->breakEnds[i] : QString());
}

// Tells a real zero from no shift: a stored 0 reads "0", a missing shift reads empty. The value
// argument is evaluated before the call, so callers must test the pointer themselves before
// reading a field through it.
QString numberText(const ShiftRecord *s, int value)
{
    return s ? QString::number(value) : QString();
}

}  // namespace

TFrmDteam::TFrmDteam(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("改班次"));
    setObjectName(QStringLiteral("FrmDteam"));
    auto *layout = new QVBoxLayout(this);

    auto *person = new QGridLayout;
    LblEmp_no = new QLabel(this);
    Lblemp_name = new QLabel(this);
    Lbldept_no = new QLabel(this);
    LblDeptment = new QLabel(this);
    Lblfdate = new QLabel(this);
    Lblfweek = new QLabel(this);
    const QList<std::pair<QString, QLabel *>> labels = {
        {QStringLiteral("工号:"), LblEmp_no},     {QStringLiteral("姓名:"), Lblemp_name},
        {QStringLiteral("部门编号:"), Lbldept_no}, {QStringLiteral("部门名称:"), LblDeptment},
        {QStringLiteral("日期:"), Lblfdate},       {QStringLiteral("星期:"), Lblfweek},
    };
    // Two pairs go on each row, a caption and its value. For example i = 3 lands in row 1, with
    // the caption in column 2 and the value in column 3.
    for (int i = 0; i < labels.size(); ++i) {
        person->addWidget(caption(labels[i].first, this), i / 2, (i % 2) * 2);
        person->addWidget(labels[i].second, i / 2, (i % 2) * 2 + 1);
    }
    layout->addLayout(person);

    auto *shiftRow = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    // The limit also cuts text set by the program, so code() yields at most three characters.
    Edit1->setMaxLength(3);
    Edit1->setReadOnly(true);  // chosen with 选择班次... only
    Edit1->setMaximumWidth(Edit1->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 5);
    Edit2 = new QLineEdit(this);
    Edit2->setReadOnly(true);
    SpeedButton3 = new QPushButton(QStringLiteral("选择班次..."), this);
    // Push buttons in a dialog are auto-default, so Enter could otherwise open the shift picker
    // instead of confirming.
    SpeedButton3->setAutoDefault(false);
    shiftRow->addWidget(caption(QStringLiteral("班次:"), this));
    shiftRow->addWidget(Edit1);
    shiftRow->addWidget(Edit2, 1);
    shiftRow->addWidget(SpeedButton3);
    layout->addLayout(shiftRow);

    GroupBox1 = new QGroupBox(QStringLiteral("第一时段"), this);
    // periodGrid runs first, as its grid is the argument; it fills the four time fields and
    // addBreakRow then adds the two break fields below.
    addBreakRow(periodGrid(GroupBox1, go1, dn1, Rgo1, Rdn1), breaktimes_1, break_1);
    layout->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("第二时段"), this);
    addBreakRow(periodGrid(GroupBox2, go2, dn2, Rgo2, Rdn2), breaktimes_2, break_2);
    layout->addWidget(GroupBox2);

    auto *deductions = new QGroupBox(QStringLiteral("直落扣休息吃饭"), this);
    noon = shownValue(deductions, 4);
    afternoon = shownValue(deductions, 4);
    noonfloat = shownFlag(QStringLiteral("中午浮动"), deductions);
    haveot = shownFlag(QStringLiteral("有加班"), deductions);
    auto *d = new QHBoxLayout(deductions);
    d->addWidget(caption(QStringLiteral("中午"), deductions));
    d->addWidget(noon);
    d->addWidget(caption(QStringLiteral("分钟  下午"), deductions));
    d->addWidget(afternoon);
    d->addWidget(caption(QStringLiteral("分钟"), deductions));
    d->addWidget(noonfloat);
    d->addWidget(haveot);
    d->addStretch();
    layout->addWidget(deductions);

    GroupBox3 = new QGroupBox(QStringLiteral("第三时段"), this);
    // The grid is kept here because its second row takes the two flags, each spanning two columns.
    QGridLayout *g3 = periodGrid(GroupBox3, go3, dn3, Rgo3, Rdn3);
    cal_late = shownFlag(QStringLiteral("计迟到"), GroupBox3);
    cal_early = shownFlag(QStringLiteral("计早退"), GroupBox3);
    g3->addWidget(cal_late, 1, 0, 1, 2);
    g3->addWidget(cal_early, 1, 2, 1, 2);
    layout->addWidget(GroupBox3);

    layout->addLayout(DefaultOkCancelRow(this, BitBtn1, BitBtn2));
    layout->addStretch();

    connect(SpeedButton3, &QPushButton::clicked, this, [this] { runGuarded([this] { SpeedButton3Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
}

QString TFrmDteam::code() const
{
    return Edit1->text().trimmed();
}

void TFrmDteam::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only a show by the program loads the details, and by then the opener must have set Edit1.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TFrmDteam::FormShow()
{
    ShowShiftDetails(code());
}

// Refreshes every box from one stored shift, both at opening and after a pick. The record lives
// only in this function, so the pointer into it must not be kept.
void TFrmDteam::ShowShiftDetails(const QString &code)
{
    const std::optional<ShiftRecord> shift = DayShiftStore(DMSYS->ADOConnection1, AccountCode).shift(code);
    // without a shift every value reads empty
    const ShiftRecord *s = shift ? &*shift : nullptr;
    GroupBox1->setTitle(FirstPeriodTitle(shift));
    showPeriod(s, 0, go1, dn1, Rgo1, Rdn1);
    showBreak(s, 0, breaktimes_1, break_1);
    // The inner test guards the read, as the argument is evaluated even when there is no shift.
    noon->setText(numberText(s, s ? s->noonDeduction : 0));
    afternoon->setText(numberText(s, s ? s->afternoonDeduction : 0));
    noonfloat->setChecked(s && s->noonFloat);
    haveot->setChecked(s && s->haveOvertime);

    const bool second = s && s->twoPeriods;
    if (second)
        GroupBox2->setTitle(SecondPeriodTitle(shift));
    // A null record empties the fields of a box about to be hidden, so no times of the previously
    // shown shift stay behind in them.
    showPeriod(second ? s : nullptr, 1, go2, dn2, Rgo2, Rdn2);
    showBreak(second ? s : nullptr, 1, breaktimes_2, break_2);
    GroupBox2->setVisible(second);

    const bool overtime = s && s->haveOvertime;
    if (overtime)
        GroupBox3->setTitle(OvertimeTitle(shift));
    showPeriod(overtime ? s : nullptr, 2, go3, dn3, Rgo3, Rdn3);
    // The overtime flag is true only with a record, so the short circuit keeps a null pointer from
    // being read.
    cal_late->setChecked(overtime && s->overtimeLate);
    cal_early->setChecked(overtime && s->overtimeEarly);
    GroupBox3->setVisible(overtime);
}

void TFrmDteam::SpeedButton3Click()
{
    QString picked;
    // Cancelling or picking a blank code leaves the current shift and its details as they are.
    if (!PickShift(this, picked) || picked.trimmed().isEmpty())
        return;
    DayShiftStore store(DMSYS->ADOConnection1, AccountCode);
    const std::optional<ShiftRecord> s = store.shift(picked);
    Edit1->setText(picked.trimmed());
    // A code the store does not find still stays in Edit1, with an empty name and empty details.
    Edit2->setText(s ? s->name : QString());
    ShowShiftDetails(picked);
}

void TFrmDteam::BitBtn1Click()
{
    // the opener reads the code; without one it changes nothing
    if (code().isEmpty())
        Msg::warning(DayShiftText::NoShiftChosen);
    // Reached after the warning too, so the dialog closes either way and ChangeDayShift returns
    // false on the empty code.
    accept();
}

bool ChangeDayShift(QWidget *parent, const DayShiftPerson &person)
{
    TFrmDteam dialog(parent);
    dialog.LblEmp_no->setText(person.empNo);
    dialog.Lblemp_name->setText(person.empName);
    dialog.Lbldept_no->setText(person.deptNo);
    dialog.LblDeptment->setText(person.deptment);
    dialog.Lblfdate->setText(person.day.toString(QStringLiteral("yyyy-MM-dd")));
    dialog.Lblfweek->setText(person.week);
    // Must be set before exec(), because the show event looks up the details by this code.
    dialog.Edit1->setText(person.teamNo.trimmed());
    dialog.Edit2->setText(person.teamName.trimmed());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString code = dialog.code();
    if (code.isEmpty())
        return false;
    // Declared outside the try block so that approvedKept() can still be asked after the change
    // went through.
    DayShiftStore store(DMSYS->ADOConnection1, AccountCode);
    try {
        // A refusal brings its own message, while a database error is shown as the general failure
        // text with its reason on the next line. Other exceptions pass on to the caller.
        store.change(person.empNo, person.day, code, UseFuzzyShift);
    } catch (const DayShiftRefused &refused) {
        Msg::error(refused.message);
        return false;
    } catch (const DbError &e) {
        Msg::error(DayShiftText::SaveFailed + u'\n' + e.reason());
        return false;
    }
    ChangedDays::TellApprovedKept(store.approvedKept());
    return true;
}

bool ChangeDayShiftOfRow(QWidget *parent, const QVariantMap &dailyRow)
{
    // Map keys are case-sensitive, so the columns are searched one by one: "emp_no" also finds
    // "EMP_NO". A column that is not there gives an invalid value, which text() turns into an
    // empty string.
    auto field = [&dailyRow](const QString &name) {
        for (auto it = dailyRow.cbegin(); it != dailyRow.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        return QVariant();
    };
    auto text = [&field](const QString &name) { return field(name).toString().trimmed(); };
    DayShiftPerson person;
    person.empNo = text(QStringLiteral("emp_no"));
    person.empName = text(QStringLiteral("emp_name"));
    person.deptNo = text(QStringLiteral("dept_no"));
    person.deptment = text(QStringLiteral("deptment"));
    // The date is converted from the raw value, not from the trimmed text used for the other
    // columns.
    person.day = Dialect::dateFromDb(field(QStringLiteral("fdate")));
    person.week = text(QStringLiteral("fweek"));
    person.teamNo = text(QStringLiteral("team_no"));
    person.teamName = text(QStringLiteral("team_name"));
    return ChangeDayShift(parent, person);
}
