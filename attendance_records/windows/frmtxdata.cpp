/*
 * Describes the rest-day swaps as a register view and opens the common viewer with it. Additions
 * and deletes are those of TxRecEditing; only the change is replaced. ShowTxData trims the number
 * first, so the name lookup and the viewer work with the same value.
 */
#include "attendance_records/windows/frmtxdata.h"

#include "attendance_records/txrecstore.h"
#include "attendance_records/windows/frmtxrec.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"

namespace {

// The swaps' own editing, but a change shows the viewer's person name, not the row's.
RegisterEditing TxViewerEditing()
{
    // A copy, so that the replaced change does not reach the list window, which uses the shared
    // object.
    RegisterEditing e = TxRecEditing();
    e.change = [](QWidget *parent, const QString &code, const QString &caption, const GridModel &rows, int r) {
        TxRow row = TxRowAt(rows, r);
        row.empName = ViewedPersonName(row.empNo);
        return RunEditor<TFrmTxRec_ad>(code, TFrmTxRec_ad::Mode::Edit, caption, row, parent);
    };
    return e;
}

}  // namespace

namespace RegisterDataViews {

const RegisterDataView &TxSwaps()
{
    // Static because TFrmRegisterData keeps only a reference to its view; a local object would be
    // gone while the dialog still reads it.
    static const RegisterDataView v{
        .caption = QStringLiteral("调休数据"),
        .objectName = QStringLiteral("FrmTxData"),
        .rightsOf = kTxRecCaption,
        .columns = {ReadOnlyColumn("cq_date", 20, "调前出勤日期"), ReadOnlyColumn("xx_date", 20, "调前休息日期"),
                    ReadOnlyColumn("tx_flag", 16, "调休时间")},
        .orderColumn = QStringLiteral("cq_date"),
        .table = &StoreTable<TxRecStore>,
        .editing = TxViewerEditing(),
    };
    return v;
}

}  // namespace RegisterDataViews

TFrmTxData::TFrmTxData(const QString &accountCode, const QString &empNo, const QString &empName, QWidget *parent)
    : TFrmRegisterData(RegisterDataViews::TxSwaps(), accountCode, empNo, empName, parent)
{
}

void ShowTxData(const QString &empNo)
{
    runGuarded([&empNo] {
        const QString no = empNo.trimmed();
        TFrmTxData viewer(AccountCode, no, ViewedPersonName(no));
        viewer.exec();
    });
}
