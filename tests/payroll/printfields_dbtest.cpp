// Fields picked in the pay sheet and payslip page setup: appended after the
// mode's last field, in the order picked.

#include "database/database.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "payroll/printfields.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QSqlQuery>

namespace testfile_payroll_printfields_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;

namespace {

// The pay account 工人 prints its seven items in both modes.
class PickedFieldsTest : public PayItemFixture {
protected:
    // "mode no name width title" of the fields of one mode
    QStringList fields(int mode)
    {
        QSqlQuery q = db().query(u"select tagname, item_no, gzname, FldWidth, TitleName from %1 "
                                 "where accname=? and tagname=? order by item_no"_s.arg(
                                     AcctCode(kCode).tableName(u"printgzFlds"_s)),
                                 {kAccount, mode});
        QStringList out;
        while (nextRow(q))
            out << u"%1 %2 %3 %4 %5"_s.arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toString())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toString());
        return out;
    }
};

TEST_F(PickedFieldsTest, PickedNamesFollowTheLastFieldOfTheirModeOnly)
{
    const QStringList payslip = fields(0);
    const QStringList before = fields(1);
    ASSERT_EQ(before.size(), 7);

    EXPECT_EQ(PrintFields::appendPicked(db(), kCode, kAccount, 1, {u"员工姓名"_s, u"部门名称"_s}), 2);
    const QStringList after = fields(1);
    ASSERT_EQ(after.size(), 9);
    EXPECT_EQ(after.mid(0, 7), before);
    EXPECT_EQ(after.at(7), u"1 8 员工姓名 15 员工姓名"_s);
    EXPECT_EQ(after.at(8), u"1 9 部门名称 15 部门名称"_s);
    EXPECT_EQ(fields(0), payslip);

    // nothing picked changes nothing
    EXPECT_EQ(PrintFields::appendPicked(db(), kCode, kAccount, 1, {}), 0);
    EXPECT_EQ(fields(1), after);
}

// Another workstation's page setup added 员工工号 since the picker opened:
// the field is printed once, and the rest still follow in order.
TEST_F(PickedFieldsTest, ANameAlreadyPrintedIsNotAddedTwice)
{
    Database other;
    other.open(t.settings());
    PrintFields::appendPicked(other, kCode, kAccount, 0, {u"员工工号"_s});

    EXPECT_EQ(PrintFields::appendPicked(db(), kCode, kAccount, 0, {u"员工工号"_s, u"岗位工资"_s, u"emp_no"_s}), 1);
    const QStringList after = fields(0);
    ASSERT_EQ(after.size(), 9);
    EXPECT_EQ(after.at(7), u"0 8 员工工号 15 员工工号"_s);
    EXPECT_EQ(after.at(8), u"0 9 emp_no 15 emp_no"_s);  // exact names: another spelling is another field
}

}  // namespace

}  // namespace testfile_payroll_printfields_dbtest
