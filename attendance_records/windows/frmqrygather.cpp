/*
 * Carries the dialog's dates and person scope into a PunchReport::Request and runs the report in
 * two steps. Persons first resolves the scope to a list of persons and may refuse it; Collect then
 * gathers the day lines for that list, and Layout prepares them for the preview. A step that
 * yields nothing ends the run with a message, and the dialog stays open.
 */
#include "attendance_records/windows/frmqrygather.h"

#include "attendance_records/punchreport.h"
#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/frmprogress.h"
#include "core/ui/personscopepanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TfrmQryGather::TfrmQryGather(QWidget *parent)
    : TPersonReportDialog(Look{QStringLiteral("员工刷卡报表列印"), QStringLiteral("考勤日期"), PunchReport::Title, false, QString()},
                          parent)
{
}

void TfrmQryGather::btnOkClick()
{
    PunchReport::Request request;
    request.from = dtFrom->date();
    request.to = dtTo->date();
    if (request.from > request.to) {
        Msg::error(PunchReport::DatesOutOfOrderText);
        dtTo->setFocus();
        return;
    }
    if (Scope->rbemp->isChecked()) {
        request.scope = PunchReport::Scope::Person;
        request.empNo = Scope->edtemp_no->text().trimmed();
    } else if (Scope->rbdept->isChecked()) {
        request.scope = PunchReport::Scope::Department;
        request.deptNo = Scope->cbxdept->currentIndex() < 0 ? QString() : Scope->departmentCode();
    } else if (Scope->rball->isChecked()) {
        request.scope = PunchReport::Scope::Company;
    } else {
        // What is left is the hand-picked scope. An empty pick is not tested here; if Persons
        // refuses the request, the handler below puts the focus on the select button.
        request.scope = PunchReport::Scope::Chosen;
        request.chosen = Scope->chosenPersons();
    }

    Database &db = DMSYS->ADOConnection1;
    const AcctCode code = AccountTables::current();
    QStringList persons;
    try {
        persons = PunchReport::Persons(db, code, request);
    } catch (const PunchReport::Refused &refused) {
        Msg::error(refused.message);
        if (request.scope == PunchReport::Scope::Chosen)
            Scope->btnSelect->setFocus();
        return;
    }
    if (persons.isEmpty()) {
        Msg::error(PunchReport::NoRowsText);
        return;
    }

    QList<PunchReport::DayLine> lines;
    {
        // The inner block destroys the busy window as soon as the lines are collected, so it is
        // gone before a message or the preview appears; lines is declared outside to outlive it.
        BusyWindow busy;
        lines = PunchReport::Collect(db, code, persons, request.from, request.to);
    }
    if (lines.isEmpty()) {
        Msg::warning(PunchReport::NoRowsText, QStringLiteral("确认"));
        return;
    }
    showReport(PunchReport::Layout(lines, request.from, request.to, cbxPerPage->isChecked()));
}

void ShowQryGather(QWidget *parent)
{
    TfrmQryGather dialog(parent);
    dialog.exec();
}
