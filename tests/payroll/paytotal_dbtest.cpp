// 部门工资汇总 over the pay account 工人 of the worked examples after a pay
// run: one row per first-level department (its sub-departments summed into
// it), members without a department in rows of their own, resigned and
// hidden persons left out as the pay sheet leaves them out; the totals equal
// the pay sheet's footers; layouts per pay account; export and print rights;
// the menu command.

#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/columnops.h"
#include "database/database.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "payroll/deptpaysummary.h"
#include "payroll/incometaxstore.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "payroll/windows/frmpay.h"
#include "payroll/windows/frmpaytotal.h"
#include "payroll/windows/payrollwindows.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"
#include "tests/payroll/support/payitemfixture.h"
#include "tests/payroll/support/paylogin.h"
#include "tests/payroll/support/taxbrackets.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testfile_payroll_paytotal_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;

namespace {

class PayTotalTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        AddAttendanceAccount(db(), kCode);
        AddWorkerPayAccount(db(), kCode);
        IncomeTaxStore(db()).save(ExampleBrackets());
        LoginOnPayAccount(dmsys);
        ShowHiddenPersons = false;

        for (const auto &[no, name] : {std::pair{"001", "生产部"}, std::pair{"00101", "一车间"},
                                       std::pair{"00102", "二车间"}, std::pair{"002", "行政部"}})
            db().exec(u"insert into %1 (parent, dept_no, deptment) values (1,?,?)"_s.arg(table(u"perdet"_s)),
                      {QString::fromLatin1(no), QString::fromUtf8(name)});
        // 岗位工资 with cents that binary floating point would not add exactly
        member(u"0001"_s, u"001"_s, u"0.10"_s);
        member(u"0002"_s, u"00101"_s, u"0.20"_s);
        member(u"0003"_s, u"00102"_s, u"1234567.35"_s);
        member(u"0004"_s, u"002"_s, u"0.70"_s);
        member(u"0005"_s, QString(), u"3.33"_s);     // no department
        member(u"0006"_s, u"009"_s, u"4.44"_s);      // a code no department has
        member(u"0007"_s, u"001"_s, u"9000"_s);      // resigned below
        member(u"0008"_s, u"002"_s, u"8000"_s);      // hidden below, listed in the A book
        Payroll::PayRun run(db(), kCode, PersonScope::hiddenRule());
        run.setNow(QDateTime(QDate(2008, 1, 5), QTime(9, 0)));
        const Payroll::PayRunResult result = run.run(kAccount);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        db().exec(u"update %1 set cz=1 where emp_no='0007'"_s.arg(table(u"person"_s)));
        db().exec(u"update %1 set invisible=1 where emp_no='0008'"_s.arg(table(u"person"_s)));
    }

    static QString table(const QString &base) { return AcctCode(kCode).sharedTableName(base); }
    void member(const QString &empNo, const QString &dept, const QString &post)
    {
        AddMember(db(), kCode, empNo, u"员工"_s + empNo);
        const QString postCode = PayItemStore(db(), kCode).item(kAccount, u"岗位工资"_s)->code();
        db().exec(u"update %1 set dept_no=?, %2=? where emp_no=?"_s.arg(table(u"person"_s),
                                                                        ColumnOps::payColumnSql(db(), postCode)),
                  {dept.isEmpty() ? QVariant() : QVariant(dept), post, empNo});
    }
    QString code(const QString &item) { return PayItemStore(db(), kCode).item(kAccount, item)->code(); }
    void loginAsClerk(bool exportRows, bool print)
    {
        dmsys.LoginName = u"clerk"_s;
        dmsys.UserRole = u"操作员"_s;
        db().exec(u"delete from admission where loginname='clerk'"_s);
        db().exec(u"insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                  "values ('clerk', 'N9', '部门工资汇总', 1, 0, ?, ?)"_s,
                  {int(exportRows), int(print)});
    }
    // "dept_no deptment pers" of each row.
    static QStringList departments(const TFrmPayTotal &w)
    {
        QStringList out;
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            out << u"%1 %2 %3"_s.arg(w.dset1->value(r, u"dept_no"_s).toString(), w.dset1->value(r, u"deptment"_s).toString(),
                                     w.dset1->value(r, u"pers"_s).toString());
        return out;
    }
    static QString footer(const TFrmPayTotal &w, const QString &code)
    {
        const QString field = w.dset1->fieldNames().value(w.dset1->fieldIndex(code));
        return w.DBGrid1->footerText(field);
    }
    static Decimal columnSum(const TFrmPayTotal &w, const QString &code)
    {
        Decimal sum;
        for (int r = 0; r < w.dset1->rowCount(); ++r)
            sum += Decimal::fromVariantOrZero(w.dset1->value(r, code));
        return sum;
    }

    TempConfigFolder config;
    MessageRecorder messages;
};

// 001 takes 00101 and 00102 in; the member without a department and the
// one whose code no department has keep rows of their own; the resigned
// person counts nowhere, the hidden one counts as the A book's pay sheet
// lists it.
TEST_F(PayTotalTest, RowsAreFirstLevelDepartmentsWithTheirSubDepartments)
{
    TFrmPayTotal w;
    w.show();
    ASSERT_EQ(w.chosenPayAccount(), kAccount);
    EXPECT_EQ(departments(w), (QStringList{u"  1"_s, u"001 生产部 3"_s, u"002 行政部 2"_s, u"009  1"_s}));
    EXPECT_EQ(Decimal::fromVariantOrZero(w.dset1->value(1, code(u"岗位工资"_s))).toString(2), u"1234567.65"_s);
    EXPECT_EQ(Decimal::fromVariantOrZero(w.dset1->value(1, u"salary"_s)).toString(2), u"4500.00"_s);
    EXPECT_EQ(footer(w, u"pers"_s), u"7.00"_s);
    EXPECT_EQ(footer(w, u"salary"_s), u"10,500.00"_s);
    EXPECT_EQ(footer(w, code(u"岗位工资"_s)), u"1,242,576.12"_s);
    // an item with no decimals: "#,#0."
    EXPECT_EQ(footer(w, code(u"全勤奖"_s)), u"700"_s);
}

// The same persons on the pay sheet (在职人员) give the same totals, and the
// rows add up to them, item by item.
TEST_F(PayTotalTest, TotalsEqualThePaySheetsFootersAndTheSumOfTheRows)
{
    TFrmPay sheet;
    sheet.show();
    TFrmPayTotal w;
    w.show();
    ASSERT_EQ(sheet.PersonRows->rowCount(), 7);
    const QList<PaySheetStore::Item> items = PaySheetStore(db(), kCode).items(kAccount);
    ASSERT_EQ(items.size(), 7);
    for (const PaySheetStore::Item &i : items) {
        SCOPED_TRACE(i.name.toStdString());
        const QString sheetField = sheet.PersonRows->fieldNames().value(sheet.PersonRows->fieldIndex(i.code));
        const QString onSheet = sheet.DBGrid1->footerText(sheetField);
        ASSERT_FALSE(onSheet.isEmpty());
        EXPECT_EQ(footer(w, i.code).remove(u','), onSheet);
        EXPECT_EQ(DeptPaySummary::footerText(columnSum(w, i.code), i.digit), footer(w, i.code));
    }
}

// A pay account without members: no rows, its own default columns, the
// totals as the database gives them (nobody, nothing).
TEST_F(PayTotalTest, APayAccountWithoutMembersHasNoRows)
{
    PayItemStore(db(), kCode).addAccount(u"职员"_s);
    TFrmPayTotal w;
    w.show();
    w.cbxPayAcc->setCurrentText(u"职员"_s);
    ASSERT_EQ(w.chosenPayAccount(), u"职员"_s);
    EXPECT_EQ(w.dset1->rowCount(), 0);
    // its own default columns: no items
    QStringList titles;
    for (const GridColumn &c : w.dset1->columns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{u"部门编号"_s, u"部门名称"_s, u"人数"_s, u"基本工资"_s}));
    EXPECT_EQ(footer(w, u"pers"_s), u"0.00"_s);
    EXPECT_EQ(footer(w, u"salary"_s), u"0.00"_s);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// 导出 goes with RightExport, 打印 with RightPrint.
TEST_F(PayTotalTest, ExportAndPrintFollowTheirRights)
{
    struct Case {
        bool exportRows, print;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        loginAsClerk(c.exportRows, c.print);
        TFrmPayTotal w;
        w.show();
        EXPECT_EQ(w.ToolBar1->btnExport->isEnabled(), c.exportRows);
        EXPECT_EQ(w.ToolBar1->btnPrint->isEnabled(), c.print);
        EXPECT_EQ(w.dset1->rowCount(), 4);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
}

// 薪资管理 > 部门工资汇总 opens one window; chosen again it comes back.
TEST_F(PayTotalTest, TheMenuCommandOpensOneWindow)
{
    RegisterPayrollOpeners();
    ASSERT_TRUE(MenuCommands::has(u"N9"_s));
    auto open = [] {
        int n = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            n += qobject_cast<TFrmPayTotal *>(top) && top->isVisible() ? 1 : 0;
        return n;
    };
    MenuCommands::run(u"N9"_s);
    MenuCommands::run(u"N9"_s);
    EXPECT_EQ(open(), 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmPayTotal *>(top))
            top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PayTotalForm(), nullptr);
    for (const QString &name : {u"P2"_s, u"C1"_s, u"N17"_s, u"N9"_s})
        MenuCommands::remove(name);
}

}  // namespace

}  // namespace testfile_payroll_paytotal_dbtest
