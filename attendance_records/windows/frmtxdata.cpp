#include "attendance_records/windows/frmtxdata.h"

#include "attendance_records/txrecstore.h"
#include "attendance_records/windows/frmtxrec.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"

namespace RegisterDataViews {

const RegisterDataView &TxSwaps()
{
    static const RegisterDataView v = [] {
        RegisterDataView s;
        s.caption = QStringLiteral("调休数据");
        s.objectName = QStringLiteral("FrmTxData");
        s.rightsOf = kTxRecCaption;
        s.columns = {
            ReadOnlyColumn("cq_date", 20, "调前出勤日期"),
            ReadOnlyColumn("xx_date", 20, "调前休息日期"),
            ReadOnlyColumn("tx_flag", 16, "调休时间"),
        };
        s.orderColumn = QStringLiteral("cq_date");
        s.table = [](const QString &code) { return TxRecStore(DMSYS->ADOConnection1, code).tableName(); };
        s.editing = TxRecEditing();
        // the person's name is the viewer's, not the row's
        s.editing.change = [](QWidget *parent, const QString &code, const QString &caption, const GridModel &rows,
                              int r) {
            TxRow row = TxRowAt(rows, r);
            row.empName = ViewedPersonName(row.empNo);
            return RunEditor<TFrmTxRec_ad>(code, TFrmTxRec_ad::Mode::Edit, caption, row, parent);
        };
        return s;
    }();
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
