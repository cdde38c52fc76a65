#include "scheduling/windows/frmdteam.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "scheduling/dayshift.h"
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
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// A period's row: 上班 go 下班 dn  有效 from - until.
void addPeriodRow(QGridLayout *grid, int row, QWidget *parent, QLineEdit *go, QLineEdit *dn, QLineEdit *from,
                  QLineEdit *until)
{
    grid->addWidget(caption(QStringLiteral("上班"), parent), row, 0);
    grid->addWidget(go, row, 1);
    grid->addWidget(caption(QStringLiteral("下班"), parent), row, 2);
    grid->addWidget(dn, row, 3);
    grid->addWidget(caption(QStringLiteral("打卡有效时间"), parent), row, 4);
    grid->addWidget(from, row, 5);
    grid->addWidget(caption(QStringLiteral("--"), parent), row, 6);
    grid->addWidget(until, row, 7);
}

void addBreakRow(QGridLayout *grid, int row, QWidget *parent, QLineEdit *minutes, QLineEdit *until)
{
    grid->addWidget(caption(QStringLiteral("休息"), parent), row, 0);
    grid->addWidget(minutes, row, 1);
    grid->addWidget(caption(QStringLiteral("分钟 截止"), parent), row, 2);
    grid->addWidget(until, row, 3);
}

QString numberText(const std::optional<ShiftRecord> &s, int value)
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
    for (int i = 0; i < labels.size(); ++i) {
        person->addWidget(caption(labels[i].first, this), i / 2, (i % 2) * 2);
        person->addWidget(labels[i].second, i / 2, (i % 2) * 2 + 1);
    }
    layout->addLayout(person);

    auto *shiftRow = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(3);
    Edit1->setReadOnly(true);  // chosen with 选择班次... only
    Edit1->setMaximumWidth(Edit1->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 5);
    Edit2 = new QLineEdit(this);
    Edit2->setReadOnly(true);
    SpeedButton3 = new QPushButton(QStringLiteral("选择班次..."), this);
    SpeedButton3->setAutoDefault(false);
    shiftRow->addWidget(caption(QStringLiteral("班次:"), this));
    shiftRow->addWidget(Edit1);
    shiftRow->addWidget(Edit2, 1);
    shiftRow->addWidget(SpeedButton3);
    layout->addLayout(shiftRow);

    GroupBox1 = new QGroupBox(QStringLiteral("第一时段"), this);
    go1 = shownValue(GroupBox1), dn1 = shownValue(GroupBox1), Rgo1 = shownValue(GroupBox1), Rdn1 = shownValue(GroupBox1);
    breaktimes_1 = shownValue(GroupBox1, 4), break_1 = shownValue(GroupBox1);
    auto *g1 = new QGridLayout(GroupBox1);
    addPeriodRow(g1, 0, GroupBox1, go1, dn1, Rgo1, Rdn1);
    addBreakRow(g1, 1, GroupBox1, breaktimes_1, break_1);
    layout->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("第二时段"), this);
    go2 = shownValue(GroupBox2), dn2 = shownValue(GroupBox2), Rgo2 = shownValue(GroupBox2), Rdn2 = shownValue(GroupBox2);
    breaktimes_2 = shownValue(GroupBox2, 4), break_2 = shownValue(GroupBox2);
    auto *g2 = new QGridLayout(GroupBox2);
    addPeriodRow(g2, 0, GroupBox2, go2, dn2, Rgo2, Rdn2);
    addBreakRow(g2, 1, GroupBox2, breaktimes_2, break_2);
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
    go3 = shownValue(GroupBox3), dn3 = shownValue(GroupBox3), Rgo3 = shownValue(GroupBox3), Rdn3 = shownValue(GroupBox3);
    cal_late = shownFlag(QStringLiteral("计迟到"), GroupBox3);
    cal_early = shownFlag(QStringLiteral("计早退"), GroupBox3);
    auto *g3 = new QGridLayout(GroupBox3);
    addPeriodRow(g3, 0, GroupBox3, go3, dn3, Rgo3, Rdn3);
    g3->addWidget(cal_late, 1, 0, 1, 2);
    g3->addWidget(cal_early, 1, 2, 1, 2);
    layout->addWidget(GroupBox3);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn1->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(SpeedButton3, &QPushButton::clicked, this, [this] { runGuarded([this] { SpeedButton3Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmDteam::code() const
{
    return Edit1->text().trimmed();
}

void TFrmDteam::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TFrmDteam::FormShow()
{
    ShowShiftDetails(code());
}

void TFrmDteam::ShowShiftDetails(const QString &code)
{
    const std::optional<ShiftRecord> s = DayShiftStore(DMSYS->ADOConnection1, AccountCode).shift(code);
    // without a shift every value reads empty
    GroupBox1->setTitle(FirstPeriodTitle(s));
    go1->setText(s ? s->starts[0] : QString());
    dn1->setText(s ? s->ends[0] : QString());
    Rgo1->setText(s ? s->punchFrom[0] : QString());
    Rdn1->setText(s ? s->punchUntil[0] : QString());
    breaktimes_1->setText(numberText(s, s ? s->breakMinutes[0] : 0));
    break_1->setText(s ? s->breakEnds[0] : QString());
    noon->setText(numberText(s, s ? s->noonDeduction : 0));
    afternoon->setText(numberText(s, s ? s->afternoonDeduction : 0));
    noonfloat->setChecked(s && s->noonFloat);
    haveot->setChecked(s && s->haveOvertime);

    const bool second = s && s->twoPeriods;
    for (QLineEdit *e : {go2, dn2, Rgo2, Rdn2, breaktimes_2, break_2})
        e->clear();
    if (second) {
        GroupBox2->setTitle(SecondPeriodTitle(s));
        go2->setText(s->starts[1]);
        dn2->setText(s->ends[1]);
        Rgo2->setText(s->punchFrom[1]);
        Rdn2->setText(s->punchUntil[1]);
        breaktimes_2->setText(QString::number(s->breakMinutes[1]));
        break_2->setText(s->breakEnds[1]);
    }
    GroupBox2->setVisible(second);

    const bool overtime = s && s->haveOvertime;
    for (QLineEdit *e : {go3, dn3, Rgo3, Rdn3})
        e->clear();
    cal_late->setChecked(false);
    cal_early->setChecked(false);
    if (overtime) {
        GroupBox3->setTitle(OvertimeTitle(s));
        go3->setText(s->starts[2]);
        dn3->setText(s->ends[2]);
        Rgo3->setText(s->punchFrom[2]);
        Rdn3->setText(s->punchUntil[2]);
        cal_late->setChecked(s->overtimeLate);
        cal_early->setChecked(s->overtimeEarly);
    }
    GroupBox3->setVisible(overtime);
}

void TFrmDteam::SpeedButton3Click()
{
    QString picked;
    if (!PickShift(this, picked) || picked.trimmed().isEmpty())
        return;
    DayShiftStore store(DMSYS->ADOConnection1, AccountCode);
    const std::optional<ShiftRecord> s = store.shift(picked);
    Edit1->setText(picked.trimmed());
    Edit2->setText(s ? s->name : QString());
    ShowShiftDetails(picked);
}

void TFrmDteam::BitBtn1Click()
{
    // the opener reads the code; without one it changes nothing
    if (code().isEmpty())
        Msg::warning(DayShiftText::NoShiftChosen);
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
    dialog.Edit1->setText(person.teamNo.trimmed());
    dialog.Edit2->setText(person.teamName.trimmed());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString code = dialog.code();
    if (code.isEmpty())
        return false;
    DayShiftStore store(DMSYS->ADOConnection1, AccountCode);
    try {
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
    person.day = Dialect::dateFromDb(field(QStringLiteral("fdate")));
    person.week = text(QStringLiteral("fweek"));
    person.teamNo = text(QStringLiteral("team_no"));
    person.teamName = text(QStringLiteral("team_name"));
    return ChangeDayShift(parent, person);
}
