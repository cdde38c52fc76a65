/*
 * Runs the modal form that signs punches by hand for several persons over a range of days. build()
 * creates the six clock slots, request() turns the controls into a plain SignCards::Request, and
 * btnOkClick() passes that request to a PunchStore, so no storing logic lives in the form. The
 * next-day boxes have three writers: the user, slotExit() when the focus leaves a time, and
 * btnLoadShiftClick(); the last one wins. The arrays of edits and boxes are all indexed by the
 * same slot number.
 */
#include "attendance_records/windows/frmgatherrec_ad.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/employment.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "core/ui/frmprogress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The mask lets each digit stay blank, so the field can be left empty or half filled; whatever
// stands in it reaches the request as text.
QLineEdit *clockEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setInputMask(QStringLiteral("00:00"));
    e->setMaxLength(5);
    e->setMaximumWidth(60);
    return e;
}

// The masked edit shows ":" when nothing was typed: that is an empty slot.
QString slotText(const QLineEdit *edit)
{
    // Only the bare ":" counts as empty. A half-typed time such as "8:" is passed on unchanged and
    // is not dropped here.
    const QString t = edit->text().trimmed();
    return t == QLatin1String(":") ? QString() : t;
}

}  // namespace

TFrmGatherRec_ad::TFrmGatherRec_ad(const QString &mode, const QString &caption, QWidget *parent)
    : PunchBatchEditor(mode, caption, parent), m_random(SignCards::RunRandom())
{
    // The controls must exist before anything below touches them: the count boxes, cbxReason and
    // btnLoadShift are all created in build().
    build();
    // sign-cards of the B books do not count by default
    btnCountAllClick(DMSYS->BBookMode == 0);
    runGuarded([this] {
        FillDBComboBox(cbxReason, QStringLiteral("select reason from qkcode"), QStringLiteral("reason"));
        // Filling the list may leave an entry selected. With index -1 currentText() is empty, so
        // the request carries no reason until the user picks one.
        cbxReason->setCurrentIndex(-1);
    });
    // The hook is looked at once, when the form is made; a picker wired later enables the button
    // only in forms opened after that.
    btnLoadShift->setEnabled(static_cast<bool>(SignCardHooks::pickShift));
    ApplyUserIme(this);
}

void TFrmGatherRec_ad::build()
{
    auto *main = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" 人工签卡 "), this);
    auto *g = new QGridLayout(GroupBox1);

    g->addWidget(addSelectButton(GroupBox1), 0, 0, 1, 2);
    g->addLayout(addDayRange(GroupBox1), 1, 0, 1, 8);

    const QString periods[3] = {QStringLiteral("第一时段"), QStringLiteral("第二时段"), QStringLiteral("第三时段")};
    // Two slots share a grid row, one period each. Slot 3 (dn2) gives period 1 and row 3, and as
    // an off-duty slot it starts at column 4, with its cell in column 5.
    for (int slot = 0; slot < SignCards::kSlotCount; ++slot) {
        const int period = slot / 2;
        const int row = 2 + period;
        const int col = SignCards::IsOnDutySlot(slot) ? 0 : 4;
        if (SignCards::IsOnDutySlot(slot))
            g->addWidget(new QLabel(periods[period], GroupBox1), row, col);
        auto *caption = new QLabel(SignCards::IsOnDutySlot(slot) ? QStringLiteral("上班") : QStringLiteral("下班"),
                                   GroupBox1);
        edtTimes[slot] = clockEdit(GroupBox1);
        auto *cell = new QHBoxLayout;
        cell->addWidget(caption);
        cell->addWidget(edtTimes[slot]);
        // Slot 0 gets no next-day box and its array entry stays nullptr, so every reader of
        // cbxNextDay has to test the pointer first.
        if (slot > 0) {
            cbxNextDay[slot] = new QCheckBox(QStringLiteral("跨天"), GroupBox1);
            cell->addWidget(cbxNextDay[slot]);
        }
        cbxCounts[slot] = new QCheckBox(QStringLiteral("计签卡次数"), GroupBox1);
        cell->addWidget(cbxCounts[slot]);
        cell->addStretch();
        g->addLayout(cell, row, col + 1, 1, 3);
        // The form watches the focus of each time field itself; eventFilter() turns a focus loss
        // into slotExit().
        edtTimes[slot]->installEventFilter(this);
    }

    auto *countRow = new QHBoxLayout;
    btnCountAll = new QPushButton(QStringLiteral("全部计签卡次数"), GroupBox1);
    btnCountNone = new QPushButton(QStringLiteral("全部不计签卡次数"), GroupBox1);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them while the user
    // is walking through the fields.
    btnCountAll->setAutoDefault(false);
    btnCountNone->setAutoDefault(false);
    countRow->addWidget(btnCountAll);
    countRow->addWidget(btnCountNone);
    countRow->addStretch();
    btnLoadShift = new QPushButton(QStringLiteral("加载班次时间..."), GroupBox1);
    btnLoadShift->setAutoDefault(false);
    countRow->addWidget(btnLoadShift);
    g->addLayout(countRow, 5, 0, 1, 8);

    auto *reasonRow = new QHBoxLayout;
    reasonRow->addWidget(new QLabel(QStringLiteral("签卡原因:"), GroupBox1));
    cbxReason = new QComboBox(GroupBox1);
    cbxReason->setMinimumWidth(160);
    reasonRow->addWidget(cbxReason);
    reasonRow->addWidget(new QLabel(QStringLiteral("流水号:"), GroupBox1));
    edtItemNo = new QSpinBox(GroupBox1);
    edtItemNo->setRange(0, 10000);
    edtItemNo->setValue(0);
    reasonRow->addWidget(edtItemNo);
    reasonRow->addStretch();
    g->addLayout(reasonRow, 6, 0, 1, 8);

    auto *optionRow = new QHBoxLayout;
    cbxSaturday = new QCheckBox(QStringLiteral("周六刷卡"), GroupBox1);
    cbxSaturday->setChecked(true);
    cbxSunday = new QCheckBox(QStringLiteral("周日刷卡"), GroupBox1);
    cbxSunday->setChecked(false);
    cbxRandom = new QCheckBox(QStringLiteral("随机产生"), GroupBox1);
    cbxRandom->setChecked(true);
    optionRow->addWidget(cbxSaturday);
    optionRow->addWidget(cbxSunday);
    optionRow->addWidget(cbxRandom);
    optionRow->addStretch();
    g->addLayout(optionRow, 7, 0, 1, 8);
    main->addWidget(GroupBox1);

    DBGrid1 = addExistingPunches(main, dsExisting);
    main->addLayout(okCancelRow());

    // Enter walks the times in their order, then the reason and number
    QList<QWidget *> order = {btnSelect, dtpFrom, dtpTo};
    for (QLineEdit *e : edtTimes)
        order << e;
    // The next-day and count boxes and the three buttons beside them are not in this list, so the
    // chain leads straight from the last time to the reason.
    order << cbxReason << edtItemNo << cbxSaturday << cbxSunday << cbxRandom << btnOk << btnCancel;
    chainTabOrder(order);

    connect(btnCountAll, &QPushButton::clicked, this, [this] { btnCountAllClick(true); });
    connect(btnCountNone, &QPushButton::clicked, this, [this] { btnCountAllClick(false); });
    connect(btnLoadShift, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherRec_ad::btnLoadShiftClick));

    resize(720, 560);
}

// Reads the controls as they stand and checks nothing. An empty slot stays in the array with an
// empty time, so positions keep their meaning from go1 to dn3.
SignCards::Request TFrmGatherRec_ad::request() const
{
    SignCards::Request r;
    r.empNos = PickedEmpNos;
    r.from = dtpFrom->date();
    r.to = dtpTo->date();
    for (int slot = 0; slot < SignCards::kSlotCount; ++slot) {
        r.punchSlots[slot].time = slotText(edtTimes[slot]);
        // The pointer test comes first because slot 0 has no box; its nextDay is therefore false.
        r.punchSlots[slot].nextDay = cbxNextDay[slot] && cbxNextDay[slot]->isChecked();
        r.punchSlots[slot].counts = cbxCounts[slot]->isChecked();
    }
    r.reasonText = cbxReason->currentText();
    r.itemNo = edtItemNo->value();
    r.saturday = cbxSaturday->isChecked();
    r.sunday = cbxSunday->isChecked();
    r.random = cbxRandom->isChecked();
    return r;
}

// Sets the next-day box of one slot from its time and go1. With go1 at 08:00, a dn3 of 01:00 comes
// before it and is ticked, while a dn1 of 17:00 is unticked. This replaces a tick set by hand each
// time the focus leaves the field. Leaving go1 does nothing, so the other boxes keep their marks
// when go1 changes until their own field is left.
void TFrmGatherRec_ad::slotExit(int slot)
{
    // go1 is the day's own start: the others fall on the next day when they
    // come before it
    if (slot <= 0 || !cbxNextDay[slot])
        return;
    const QString time = slotText(edtTimes[slot]);
    // An empty slot keeps its box as it was, since there is no time to compare.
    if (time.isEmpty())
        return;
    cbxNextDay[slot]->setChecked(SignCards::NextDayMark(time, slotText(edtTimes[0])));
}

// Replaces all six times with those of the picked shift; the count boxes stay as they are. A
// cancelled picker or a shift code that is not found leaves the form untouched.
void TFrmGatherRec_ad::btnLoadShiftClick()
{
    if (!SignCardHooks::pickShift)
        return;
    QString teamNo;
    if (!SignCardHooks::pickShift(this, teamNo))
        return;
    // Only the first word is the code: a picked "A01 Day" looks up "A01".
    teamNo = teamNo.trimmed().section(u' ', 0, 0);
    const auto stored = AccountPunchStore().shiftTimes(teamNo);
    if (!stored)
        return;
    const SignCards::SlotTimes times = SignCards::SlotTimesOfShift(*stored);
    for (int slot = 0; slot < SignCards::kSlotCount; ++slot) {
        // Setting text from code causes no focus-out, so slotExit() does not run here and the
        // next-day marks have to be set along with the times.
        edtTimes[slot]->setText(times.times[slot]);
        if (cbxNextDay[slot])
            cbxNextDay[slot]->setChecked(times.nextDay[slot]);
    }
}

void TFrmGatherRec_ad::btnCountAllClick(bool counts)
{
    for (QCheckBox *box : cbxCounts)
        box->setChecked(counts);
}

void TFrmGatherRec_ad::btnOkClick()
{
    const SignCards::Request r = request();
    // The store lives outside the lambda because approvedKept() is read from it after the punches
    // are stored.
    PunchStore s = AccountPunchStore();
    if (!storePunches([&] {
            // The busy window is scoped to the lambda, so it is gone before the notice about
            // approved days appears.
            BusyWindow busy;
            s.storeSignCards(r, UseFuzzyShift, m_random, keepPainted);
        }))
        return;
    ChangedDays::TellApprovedKept(s.approvedKept());
    accept();
}

// The loop starts at 1 because go1 has no mark to work out. The event is passed on afterwards, so
// the field still handles its own focus loss.
bool TFrmGatherRec_ad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (int slot = 1; slot < SignCards::kSlotCount; ++slot) {
            if (watched == edtTimes[slot])
                slotExit(slot);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The term comes from the same store the punches go to, so the persons offered fit the account and
// month being edited.
QStringList TFrmGatherRec_ad::pickPersons()
{
    // a leaver of the month signs for the days up to resigning
    const PunchStore s = AccountPunchStore();
    return PickPersonsOfTerm(Employment::Scope(DMSYS->ADOConnection1, s.code(), s.termFrom(), s.termTo()).termRows());
}

bool ShowSignCardBatch(const QString &mode, const QString &caption, QWidget *parent)
{
    TFrmGatherRec_ad form(mode, caption, parent);
    return form.exec() == QDialog::Accepted;
}
