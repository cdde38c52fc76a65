/*
 * Sets or clears the month approval for the scope chosen in the dialog. The shared approval dialog
 * calls the three overrides here for the right, the writing and the closing message. The edit
 * right is read once before the dialog opens and again through mayWrite, so a right withdrawn in
 * between counts.
 */
#include "attendance_results/windows/frmmonapprove.h"

#include "attendance_results/dailyapproval.h"
#include "attendance_results/monthapproval.h"
#include "attendance_results/windows/frmmonproc.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// The window whose edit right the approval needs.
const QString kRightsCaption = QStringLiteral("月出勤记录");

bool MayApprove()
{
    return LoadWindowRights(kRightsCaption).edit;
}

}  // namespace

QStringList MonthWindowRows()
{
    TFrmMonProc *w = MonProcForm();
    if (!w)
        return {};
    QStringList persons = w->selectedEmpNos();
    const int row = w->DBGrid1->currentRow();
    if (persons.isEmpty() && row >= 0 && row < w->PersonRecords->rowCount())
        persons << w->PersonRecords->value(row, QStringLiteral("emp_no")).toString().trimmed();
    // Cleared even when the current row was used. With two persons selected, a first call returns
    // both and a second only the current row's person.
    w->DBGrid1->clearSelection();
    return persons;
}

TFrmMonApprove::TFrmMonApprove(QWidget *parent, TPersonScopePanel::SelectionSource rows)
    : TApprovalDialog(parent, QStringLiteral("月出勤核准"))
{
    build(QStringLiteral(" 考勤结果确认 "), rows ? std::move(rows) : TPersonScopePanel::SelectionSource(MonthWindowRows));
}

bool TFrmMonApprove::mayWrite()
{
    return MayApprove();
}

std::optional<int> TFrmMonApprove::write(bool approve)
{
    try {
        MonthApproval store(DMSYS->ADOConnection1, AccountCode, PersonScope::hiddenRule());
        return store.setApproved(Scope->flagScope(), approve);
    } catch (const MonthApprovalRefused &e) {
        Msg::error(e.message);
        // The refusal is told apart by its message text, so the store has to throw this same
        // constant for the cursor to land in the number box.
        if (e.message == DailyApprovals::kNoEmpNo)
            Scope->edtemp_no->setFocus();
        return std::nullopt;
    }
}

QString TFrmMonApprove::doneMessage(bool approve) const
{
    return approve ? QStringLiteral("月出勤核准OK!") : QStringLiteral("取消月出勤核准OK!");
}

bool ShowMonApprove()
{
    if (!MayApprove())
        return false;
    TFrmMonApprove dialog(QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
