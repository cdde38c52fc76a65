#include "attendance_results/windows/frmmonapprove.h"

#include "attendance_results/dailyapproval.h"
#include "attendance_results/windows/frmattapprove.h"
#include "attendance_results/windows/frmmonproc.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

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
    w->DBGrid1->clearSelection();
    return persons;
}

TFrmMonApprove::TFrmMonApprove(QWidget *parent, TPersonScopePanel::SelectionSource rows)
    : QDialog(parent), m_rows(rows ? std::move(rows) : TPersonScopePanel::SelectionSource(MonthWindowRows))
{
    setWindowTitle(QStringLiteral("月出勤核准"));

    Scope = new TPersonScopePanel(this);
    Scope->loadDepartments();
    Scope->setSelectionSource(m_rows);
    Scope->applyPersonContext();

    QGroupBox *result = ApprovalChoiceBox(this, rbApprove, rbWithdraw);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton *b : {btnOk, btnCancel})
        b->setAutoDefault(false);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(btnOk);
    keys->addWidget(btnCancel);

    auto *all = new QVBoxLayout(this);
    all->addWidget(Scope);
    all->addWidget(result);
    all->addLayout(keys);
    ApplyUserIme(this);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmMonApprove::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

MonthApprovalScope TFrmMonApprove::scope()
{
    return Scope->flagScope();
}

void TFrmMonApprove::btnOkClick()
{
    // the right is read again here: the dialog may have stayed open while
    // an administrator took it away
    if (!MayApprove())
        return;
    const bool approve = rbApprove->isChecked();
    try {
        MonthApproval store(DMSYS->ADOConnection1, AccountCode, PersonScope::hiddenRule());
        m_written = store.setApproved(scope(), approve);
    } catch (const MonthApprovalRefused &e) {
        Msg::error(e.message);
        if (e.message == DailyApprovals::kNoEmpNo)
            Scope->edtemp_no->setFocus();
        return;
    }
    // a hand-picked set is used up by its run
    Scope->clearChosenPersons();
    accept();
    Msg::information(approve ? QStringLiteral("月出勤核准OK!") : QStringLiteral("取消月出勤核准OK!"));
}

void TFrmMonApprove::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool ShowMonApprove()
{
    if (!MayApprove())
        return false;
    TFrmMonApprove dialog(QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
