/*
 * Runs the pay calculation from two dialogs: one for chosen persons of the sheet's pay account,
 * one through calculateAll(). Both set up a PayRun with the sheet's persons and the server's time,
 * and show its progress through callbacks while the window keeps handling events. Because clicks
 * and keys can therefore arrive in the middle of a run, a running flag blocks a second start and
 * closing. After success the sheet's afterRun is called, a warning is shown if there is one, and
 * the dialog accepts; after a failed result it stays open.
 */
#include "payroll/windows/frmcalpay.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "payroll/paycalcscope.h"
#include "payroll/payrun.h"
#include "payroll/windows/payscopebox.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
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
        // At least 1, because a Qt progress bar with the range 0 to 0 shows a busy animation
        // instead of an empty bar.
        m_bar->setRange(0, std::max(persons, 1));
        m_bar->setValue(0);
    }
    void person(const QString &name)
    {
        m_label->setText(kPersonCaption + name);
        // The old count is shown and then raised, so the bar tells the persons finished before
        // this one: with 3 persons it stands at 0, 1 and 2, and finish() brings it to 3. The
        // minimum keeps extra calls within the range.
        m_bar->setValue(std::min(m_done++, m_bar->maximum()));
        // The run blocks the event loop, so waiting events are handled here for the name and bar
        // to be painted. User input gets in as well, which is why the dialogs keep m_running.
        QCoreApplication::processEvents();
    }
    void finish() { m_bar->setValue(m_bar->maximum()); }
    // a failed run wrote nothing: the bar does not stay part-way, as if
    // some persons were done
    void reset()
    {
        m_done = 0;
        m_bar->setValue(0);
        m_label->setText(kPersonCaption);
    }

private:
    QLabel *m_label;
    QProgressBar *m_bar;
    int m_done = 0;
};

}  // namespace

// ------------------------------------------------------------------ 工资计算

TfrmCalpay::TfrmCalpay(const PaySheetContext &sheet, QWidget *parent)
    : QDialog(parent), m_sheet(sheet), m_accountCode(AccountCode)
{
    setWindowTitle(u"工资计算"_s);
    setObjectName(u"frmCalpay"_s);

    Scope = new PayScopeBox(m_sheet, m_accountCode, this);
    // The scope box reaches the dialog only through these callbacks. A number that was chosen and
    // one that is checked go through the same test.
    Scope->checkNumber = [this] { return checkEmployee(); };
    Scope->numberChosen = [this] { return checkEmployee(); };
    Scope->selectPersons = [this] { SelectClick(); };
    Scope->picked = [this] { return m_picked; };

    lblPerson = new QLabel(kPersonCaption, this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    auto *main = new QVBoxLayout(this);
    main->addWidget(Scope);
    main->addWidget(lblPerson);
    main->addWidget(ProgressBar1);
    main->addLayout(OkCancelRow(this, btnOk, btnCancel));

    btnOk->setEnabled(m_sheet.canEdit);
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TfrmCalpay::OkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyUserIme(this);
}

QString TfrmCalpay::departmentCode() const
{
    return Scope->departmentCode();
}

// Looks the typed number up among the members of the sheet's pay account. A hit fills in the name;
// a miss clears the old name, so that it does not stand beside a wrong number, and puts the focus
// back on the number.
bool TfrmCalpay::checkEmployee()
{
    const PayCalcScope scope(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule(), sheetPersons(m_sheet));
    const std::optional<QString> name = scope.memberName(m_sheet.payAccount, Scope->edtemp_no->text());
    if (name) {
        Scope->edtemp_name->setText(*name);
        return true;
    }
    Scope->edtemp_name->clear();
    Msg::error(u"该工号不存在或不是该工资帐套的员工！"_s);
    Scope->edtemp_no->setFocus();
    return false;
}

void TfrmCalpay::SelectClick()
{
    const PayCalcScope scope(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule());
    // s_picker, when set, takes the place of the usual person dialog.
    const PersonPicker pick = s_picker ? s_picker : PersonPicker(PickPersonsWhere);
    const QStringList picked = pick(scope.pickerCondition(m_sheet.payAccount), u"所有部门"_s);
    // nothing picked keeps the choice before
    if (!picked.isEmpty())
        m_picked = picked;
}

void TfrmCalpay::OkClick()
{
    // A click can arrive through processEvents() while a run is going on; the flag stops it from
    // starting a second one inside the first.
    if (m_running || !m_sheet.canEdit)
        return;
    const std::optional<QStringList> persons = Scope->chosenPersons();
    // No value and an empty list differ: without a value the run ends here silently, while an
    // empty list gets the message below.
    if (!persons)
        return;
    if (persons->isEmpty()) {
        Msg::error(u"没有该工资帐套的人员!"_s);
        return;
    }

    PayRun run(DMSYS->ADOConnection1, m_accountCode, PersonScope::hiddenRule());
    run.setPersons(sheetPersons(m_sheet));
    run.setNow(DMSYS->serverNow());
    RunProgress progress(lblPerson, ProgressBar1);
    progress.start(int(persons->size()));
    // The callback holds a reference to progress, which lives until the end of this method and so
    // outlasts the run.
    run.setProgress([&progress](const QString &name) { progress.person(name); });
    PayRunResult result;
    {
        setRunning(true);
        // The destructor ends the running state also when run() throws. Otherwise reject() would
        // go on ignoring every try to close the dialog.
        struct Done {
            TfrmCalpay *d;
            ~Done() { d->setRunning(false); }
        } done{this};
        result = run.run(m_sheet.payAccount, PayRunScope::of(*persons));
    }
    if (!result.ok) {
        // one transaction: nobody's pay changed; the dialog stays for another try
        progress.reset();
        Msg::error(result.message);
        return;
    }
    progress.finish();
    // a hand-picked set is used up by its run
    m_picked.clear();
    // Both callbacks are optional. The selection is cleared before afterRun is called.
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
    Scope->setBusy(running);
    // The end of a run does not enable OK for a sheet that may not be edited.
    btnOk->setEnabled(!running && m_sheet.canEdit);
    btnCancel->setEnabled(!running);
}

// Esc and the window's close button also come through reject() in a QDialog, so this one check
// keeps the dialog, and the widgets the progress writes to, in place during a run.
void TfrmCalpay::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}

void TfrmCalpay::keyPressEvent(QKeyEvent *event)
{
    // Keys pressed during a run are swallowed, so Enter cannot move on to another control or press
    // a button.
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

    // Only displays the pay account being calculated; OkClick() fills it from the run, so it takes
    // neither typing nor focus.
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
    run.setPersons(sheetPersons(m_sheet));
    run.setNow(DMSYS->serverNow());
    RunProgress progress(lblPerson, ProgressBar1);
    // Called with a pay account and its number of members, and starts the bar anew: after one with
    // 3 members, one with 5 sets the range to 0 to 5 and the count back to 0.
    run.setAccountProgress([this, &progress](const QString &payAccount, int members) {
        edtPayAccount->setText(payAccount);
        progress.start(members);
    });
    run.setProgress([&progress](const QString &name) { progress.person(name); });
    PayRunResult result;
    {
        setRunning(true);
        // Ends the running state on every way out of the block, an exception included, so the
        // dialog can be closed again.
        struct Done {
            TFrmCalGzAll *d;
            ~Done() { d->setRunning(false); }
        } done{this};
        result = run.calculateAll();
    }
    if (!result.ok) {
        progress.reset();
        // The account shown last is cleared with the bar, so that it does not look like a finished
        // one.
        edtPayAccount->clear();
        Msg::error(result.message);
        return;
    }
    progress.finish();
    if (m_sheet.afterRun)
        m_sheet.afterRun();
    if (!result.warning.isEmpty())
        Msg::warning(result.warning);
    Msg::information(u"计算全部完成: %1 人。"_s.arg(result.persons));
    accept();
}

void TFrmCalGzAll::setRunning(bool running)
{
    // There is no scope box to lock here; the flag and the two buttons are the whole running
    // state.
    m_running = running;
    btnOk->setEnabled(!running && m_sheet.canEdit);
    btnCancel->setEnabled(!running);
}

void TFrmCalGzAll::reject()
{
    // Closing is refused while calculateAll() is still using this dialog's label, bar and account
    // field through its callbacks.
    if (m_running)
        return;
    QDialog::reject();
}

// ------------------------------------------------------------------ openers

void ShowCalcPayDialog(const PaySheetContext &sheet, QWidget *parent)
{
    TfrmCalpay dialog(sheet, parent);
    // exec() returns only once the dialog has closed, so it can live on the stack.
    dialog.exec();
}

void ShowCalcAllDialog(const PaySheetContext &sheet, QWidget *parent)
{
    TFrmCalGzAll dialog(sheet, parent);
    dialog.exec();
}
