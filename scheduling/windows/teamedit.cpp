/*
 * Edits one shift definition, on one page for regular shifts and another for special ones. m_row
 * is the working copy: showRow fills the controls from it, gather reads them back, and the
 * calculations work on m_row before showHours displays their results. Code that changes m_row must
 * therefore gather first and afterwards update the controls, or the next gather brings the old
 * values back. Leaving a time or hours field starts this cycle, and fcShapeBtn1Click gathers once
 * more before saving. The dialog closes only when the store accepts the record.
 */
#include "scheduling/windows/teamedit.h"

#include "core/datahelpers.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/clockfield.h"
#include "core/ui/formhelpers.h"
#include "core/ui/refusaltext.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "scheduling/shiftstore.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// go1 is always on the shift's own day; every other time may carry "T".
QLineEdit *clockEdit(QWidget *parent, bool nextDayAllowed)
{
    // The mask depends on nextDayAllowed, so the "T" for the next day can be typed only in fields
    // that permit it.
    auto *e = new QLineEdit(parent);
    UseClockMask(e, nextDayAllowed);
    // room for the widest time, "T00:00", whatever the font
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("T00:00")) + 16);
    // The maximum is never below the minimum: a minimum of 56 gives a maximum of 70, while a
    // minimum of 76 makes both 76.
    e->setMaximumWidth(qMax(70, e->minimumWidth()));
    return e;
}

QLineEdit *hoursEdit(QWidget *parent, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    // Takes up to six digits, then optionally a point with up to two more: "12.50", ".5" and an
    // empty field pass, "-1" and "1.234" do not. The validator limits typing only; setText goes
    // past it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}(\\.[0-9]{0,2})?")), e));
    e->setReadOnly(readOnly);
    // room for hours such as "12.50" whatever the font
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000.00")) + 16);
    e->setMaximumWidth(qMax(70, e->minimumWidth()));
    return e;
}

QSpinBox *minutesEdit(QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    // From nothing to a full day of 24 x 60 minutes. A spin box moves a value set outside its
    // range to the nearest limit, and gather then reads that limit.
    s->setRange(0, 1440);
    return s;
}

// Text that ParseHours cannot read counts as 0, so callers have no error case to handle.
Hundredths hoursOf(const QLineEdit *e)
{
    return ParseHours(e->text()).value_or(0);
}

}  // namespace

// build() has to come first because showRow writes to the controls. Any mode other than APPEND
// edits the given row.
TFrmTeam_ad::TFrmTeam_ad(const QString &mode, const QString &caption, const ShiftRecord &row, QWidget *parent)
    : QDialog(parent)
{
    WalkFieldsOnEnter(this);
    build();
    setWindowTitle(caption);
    if (mode.toUpper() == QLatin1String("APPEND")) {
        m_row = ShiftRecord::newShift();
    } else {
        m_row = row;
        // Keeps the code the shift had at opening, since the code box can be edited. It stays
        // empty for a new shift, and save receives it along with the record.
        m_storedCode = row.code;
    }
    showRow();
    ApplyUserIme(this);
}

// Creates both pages, the map from field names to controls and the connections. No values are set
// from the record here; showRow does that afterwards.
void TFrmTeam_ad::build()
{
    auto *main = new QVBoxLayout(this);

    auto *kind = new QGroupBox(QStringLiteral("班次类别"), this);
    auto *kindRow = new QHBoxLayout(kind);
    rbtype1 = new QRadioButton(QStringLiteral("常规班次"), kind);
    rbtype2 = new QRadioButton(QStringLiteral("特殊班次"), kind);
    kindRow->addWidget(rbtype1);
    kindRow->addWidget(rbtype2);
    kindRow->addSpacing(20);
    kindRow->addWidget(new QLabel(QStringLiteral("班别代号"), kind));
    DBEdit1 = new QLineEdit(kind);
    DBEdit1->setMaxLength(3);
    DBEdit1->setMaximumWidth(60);
    kindRow->addWidget(DBEdit1);
    kindRow->addWidget(new QLabel(QStringLiteral("班别名称"), kind));
    DBEdit2 = new QLineEdit(kind);
    DBEdit2->setMaxLength(20);
    kindRow->addWidget(DBEdit2);
    main->addWidget(kind);

    PageControl1 = new QStackedWidget(this);
    main->addWidget(PageControl1);

    // ---- page 0: regular shifts
    auto *page0 = new QWidget(PageControl1);
    auto *p0 = new QVBoxLayout(page0);
    auto *regular = new QGroupBox(QStringLiteral("正班定义"), page0);
    auto *g = new QGridLayout(regular);
    auto *nature = new QHBoxLayout;
    nature->addWidget(new QLabel(QStringLiteral("班别性质:"), regular));
    rb1 = new QRadioButton(QStringLiteral("二段班"), regular);
    rb2 = new QRadioButton(QStringLiteral("一段班"), regular);
    nature->addWidget(rb1);
    nature->addWidget(rb2);
    nature->addStretch();
    g->addLayout(nature, 0, 0, 1, 12);

    edtgo1 = clockEdit(regular, false);
    edtdn1 = clockEdit(regular, true);
    edtgo2 = clockEdit(regular, true);
    edtdn2 = clockEdit(regular, true);
    edtRgo1 = clockEdit(regular, true);
    edtRdn1 = clockEdit(regular, true);
    edtRgo2 = clockEdit(regular, true);
    edtRdn2 = clockEdit(regular, true);
    edtbreaktimes_1 = minutesEdit(regular);
    edtbreaktimes_2 = minutesEdit(regular);
    edtbreak_1 = clockEdit(regular, true);
    edtbreak_2 = clockEdit(regular, true);
    edthours_1 = hoursEdit(regular);
    edtovertimes_1 = hoursEdit(regular);
    edthours_2 = hoursEdit(regular);
    edtovertimes_2 = hoursEdit(regular);

    // Lays out one period across columns 0 to 17 of grid row r and returns its labels and fields,
    // so that a whole row can be shown or hidden together.
    auto periodRow = [&](int r, const QString &title, QLineEdit *go, QLineEdit *dn, QLineEdit *rgo, QLineEdit *rdn,
                         QSpinBox *rest, QLineEdit *restEnd, QLineEdit *hours, QLineEdit *ot) {
        QList<QWidget *> ws;
        auto add = [&](QWidget *w, int c) {
            g->addWidget(w, r, c);
            ws << w;
        };
        add(new QLabel(title, regular), 0);
        add(new QLabel(QStringLiteral("上班"), regular), 1);
        add(go, 2);
        add(new QLabel(QStringLiteral("下班"), regular), 3);
        add(dn, 4);
        add(new QLabel(QStringLiteral("打卡有效从"), regular), 5);
        add(rgo, 6);
        add(new QLabel(QStringLiteral("开始 到"), regular), 7);
        add(rdn, 8);
        add(new QLabel(QStringLiteral("截止"), regular), 9);
        add(new QLabel(QStringLiteral("扣休息"), regular), 10);
        add(rest, 11);
        add(new QLabel(QStringLiteral("分钟 休息截止"), regular), 12);
        add(restEnd, 13);
        add(new QLabel(QStringLiteral("计上班"), regular), 14);
        add(hours, 15);
        add(new QLabel(QStringLiteral("加班"), regular), 16);
        add(ot, 17);
        return ws;
    };
    // The returned list is dropped because the first period is never hidden; only the second row's
    // is kept.
    periodRow(1, QStringLiteral("第一时段"), edtgo1, edtdn1, edtRgo1, edtRdn1, edtbreaktimes_1, edtbreak_1, edthours_1,
              edtovertimes_1);
    m_secondPeriod = periodRow(2, QStringLiteral("第二时段"), edtgo2, edtdn2, edtRgo2, edtRdn2, edtbreaktimes_2,
                               edtbreak_2, edthours_2, edtovertimes_2);

    auto *extra = new QHBoxLayout;
    extra->addWidget(new QLabel(QStringLiteral("直落扣休息吃饭: 中午"), regular));
    edtnoon = minutesEdit(regular);
    extra->addWidget(edtnoon);
    extra->addWidget(new QLabel(QStringLiteral("分钟, 下午"), regular));
    edtafternoon = minutesEdit(regular);
    extra->addWidget(edtafternoon);
    extra->addWidget(new QLabel(QStringLiteral("分钟"), regular));
    cbxnoonfloat = new QCheckBox(QStringLiteral("中午浮动"), regular);
    extra->addWidget(cbxnoonfloat);
    // Goes with the second period, so it disappears when the shift has a single one.
    m_secondPeriod << cbxnoonfloat;
    cbxfCalLateEly = new QCheckBox(QStringLiteral("浮动不计迟到早退"), regular);
    cbxfLongFix = new QCheckBox(QStringLiteral("浮动间隔恒定"), regular);
    // Both boxes stay hidden but are still filled by showRow and read by gather, so the stored
    // values survive an edit unchanged.
    cbxfCalLateEly->setVisible(false);
    cbxfLongFix->setVisible(false);
    extra->addStretch();
    extra->addWidget(new QLabel(QStringLiteral("共计上班"), regular));
    // The regular page's totals are read-only; they are summed from the period fields. The special
    // page has its own editable pair.
    edtteamhours = hoursEdit(regular, true);
    extra->addWidget(edtteamhours);
    extra->addWidget(new QLabel(QStringLiteral("小时 加班"), regular));
    edtteamovertimes = hoursEdit(regular, true);
    extra->addWidget(edtteamovertimes);
    extra->addWidget(new QLabel(QStringLiteral("小时"), regular));
    g->addLayout(extra, 3, 0, 1, 18);
    p0->addWidget(regular);

    auto *overtime = new QGroupBox(QStringLiteral("加班定义"), page0);
    // two rows: the third period's times, then how its overtime counts
    auto *o = new QHBoxLayout;
    auto *o2 = new QHBoxLayout;
    auto *rows = new QVBoxLayout(overtime);
    rows->addLayout(o);
    rows->addLayout(o2);
    cbxhaveot = new QCheckBox(QStringLiteral("有加班"), overtime);
    // Not part of the ot list below, so it stays visible when the overtime fields are hidden and
    // can switch them on again.
    o->addWidget(cbxhaveot);
    edtgo3 = clockEdit(overtime, true);
    edtdn3 = clockEdit(overtime, true);
    edtRgo3 = clockEdit(overtime, true);
    edtRdn3 = clockEdit(overtime, true);
    edtfixovertimes = hoursEdit(overtime);
    cbxcal_late = new QCheckBox(QStringLiteral("计算迟到"), overtime);
    cbxcal_early = new QCheckBox(QStringLiteral("计算早退"), overtime);
    const QList<QWidget *> ot = {new QLabel(QStringLiteral("第三时段 上班"), overtime), edtgo3,
                                 new QLabel(QStringLiteral("下班"), overtime), edtdn3,
                                 new QLabel(QStringLiteral("打卡有效从"), overtime), edtRgo3,
                                 new QLabel(QStringLiteral("开始 到"), overtime), edtRdn3,
                                 new QLabel(QStringLiteral("截止"), overtime), cbxcal_late, cbxcal_early,
                                 new QLabel(QStringLiteral("固定加班"), overtime), edtfixovertimes,
                                 new QLabel(QStringLiteral("小时 (0表示不固定)"), overtime)};
    // The first nine widgets go to the upper row. cbxcal_late starts the lower row, and from then
    // on o2 is no longer empty, so the rest follow it. The order of the list therefore decides the
    // split.
    for (QWidget *w : ot)
        (w == cbxcal_late || o2->count() > 0 ? o2 : o)->addWidget(w);
    m_overtime = ot;
    // The stretches are added after the loop: a layout's count includes them, and one already in
    // o2 would send all the widgets to the lower row.
    o->addStretch();
    o2->addStretch();
    p0->addWidget(overtime);
    // Added first, this page gets index 0 and the special page index 1, the numbers rbtype1Click
    // and rbtype2Click use.
    PageControl1->addWidget(page0);

    // ---- page 1: special shifts
    auto *page1 = new QWidget(PageControl1);
    auto *p1 = new QGridLayout(page1);
    p1->addWidget(new QLabel(QStringLiteral("一天刷"), page1), 0, 0);
    edtnums = new QSpinBox(page1);
    edtnums->setRange(1, 6);
    p1->addWidget(edtnums, 0, 1);
    p1->addWidget(new QLabel(QStringLiteral("次卡，计上班一天"), page1), 0, 2);
    p1->addWidget(new QLabel(QStringLiteral("此班次共计上班"), page1), 1, 0);
    edtteamhours_s = hoursEdit(page1);
    p1->addWidget(edtteamhours_s, 1, 1);
    p1->addWidget(new QLabel(QStringLiteral("小时 加班"), page1), 1, 2);
    edtteamovertimes_s = hoursEdit(page1);
    p1->addWidget(edtteamovertimes_s, 1, 3);
    p1->addWidget(new QLabel(QStringLiteral("小时"), page1), 1, 4);
    p1->setRowStretch(2, 1);
    PageControl1->addWidget(page1);

    main->addWidget(new QLabel(QStringLiteral("注意： 时间加前缀“T”表示跨天，如“T01：30”"), this));
    main->addWidget(new QLabel(QStringLiteral("加班定义里，如果上班和下班都设置为空（自动加班），即使设置计算迟到早退，也会被忽略。"), this));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    fcShapeBtn1 = new QPushButton(QStringLiteral("确定"), this);
    fcShapeBtn2 = new QPushButton(QStringLiteral("取消"), this);
    // Without this Enter in a field could press one of the buttons, since push buttons in a
    // QDialog are auto-default.
    fcShapeBtn1->setAutoDefault(false);
    fcShapeBtn2->setAutoDefault(false);
    buttons->addWidget(fcShapeBtn1);
    buttons->addWidget(fcShapeBtn2);
    main->addLayout(buttons);

    // The keys are the field names a refusal from the store is looked up by, so that the focus can
    // go to the control concerned.
    m_controls = {
        {QStringLiteral("team_no"), DBEdit1},   {QStringLiteral("team_name"), DBEdit2},
        {QStringLiteral("go1"), edtgo1},        {QStringLiteral("dn1"), edtdn1},
        {QStringLiteral("go2"), edtgo2},        {QStringLiteral("dn2"), edtdn2},
        {QStringLiteral("go3"), edtgo3},        {QStringLiteral("dn3"), edtdn3},
        {QStringLiteral("Rgo1"), edtRgo1},      {QStringLiteral("Rdn1"), edtRdn1},
        {QStringLiteral("Rgo2"), edtRgo2},      {QStringLiteral("Rdn2"), edtRdn2},
        {QStringLiteral("Rgo3"), edtRgo3},      {QStringLiteral("Rdn3"), edtRdn3},
        {QStringLiteral("break_1"), edtbreak_1}, {QStringLiteral("break_2"), edtbreak_2},
    };

    // leaving a field recomputes what depends on it
    for (QWidget *w : QList<QWidget *>{edtgo1, edtdn1, edtbreaktimes_1, edtgo2, edtdn2, edtbreaktimes_2, edthours_1,
                                        edthours_2, edtovertimes_1, edtovertimes_2, edtfixovertimes})
        w->installEventFilter(this);

    // clicked is sent for the user's action and not for setChecked, so filling the controls starts
    // none of these handlers; FormShow calls them itself.
    connect(rb1, &QRadioButton::clicked, this, [this] { rb1Click(); });
    connect(rb2, &QRadioButton::clicked, this, [this] { rb2Click(); });
    connect(cbxhaveot, &QCheckBox::clicked, this, [this] { cbxhaveotClick(); });
    connect(rbtype1, &QRadioButton::clicked, this, [this] { rbtype1Click(); });
    connect(rbtype2, &QRadioButton::clicked, this, [this] { rbtype2Click(); });
    connect(fcShapeBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { fcShapeBtn1Click(); }); });
    connect(fcShapeBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, fcShapeBtn1, fcShapeBtn2);
}

// A field name without an entry leads to the code box, so the result is not null.
QWidget *TFrmTeam_ad::controlOf(const QString &field) const
{
    return m_controls.value(field, DBEdit1);
}

// Fills the controls from m_row. All of them must be set before FormShow at the end, because for a
// one-period shift it runs rb2Click, which gathers the controls back into m_row.
void TFrmTeam_ad::showRow()
{
    const ShiftRecord &s = m_row;
    DBEdit1->setText(s.code);
    DBEdit2->setText(s.name);
    QLineEdit *starts[3] = {edtgo1, edtgo2, edtgo3}, *ends[3] = {edtdn1, edtdn2, edtdn3};
    QLineEdit *from[3] = {edtRgo1, edtRgo2, edtRgo3}, *until[3] = {edtRdn1, edtRdn2, edtRdn3};
    // Index k is period k + 1; the third one is the overtime period.
    for (int k = 0; k < 3; ++k) {
        starts[k]->setText(s.starts[k]);
        ends[k]->setText(s.ends[k]);
        from[k]->setText(s.punchFrom[k]);
        until[k]->setText(s.punchUntil[k]);
    }
    edtbreaktimes_1->setValue(s.breakMinutes[0]);
    edtbreaktimes_2->setValue(s.breakMinutes[1]);
    edtbreak_1->setText(s.breakEnds[0]);
    edtbreak_2->setText(s.breakEnds[1]);
    edtnoon->setValue(s.noonDeduction);
    edtafternoon->setValue(s.afternoonDeduction);
    cbxnoonfloat->setChecked(s.noonFloat);
    cbxfCalLateEly->setChecked(s.floatNoLateEarly);
    cbxfLongFix->setChecked(s.floatFixedGap);
    cbxhaveot->setChecked(s.haveOvertime);
    cbxcal_late->setChecked(s.overtimeLate);
    cbxcal_early->setChecked(s.overtimeEarly);
    edtfixovertimes->setText(HoursText(s.fixedOvertime));
    // Keeps a stored count within the spin box's range: 0 is shown as 1, and the next gather puts
    // that 1 into the record.
    edtnums->setValue(qBound(1, s.punchesPerDay, 6));
    showHours();
    FormShow();
}

// Writes the same totals to both pages, so after a change to the special type its fields start
// from the totals last shown.
void TFrmTeam_ad::showHours()
{
    edthours_1->setText(HoursText(m_row.periodHours[0]));
    edtovertimes_1->setText(HoursText(m_row.periodOvertime[0]));
    edthours_2->setText(HoursText(m_row.periodHours[1]));
    edtovertimes_2->setText(HoursText(m_row.periodOvertime[1]));
    edtteamhours->setText(HoursText(m_row.totalHours));
    edtteamovertimes->setText(HoursText(m_row.totalOvertime));
    edtteamhours_s->setText(HoursText(m_row.totalHours));
    edtteamovertimes_s->setText(HoursText(m_row.totalOvertime));
}

// Copies the controls into m_row, hidden ones included. It checks nothing; refusals come from the
// store when saving.
void TFrmTeam_ad::gather()
{
    ShiftRecord &s = m_row;
    s.code = DBEdit1->text();
    s.name = DBEdit2->text();
    s.special = rbtype2->isChecked();
    s.twoPeriods = rb1->isChecked();
    // an empty masked field reads ":": the slot is empty
    const auto clock = [](const QLineEdit *e) { return NormalizedClock(e->text()); };
    s.starts = {clock(edtgo1), clock(edtgo2), clock(edtgo3)};
    s.ends = {clock(edtdn1), clock(edtdn2), clock(edtdn3)};
    s.punchFrom = {clock(edtRgo1), clock(edtRgo2), clock(edtRgo3)};
    s.punchUntil = {clock(edtRdn1), clock(edtRdn2), clock(edtRdn3)};
    s.breakMinutes = {edtbreaktimes_1->value(), edtbreaktimes_2->value()};
    s.breakEnds = {clock(edtbreak_1), clock(edtbreak_2)};
    s.noonDeduction = edtnoon->value();
    s.afternoonDeduction = edtafternoon->value();
    s.noonFloat = cbxnoonfloat->isChecked();
    s.floatNoLateEarly = cbxfCalLateEly->isChecked();
    s.floatFixedGap = cbxfLongFix->isChecked();
    s.haveOvertime = cbxhaveot->isChecked();
    s.overtimeLate = cbxcal_late->isChecked();
    s.overtimeEarly = cbxcal_early->isChecked();
    s.fixedOvertime = hoursOf(edtfixovertimes);
    s.punchesPerDay = edtnums->value();
    if (s.special) {
        // the special page types its totals directly
        s.totalHours = hoursOf(edtteamhours_s);
        s.totalOvertime = hoursOf(edtteamovertimes_s);
    } else {
        // The period hours must be in the record before the totals are summed from them. For a
        // special shift these lines are skipped and the period values in m_row stay as they were.
        s.periodHours = {hoursOf(edthours_1), hoursOf(edthours_2)};
        s.periodOvertime = {hoursOf(edtovertimes_1), hoursOf(edtovertimes_2)};
        SumShiftTotals(s);
    }
}

// Checks the radio buttons first and calls their handlers after that, because rb2Click gathers and
// would otherwise read a wrong type or period count into m_row. The two pairs have different
// parent boxes, so they exclude each other only within a pair.
void TFrmTeam_ad::FormShow()
{
    (m_row.twoPeriods ? rb1 : rb2)->setChecked(true);
    (m_row.special ? rbtype2 : rbtype1)->setChecked(true);
    m_row.twoPeriods ? rb1Click() : rb2Click();
    m_row.special ? rbtype2Click() : rbtype1Click();
    // Called directly because setChecked in showRow does not send clicked, and the overtime fields
    // would otherwise keep their built state.
    cbxhaveotClick();
}

void TFrmTeam_ad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DBEdit1->setFocus();
}

// Gathers first so that the calculation uses what is in the fields now, then shows the result. It
// runs on leaving go1, dn1 or the first break, even when nothing was changed there.
void TFrmTeam_ad::edtdn1Exit()
{
    gather();
    ApplyFirstPeriodHours(m_row);
    showHours();
}

// The second period's counterpart of edtdn1Exit, run on leaving go2, dn2 or the second break.
void TFrmTeam_ad::edtdn2Exit()
{
    gather();
    ApplySecondPeriodHours(m_row);
    showHours();
}

// Serves both periods' hours and overtime and the fixed overtime. It keeps the typed hours and
// does not derive them from the clock times; on a regular shift gather sums the new totals, which
// are then shown.
void TFrmTeam_ad::edthours_1Exit()
{
    gather();
    showHours();
}

// Only makes the fields visible again; times that rb2Click has cleared stay empty and must be
// typed anew.
void TFrmTeam_ad::rb1Click()
{
    for (QWidget *w : m_secondPeriod)
        w->setVisible(true);
}

// Turns the shift into one with a single period. Gathering first keeps what is typed elsewhere in
// the dialog from being lost when showHours writes the record back.
void TFrmTeam_ad::rb2Click()
{
    gather();
    MakeOnePeriod(m_row);
    // The controls are emptied as well as the record, because the next gather would otherwise read
    // the second period's times back into it.
    edtgo2->clear();
    edtdn2->clear();
    showHours();
    for (QWidget *w : m_secondPeriod)
        w->setVisible(false);
}

// Shows or hides only; the overtime values stay in their controls and gather goes on reading them.
void TFrmTeam_ad::cbxhaveotClick()
{
    for (QWidget *w : m_overtime)
        w->setVisible(cbxhaveot->isChecked());
}

void TFrmTeam_ad::rbtype1Click()
{
    PageControl1->setCurrentIndex(0);
}

void TFrmTeam_ad::rbtype2Click()
{
    PageControl1->setCurrentIndex(1);
}

// Saves what the controls hold at this moment. m_saved takes the record returned by the store, so
// after a refusal it is unchanged and the dialog stays open.
void TFrmTeam_ad::fcShapeBtn1Click()
{
    gather();
    ShiftStore store(DMSYS->ADOConnection1, AccountCode);
    try {
        m_saved = store.save(m_row, m_storedCode);
    } catch (const ShiftRefused &refused) {
        // the two required boxes are named by their captions
        const QString field = refused.failure.field;
        // Other fields get an empty caption.
        const QString caption = field == QStringLiteral("team_no")     ? QStringLiteral("班别代号")
                                : field == QStringLiteral("team_name") ? QStringLiteral("班别名称")
                                                                       : QString();
        Msg::error(NamedRefusal(refused.failure.message, caption));
        controlOf(field)->setFocus();
        return;
    }
    ChangedDays::TellApprovedKept(store.approvedKept());
    // The working copy takes over the record as the store returned it, before the dialog closes.
    m_row = m_saved;
    accept();
}

// build() installs this on eleven fields. The first two branches cover the times and breaks of the
// two periods, and the last is left for the hours and overtime fields. The event still goes on to
// the field, which needs it for its own focus handling.
bool TFrmTeam_ad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == edtgo1 || watched == edtdn1 || watched == edtbreaktimes_1)
            edtdn1Exit();
        else if (watched == edtgo2 || watched == edtdn2 || watched == edtbreaktimes_2)
            edtdn2Exit();
        else
            edthours_1Exit();
    }
    return QDialog::eventFilter(watched, event);
}

// savedCode may be null when the caller does not need it, and it is left untouched when the dialog
// is cancelled. The code comes from the saved row, not from the row passed in, because the user
// may have changed it.
bool ShowTeamEditor(const QString &mode, const QString &caption, const ShiftRecord &row, QWidget *parent,
                    QString *savedCode)
{
    TFrmTeam_ad editor(mode, caption, row, parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    if (savedCode)
        *savedCode = editor.savedRow().code;
    return true;
}
