/*
 * Asks for a shift code, its replacement, a date range and a choice of persons, then has one
 * stored procedure change the schedules. The constructor fills the dates and departments, and the
 * first show event adds the person or department left in CurrentPersonContext. OkClick checks
 * dates and codes first, then chosenScope turns the chosen option into a scope, and the procedure
 * runs last. A failed check, an empty person list or a database error leaves the dialog open with
 * its input.
 */
#include "scheduling/windows/frmteamschereplace.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "kernel/texthelpers.h"
#include "scheduling/schedulemonth.h"
#include "scheduling/windows/teamsele.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// The seven inputs are filled by position in OkClick, so their order here must match the list
// given to setParameters. The eighth, approvedkept, is an output read back by name after the call.
const QString kReplaceCall =
    QStringLiteral("execute At_TeamScheReplace :filename,:fd,:td,:oldteam_no,:newteam_no,:scope,:persons,"
                   ":approvedkept output");

QDateEdit *dateEdit(QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Leaving the number edit shows the name; a blank number is left alone, and
// so is a move to a push button (确定 checks the number itself).
class NumberLeaveFilter : public QObject {
public:
    // Parented to the dialog, so it is destroyed with it and m_dialog cannot outlive its target.
    explicit NumberLeaveFilter(TFrmTeamScheReplace *dialog) : QObject(dialog), m_dialog(dialog) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // At FocusOut the application's focus widget is already the one being entered.
        // qobject_cast also gives null when no widget has the focus, so leaving for another
        // application still looks the name up.
        if (event->type() == QEvent::FocusOut && !m_dialog->Scope->edtemp_no->text().trimmed().isEmpty()
            && !qobject_cast<QPushButton *>(QApplication::focusWidget()))
            runGuarded([this] { m_dialog->EmpNoExit(); });
        // The event is passed on, because the edit needs its own FocusOut handling as well.
        return QObject::eventFilter(watched, event);
    }

private:
    TFrmTeamScheReplace *m_dialog;
};

}  // namespace

// Builds the controls and loads the department list here, before the first show event, which
// searches that list for the caller's department.
TFrmTeamScheReplace::TFrmTeamScheReplace(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("班次替换"));
    setObjectName(QStringLiteral("FrmTeamScheReplace"));

    edtOldTeam = new QLineEdit(this);
    // The old code is limited to 3 characters, a single code, while the new one may be as long as
    // a day cell allows.
    edtOldTeam->setMaxLength(3);
    edtNewTeam = new QLineEdit(this);
    // the picker may give two codes joined by ","
    edtNewTeam->setMaxLength(Schedule::kMaxCellChars);
    btnPickTeam = new QPushButton(QStringLiteral("..."), this);
    btnPickTeam->setToolTip(QStringLiteral("选择班次"));
    btnPickTeam->setAutoDefault(false);
    btnPickTeam->setMaximumWidth(30);
    dtFrom = dateEdit(this);
    dtTo = dateEdit(this);

    auto *codes = new QGridLayout;
    codes->addWidget(new QLabel(QStringLiteral("原班次"), this), 0, 0);
    codes->addWidget(edtOldTeam, 0, 1);
    codes->addWidget(new QLabel(QStringLiteral("替换为"), this), 1, 0);
    codes->addWidget(edtNewTeam, 1, 1);
    codes->addWidget(btnPickTeam, 1, 2);
    codes->addWidget(new QLabel(QStringLiteral("考勤日期"), this), 2, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtTo);
    codes->addLayout(dates, 2, 1, 1, 2);

    Scope = new TPersonScopeBox(this, TPersonScopeBox::RangeRow::None);

    QHBoxLayout *buttons = OkCancelRow(this, BitBtn1, BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(codes);
    layout->addWidget(Scope);
    layout->addLayout(buttons);

    connect(btnPickTeam, &QPushButton::clicked, this, guardedSlot(this, &TFrmTeamScheReplace::PickTeamClick));
    connect(Scope->btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmTeamScheReplace::SelectPersonsClick));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { OkClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Scope->edtemp_no->installEventFilter(new NumberLeaveFilter(this));

    // Starts with the whole account term, the same two dates OkClick passes to the check with the
    // request.
    dtFrom->setDate(AccountTermFrom);
    dtTo->setDate(AccountTermTo);
    runGuarded([this] { Scope->loadDepartments(); });
}

TFrmTeamScheReplace::~TFrmTeamScheReplace() = default;

// Reads the data stored with the line and not its visible text. The index is tested first because
// it is -1 when no line is chosen.
QString TFrmTeamScheReplace::departmentCode() const
{
    return Scope->cbxdept->currentIndex() < 0 ? QString() : Scope->cbxdept->currentData().toString();
}

void TFrmTeamScheReplace::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Prefills on the first show only; a later show event would overwrite what the user has typed
    // or chosen since.
    if (m_shown)
        return;
    // Slot 0 of the context is the person's number, slot 1 the name and slot 2 the department
    // code. A blank number or department leaves its controls alone.
    m_shown = true;
    // the person or department the calling window stands on
    const QString empNo = CurrentPersonContext[0].toString().trimmed();
    if (!empNo.isEmpty()) {
        Scope->edtemp_no->setText(empNo);
        Scope->edtemp_name->setText(CurrentPersonContext[1].toString().trimmed());
    }
    const QString dept = CurrentPersonContext[2].toString().trimmed();
    if (!dept.isEmpty()) {
        // findData gives -1 for a code that is not in the list; the combo box then keeps its
        // current line.
        const int i = Scope->cbxdept->findData(dept);
        if (i >= 0)
            Scope->cbxdept->setCurrentIndex(i);
    }
}

// The picked codes replace the new code as a whole; a cancelled pick changes nothing.
void TFrmTeamScheReplace::PickTeamClick()
{
    QString codes;
    if (PickShiftCodeList(this, codes))
        edtNewTeam->setText(codes);
}

// A new pick replaces the earlier list. It takes effect only with the 多选 option, where chosenScope
// reads it.
void TFrmTeamScheReplace::SelectPersonsClick()
{
    PickedEmpNos = PickPersons();
}

// Writes the trimmed number back before the name lookup, so the lookup and chosenScope both use
// the text without outer blanks.
void TFrmTeamScheReplace::EmpNoExit()
{
    Scope->edtemp_no->setText(Scope->edtemp_no->text().trimmed());
    ShowEmployeeName(Scope->edtemp_no, Scope->edtemp_name);
}

// Maps a failed check to the control to correct. The null after the switch covers a value outside
// the four cases, and OkClick tests for it before setting the focus.
QWidget *TFrmTeamScheReplace::fieldOf(Schedule::ReplaceFailure::Field field) const
{
    switch (field) {
    case Schedule::ReplaceFailure::Field::From: return dtFrom;
    case Schedule::ReplaceFailure::Field::To: return dtTo;
    case Schedule::ReplaceFailure::Field::OldCode: return edtOldTeam;
    case Schedule::ReplaceFailure::Field::NewCode: return edtNewTeam;
    }
    return nullptr;
}

// Exactly one branch sets the kind. Person and Department carry one value, Persons one per picked
// number, and Company an empty list.
Schedule::ReplaceScope TFrmTeamScheReplace::chosenScope()
{
    using Kind = Schedule::ReplaceScope::Kind;
    Schedule::ReplaceScope scope;
    if (Scope->rbemp->isChecked()) {
        // The leave filter skips a move to a push button, so a number typed just before 确定 is
        // trimmed and looked up here, before it is read.
        EmpNoExit();
        scope.kind = Kind::Person;
        scope.values = {Scope->edtemp_no->text()};
    } else if (Scope->rbdept->isChecked()) {
        scope.kind = Kind::Department;
        scope.values = {departmentCode()};
    } else if (Scope->rbmulti->isChecked()) {
        QStringList persons;
        // Blank entries are dropped and the others trimmed: "A1", " " and "A2 " become "A1" and
        // "A2". A list of blanks alone counts as no choice.
        for (const QString &p : PickedEmpNos)
            if (!p.trimmed().isEmpty())
                persons << p.trimmed();
        if (persons.isEmpty()) {
            Msg::error(QStringLiteral("请选择人员!"));
            // Leaves OkClick as well, since its handler takes only DbError, so the procedure is
            // not run; runGuarded in the button's connection is the next caller up.
            throw AbortAction();
        }
        scope.kind = Kind::Persons;
        scope.values = persons;
    } else {
        scope.kind = Kind::Company;
    }
    return scope;
}

// Fills the request and has it checked before the persons are looked at, so a wrong date or code
// is reported ahead of a missing selection.
bool TFrmTeamScheReplace::OkClick()
{
    Schedule::ReplaceRequest r;
    r.from = dtFrom->date();
    r.to = dtTo->date();
    r.oldCode = edtOldTeam->text().trimmed();
    r.newCode = edtNewTeam->text().trimmed();
    if (const auto failure =
            Schedule::CheckReplaceRequest(DMSYS->ADOConnection1, AccountCode, r, AccountTermFrom, AccountTermTo)) {
        Msg::error(failure->message);
        if (QWidget *field = fieldOf(failure->field))
            field->setFocus();
        return false;
    }
    r.scope = chosenScope();

    // The command object belongs to DMSYS and is not local, so both the text and the parameters
    // are set for this call.
    ProcCommand &cmd = DMSYS->ADOCommand1;
    cmd.setCommandText(kReplaceCall);
    // Same order as the placeholders in kReplaceCall; the scope takes two of them, its keyword and
    // its values.
    cmd.setParameters({AccountCode, r.from, r.to, r.oldCode, r.newCode, r.scope.keyword(), r.scope.values});
    try {
        cmd.execute();
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return false;
    }
    // The output has a value only after execute has succeeded, so it is read here and not inside
    // the try block.
    ChangedDays::TellApprovedKept(cmd.output(QStringLiteral("approvedkept")).toInt());
    accept();
    return true;
}

// The dialog lives on the stack and is gone on return. The result of exec is dropped, so the
// caller cannot tell a replacement from a cancel.
void ShowShiftReplace(QWidget *parent)
{
    TFrmTeamScheReplace dialog(parent);
    dialog.exec();
}
