/*
 * Runs an export from start to end: options dialog, file name, writing, then the offer to open the
 * result. Cancelling either dialog ends it before anything is written. A failure is shown as a
 * message, while an exception passes on to the caller.
 */
#include "core/ui/grid/gridexportdialog.h"
#include "core/grid/gridsource.h"
#include "core/messages.h"
#include "core/ui/desktopfiles.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridsource.h"
#include "core/ui/grid/frmdataexport.h"
#include "kernel/gbk.h"
#include "kernel/texthelpers.h"
#include "platform/spreadsheet/xlsxbook.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <functional>

namespace {

// While this is empty, ExportGrid shows the real save dialog.
ExportFileChooser g_chooser;

}  // namespace

void SetExportFileChooser(ExportFileChooser chooser)
{
    g_chooser = std::move(chooser);
}

void ExportGrid(DataGrid &grid)
{
    TFrmDataExport dialog(grid.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ExportOptions options = dialog.options();
    const ExportKindInfo &kind = ExportKindOf(options.kind);
    QString fileName;
    if (g_chooser) {
        fileName = g_chooser(grid.window(), kind);
    } else {
        QFileDialog save(grid.window(), QStringLiteral("资料导出"), QString(), kind.filter);
        save.setAcceptMode(QFileDialog::AcceptSave);
        save.setDefaultSuffix(kind.extension);
        save.setFileMode(QFileDialog::AnyFile);
        if (save.exec() == QDialog::Accepted && !save.selectedFiles().isEmpty())
            fileName = save.selectedFiles().first();
    }
    if (fileName.isEmpty())
        return;
    // Names from either source pass here. With extension "xlsx", "report" becomes "report.xlsx",
    // while "report.v2" already has a suffix and stays.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += u'.' + kind.extension;

    DataGridSource source(grid, options.selectedOnly);
    QString error;
    bool ok = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors are stacked, so each one set needs one restore. Without the catch, an
    // exception would leave the wait cursor on the whole application.
    try {
        ok = WriteGridExport(source, options, fileName, &error);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Msg::error(QStringLiteral("执行该操作发生错误!\n") + error);
        return;
    }
    DesktopFiles::OfferToOpen(fileName);
}
