/*
 * Carries out two commands on the person file: writing the person rows to a CSV file for OA, and
 * building one person's registration form and showing it. Both run their whole body inside
 * runGuarded and read through the shared DMSYS connection. Choosing the file and showing the form
 * go through the PersonExtras hooks when those are set, and through the dialogs defined here
 * otherwise.
 */
#include "personnel/windows/personextras.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "database/dberror.h"
#include "database/rowset.h"
#include "personnel/oaexport.h"
#include "personnel/regform.h"
#include "platform/ui/reportpreview.h"

#include <QFileDialog>
#include <QPrintPreviewWidget>

namespace {

QString defaultChooseOaFile(QWidget *parent)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("导出为OA数据"), QString(),
                                        QStringLiteral("CSV (逗号分隔) (*.csv)"));
}

void defaultShowRegForm(QWidget *parent, const Report::Document &doc)
{
    Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, parent);
    preview.setWindowTitle(RegForm::Title);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    if (preview.preview)
        preview.preview->fitToWidth();
    preview.exec();
}

}  // namespace

void ExportPersonsForOa(QWidget *parent)
{
    runGuarded([parent] {
        const AcctCode code = AccountTables::current();
        // The rows are read before a file name is asked for, so an empty result ends with the
        // message and no dialog opens.
        const QList<QStringList> lines =
            OaExport::personLines(DMSYS->ADOConnection1, AccountTables::sharedTable(QStringLiteral("person"), code),
                                  code.book(), ShowHiddenPersons);
        if (lines.isEmpty()) {
            Msg::error(QStringLiteral("没有可以导出的数据！"));
            return;
        }
        const QString chosen = (PersonExtras::chooseOaFile ? PersonExtras::chooseOaFile : defaultChooseOaFile)(parent);
        if (chosen.isEmpty())
            return;
        // A DbError from writing is caught here rather than left to runGuarded, so its reason is
        // shown and the success message below is skipped.
        try {
            OaExport::writeFile(OaExport::fileNameWithExtension(chosen), lines);
        } catch (const DbError &e) {
            Msg::error(e.reason());
            return;
        }
        Msg::information(QStringLiteral("导出OK!"));
    });
}

void PrintRegistrationForm(QWidget *parent, qint64 issue)
{
    runGuarded([parent, issue] {
        Database &db = DMSYS->ADOConnection1;
        const QString table = AccountTables::sharedTable(QStringLiteral("person"));
        // The caller knows only issue, while personRow wants emp_no as well; surrounding blanks
        // are cut off before it is used.
        const QString empNo = db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(table), {issue})
                                  .toString()
                                  .trimmed();
        const RowSet row = RegForm::personRow(db, TableSuffix, empNo, issue);
        // The form is dated by the server's clock, not the workstation's.
        const Report::Document doc = RegForm::build(row, DMSYS->serverNow().date());
        (PersonExtras::showRegForm ? PersonExtras::showRegForm : defaultShowRegForm)(parent, doc);
    });
}
