#include "attendance_results/windows/frmdgather.h"

#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/clockfield.h"
#include "core/ui/formhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrmDGather::TFrmDGather(const QString &accountCode, const Slot &slot, MayWrite mayWrite, QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode), m_slot(slot), m_mayWrite(std::move(mayWrite))
{
    setWindowTitle(QStringLiteral("改签卡"));
    lblPerson = new QLabel(QStringLiteral("工号: ") + slot.empNo + QStringLiteral("    姓名: ") + slot.empName, this);
    QFont bold = lblPerson->font();
    bold.setBold(true);
    lblPerson->setFont(bold);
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

    auto *form = new QGridLayout;
    int line = 0;
    for (const auto &[title, w] : QList<QPair<QString, QWidget *>>{{QStringLiteral("刷卡日期:"), dtDay},
                                                                   {QStringLiteral("刷卡时间:"), edtTime},
                                                                   {QStringLiteral("签卡原因:"), cbReason},
                                                                   {QStringLiteral("流水号:"), spItemNo}}) {
        form->addWidget(new QLabel(title, this), line, 0);
        form->addWidget(w, line++, 1);
    }
    form->addWidget(cbCounts, line, 1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(btnOk);
    keys->addWidget(btnCancel);
    auto *all = new QVBoxLayout(this);
    all->addWidget(lblPerson);
    all->addLayout(form);
    all->addLayout(keys);

    runGuarded([this] {
        ManualPunchStore store(DMSYS->ADOConnection1, m_accountCode);
        cbReason->addItems(store.reasons());
        const ManualPunchStore::Proposal p = store.propose(m_slot.teamNo, m_slot.column, m_slot.resultDay);
        dtDay->setDate(p.day);
        edtTime->setText(p.time);
    });
    edtTime->setFocus();
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmDGather::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmDGather::btnOkClick()
{
    if (m_mayWrite && !m_mayWrite())
        return;
    const ManualPunchStore::Punch p{m_slot.empNo,           m_slot.resultDay,     dtDay->date(),
                                    edtTime->text(),        cbReason->currentText(), spItemNo->value(),
                                    cbCounts->isChecked()};
    int kept = 0;
    try {
        kept = ManualPunchStore(DMSYS->ADOConnection1, m_accountCode).add(p, UseFuzzyShift);
    } catch (const ManualPunchRefused &e) {
        Msg::error(e.message);
        edtTime->setFocus();
        return;
    }
    accept();
    ChangedDays::TellApprovedKept(kept);
}
