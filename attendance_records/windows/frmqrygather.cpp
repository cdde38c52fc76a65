#include "attendance_records/windows/frmqrygather.h"

#include "attendance_records/punchreport.h"
#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/persondialogs.h"
#include "core/ui/personscopepanel.h"
#include "platform/ui/reportpreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QDateEdit *dateEdit(QWidget *parent)
{
    auto *e = new QDateEdit(QDate::currentDate(), parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

void previewReport(QWidget *parent, const Report::Document &doc)
{
    Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, parent);
    preview.setWindowTitle(PunchReport::Title);
    preview.exec();
}

}  // namespace

TfrmQryGather::TfrmQryGather(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("员工刷卡报表列印"));
    dtFrom = dateEdit(this);
    dtTo = dateEdit(this);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("考勤日期"), this));
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtTo);
    dates->addStretch();

    // the dialog takes a person, a department, the company or a choice made
    // in it; the calling list's selection is no scope here, nor a selection
    // another window left behind
    Scope = new TPersonScopePanel(this);
    Scope->rbCustom->hide();
    Scope->rbGrid->hide();

    cbxPerPage = new QCheckBox(QStringLiteral("每个人列印一页"), this);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cbxPerPage);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(Scope);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TfrmQryGather::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    showReport = [this](const Report::Document &doc) { previewReport(this, doc); };

    runGuarded([this] { Scope->loadDepartments(); });
}

void TfrmQryGather::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TfrmQryGather::FormShow()
{
    // the punch list put its current person there before opening us
    Scope->applyPersonContext();
}

void TfrmQryGather::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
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
