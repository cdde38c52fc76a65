/*
 * Collects a batch change of pay items in a modal dialog and hands it to Payroll::PayEdit in one
 * call. The constructor builds the controls and fills the item lists from the sheet's pay account;
 * the scope box calls back into the dialog for the number check, the picker and the persons
 * picked. RunClick turns the controls into a BatchEdit, has it checked without persons, then asks
 * the scope box for the persons and runs it. m_running spans the run and holds off closing,
 * because the progress callback processes events in the middle of it.
 */
#include "payroll/windows/frmpaybatchedt.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "core/ui/unsavedchanges.h"
#include "payroll/paycalcscope.h"
#include "payroll/payedit.h"
#include "payroll/paysheetstore.h"
#include "payroll/windows/payscopebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QCoreApplication>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Payroll::BatchOperation;
using Payroll::Comparison;

namespace {

// RunClick casts the combo index straight to BatchOperation, so these entries must keep the enum's
// order: 统加 at index 1 becomes BatchOperation(1).
const QStringList kOperations{u"置数"_s, u"统加"_s, u"统减"_s, u"统乘"_s, u"统除"_s};
// Tied to Comparison in the same way: the position is cast to the enum, so the two orders must
// change together.
const QStringList kComparisons{u"等于"_s, u"不等于"_s, u"大于"_s, u"小于"_s, u"大于或等于"_s, u"小于或等于"_s};

}  // namespace

// The account code is taken from the global once, here, so every store this dialog opens works on
// the same account even if the global changes meanwhile.
TFrmPayBatchEdt::TFrmPayBatchEdt(const PaySheetContext &sheet, QWidget *parent)
    : QDialog(parent), m_sheet(sheet), m_accountCode(AccountCode)
{
    setWindowTitle(u"工资批量修改"_s);
    setObjectName(u"FrmPayBatchEdt"_s);

    lblInfo = new QLabel(u"当前工资帐套："_s + m_sheet.payAccount, this);

    auto *change = new QGroupBox(u" 修改内容 "_s, this);
    lstItems = new QListWidget(change);
    cbxOperation = new QComboBox(change);
    cbxOperation->addItems(kOperations);
    // Nothing is preselected: adding items selects index 0, and without this line a forgotten
    // choice would run as 置数. At -1 RunClick leaves the operation unset.
    cbxOperation->setCurrentIndex(-1);
    edtValue = new QLineEdit(change);
    auto *changeForm = new QFormLayout(change);
    changeForm->addRow(u"工资项目"_s, lstItems);
    changeForm->addRow(u"操作方式"_s, cbxOperation);
    changeForm->addRow(u"数值"_s, edtValue);

    auto *when = new QGroupBox(u" 条件 "_s, this);
    cbCondition = new QCheckBox(u"启用条件"_s, when);
    cbxCondItem = new QComboBox(when);
    cbxCompare = new QComboBox(when);
    cbxCompare->addItems(kComparisons);
    edtCondValue = new QLineEdit(when);
    auto *whenRow = new QGridLayout(when);
    whenRow->addWidget(cbCondition, 0, 0, 1, 3);
    whenRow->addWidget(cbxCondItem, 1, 0);
    whenRow->addWidget(cbxCompare, 1, 1);
    whenRow->addWidget(edtCondValue, 1, 2);

    Scope = new PayScopeBox(m_sheet, m_accountCode, this);
    Scope->checkNumber = [this] { return checkEmployee(); };
    // A filled name stands for a checked number: checkEmployee writes it on success and clears it
    // on refusal.
    Scope->numberChosen = [this] {
        if (!Scope->edtemp_name->text().trimmed().isEmpty())
            return true;
        Msg::error(u"请选择一个员工!"_s);
        return false;
    };
    Scope->selectPersons = [this] { SelectClick(); };
    Scope->picked = [this] { return m_picked; };

    lblPerson = new QLabel(u"人员: "_s, this);
    ProgressBar1 = new QProgressBar(this);
    // A range of 0 to 0 would make Qt show a busy bar, so the idle bar gets a maximum of 1.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    btnRun = new QPushButton(u"执行修改"_s, this);
    btnClose = new QPushButton(u"关闭"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnRun, btnClose}) {
        // Otherwise Enter in an edit field could press one of these buttons, while keyPressEvent
        // uses Enter to go to the next control.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto *all = new QVBoxLayout(this);
    all->addWidget(lblInfo);
    all->addWidget(change);
    all->addWidget(when);
    all->addWidget(Scope);
    all->addWidget(lblPerson);
    all->addWidget(ProgressBar1);
    all->addLayout(buttons);

    runGuarded([this] {
        PaySheetStore store(DMSYS->ADOConnection1, m_accountCode);
        for (const PaySheetStore::Item &i : store.items(m_sheet.payAccount)) {
            // The condition may test an item of either kind, so the name is added before the input
            // test; only input items go on to the list of items to change.
            cbxCondItem->addItem(i.name);
            if (!i.isInput())
                continue;
            auto *entry = new QListWidgetItem(i.name, lstItems);
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            // The flag alone shows no check box; Qt draws one only once a check state is set.
            entry->setCheckState(Qt::Unchecked);
        }
    });

    btnRun->setEnabled(m_sheet.canEdit);
    connect(cbCondition, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    connect(btnRun, &QPushButton::clicked, this, guardedSlot(this, &TFrmPayBatchEdt::RunClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnRun, btnClose);
    // toggled fires only on a change, so the condition fields must be set once by hand to start
    // disabled.
    updateEnabled();
    ApplyUserIme(this);
}

void TFrmPayBatchEdt::updateEnabled()
{
    const bool on = cbCondition->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(cbxCondItem), static_cast<QWidget *>(cbxCompare),
                       static_cast<QWidget *>(edtCondValue)})
        w->setEnabled(on);
}

// Compares the whole text, case included, and stops at the first match; without a match no tick
// changes.
bool TFrmPayBatchEdt::checkItem(const QString &name, bool on)
{
    for (int i = 0; i < lstItems->count(); ++i)
        if (lstItems->item(i)->text() == name) {
            lstItems->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    return false;
}

QStringList TFrmPayBatchEdt::checkedItems() const
{
    QStringList out;
    for (int i = 0; i < lstItems->count(); ++i)
        if (lstItems->item(i)->checkState() == Qt::Checked)
            out << lstItems->item(i)->text();
    return out;
}

// Finds the person in the way that suits the sheet. For leavers the lookup is already limited to
// the sheet's pay account, so the person is given that account and passes the comparison below. A
// live person comes with an own account, which may differ and is then refused.
bool TFrmPayBatchEdt::checkEmployee()
{
    const PayCalcScope scope(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule(), sheetPersons(m_sheet));
    std::optional<PayCalcScope::Member> person;
    if (m_sheet.leavers) {
        // the view's own persons: a leaver of the month of this pay account
        if (const std::optional<QString> name = scope.memberName(m_sheet.payAccount, Scope->edtemp_no->text()))
            person = PayCalcScope::Member{*name, m_sheet.payAccount.trimmed()};
    } else {
        person = scope.livePerson(Scope->edtemp_no->text());
    }
    QString refusal;
    if (!person)
        refusal = u"没有这个员工工号!"_s;
    else if (person->payAccount != m_sheet.payAccount.trimmed())
        refusal = u"该员工是另外一个工资帐套!"_s;
    if (refusal.isEmpty()) {
        Scope->edtemp_name->setText(person->name);
        return true;
    }
    Scope->edtemp_no->clear();
    Scope->edtemp_name->clear();
    Msg::error(refusal);
    return false;
}

void TFrmPayBatchEdt::SelectClick()
{
    const PersonPicker pick = s_picker ? s_picker : PersonPicker(PickPersons);
    const QStringList picked = pick();
    // nothing picked keeps the choice before
    if (!picked.isEmpty())
        m_picked = picked;
}

void TFrmPayBatchEdt::RunClick()
{
    if (!m_sheet.canEdit)
        return;
    Payroll::BatchEdit edit;
    edit.payAccount = m_sheet.payAccount;
    edit.items = checkedItems();
    if (cbxOperation->currentIndex() >= 0)
        edit.operation = BatchOperation(cbxOperation->currentIndex());
    edit.value = edtValue->text();
    // With no comparison chosen the index is -1, which max turns into 0, 等于.
    if (cbCondition->isChecked())
        edit.condition = Payroll::BatchCondition{cbxCondItem->currentText(),
                                                 Comparison(std::max(cbxCompare->currentIndex(), 0)),
                                                 edtCondValue->text()};
    // what the request alone refuses comes before the persons
    if (const QString refusal = Payroll::PayEdit::refusalOf(edit); !refusal.isEmpty()) {
        Msg::error(refusal);
        return;
    }
    // No list means the scope box did not accept the choice, and the run ends before anything is
    // written. It is asked late so that nobody picks persons for a request that is refused anyway.
    const std::optional<QStringList> persons = Scope->chosenPersons();
    if (!persons)
        return;
    edit.empNos = *persons;
    edit.persons = sheetPersons(m_sheet);

    Payroll::PayEdit payEdit(DMSYS->ADOConnection1, m_accountCode, m_sheet.canEdit, PersonScope::hiddenRule());
    payEdit.setNow(DMSYS->serverNow());
    // For 3 persons the range is 0 to 3, and each reported name moves the bar by one; the min
    // below stops it at 3. For no persons the maximum is still 1.
    ProgressBar1->setRange(0, std::max(int(edit.empNos.size()), 1));
    ProgressBar1->setValue(0);
    payEdit.setProgress([this](const QString &name) {
        lblPerson->setText(u"人员: "_s + name);
        ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
        // Lets the label and bar repaint during the run. Clicks and keys stay queued until it is
        // over, so they cannot start another command in between.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    Payroll::PayEditResult result;
    {
        m_running = true;
        btnRun->setEnabled(false);
        // The destructor also runs when editBatch throws, so the dialog can be closed and the
        // button used again after an error. The block ends before any message is shown.
        struct Done {
            TFrmPayBatchEdt *d;
            ~Done()
            {
                d->m_running = false;
                d->btnRun->setEnabled(d->m_sheet.canEdit);
            }
        } done{this};
        result = payEdit.editBatch(edit);
    }
    if (!result.ok) {
        Msg::error(result.message);
        return;
    }
    // Reached only after a successful run; a refusal has returned above, with the sheet and the
    // close question left as they were.
    if (m_sheet.afterRun)
        m_sheet.afterRun();
    CloseQuestion::stored(this);
    Msg::information(result.message);
}

// Escape and the window's close button come through here too. While m_running is set the call does
// nothing, and the dialog stays open under the running RunClick.
void TFrmPayBatchEdt::reject()
{
    if (!m_running)
        QDialog::reject();
}

void TFrmPayBatchEdt::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void ShowPayBatchEdit(const PaySheetContext &sheet, QWidget *parent)
{
    TFrmPayBatchEdt dialog(sheet, parent);
    dialog.exec();
}
