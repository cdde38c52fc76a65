/*
 * Runs the dialog that sets or clears approval of daily results. The dialog turns the panel's
 * choice and the two dates into an ApprovalScope, and write() hands that to a DailyApproval store
 * made for the call. The choice is read when write() runs, so nothing picked earlier is kept in
 * between. A refusal by the store is shown here and the cursor goes to the field it concerns.
 */
#include "attendance_results/windows/frmattapprove.h"

#include "attendance_results/windows/scoperundialog.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personflagupdate.h"
#include "core/ui/formhelpers.h"
#include "core/ui/personscopepanel.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The days a scope of persons reaches; the persons of 表格选择范围 never come
// here (its rows are person-days).
ApprovalScope::Kind daysKindOf(PersonFlagScope::Kind persons)
{
    switch (persons) {
    case PersonFlagScope::Kind::Person:
        return ApprovalScope::Kind::Person;
    case PersonFlagScope::Kind::Department:
        return ApprovalScope::Kind::Department;
    case PersonFlagScope::Kind::Company:
        return ApprovalScope::Kind::Company;
    case PersonFlagScope::Kind::Persons:
        break;
    }
    // Kind::Persons ends here. Having no default label lets the compiler warn when a new kind is
    // added to the enum.
    return ApprovalScope::Kind::Picked;
}

}  // namespace

TFrmAttApprove::TFrmAttApprove(const QString &accountCode, RowsSource rows, MayWrite mayWrite, QWidget *parent)
    : TApprovalDialog(parent, QStringLiteral("考勤核准")),
      m_accountCode(accountCode),
      m_rows(std::move(rows)),
      m_mayWrite(std::move(mayWrite))
{
    // The dates row comes before build(), which takes it as an argument to place it in the dialog.
    QHBoxLayout *dates = TermDatesRow(this, QStringLiteral("考勤日期:"), dtFrom, dtTo);

    // 表格选择范围 reads its rows itself (person-days, not persons); Enter
    // presses 确定
    build(QStringLiteral(" 考勤结果确认 "), [] { return QStringList(); }, dates, EnterKey::PressesDefault);

    // the dates apply to a range the clerk chose, not to list rows
    connect(Scope->rbGrid, &QRadioButton::toggled, this, [this](bool grid) {
        dtFrom->setEnabled(!grid);
        dtTo->setEnabled(!grid);
    });
}

ApprovalScope TFrmAttApprove::scope()
{
    ApprovalScope s;
    s.from = dtFrom->date();
    s.to = dtTo->date();
    // List rows already carry their own days, so this branch returns before the person panel is
    // read. Without a rows callback the list is empty.
    if (Scope->rbGrid->isChecked()) {
        s.kind = ApprovalScope::Kind::ListRows;
        s.rows = m_rows ? m_rows() : QList<ApprovalScope::PersonDay>();
        return s;
    }
    // the store checks a typed number itself, among resigned persons too
    const PersonFlagScope persons = Scope->flagScope(TPersonScopePanel::NumberCheck::ByCaller);
    s.kind = daysKindOf(persons.kind);
    s.empNo = persons.empNo;
    s.deptCode = persons.deptCode;
    s.empNos = persons.empNos;
    return s;
}

bool TFrmAttApprove::mayWrite()
{
    // An empty callback counts as permission; the null test also keeps an empty std::function from
    // being called, which would throw.
    return !m_mayWrite || m_mayWrite();
}

std::optional<int> TFrmAttApprove::write(bool approve)
{
    // Only DailyRefused is turned into nullopt here; any other exception passes on to the caller.
    // The message text itself tells which field gets the focus, so the comparisons depend on the
    // store throwing those same constants.
    try {
        DailyApproval store(DMSYS->ADOConnection1, m_accountCode);
        return store.setApproved(scope(), approve);
    } catch (const DailyRefused &e) {
        Msg::error(e.message);
        if (e.message == DailyApprovals::kRangeRefused)
            dtTo->setFocus();
        else if (e.message == DailyApprovals::kNoEmpNo || e.message == DailyApprovals::kUnknownEmpNo)
            Scope->edtemp_no->setFocus();
        return std::nullopt;
    }
}

QString TFrmAttApprove::doneMessage(bool approve) const
{
    return approve ? QStringLiteral("考勤核准OK!") : QStringLiteral("取消考勤核准OK!");
}

bool ShowAttApprove(const QString &accountCode, const TFrmAttApprove::RowsSource &rows,
                    const TFrmAttApprove::MayWrite &mayWrite)
{
    TFrmAttApprove dialog(accountCode, rows, mayWrite, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
