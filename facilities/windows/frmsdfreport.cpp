/*
 * Asks for a scope of persons, then lays out their water and electricity charges as a report and
 * previews it. The constructor prepares the scope panel, starting from the person current in the
 * residents' window when that is open with rows. run() turns the scope into rows, a grid report
 * and finally a document, and stops with a message when the scope is refused or finds nobody.
 */
#include "facilities/windows/frmsdfreport.h"

#include "core/accounttables.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "facilities/sdfcharges.h"
#include "facilities/windows/frmsdfapprove.h"
#include "facilities/windows/frmwaterelecroom.h"
#include "platform/report/reportlayout.h"
#include "platform/ui/reportpreview.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TFrmSdfReport::TFrmSdfReport(QWidget *parent)
    : ChargeScopeDialog(QStringLiteral("FrmSdfReport"), QStringLiteral("水电费报表"), kWaterElecRoomCaption, Need::Print,
                     parent)
{
    Scope = new TPersonScopePanel(this);
    // no grid scope here
    Scope->hideRangeChoice();
    Scope->loadDepartments();
    // the name of a typed number, empty when there is none: the report then
    // finds nobody and says so
    Scope->setNameCheck([](QLineEdit *number, QLineEdit *name) {
        name->setText(LookupString(QStringLiteral("emp_no"), number->text().trimmed(),
                                   AccountTables::sharedTable(QStringLiteral("person")), QStringLiteral("emp_name"))
                          .trimmed());
    });
    // the residents' window's current row, when it shows one
    if (TFrmWaterElecRoom *w = WaterElecRoomForm(); w && w->isVisible() && w->dataPer->rowCount() > 0)
        w->takePersonContext();
    // Must follow takePersonContext(), so that the panel starts from the residents' current row
    // rather than from an earlier person.
    Scope->applyPersonContext();

    layOut(nullptr, nullptr, false);
}

void TFrmSdfReport::run(const WindowRights &rights)
{
    const AcctCode code(AccountCode);
    std::shared_ptr<Report::TableSource> rows;
    try {
        // A refused scope arrives as an exception, while a valid scope without charges gives zero
        // rows; each has its own message.
        rows = SdfCharges::reportRows(DMSYS->ADOConnection1, code, Scope->flagScope(), PersonScope::hiddenRule());
    } catch (const PersonFlagRefused &e) {
        Msg::error(e.message);
        return;
    }
    if (rows->rowCount() == 0) {
        Msg::warning(QStringLiteral("没有符合条件的记录!"), QStringLiteral("确认"));
        return;
    }
    const Report::GridReport report = SdfCharges::report(rows, code);
    const Report::Document doc = Report::layout(report.definition, *report.rows);
    // A set showReport receives the finished document in place of the preview, so no window opens.
    if (showReport) {
        showReport(doc);
        return;
    }
    Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, this);
    preview.setWindowTitle(SdfCharges::ReportTitle);
    // Printing and exporting are separate rights: a user let in by the print right alone sees the
    // preview with export disabled.
    preview.actExport->setEnabled(rights.exportRows);
    preview.exec();
}

void ShowSdfReport()
{
    OpenChargeScopeDialog<TFrmSdfReport>(LoadWindowRights(kWaterElecRoomCaption).print);
}
