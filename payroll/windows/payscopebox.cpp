/*
 * Turns the range chosen in a pay dialog into the employee numbers to work on. The constructor
 * copies the sheet's context and presets the box from its current row, so later changes of the
 * sheet's selection do not reach it. Leaving the number field runs the owner's check, and
 * chosenPersons reads the radio buttons on confirmation. The owner sets the callbacks after
 * construction, so each is tested before it is called.
 */
#include "payroll/windows/payscopebox.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personpick.h"
#include "core/personscope.h"
#include "core/ui/persondialogs.h"
#include "payroll/paycalcscope.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

PayScopeBox::PayScopeBox(const PaySheetContext &sheet, const QString &accountCode, QWidget *parent)
    : TPersonScopeBox(parent, RangeRow::First), m_sheet(sheet), m_accountCode(accountCode)
{
    // Departments come first, because applyCurrentPerson searches the combo box entries.
    loadDepartments();
    applyCurrentPerson();
    edtemp_no->installEventFilter(this);
    connect(btnSelect, &QPushButton::clicked, this, [this] {
        if (selectPersons)
            runGuarded(selectPersons);
    });
}

void PayScopeBox::applyCurrentPerson()
{
    const QString empNo = m_sheet.currentEmpNo.trimmed();
    if (empNo.isEmpty())
        return;
    // Set before the lookup: for an unknown person the number still shows, while name and
    // department stay unchanged.
    edtemp_no->setText(empNo);
    const PayCalcScope scope(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule());
    const std::optional<PayCalcScope::Person> person = scope.person(empNo);
    if (!person)
        return;
    edtemp_name->setText(person->name);
    for (int i = 0; i < cbxdept->count(); ++i) {
        if (DepartmentCodeOfText(cbxdept->itemText(i)) == person->deptNo) {
            cbxdept->setCurrentIndex(i);
            break;
        }
    }
}

Payroll::PayPersons sheetPersons(const PaySheetContext &sheet)
{
    return sheet.leavers ? Payroll::PayPersons::Leavers : Payroll::PayPersons::Live;
}

bool PayScopeBox::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the number checks it. Not when the focus goes to a push
    // button (确定 checks the number itself, 取消 has no use for it), nor
    // when another window takes it (the message box of the check itself).
    if (watched == edtemp_no && event->type() == QEvent::FocusOut && !busy() && checkNumber) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && !edtemp_no->text().trimmed().isEmpty() && !qobject_cast<QPushButton *>(QApplication::focusWidget()))
            runGuarded([this] { checkNumber(); });
    }
    // The check does not consume the event; the base filter decides on that.
    return TPersonScopeBox::eventFilter(watched, event);
}

std::optional<QStringList> PayScopeBox::chosenPersons()
{
    const PayCalcScope scope(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule(), sheetPersons(m_sheet));
    const QString payAccount = m_sheet.payAccount;
    if (rbGrid->isChecked()) {
        // The current row counts only when nothing is selected. With 0001 and 0003 selected and
        // 0002 current, only 0001 and 0003 go on.
        QStringList rows = m_sheet.selectedEmpNos;
        if (rows.isEmpty() && !m_sheet.currentEmpNo.trimmed().isEmpty())
            rows << m_sheet.currentEmpNo;
        if (rows.isEmpty()) {
            Msg::error(u"没有选择任何范围!"_s);
            return std::nullopt;
        }
        return scope.membersAmong(payAccount, rows);
    }
    if (rbemp->isChecked()) {
        // No membership query follows in this branch, so accepting the number is entirely the
        // callback's job.
        if (numberChosen && !numberChosen())
            return std::nullopt;
        return QStringList{edtemp_no->text().trimmed()};
    }
    if (rbdept->isChecked())
        return cbxdept->currentIndex() < 0 ? QStringList() : scope.department(payAccount, departmentCode());
    if (rball->isChecked())
        return scope.company(payAccount);
    const QStringList chosen = picked ? picked() : QStringList();
    if (chosen.isEmpty()) {
        Msg::error(u"请选择人员!"_s);
        return std::nullopt;
    }
    return scope.membersAmong(payAccount, chosen);
}
