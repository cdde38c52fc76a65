/*
 * Base for the report dialogs over attendance results: it shows the date, person, status and
 * option controls a Look asks for, checks the input and presents the report. A derived btnOkClick
 * gets its Selection from dailyReportInput or selection, and passes the row count and a layout
 * function to present, which opens the preview through showReport. Print and export rights are
 * read from the window named by m_rightsOf. Controls a Look leaves out are not created, so code
 * shared by all dialogs tests Scope and rbResigned before use.
 */
#include "attendance_results/windows/resultsreportdialog.h"

#include "attendance_results/windows/frmdailyproc.h"
#include "attendance_results/windows/frmmonproc.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/formhelpers.h"
#include "core/grid/gridmodel.h"
#include "core/ui/persondialogs.h"
#include "core/ui/personscopepanel.h"
#include "platform/ui/reportpreview.h"

#include <QButtonGroup>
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

QDateEdit *reportDateEdit(const QDate &day, QWidget *parent)
{
    // An invalid date, such as an account term that is not set, falls back to today.
    auto *e = new QDateEdit(day.isValid() ? day : QDate::currentDate(), parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

// The resigned persons picked with 选择人员....
QStringList pickResigned()
{
    return PickPersonsByStatus(QString(), QString(), 1);
}

}  // namespace

TResultsReportDialog::TResultsReportDialog(const Look &look, const QString &rightsOf, QWidget *parent)
    : QDialog(parent), m_rightsOf(rightsOf)
{
    setWindowTitle(look.caption);
    auto *layout = new QVBoxLayout(this);

    if (!look.dateLabel.isEmpty()) {
        dtFrom = reportDateEdit(AccountTermFrom, this);
        dtTo = reportDateEdit(AccountTermTo, this);
        auto *dates = new QHBoxLayout;
        dates->addWidget(new QLabel(look.dateLabel, this));
        dates->addWidget(dtFrom);
        dates->addWidget(new QLabel(QStringLiteral("至"), this));
        dates->addWidget(dtTo);
        dates->addStretch();
        layout->addLayout(dates);
    }
    if (look.personScope) {
        Scope = new TPersonScopePanel(this);
        // With these two choices hidden, selection() has one person, one department and the chosen
        // persons to test for, and takes anything else as the whole company.
        Scope->rbCustom->hide();
        Scope->rbGrid->hide();
        layout->addWidget(Scope);
    }
    if (look.status) {
        rbLive = new QRadioButton(QStringLiteral("在职人员"), this);
        rbResigned = new QRadioButton(QStringLiteral("离职人员"), this);
        auto *group = new QButtonGroup(this);
        group->addButton(rbLive);
        group->addButton(rbResigned);
        rbLive->setChecked(true);
        auto *row = new QHBoxLayout;
        row->addWidget(rbLive);
        row->addWidget(rbResigned);
        row->addStretch();
        layout->addLayout(row);
        // rbResigned alone is enough: the group unchecks it when rbLive is chosen, so toggled
        // fires in both directions.
        connect(rbResigned, &QRadioButton::toggled, this, [this] { statusChanged(); });
    }
    if (!look.option.isEmpty()) {
        cbOption = new QCheckBox(look.option, this);
        layout->addWidget(cbOption);
    }
    layout->addLayout(OkCancelRow(this, btnOk, btnCancel));

    connect(btnOk, &QPushButton::clicked, this, [this] { runGuarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The title is captured by value because look is only a reference and the function is called
    // long after the constructor has returned. The rights go onto the preview before exec, which
    // blocks until it is closed.
    showReport = [this, title = look.reportTitle](const Report::Document &doc) {
        Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, this);
        preview.setWindowTitle(title);
        applyRights(preview);
        preview.showMaximized();
        preview.exec();
    };
    // nothing to print without the right
    btnOk->setEnabled(mayPrint());
    if (Scope)
        runGuarded([this] { Scope->loadDepartments(); });
}

// Printing and exporting are separate rights, read again for each preview, so a change made while
// the dialog is open counts for the next report.
void TResultsReportDialog::applyRights(Report::PreviewDialog &preview) const
{
    const WindowRights rights = LoadWindowRights(m_rightsOf);
    preview.actPrint->setEnabled(rights.print);
    preview.actExport->setEnabled(rights.exportRows);
}

void TResultsReportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Applying the person again then would overwrite what the operator has entered
    // since.
    if (!event->spontaneous() && Scope)
        runGuarded([this] { applyPersonContext(); });
}

void TResultsReportDialog::keyPressEvent(QKeyEvent *event)
{
    // A key that moved the focus stops here; passed on, Enter would also reach QDialog, which
    // presses the default button with it.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// Picker and name check change together, so that the persons offered and the numbers looked up are
// of the same kind. rbResigned must exist, which holds for the connection made in the constructor.
void TResultsReportDialog::statusChanged()
{
    if (!Scope)
        return;
    const bool resigned = rbResigned->isChecked();
    Scope->setPicker(resigned ? std::function<QStringList()>(pickResigned) : std::function<QStringList()>(PickPersons));
    Scope->setNameCheck(resigned ? ShowResignedEmployeeName : ShowEmployeeName);
    // a choice or a name of the other kind of persons no longer stands
    Scope->clearChosenPersons();
    Scope->edtemp_name->clear();
}

namespace {

// The current row's person of a shown list window with rows, into
// CurrentPersonContext.
void takeCurrentPerson(const QWidget *window, const DataGrid *grid, const GridModel *rows)
{
    // Each early return leaves CurrentPersonContext as it was, so a hidden window, a closed list
    // or no current row keeps the person set before.
    if (!window || !window->isVisible() || !rows->isOpen())
        return;
    const int r = grid->currentRow();
    // The grid's row is checked against the model because value() is read with it four times
    // below; no current row shows as a negative number.
    if (r < 0 || r >= rows->rowCount())
        return;
    const auto value = [rows, r](const char *field) { return rows->value(r, QString::fromLatin1(field)); };
    CurrentPersonContext = {value("emp_no"), value("emp_name"), value("dept_no"), value("deptment")};
}

}  // namespace

void TResultsReportDialog::takeDailyWindowPerson()
{
    if (const TfrmDailyProc *daily = DailyProcForm())
        takeCurrentPerson(daily, daily->DBGrid1, daily->DailyRecords);
}

void TResultsReportDialog::takeMonthWindowPerson()
{
    if (const TFrmMonProc *month = MonProcForm())
        takeCurrentPerson(month, month->DBGrid1, month->PersonRecords);
}

// Uses Scope without a test; showEvent calls it only when the panel exists.
void TResultsReportDialog::applyPersonContext()
{
    Scope->applyPersonContext();
}

AttendanceReports::Status TResultsReportDialog::status() const
{
    // A dialog without the status choice has no rbResigned and reports on live persons.
    return rbResigned && rbResigned->isChecked() ? AttendanceReports::Status::Resigned
                                                 : AttendanceReports::Status::Live;
}

bool TResultsReportDialog::selection(AttendanceReports::Selection &sel)
{
    using Kind = AttendanceReports::Scope;
    // Emptied first, so a key or person list from an earlier call cannot survive into another kind
    // of scope.
    sel = {};
    sel.status = status();
    if (Scope->rbemp->isChecked()) {
        sel.scope = Kind::Person;
        sel.key = Scope->edtemp_no->text().trimmed();
    } else if (Scope->rbdept->isChecked()) {
        sel.scope = Kind::Department;
        // no item chosen: no department, not every one
        sel.key = Scope->cbxdept->currentIndex() < 0 ? QString() : Scope->departmentCode();
    } else if (Scope->rbmulti->isChecked()) {
        sel.scope = Kind::Chosen;
        sel.persons = Scope->chosenPersons();
        // The only case refused here: a chosen-persons report with an empty list. The focus goes
        // to the button that fills it.
        if (sel.persons.isEmpty()) {
            Msg::error(ResultsReportTexts::NoChosenPersons);
            Scope->btnSelect->setFocus();
            return false;
        }
    } else {
        sel.scope = Kind::Company;
    }
    return true;
}

// The checks stop at the first that fails, so dates out of order are told before the right is read
// or the persons are looked at. It needs a dialog built with both dates and a person scope.
bool TResultsReportDialog::dailyReportInput(AttendanceReports::Selection &sel)
{
    return datesInOrder() && mayPrint() && selection(sel);
}

bool TResultsReportDialog::datesInOrder()
{
    // Equal dates pass, giving a report of a single day.
    if (dtTo->date() < dtFrom->date()) {
        Msg::error(ResultsReportTexts::DatesOutOfOrder);
        dtTo->setFocus();
        return false;
    }
    return true;
}

// Loads the rights on each call: the constructor uses it to enable btnOk, and dailyReportInput
// asks again when the report is wanted.
bool TResultsReportDialog::mayPrint() const
{
    return LoadWindowRights(m_rightsOf).print;
}

// Returns true once a report was shown. layout is called only when there are rows, so no document
// is built for an empty result, and the dialog keeps its chosen persons for another try.
bool TResultsReportDialog::present(int rows, const std::function<Report::Document()> &layout)
{
    if (rows == 0) {
        Msg::warning(ResultsReportTexts::NoRows, QStringLiteral("确认"));
        return false;
    }
    // showReport comes back when the preview is closed; an exception from layout or the preview
    // skips the clearing below.
    showReport(layout());
    // 多选 keeps its persons until a report is shown
    if (Scope)
        Scope->clearChosenPersons();
    return true;
}
