#include "attendance_results/windows/frmattapprove.h"

#include "attendance_results/windows/scoperundialog.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/personscopepanel.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TFrmAttApprove::TFrmAttApprove(const QString &accountCode, RowsSource rows, MayWrite mayWrite, QWidget *parent)
    : TApprovalDialog(parent, QStringLiteral("考勤核准")),
      m_accountCode(accountCode),
      m_rows(std::move(rows)),
      m_mayWrite(std::move(mayWrite))
{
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
    if (Scope->rbGrid->isChecked()) {
        s.kind = ApprovalScope::Kind::ListRows;
        s.rows = m_rows ? m_rows() : QList<ApprovalScope::PersonDay>();
    } else if (Scope->rbemp->isChecked()) {
        s.kind = ApprovalScope::Kind::Person;
        s.empNo = Scope->edtemp_no->text();
    } else if (Scope->rbdept->isChecked()) {
        s.kind = ApprovalScope::Kind::Department;
        s.deptCode = Scope->departmentCode();
    } else if (Scope->rball->isChecked()) {
        s.kind = ApprovalScope::Kind::Company;
    } else {
        s.kind = ApprovalScope::Kind::Picked;
        s.empNos = Scope->chosenPersons();
    }
    return s;
}

bool TFrmAttApprove::mayWrite()
{
    return !m_mayWrite || m_mayWrite();
}

std::optional<int> TFrmAttApprove::write(bool approve)
{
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
