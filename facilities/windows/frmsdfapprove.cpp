/*
 * Sets or withdraws the approval of water and electricity charges for a chosen scope of persons.
 * The base dialog supplies the window, while the overrides here supply the right check, the write
 * and the closing message. The edit right is tested before the dialog is shown and again through
 * mayWrite().
 */
#include "facilities/windows/frmsdfapprove.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personflagupdate.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "facilities/sdfcharges.h"
#include "facilities/windows/chargedialogs.h"
#include "facilities/windows/frmwaterelecroom.h"

#include <QApplication>
#include <QLineEdit>

namespace {

bool MayApprove()
{
    return LoadWindowRights(kWaterElecRoomCaption).edit;
}

}  // namespace

TFrmSdfApprove::TFrmSdfApprove(QWidget *parent, TPersonScopePanel::SelectionSource rows)
    : TApprovalDialog(parent, QStringLiteral("水电费核准"))
{
    setObjectName(QStringLiteral("FrmSdfApprove"));
    // Without a row source from the caller, the selection falls back to WaterElecRoomRows.
    build(QStringLiteral("水电费结果确认"),
          rows ? std::move(rows) : TPersonScopePanel::SelectionSource(WaterElecRoomRows));
}

bool TFrmSdfApprove::mayWrite()
{
    if (!MayApprove()) {
        Msg::error(kNoRightMessage);
        return false;
    }
    return true;
}

// Returns the store's count, or nothing when the scope was refused; zero is therefore a result and
// not a failure.
std::optional<int> TFrmSdfApprove::write(bool approve)
{
    try {
        return SdfCharges::setApproved(DMSYS->ADOConnection1, AcctCode(AccountCode), Scope->flagScope(), approve,
                                       PersonScope::hiddenRule());
    } catch (const PersonFlagRefused &e) {
        Msg::error(e.message);
        // Only a missing employee number sends the focus to its box; other refusals just show
        // their message.
        if (e.message == PersonFlagUpdate::kNoEmpNo)
            Scope->edtemp_no->setFocus();
        return std::nullopt;
    }
}

QString TFrmSdfApprove::doneMessage(bool approve) const
{
    return approve ? SdfCharges::ApprovedMessage : SdfCharges::WithdrawnMessage;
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
