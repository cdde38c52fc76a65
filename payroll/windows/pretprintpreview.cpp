/*
 * Lays out pre-printed payslips and shows them in a modal preview. The document is built
 * completely from the database before the dialog exists, so the preview shows the data as it was
 * at that moment.
 */
#include "payroll/windows/pretprintpreview.h"

#include "core/dmsys.h"
#include "core/kserverini.h"
#include "core/messages.h"
#include "platform/ui/reportpreview.h"

#include <QAction>

using namespace Qt::StringLiterals;

QString PretPrintCompanyName()
{
    // Read again on every call, so a changed company name appears in the next layout.
    return KServerIni::read().company.trimmed();
}

Report::Document PretPrintPayslips(Database &db, const QString &accountCode, const QString &payAccount,
                                   const QStringList &empNos, const PretPrint::SlipStyle &style, bool resigned)
{
    return PretPrint::layoutPretPrint(db, accountCode, payAccount, empNos, style, PretPrintCompanyName(), resigned);
}

void ShowPretPrintPreview(const QString &accountCode, const QString &payAccount, const QStringList &empNos,
                          const PretPrint::SlipStyle &style, const Report::PrintOptions &print, bool canPrint,
                          bool canExport, bool resigned, QWidget *parent)
{
    const Report::Document doc =
        PretPrintPayslips(DMSYS->ADOConnection1, accountCode, payAccount, empNos, style, resigned);
    Report::PreviewDialog preview(doc, print, [](const QString &text) { Msg::error(text); }, parent);
    preview.setWindowTitle(u"套打"_s);
    // The rights only disable the actions; the slips are shown either way.
    preview.actPrint->setEnabled(canPrint);
    preview.actExport->setEnabled(canExport);
    preview.showMaximized();
    // Blocks until the preview is closed. Both doc and preview are locals, so a call that returned
    // at once would destroy them while shown.
    preview.exec();
}
