/*
 * Puts the list of advances and repayments on top of the shared pay record list, which takes its
 * columns and keys from a config and its editor from a function pointer. Only the row colours and
 * the deletion are added here. Opening and lookup both go through one global pointer.
 */
#include "payroll/windows/frmpersonprepay.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "database/dberror.h"
#include "kernel/accountcode.h"
#include "payroll/prepaystore.h"
#include "payroll/windows/frmpersonprepay_ad.h"

#include <QColor>

namespace {

// A QPointer goes null by itself when the window is destroyed, so the lookup cannot return a
// dangling pointer.
QPointer<TFrmPersonPrePay> g_prePayForm;

const QColor kRepaymentColor(247, 248, 224);

RecordListConfig prePayConfig()
{
    RecordListConfig c = PayRecordListConfig(
        kPrePayCaption, QStringLiteral("FrmPersonPrePay"), Payroll::PrePayStore::tableName(),
        QStringLiteral("PersonPrePay"),
        {ReadOnlyColumn("style", 6, "方向"), ReadOnlyColumn("in", 8, "借支"), ReadOnlyColumn("out", 8, "还款"),
         ReadOnlyColumn("bal", 10, "余数"), ReadOnlyColumn("date", 10, "日期"), ReadOnlyColumn("reason", 12, "借支原因"),
         ReadOnlyColumn("accname", 8, "所属月份")});
    // The issue comes last to fix the order of two records of one person on the same day.
    c.orderBy = QStringLiteral("emp_no, \"date\", issue");
    c.uniqueKey = {QStringLiteral("emp_no"), QStringLiteral("date"), QStringLiteral("issue")};
    c.addText = QStringLiteral("F2增加");
    c.editText = QStringLiteral("F3修改");
    c.deleteKey = true;
    c.titleSort = false;
    c.editOnDoubleClick = true;
    c.find.numberPrompt = QStringLiteral("工号:      ");
    c.find.namePrompt = QStringLiteral("姓名:       ");
    return c;
}

}  // namespace

TFrmPersonPrePay::TFrmPersonPrePay(QWidget *parent) : TFrmPayRecordList(prePayConfig(), &ShowPrePayEdit, parent)
{
    if (!g_prePayForm)
        g_prePayForm = this;
    // repayments on their own colour, advances on white
    dset1->setCellColorFunction([this](int row, int, GridModel::CellColors &colors) {
        // Trimmed, so that a padded style still matches. False leaves the cell its usual colours;
        // whatever is not an advance, an empty style included, is coloured.
        if (dset1->value(row, QStringLiteral("style")).toString().trimmed() == Payroll::kAdvance)
            return false;
        colors.foreground = Qt::black;
        colors.background = kRepaymentColor;
        return true;
    });
    load();
}

bool TFrmPersonPrePay::removeRecord(qint64 issue)
{
    // The rights are loaded anew for the deletion instead of being kept from the opening of the
    // window. This refusal shows no message here.
    if (!LoadWindowRights(kPrePayCaption).edit)
        return false;
    try {
        Payroll::PrePayStore(DMSYS->ADOConnection1, AccountCode, PersonScope::hiddenRule()).remove(issue);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("删除失败!") + u'\n' + e.reason());
        return false;
    }
    // Reached only after the removal went through. The person table is announced as well, so that
    // lists over it hear of the change too.
    TableChanges::announce({Payroll::PrePayStore::tableName(), AcctCode(AccountCode).sharedTableName(QStringLiteral("person"))});
    return true;
}

TFrmPersonPrePay *PersonPrePayForm()
{
    return g_prePayForm.data();
}

void OpenPersonPrePayList()
{
    ShowListWindow(g_prePayForm, [] { return new TFrmPersonPrePay; }, false);
}
