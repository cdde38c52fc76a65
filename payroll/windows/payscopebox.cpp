#include "payroll/windows/payscopebox.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personpick.h"
#include "core/personscope.h"
#include "core/ui/persondialogs.h"
#include "payroll/paycalcscope.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PayScopeBox::PayScopeBox(const PaySheetContext &sheet, const QString &accountCode, QWidget *parent)
    : QWidget(parent), m_sheet(sheet), m_accountCode(accountCode)
{
    // created in tab order: Enter walks the controls in this order
    rbCustom = new QRadioButton(u"自定义范围"_s, this);
    rbGrid = new QRadioButton(u"表格选择范围"_s, this);
    auto *range = new QButtonGroup(this);
    range->addButton(rbCustom);
    range->addButton(rbGrid);
    rbCustom->setChecked(true);

    GroupBox1 = new QGroupBox(u" 人员选择 "_s, this);
    rbemp = new QRadioButton(u"员工工号"_s, GroupBox1);
    edtemp_no = new QLineEdit(GroupBox1);
    edtemp_no->setMaxLength(20);
    edtemp_name = new QLineEdit(GroupBox1);
    edtemp_name->setReadOnly(true);
    edtemp_name->setFocusPolicy(Qt::NoFocus);
    rbdept = new QRadioButton(u"部门名称"_s, GroupBox1);
    cbxdept = new QComboBox(GroupBox1);
    cbxdept->setEditable(false);
    cbxdept->setMinimumContentsLength(20);
    rball = new QRadioButton(u"全公司"_s, GroupBox1);
    rbmulti = new QRadioButton(u"多选"_s, GroupBox1);
    btnSelect = new QPushButton(u"选择人员..."_s, GroupBox1);
    btnSelect->setAutoDefault(false);
    auto *who = new QButtonGroup(this);
    for (QRadioButton *rb : {rbemp, rbdept, rball, rbmulti})
        who->addButton(rb);
    rbemp->setChecked(true);

    auto *grid = new QGridLayout(GroupBox1);
    grid->addWidget(rbemp, 0, 0);
    grid->addWidget(edtemp_no, 0, 1);
    grid->addWidget(edtemp_name, 0, 2);
    grid->addWidget(rbdept, 1, 0);
    grid->addWidget(cbxdept, 1, 1, 1, 2);
    grid->addWidget(rball, 2, 0);
    grid->addWidget(rbmulti, 3, 0);
    grid->addWidget(btnSelect, 3, 1);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(rbCustom);
    rangeRow->addWidget(rbGrid);
    rangeRow->addStretch();
    main->addLayout(rangeRow);
    main->addWidget(GroupBox1);

    cbxdept->addItems(DepartmentItems(DMSYS->ADOConnection1));
    if (cbxdept->count() > 0)
        cbxdept->setCurrentIndex(0);
    applyCurrentPerson();

    for (QRadioButton *rb : {rbemp, rbdept, rball, rbmulti, rbCustom, rbGrid})
        connect(rb, &QRadioButton::toggled, this, [this] { updateEnabled(); });
    connect(edtemp_no, &QLineEdit::textEdited, edtemp_name, &QLineEdit::clear);
    edtemp_no->installEventFilter(this);
    connect(btnSelect, &QPushButton::clicked, this, [this] {
        if (selectPersons)
            runGuarded(selectPersons);
    });
    updateEnabled();
}

void PayScopeBox::applyCurrentPerson()
{
    const QString empNo = m_sheet.currentEmpNo.trimmed();
    if (empNo.isEmpty())
        return;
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

void PayScopeBox::updateEnabled()
{
    const bool custom = rbCustom->isChecked();
    GroupBox1->setEnabled(custom && !m_busy);
    edtemp_no->setEnabled(custom && rbemp->isChecked());
    cbxdept->setEnabled(custom && rbdept->isChecked());
    btnSelect->setEnabled(custom && rbmulti->isChecked());
}

void PayScopeBox::setBusy(bool busy)
{
    m_busy = busy;
    rbCustom->setEnabled(!busy);
    rbGrid->setEnabled(!busy);
    updateEnabled();
}

QString PayScopeBox::departmentCode() const
{
    return DepartmentCodeOfText(cbxdept->currentText());
}

bool PayScopeBox::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the number checks it. Not when the focus goes to a push
    // button (确定 checks the number itself, 取消 has no use for it), nor
    // when another window takes it (the message box of the check itself).
    if (watched == edtemp_no && event->type() == QEvent::FocusOut && !m_busy && checkNumber) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && !edtemp_no->text().trimmed().isEmpty() && !qobject_cast<QPushButton *>(QApplication::focusWidget()))
            runGuarded([this] { checkNumber(); });
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<QStringList> PayScopeBox::chosenPersons()
{
    const PayCalcScope scope(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule());
    const QString payAccount = m_sheet.payAccount;
    if (rbGrid->isChecked()) {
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
