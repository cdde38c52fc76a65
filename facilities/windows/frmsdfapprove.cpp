#include "facilities/windows/frmsdfapprove.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "facilities/sdfcharges.h"
#include "facilities/windows/chargedialogs.h"
#include "facilities/windows/frmwaterelecroom.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

bool MayApprove()
{
    return LoadWindowRights(kWaterElecRoomCaption).edit;
}

}  // namespace

TFrmSdfApprove::TFrmSdfApprove(QWidget *parent, TPersonScopePanel::SelectionSource rows) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSdfApprove"));
    setWindowTitle(QStringLiteral("水电费核准"));

    Scope = new TPersonScopePanel(this);
    Scope->loadDepartments();
    Scope->setSelectionSource(rows ? std::move(rows) : TPersonScopePanel::SelectionSource(WaterElecRoomRows));
    Scope->applyPersonContext();

    auto *result = new QGroupBox(QStringLiteral("水电费结果确认"), this);
    rbApprove = new QRadioButton(QStringLiteral("核准"), result);
    rbWithdraw = new QRadioButton(QStringLiteral("取消核准"), result);
    auto *choice = new QButtonGroup(result);
    choice->addButton(rbApprove);
    choice->addButton(rbWithdraw);
    rbApprove->setChecked(true);
    auto *rl = new QHBoxLayout(result);
    rl->addWidget(rbApprove);
    rl->addWidget(rbWithdraw);
    rl->addStretch();

    auto *all = new QVBoxLayout(this);
    all->addWidget(Scope);
    all->addWidget(result);
    all->addLayout(OkCancelRow(this, btnOk, btnCancel));
    ApplyUserIme(this);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmSdfApprove::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSdfApprove::btnOkClick()
{
    // the right is read again here: the dialog may have stayed open while
    // an administrator took it away
    if (!MayApprove()) {
        Msg::error(kNoRightMessage);
        return;
    }
    const bool approve = rbApprove->isChecked();
    try {
        m_written = SdfCharges::setApproved(DMSYS->ADOConnection1, AcctCode(AccountCode), Scope->flagScope(),
                                            approve, PersonScope::hiddenRule());
    } catch (const PersonFlagRefused &e) {
        Msg::error(e.message);
        if (e.message == PersonFlagUpdate::kNoEmpNo)
            Scope->edtemp_no->setFocus();
        return;
    }
    // a hand-picked set is used up by its run
    Scope->clearChosenPersons();
    accept();
    Msg::information(approve ? SdfCharges::ApprovedMessage : SdfCharges::WithdrawnMessage);
}

void TFrmSdfApprove::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool ShowSdfApprove()
{
    if (!MayApprove()) {
        Msg::error(kNoRightMessage);
        return false;
    }
    TFrmSdfApprove dialog(QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
