#include "payroll/windows/frmcalpay.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personpick.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "payroll/paycalcscope.h"
#include "payroll/payrun.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using Payroll::PayRun;
using Payroll::PayRunResult;
using Payroll::PayRunScope;

namespace {

const QString kPersonCaption = u"人员: "_s;

// The progress of a run: the person's name, the bar at the persons done,
// and the window repainted between persons.
class RunProgress {
public:
    RunProgress(QLabel *label, QProgressBar *bar) : m_label(label), m_bar(bar) {}
    void start(int persons)
    {
        m_done = 0;
        m_bar->setRange(0, std::max(persons, 1));
        m_bar->setValue(0);
    }
    void person(const QString &name)
    {
        m_label->setText(kPersonCaption + name);
        m_bar->setValue(std::min(m_done++, m_bar->maximum()));
        QCoreApplication::processEvents();
    }
    void finish() { m_bar->setValue(m_bar->maximum()); }

private:
    QLabel *m_label;
    QProgressBar *m_bar;
    int m_done = 0;
};

}  // namespace

// ------------------------------------------------------------------ 工资计算

TfrmCalpay::TfrmCalpay(const PaySheetContext &sheet, QWidget *parent)
    : QDialog(parent), m_sheet(sheet), m_accountCode(AccountCode), m_selectionBefore(SelectedEmpNos)
{
    setWindowTitle(u"工资计算"_s);
    setObjectName(u"frmCalpay"_s);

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

    lblPerson = new QLabel(kPersonCaption, this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    auto *main = new QVBoxLayout(this);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(rbCustom);
    rangeRow->addWidget(rbGrid);
    rangeRow->addStretch();
    main->addLayout(rangeRow);
    main->addWidget(GroupBox1);
    main->addWidget(lblPerson);
    main->addWidget(ProgressBar1);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));

    cbxdept->addItems(DepartmentItems(DMSYS->ADOConnection1));
    if (cbxdept->count() > 0)
        cbxdept->setCurrentIndex(0);
    applyCurrentPerson();

    for (QRadioButton *rb : {rbemp, rbdept, rball, rbmulti, rbCustom, rbGrid})
        connect(rb, &QRadioButton::toggled, this, [this] { updateEnabled(); });
    connect(edtemp_no, &QLineEdit::textEdited, edtemp_name, &QLineEdit::clear);
    edtemp_no->installEventFilter(this);
    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TfrmCalpay::SelectClick));
    btnOk->setEnabled(m_sheet.canEdit);
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TfrmCalpay::OkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    updateEnabled();
    ApplyUserIme(this);
}

void TfrmCalpay::applyCurrentPerson()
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

void TfrmCalpay::updateEnabled()
{
    const bool custom = rbCustom->isChecked();
    GroupBox1->setEnabled(custom);
    edtemp_no->setEnabled(custom && rbemp->isChecked());
    cbxdept->setEnabled(custom && rbdept->isChecked());
    btnSelect->setEnabled(custom && rbmulti->isChecked());
}

QString TfrmCalpay::departmentCode() const
{
    return DepartmentCodeOfText(cbxdept->currentText());
}

bool TfrmCalpay::checkEmployee()
{
    const PayCalcScope scope(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule());
    const std::optional<QString> name = scope.memberName(m_sheet.payAccount, edtemp_no->text());
    if (name) {
        edtemp_name->setText(*name);
        return true;
    }
    edtemp_name->clear();
    Msg::error(u"该工号不存在或不是该工资帐套的员工！"_s);
    edtemp_no->setFocus();
    return false;
}

bool TfrmCalpay::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the number checks it. Not when the focus goes to a push
    // button (确定 checks the number itself, 取消 has no use for it), nor
    // when another window takes it (the message box of the check itself).
    if (watched == edtemp_no && event->type() == QEvent::FocusOut && !m_running) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && !edtemp_no->text().trimmed().isEmpty() && !qobject_cast<QPushButton *>(QApplication::focusWidget()))
            runGuarded([this] { checkEmployee(); });
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCalpay::SelectClick()
{
    const PayCalcScope scope(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule());
    const PersonPicker pick = s_picker ? s_picker : PersonPicker(PickPersonsWhere);
    // the picker empties SelectedEmpNos; nothing picked keeps the choice before
    const QStringList before = SelectedEmpNos;
    const QStringList picked = pick(scope.pickerCondition(m_sheet.payAccount), u"所有部门"_s);
    SelectedEmpNos = picked.isEmpty() ? before : picked;
}

std::optional<QStringList> TfrmCalpay::chosenPersons()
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
        if (!checkEmployee())
            return std::nullopt;
        return QStringList{edtemp_no->text().trimmed()};
    }
    if (rbdept->isChecked())
        return cbxdept->currentIndex() < 0 ? QStringList() : scope.department(payAccount, departmentCode());
    if (rball->isChecked())
        return scope.company(payAccount);
    return scope.membersAmong(payAccount, SelectedEmpNos);
}

void TfrmCalpay::OkClick()
{
    if (m_running || !m_sheet.canEdit)
        return;
    const std::optional<QStringList> persons = chosenPersons();
    if (!persons)
        return;
    if (persons->isEmpty()) {
        Msg::error(u"没有该工资帐套的人员!"_s);
        return;
    }

    PayRun run(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule());
    run.setNow(DMSYS->serverNow());
    RunProgress progress(lblPerson, ProgressBar1);
    progress.start(int(persons->size()));
    run.setProgress([&progress](const QString &name) { progress.person(name); });
    PayRunResult result;
    {
        setRunning(true);
        struct Done {
            TfrmCalpay *d;
            ~Done() { d->setRunning(false); }
        } done{this};
        result = run.run(m_sheet.payAccount, PayRunScope::of(*persons));
    }
    if (!result.ok) {
        // one transaction: nobody's pay changed; the dialog stays for another try
        Msg::error(result.message);
        return;
    }
    progress.finish();
    // emptied before the pay sheet requeries, so that its filter no longer
    // narrows to the persons of this run
    SelectedEmpNos.clear();
    m_selectionBefore.clear();
    if (m_sheet.clearSelection)
        m_sheet.clearSelection();
    if (m_sheet.afterRun)
        m_sheet.afterRun();
    if (!result.warning.isEmpty())
        Msg::warning(result.warning);
    accept();
}

void TfrmCalpay::setRunning(bool running)
{
    m_running = running;
    GroupBox1->setEnabled(!running && rbCustom->isChecked());
    rbCustom->setEnabled(!running);
    rbGrid->setEnabled(!running);
    btnOk->setEnabled(!running && m_sheet.canEdit);
    btnCancel->setEnabled(!running);
}

void TfrmCalpay::reject()
{
    if (m_running)
        return;
    SelectedEmpNos = m_selectionBefore;
    QDialog::reject();
}

void TfrmCalpay::keyPressEvent(QKeyEvent *event)
{
    if (m_running)
        return;
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// ------------------------------------------------------------------ 计算全部

TFrmCalGzAll::TFrmCalGzAll(const PaySheetContext &sheet, QWidget *parent)
    : QDialog(parent), m_sheet(sheet), m_accountCode(AccountCode)
{
    setWindowTitle(u"计算全部"_s);
    setObjectName(u"FrmCalGzAll"_s);

    edtPayAccount = new QLineEdit(this);
    edtPayAccount->setReadOnly(true);
    edtPayAccount->setFocusPolicy(Qt::NoFocus);
    lblPerson = new QLabel(kPersonCaption, this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    auto *main = new QVBoxLayout(this);
    auto *accountRow = new QHBoxLayout;
    accountRow->addWidget(new QLabel(u"工资帐套："_s, this));
    accountRow->addWidget(edtPayAccount, 1);
    main->addLayout(accountRow);
    main->addWidget(lblPerson);
    main->addWidget(ProgressBar1);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));

    btnOk->setEnabled(m_sheet.canEdit);
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmCalGzAll::OkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCalGzAll::OkClick()
{
    if (m_running || !m_sheet.canEdit)
        return;
    PayRun run(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule());
    run.setNow(DMSYS->serverNow());
    RunProgress progress(lblPerson, ProgressBar1);
    run.setAccountProgress([this, &progress](const QString &payAccount, int members) {
        edtPayAccount->setText(payAccount);
        progress.start(members);
    });
    run.setProgress([&progress](const QString &name) { progress.person(name); });
    PayRunResult result;
    {
        setRunning(true);
        struct Done {
            TFrmCalGzAll *d;
            ~Done() { d->setRunning(false); }
        } done{this};
        result = run.calculateAll();
    }
    if (!result.ok) {
        Msg::error(result.message);
        return;
    }
    progress.finish();
    if (m_sheet.afterRun)
        m_sheet.afterRun();
    if (!result.warning.isEmpty())
        Msg::warning(result.warning);
    accept();
}

void TFrmCalGzAll::setRunning(bool running)
{
    m_running = running;
    btnOk->setEnabled(!running && m_sheet.canEdit);
    btnCancel->setEnabled(!running);
}

void TFrmCalGzAll::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}

// ------------------------------------------------------------------ openers

void ShowCalcPayDialog(const PaySheetContext &sheet, QWidget *parent)
{
    TfrmCalpay dialog(sheet, parent);
    dialog.exec();
}

void ShowCalcAllDialog(const PaySheetContext &sheet, QWidget *parent)
{
    TFrmCalGzAll dialog(sheet, parent);
    dialog.exec();
}
