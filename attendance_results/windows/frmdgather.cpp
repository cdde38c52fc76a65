/*
 * Adds a sign-card punch for one time slot of a daily result. The constructor builds the fields
 * and then fills in the reasons and the proposed day and time; write collects the fields into a
 * punch and hands it to the store.
 */
#include "attendance_results/windows/frmdgather.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/ui/clockfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>

TFrmDGather::TFrmDGather(const QString &accountCode, const Slot &slot, MayWrite mayWrite, QWidget *parent)
    : PersonDayDialog(QStringLiteral("改签卡"), accountCode, slot.empNo, slot.empName, std::move(mayWrite), parent),
      m_slot(slot)
{
    dtDay = new QDateEdit(slot.resultDay, this);
    dtDay->setCalendarPopup(true);
    dtDay->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtTime = new QLineEdit(this);
    UseClockMask(edtTime);
    cbReason = new QComboBox(this);
    spItemNo = new QSpinBox(this);
    spItemNo->setRange(0, 10000);
    cbCounts = new QCheckBox(QStringLiteral("计签卡次数"), this);
    cbCounts->setChecked(true);
    build({{QStringLiteral("刷卡日期:"), dtDay},
           {QStringLiteral("刷卡时间:"), edtTime},
           {QStringLiteral("签卡原因:"), cbReason},
           {QStringLiteral("流水号:"), spItemNo}},
          cbCounts);

    runGuarded([this] {
        // The constructor's parameter hides the accountCode method, hence the this-> in front of
        // it.
        ManualPunchStore store(DMSYS->ADOConnection1, this->accountCode());
        cbReason->addItems(store.reasons());
        // The proposed day replaces the result day set above, so the two may differ.
        const ManualPunchStore::Proposal p = store.propose(m_slot.teamNo, m_slot.column, m_slot.resultDay);
        dtDay->setDate(p.day);
        edtTime->setText(p.time);
    });
    edtTime->setFocus();
}

std::optional<int> TFrmDGather::write()
{
    // Both days go along: resultDay names the daily result the punch belongs to, dtDay the date of
    // the punch itself. The serial number is 0 unless the clerk changes it.
    const ManualPunchStore::Punch p{m_slot.empNo,           m_slot.resultDay,     dtDay->date(),
                                    edtTime->text(),        cbReason->currentText(), spItemNo->value(),
                                    cbCounts->isChecked()};
    return refusable<ManualPunchRefused>(
        edtTime, [this, &p] { return ManualPunchStore(DMSYS->ADOConnection1, accountCode()).add(p, UseFuzzyShift); });
}
