#include "facilities/windows/frmtotalwaterelec.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "facilities/dormrefused.h"
#include "facilities/sdfcharges.h"
#include "facilities/windows/chargedialogs.h"
#include "facilities/windows/frmsdfapprove.h"
#include "facilities/windows/frmwaterelecroom.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmTotalWaterElec::TFrmTotalWaterElec(QWidget *parent, TPersonScopePanel::SelectionSource rows) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTotalWaterElec"));
    setWindowTitle(QStringLiteral("员工水电费计算"));

    Scope = new TPersonScopePanel(this);
    Scope->loadDepartments();
    Scope->setSelectionSource(rows ? std::move(rows) : TPersonScopePanel::SelectionSource(WaterElecRoomRows));
    Scope->applyPersonContext();

    auto *all = new QVBoxLayout(this);
    all->addWidget(Scope);
    all->addLayout(PersonProgressRow(this, lblPerson, pbPerson));
    all->addLayout(OkCancelRow(this, btnOk, btnCancel));
    ApplyUserIme(this);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmTotalWaterElec::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTotalWaterElec::btnOkClick()
{
    // read again here: the right may have been taken while the dialog was open
    if (!LoadWindowRights(kWaterElecRoomCaption).edit) {
        Msg::error(kNoRightMessage);
        return;
    }
    int taken = 0;
    try {
        taken = SdfCharges::calculate(DMSYS->ADOConnection1, AcctCode(AccountCode), Scope->flagScope(),
                                      PersonScope::hiddenRule(), [this](const QString &empNo, int done, int total) {
                                          ShowPersonProgress(lblPerson, pbPerson, empNo, done, total);
                                      });
    } catch (const DormRefused &e) {
        Msg::error(e.message);
        return;
    }
    // nobody in the scope: nothing was written
    if (taken == 0) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }
    pbPerson->setValue(pbPerson->maximum());
    Scope->clearChosenPersons();
    accept();
}

void TFrmTotalWaterElec::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void ShowTotalWaterElec()
{
    if (!LoadWindowRights(kWaterElecRoomCaption).edit) {
        Msg::error(kNoRightMessage);
        return;
    }
    TFrmTotalWaterElec dialog(QApplication::activeWindow());
    dialog.exec();
}
