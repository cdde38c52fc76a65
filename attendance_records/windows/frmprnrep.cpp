/*
 * Turns the dialog's dates and person scope into the overtime application report. btnOkClick
 * checks the dates, reads the print right again, translates the checked radio button into a
 * selection with its values, and fetches the lines before laying them out for the preview. A
 * request that is refused or finds nothing returns before showReport, and the dialog stays open.
 */
#include "attendance_records/windows/frmprnrep.h"

#include "attendance_records/applyjbreport.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/personscopepanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The rights of the list the report belongs to.
const QString kApplyJbListCaption = QStringLiteral("加班申请登记");

}  // namespace

// The preview prints with the print right that opened it; export to a file
// needs the export right as well.
TFrmPrnRep::TFrmPrnRep(QWidget *parent)
    : TPersonReportDialog(Look{QStringLiteral("报表列印"), QStringLiteral("日期:"), ApplyJbReport::Title, true, kApplyJbListCaption},
                          parent)
{
    setObjectName(QStringLiteral("FrmPrnRep"));
}

void TFrmPrnRep::btnOkClick()
{
    const QDate from = dtFrom->date();
    const QDate to = dtTo->date();
    // Equal dates pass and give a report of one day.
    if (to < from) {
        Msg::error(ApplyJbReport::DatesOutOfOrderText);
        dtTo->setFocus();
        return;
    }
    // the right is read again where the report is made
    if (!LoadWindowRights(kApplyJbListCaption).print)
        return;
    using Select = ApplyJbStore::Select;
    // Stands unless one of the three tests below applies, so the company scope needs no branch of
    // its own.
    Select select = Select::Everyone;
    QStringList values;
    if (Scope->rbemp->isChecked()) {
        select = Select::Person;
        values = {Scope->edtemp_no->text().trimmed()};
    } else if (Scope->rbdept->isChecked()) {
        select = Select::Department;
        // Without a chosen department the list still has one element, an empty code, and the
        // selection remains Department rather than widening to everyone.
        values = {Scope->cbxdept->currentIndex() < 0 ? QString() : Scope->departmentCode()};
    } else if (Scope->rbmulti->isChecked()) {
        select = Select::Chosen;
        values = Scope->chosenPersons();
        // An empty pick is stopped here, before any query runs.
        if (values.isEmpty()) {
            Msg::error(ApplyJbReport::NoChosenPersonsText);
            Scope->btnSelect->setFocus();
            return;
        }
    }
    Database &db = DMSYS->ADOConnection1;
    const ApplyJbStore store(db, AccountCode);
    const QList<ApplyJbReport::Line> lines = ApplyJbReport::Lines(db, store, select, values, from, to);
    if (lines.isEmpty()) {
        Msg::warning(ApplyJbReport::NoRowsText, QStringLiteral("确认"));
        return;
    }
    showReport(ApplyJbReport::Layout(lines, from, to, cbxPerPage->isChecked()));
}

void ShowApplyJbReport(QWidget *parent)
{
    TFrmPrnRep dialog(parent);
    dialog.exec();
}
