// 工资修改 asks before typed values go (保存 / 放弃 / 取消): on 取消, Esc,
// the close box and the moves to another person of the sheet; 保存 writes
// and computes the person as 确定 does.

#include "core/loginstate.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/incometaxstore.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/frmpay_ad.h"
#include "tests/common/configfolder.h"
#include "tests/common/editorquestions.h"
#include "tests/common/programdbtest.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/paylogin.h"
#include "tests/payroll/support/taxbrackets.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_payroll_editorquestions_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using namespace EditorQuestions;

namespace {

// Drives the 工资修改 dialog over a seeded pay account to see what becomes of a typed 岗位工资 for each
// way of leaving it. The fixture stores the persons, tax brackets and login; the test wraps the
// dialog in an Editor of callbacks that open it, type, read the field and read the database, and
// check() runs them with the message recorder.
class PayrollEditorQuestions : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        AddWorkedExample(db());
        // 下笔 and 末笔 need somebody after 0001 to move to.
        AddMember(db(), kCode, u"0003"_s, u"王五"_s);
        IncomeTaxStore(db()).save(ExampleBrackets());
        LoginOnPayAccount(dmsys);
        ShowHiddenPersons = false;
    }
    // The stored 岗位工资 of the person, at its decimals.
    QString post(const QString &empNo)
    {
        // The column is found through the item's code; its digit sets the decimals of the result.
        const PayItemRecord r = *PayItemStore(db(), kCode).item(kAccount, u"岗位工资"_s);
        const QVariant v = db().scalar(u"select %1 from %2 where emp_no=? and cz=0"_s.arg(
                                           ColumnOps::payColumnSql(db(), r.code()), PersonTable()),
                                       {empNo});
        // NULL gives an empty string. With digit 2 a stored 601 reads "601.00", the same form as
        // the typed values below, so the two compare as text.
        return v.isNull() ? QString() : Decimal::fromVariant(v)->toString(r.digit);
    }
    // Ordered by emp_no, so that position 0, where the test opens the dialog, is 0001, the person
    // whose pay post() reads.
    QList<qint64> issues()
    {
        QList<qint64> out;
        QSqlQuery q = db().query(u"select issue from %1 where cz=0 order by emp_no"_s.arg(PersonTable()));
        while (nextRow(q))
            out << q.value(0).toLongLong();
        return out;
    }

    TempConfigFolder config;
    MessageRecorder messages;
};

TEST_F(PayrollEditorQuestions, ThePayEditAsksBeforeTypedValuesGo)
{
    const QList<qint64> rows = issues();
    PaySheetContext sheet;
    sheet.payAccount = kAccount;
    sheet.currentEmpNo = u"0001"_s;
    sheet.canEdit = true;
    // The cast is unchecked and holds because the opener below creates a TFrmPay_ad.
    const auto field = [](QDialog *d) { return static_cast<TFrmPay_ad *>(d)->itemEdits.value(u"岗位工资"_s); };
    // The callbacks capture locals by reference, so pay must not outlive this test body. Typed
    // values differ by n: 1 gives "601.00", 2 gives "602.00".
    Editor pay{"工资修改",
               [&] {
                   auto d = std::make_unique<TFrmPay_ad>(sheet, PayEditRows{rows, 0, {}});
                   d->show();
                   return std::unique_ptr<QDialog>(std::move(d));
               },
               [&](QDialog *d, const QString &v) { field(d)->setText(v); },
               [&](QDialog *d) { return field(d)->text(); },
               [&] { return post(u"0001"_s); },
               [](int n) { return u"%1.00"_s.arg(600 + n); },
               {{Way::Esc, {}}, {Way::CloseBox, {}}, {Way::Cancel, u"取消"_s}, {Way::Leave, u"下笔"_s},
                {Way::Leave, u"末笔"_s}}};
    check(pay, messages);
}

}  // namespace

}  // namespace testfile_payroll_editorquestions_dbtest
