#include "facilities/windows/frmdormout.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "facilities/dormresidents.h"
#include "facilities/windows/dormtreeview.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDormOut::TFrmDormOut(qint64 issue, QWidget *parent) : QDialog(parent), m_issue(issue)
{
    setObjectName(QStringLiteral("FrmDormOut"));
    setWindowTitle(QStringLiteral("退宿"));
    dtpOut = new QDateEdit(QDate::currentDate(), this);
    dtpOut->setCalendarPopup(true);
    dtpOut->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *box = new QGroupBox(QStringLiteral(" 住宿信息 "), this);
    auto *grid = new QGridLayout(box);
    QList<QLineEdit **> edits{&edtEmpNo, &edtEmpName, &edtDorm, &edtRoom, &edtBed, &edtBedStyle};
    const QStringList labels{QStringLiteral("员工工号:"), QStringLiteral("员工姓名:"), QStringLiteral("宿舍号:"),
                             QStringLiteral("房间号:"),   QStringLiteral("床号:"),     QStringLiteral("床位类型:")};
    for (int i = 0; i < edits.size(); ++i) {
        *edits.at(i) = new QLineEdit(box);
        (*edits.at(i))->setReadOnly(true);
        grid->addWidget(new QLabel(labels.at(i), box), i, 0);
        grid->addWidget(*edits.at(i), i, 1);
    }
    if (const auto r = DormResidents(DMSYS->ADOConnection1, AccountCode).resident(issue)) {
        edtEmpNo->setText(r->empNo);
        edtEmpName->setText(r->empName);
        edtDorm->setText(r->bed.dorm);
        edtRoom->setText(r->bed.room);
        edtBed->setText(r->bed.bed);
        edtBedStyle->setText(r->bed.style);
    }
    auto *dateRow = new QGridLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("退宿日期:"), this), 0, 0);
    dateRow->addWidget(dtpOut, 0, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addWidget(box);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));
    dtpOut->setFocus();
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmDormOut::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmDormOut::BitBtn1Click()
{
    if (!DormEditAllowed())
        return;
    DormResidents residents(DMSYS->ADOConnection1, AccountCode);
    if (RunDormChange([&] { residents.checkOut(m_issue, dtpOut->date()); }))
        accept();
}
