/*
 * Runs the water, electricity and rent calculation for the persons picked in the scope panel. The
 * constructor fills the panel, and run hands its scope to SdfCharges::calculate, which reports
 * progress back through a callback. A refusal or an empty scope ends run with a message before
 * finishRun; otherwise the outcome is shown as a summary.
 */
#include "facilities/windows/frmtotalwaterelec.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/dormrefused.h"
#include "facilities/sdfcharges.h"
#include "facilities/windows/chargedialogs.h"
#include "facilities/windows/frmsdfapprove.h"
#include "facilities/windows/frmwaterelecroom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TFrmTotalWaterElec::TFrmTotalWaterElec(QWidget *parent, TPersonScopePanel::SelectionSource rows)
    : ChargeScopeDialog(QStringLiteral("FrmTotalWaterElec"), QStringLiteral("员工水电费计算"), kWaterElecRoomCaption,
                     Need::Edit, parent)
{
    Scope = new TPersonScopePanel(this);
    Scope->loadDepartments();
    // An empty source falls back to the rows selected in the residents' window; a caller's own
    // source replaces that entirely.
    Scope->setSelectionSource(rows ? std::move(rows) : TPersonScopePanel::SelectionSource(WaterElecRoomRows));
    Scope->applyPersonContext();

    layOut(nullptr, nullptr, true);
}

void TFrmTotalWaterElec::run(const WindowRights &)
{
    WaterElecChargeRun::Outcome done;
    try {
        done = SdfCharges::calculate(DMSYS->ADOConnection1, AcctCode(AccountCode), Scope->flagScope(),
                                      PersonScope::hiddenRule(), [this](const QString &empNo, int done, int total) {
                                          // Here done is the running count of persons handled,
                                          // hiding the Outcome of the same name outside the
                                          // lambda.
                                          ShowPersonProgress(lblPerson, pbPerson, empNo, done, total);
                                      });
    } catch (const DormRefused &e) {
        Msg::error(e.message);
        return;
    }
    // nobody in the scope: nothing was written
    if (done.charged + done.skipped == 0) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }
    finishRun();
    Msg::information(SdfCharges::doneMessage(DMSYS->ADOConnection1, AcctCode(AccountCode), done));
}

void ShowTotalWaterElec()
{
    OpenChargeScopeDialog<TFrmTotalWaterElec>(LoadWindowRights(kWaterElecRoomCaption).edit);
}
