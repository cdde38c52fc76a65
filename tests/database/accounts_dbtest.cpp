// Creating and removing attendance accounts through their procedures.

#include "dberror.h"
#include "dialect.h"
#include "procedures.h"
#include "schema.h"
#include "testdb.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QString kAdd = QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec");
const QString kDel = QStringLiteral("execute At_DelAttAccount :filename");

class AccountsTest : public ::testing::Test {
protected:
    QString firstCode()
    {
        return t.db().scalar(QStringLiteral("select accname from attaccount order by accname limit 1")).toString().left(6);
    }
    // The account that follows the installed one, in both books, in one
    // transaction as the account window creates it.
    QString addNextAccount()
    {
        const QDate first = QDate::fromString(firstCode() + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).addMonths(1);
        const QString code = first.toString(QStringLiteral("yyyyMM"));
        const QString name = code + QStringLiteral("月份帐套");
        Transaction tx(t.db());
        executeProcedure(t.db(), kAdd, {code, name, first, first.addMonths(1).addDays(-1), 1});
        executeProcedure(t.db(), kAdd, {QString(code + u'K'), name, first, first.addMonths(1).addDays(-1), 1});
        tx.commit();
        return code;
    }
    int rows(const QString &table)
    {
        return t.db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }
    TestDatabase t;
};

TEST_F(AccountsTest, InstalledDatabaseHasOneAccountWithItsTables)
{
    const QString code = firstCode();
    ASSERT_TRUE(Schema::isAccountCode(code));
    for (const TableDef &def : Schema::accountTables()) {
        EXPECT_TRUE(t.db().tableExists(def.nameFor(code))) << def.base.toStdString();
        EXPECT_TRUE(t.db().tableExists(def.nameFor(code + u'K'))) << def.base.toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("perdet") + code), 1);  // the root 所有部门
}

TEST_F(AccountsTest, NewAccountCarriesOverDepartmentsAndPersons)
{
    const QString first = firstCode();
    t.db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (1, '01', '生产部')").arg(first));
    t.db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible) "
                               "values ('A001', '张三', '01', '生产部', 0, 0)").arg(first));
    const QString next = addNextAccount();

    EXPECT_EQ(rows(QStringLiteral("perdet") + next), 2);
    EXPECT_EQ(t.db().scalar(QStringLiteral("select emp_name from person%1 where emp_no='A001'").arg(next)).toString(),
              QStringLiteral("张三"));
    // The carried rows keep their keys, and new rows number after them.
    const int rootKey = t.db().scalar(QStringLiteral("select nkey from perdet%1 where parent=0").arg(next)).toInt();
    EXPECT_EQ(rootKey, t.db().scalar(QStringLiteral("select nkey from perdet%1 where parent=0").arg(first)).toInt());
    t.db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (1, '02', '品管部')").arg(next));
    EXPECT_EQ(rows(QStringLiteral("perdet") + next), 3);

    const QVariant accRow = t.db().scalar(QStringLiteral("select termto from attaccount where accname=?"),
                                          {next + QStringLiteral("月份帐套")});
    EXPECT_EQ(Dialect::dateFromDb(accRow).day(),
              QDate::fromString(next + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).daysInMonth());
    EXPECT_EQ(rows(QStringLiteral("attaccount")), 2);  // the K book adds no row of its own
}

TEST_F(AccountsTest, FailureInTheBBookLeavesNoHalfAccount)
{
    const QDate firstDay = QDate::fromString(firstCode() + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).addMonths(1);
    const QString code = firstDay.toString(QStringLiteral("yyyyMM"));
    // A table already there makes the creation fail: one of the K book when
    // the account has such tables, else the last table of the A book, after
    // the others were made.
    const QList<TableDef> defs = Schema::accountTables();
    QString blocker = defs.last().nameFor(code);
    for (const TableDef &def : defs)
        if (def.scope == TableScope::AccountCode)
            blocker = def.nameFor(code + u'K');
    t.db().exec(QStringLiteral("create table %1 (x integer)").arg(blocker));
    {
        Transaction tx(t.db());
        try {
            executeProcedure(t.db(), kAdd, {code, code + QStringLiteral("月份帐套"), firstDay, firstDay.addMonths(1).addDays(-1), 1});
            executeProcedure(t.db(), kAdd, {QString(code + u'K'), code + QStringLiteral("月份帐套"), firstDay,
                                            firstDay.addMonths(1).addDays(-1), 1});
            tx.commit();
            ADD_FAILURE() << "the account was created over an existing table";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("已经存在"))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(rows(QStringLiteral("attaccount")), 1);
    for (const TableDef &def : defs) {
        if (def.nameFor(code) != blocker) {
            EXPECT_FALSE(t.db().tableExists(def.nameFor(code))) << def.base.toStdString();
        }
    }
    EXPECT_TRUE(t.db().tableExists(blocker));
}

TEST_F(AccountsTest, DeleteRemovesBothBooksAndTheRow)
{
    const QString code = addNextAccount();
    Transaction tx(t.db());
    executeProcedure(t.db(), kDel, {code});
    executeProcedure(t.db(), kDel, {QString(code + u'K')});
    tx.commit();
    for (const TableDef &def : Schema::accountTables()) {
        EXPECT_FALSE(t.db().tableExists(def.nameFor(code))) << def.base.toStdString();
        EXPECT_FALSE(t.db().tableExists(def.nameFor(code + u'K'))) << def.base.toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("attaccount")), 1);
    EXPECT_TRUE(t.db().tableExists(QStringLiteral("person") + firstCode()));
}

TEST_F(AccountsTest, BadArgumentsAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        QVariantList values;
        QString expected;
    };
    const QDate d(2031, 5, 1);
    const QList<Case> cases = {
        {{QStringLiteral("2031-5"), QStringLiteral("203105月份帐套"), d, d.addDays(30), 1}, QStringLiteral("帐套代码错误")},
        {{QStringLiteral("203113"), QStringLiteral("203113月份帐套"), d, d.addDays(30), 1}, QStringLiteral("帐套代码错误")},
        {{QStringLiteral("203105;drop table attaccount"), QStringLiteral("x"), d, d, 1}, QStringLiteral("帐套代码错误")},
        {{QStringLiteral("203105"), QStringLiteral("203106月份帐套"), d, d.addDays(30), 1}, QStringLiteral("帐套名称与代码不符")},
        {{QStringLiteral("203105"), QStringLiteral("203105月份帐套"), d.addDays(30), d, 1}, QStringLiteral("帐套日期错误")},
        {{firstCode(), firstCode() + QStringLiteral("月份帐套"), d, d.addDays(30), 1}, QStringLiteral("已经存在")},
    };
    for (const Case &c : cases) {
        try {
            executeProcedure(t.db(), kAdd, c.values);
            ADD_FAILURE() << "accepted " << c.values.first().toString().toStdString();
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(rows(QStringLiteral("attaccount")), 1);
    EXPECT_FALSE(t.db().tableExists(QStringLiteral("perdet203105")));
    EXPECT_THROW(executeProcedure(t.db(), kDel, {QStringLiteral("20x105")}), DbError);
}

}  // namespace
