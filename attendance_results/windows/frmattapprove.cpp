#include "attendance_results/windows/frmattapprove.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/personscopepanel.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QDateEdit *dateEdit(QWidget *parent, const QDate &date)
{
    auto *e = new QDateEdit(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setDate(date.isValid() ? date : QDate::currentDate());
    return e;
}

}  // namespace

TFrmAttApprove::TFrmAttApprove(const QString &accountCode, RowsSource rows, MayWrite mayWrite, QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode), m_rows(std::move(rows)), m_mayWrite(std::move(mayWrite))
{
    setWindowTitle(QStringLiteral("考勤核准"));
    dtFrom = dateEdit(this, AccountTermFrom);
    dtTo = dateEdit(this, AccountTermTo);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("考勤日期:"), this));
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtTo);
    dates->addStretch();

    Scope = new TPersonScopePanel(this);
    Scope->loadDepartments();
    // 表格选择范围 reads its rows itself (person-days, not persons)
    Scope->setSelectionSource([] { return QStringList(); });
    Scope->applyPersonContext();

    QGroupBox *result = ApprovalChoiceBox(this, rbApprove, rbWithdraw);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(btnOk);
    keys->addWidget(btnCancel);

    auto *all = new QVBoxLayout(this);
    all->addLayout(dates);
    all->addWidget(Scope);
    all->addWidget(result);
    all->addLayout(keys);
    ApplyUserIme(this);

    // the dates apply to a range the clerk chose, not to list rows
    connect(Scope->rbGrid, &QRadioButton::toggled, this, [this](bool grid) {
        dtFrom->setEnabled(!grid);
        dtTo->setEnabled(!grid);
    });
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmAttApprove::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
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

void TFrmAttApprove::btnOkClick()
{
    if (m_mayWrite && !m_mayWrite())
        return;
    const bool approve = rbApprove->isChecked();
    try {
        DailyApproval store(DMSYS->ADOConnection1, m_accountCode);
        m_written = store.setApproved(scope(), approve);
    } catch (const DailyRefused &e) {
        Msg::error(e.message);
        if (e.message == DailyApprovals::kRangeRefused)
            dtTo->setFocus();
        else if (e.message == DailyApprovals::kNoEmpNo || e.message == DailyApprovals::kUnknownEmpNo)
            Scope->edtemp_no->setFocus();
        return;
    }
    // a hand-picked set is used up by its run
    Scope->clearChosenPersons();
    accept();
    Msg::information(approve ? QStringLiteral("考勤核准OK!") : QStringLiteral("取消考勤核准OK!"));
}

QGroupBox *ApprovalChoiceBox(QWidget *parent, QRadioButton *&approve, QRadioButton *&withdraw)
{
    auto *box = new QGroupBox(QStringLiteral(" 考勤结果确认 "), parent);
    approve = new QRadioButton(QStringLiteral("核准"), box);
    withdraw = new QRadioButton(QStringLiteral("取消核准"), box);
    approve->setChecked(true);
    auto *row = new QHBoxLayout(box);
    row->addWidget(approve);
    row->addWidget(withdraw);
    row->addStretch();
    return box;
}

bool ShowAttApprove(const QString &accountCode, const TFrmAttApprove::RowsSource &rows,
                    const TFrmAttApprove::MayWrite &mayWrite)
{
    TFrmAttApprove dialog(accountCode, rows, mayWrite, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
