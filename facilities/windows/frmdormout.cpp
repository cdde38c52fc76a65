/*
 * Records the end of a resident's stay on a chosen date. The constructor loads the resident by
 * issue and shows the fields beside a date box that starts at today. OK asks for the edit right
 * and passes the same issue with the chosen date to checkOut; the dialog closes as accepted only
 * when RunDormChange reports success.
 */
#include "facilities/windows/frmdormout.h"

#include "core/dmsys.h"
#include "core/dormstays.h"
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
    // the server's today: a 退宿 is never dated after it
    dtpOut = new QDateEdit(DormStays::today(DMSYS->ADOConnection1), this);
    dtpOut->setCalendarPopup(true);
    dtpOut->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *box = ResidentFieldsBox(QStringLiteral(" 住宿信息 "),
                                  {&edtEmpNo, &edtEmpName, &edtDorm, &edtRoom, &edtBed, &edtBedStyle}, this);
    const auto r = DormResidents(DMSYS->ADOConnection1, AccountCode).resident(issue);
    // When no resident is found the optional is empty and nullptr is passed instead. The boxes are
    // listed in the same order as in ResidentFieldsBox above, and the two lists must stay in step.
    ShowResidentFields({edtEmpNo, edtEmpName, edtDorm, edtRoom, edtBed, edtBedStyle}, r ? &*r : nullptr);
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
    // On failure the dialog stays open with the chosen date.
    if (RunDormChange([&] { residents.checkOut(m_issue, dtpOut->date()); }))
        accept();
}
