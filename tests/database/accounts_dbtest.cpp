// Creating and removing attendance accounts through their procedures.

#include "database/catalogue_person.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "kernel/accountcode.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_database_accounts_dbtest {

namespace {

// These tests run the add and delete procedures against a test database and then check the tables
// and rows left behind. An account is identified by a six-digit month code such as 202402 and has
// two books, the second using the same code with a K appended, so creating or deleting a whole
// account takes two procedure calls inside one Transaction. The fixture derives the next month's
// code from the installed account, and the tests build table names from such codes through the
// Schema definitions or by appending the code to a base name. Values passed to executeProcedure
// must follow the order of the placeholders below.
const QString kAdd = QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec");
const QString kDel = QStringLiteral("execute At_DelAttAccount :filename");

class AccountsTest : public ::testing::Test {
protected:
    // Takes the code from the front of the smallest accname, so "202401月份帐套" gives "202401".
    // Year-first codes sort by date, so this still finds the installed account after a later month
    // has been added.
    QString firstCode()
    {
        return t.db().scalar(QStringLiteral("select accname from attaccount order by accname limit 1")).toString().left(6);
    }
    // The account that follows the installed one, in both books, in one
    // transaction as the account window creates it.
    QString addNextAccount()
    {
        // A day is appended because the code alone is no full date. Going through QDate carries
        // the year over: 202412 becomes 2025-01-01 and then code 202501.
        const QDate first = QDate::fromString(firstCode() + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).addMonths(1);
        const QString code = first.toString(QStringLiteral("yyyyMM"));
        const QString name = code + QStringLiteral("月份帐套");
        Transaction tx(t.db());
        // The term runs to the day before the following month starts, which copes with any month
        // length: 2024-02-01 plus one month less one day is 2024-02-29.
        executeProcedure(t.db(), kAdd, {code, name, first, first.addMonths(1).addDays(-1), 1});
        // Only the code gets the K; the account name stays the same for both books. The explicit
        // QString fixes the type before the value enters the QVariant list.
        executeProcedure(t.db(), kAdd, {QString(code + u'K'), name, first, first.addMonths(1).addDays(-1), 1});
        tx.commit();
        return code;
    }
    // The table name is spliced into the text because an identifier can't be bound as a value, so
    // pass only names built by the tests.
    int rows(const QString &table)
    {
        return t.db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }
    // The framework builds a new fixture for each test, so accounts added by one test do not raise
    // the counts in another.
    TestDatabase t;
};

TEST_F(AccountsTest, InstalledDatabaseHasOneAccountWithItsTables)
{
    const QString code = firstCode();
    // Asserted rather than expected, since the table names checked below are built from this code.
    ASSERT_TRUE(AcctCode(code).isValid());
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

    // Two rows are the root and department 01, both carried from the first account.
    EXPECT_EQ(rows(QStringLiteral("perdet") + next), 2);
    EXPECT_EQ(t.db().scalar(QStringLiteral("select emp_name from person%1 where emp_no='A001'").arg(next)).toString(),
              QStringLiteral("张三"));
    // The carried rows keep their keys, and new rows number after them.
    const int rootKey = t.db().scalar(QStringLiteral("select nkey from perdet%1 where parent=0").arg(next)).toInt();
    // Departments point at their parent by key, so a root that was renumbered on the way would
    // leave its children pointing at the wrong row.
    EXPECT_EQ(rootKey, t.db().scalar(QStringLiteral("select nkey from perdet%1 where parent=0").arg(first)).toInt());
    // No nkey is given here, so the database must number the row itself without running into a
    // carried key.
    t.db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (1, '02', '品管部')").arg(next));
    EXPECT_EQ(rows(QStringLiteral("perdet") + next), 3);

    const QVariant accRow = t.db().scalar(QStringLiteral("select termto from attaccount where accname=?"),
                                          {next + QStringLiteral("月份帐套")});
    // The stored end date must fall on the month's last day, for example 29 for 202402.
    EXPECT_EQ(Dialect::dateFromDb(accRow).day(),
              QDate::fromString(next + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).daysInMonth());
    EXPECT_EQ(rows(QStringLiteral("attaccount")), 2);  // the K book adds no row of its own
}

TEST_F(AccountsTest, FirstAccountCatalogueNamesTheFixedPersonColumns)
{
    const QString code = firstCode();
    const QString dbstru = QStringLiteral("dbstru") + code;
    EXPECT_EQ(rows(dbstru), PersonCatalogue::fixedColumns().size());
    // The lookup takes the full table name, code included, and must succeed because the loop
    // dereferences the result.
    const TableDef *person = Schema::findByActualName(QStringLiteral("person") + code);
    ASSERT_NE(person, nullptr);
    QSet<QString> captions;
    // Each catalogue entry must name a real column of the person table, and no two may share a
    // caption. Together with the row count above, this ties catalogue, schema and stored rows to
    // each other.
    for (const PersonCatalogue::Entry &e : PersonCatalogue::fixedColumns()) {
        EXPECT_NE(person->column(e.field), nullptr) << e.field.toStdString();
        EXPECT_FALSE(captions.contains(e.caption)) << e.caption.toStdString();
        captions.insert(e.caption);
    }
    // Read back as the caption helpers do: table and tag without regard to case.
    EXPECT_EQ(t.db().scalar(QStringLiteral("select ctitle from %1 where tbname=? and tbfield=?").arg(dbstru),
                            {QStringLiteral("person"), QStringLiteral("EMP_NO")}).toString(),
              QStringLiteral("员工工号"));
    // The count is pinned, so adding or removing a dorm column in the catalogue means changing
    // this number too.
    EXPECT_EQ(t.db().scalar(QStringLiteral("select count(*) from %1 where tag=?").arg(dbstru), {QStringLiteral("dorm")}).toInt(),
              22);
    EXPECT_EQ(t.db().scalar(QStringLiteral("select dispord from %1 where tbfield='emp_name'").arg(dbstru)).toInt(), 2);
}

TEST_F(AccountsTest, ColumnsAddedAtRunTimeComeOverWithTheirValuesAndDefaults)
{
    const QString first = firstCode();
    const QString person = QStringLiteral("person") + first;
    // a pay item column and a user-defined column, as their editors add them
    t.db().exec(QStringLiteral("alter table %1 add column jbf numeric(18,2) default 0 not null").arg(person));
    t.db().exec(QStringLiteral("alter table %1 add column 爱好 varchar(30)").arg(person));
    t.db().exec(QStringLiteral("insert into dbstru%1 (tbname,tbfield,ctitle,dispfld,dispord,tag) "
                               "values ('PERSON','[爱好]','爱好',1,500,'USERDEF')").arg(first));
    t.db().exec(QStringLiteral("insert into PersonUdFlds%1 (item_no,efld,cfld,datatype,len) "
                               "values (1,'[爱好]','爱好','字符型',30)").arg(first));
    t.db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, cz, invisible, jbf, 爱好) "
                               "values ('A001', '张三', 0, 0, 12.50, '篮球')").arg(person));
    // Counted after the user-defined column was registered, so the comparison below also proves
    // that its row was carried over.
    const int catalogueRows = rows(QStringLiteral("dbstru") + first);

    const QString next = addNextAccount();
    const QString nextPerson = QStringLiteral("person") + next;
    QSqlQuery q = t.db().query(QStringLiteral("select jbf, 爱好 from %1 where emp_no='A001'").arg(nextPerson));
    ASSERT_TRUE(nextRow(q));
    // Going through text gives the same check whether the driver returns a numeric as a string or
    // a number. 12.5 is exact in binary, so plain equality holds.
    EXPECT_EQ(q.value(0).toString().toDouble(), 12.5);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("篮球"));
    EXPECT_EQ(rows(QStringLiteral("dbstru") + next), catalogueRows);
    EXPECT_EQ(rows(QStringLiteral("PersonUdFlds") + next), 1);

    // A new person in the new account gets the pay item's default.
    t.db().exec(QStringLiteral("insert into %1 (emp_no, cz, invisible) values ('A002', 0, 0)").arg(nextPerson));
    EXPECT_EQ(t.db().scalar(QStringLiteral("select jbf from %1 where emp_no='A002'").arg(nextPerson)).toString().toDouble(), 0.0);
    // The default only fills in an omitted column. An explicit null must still be refused, which
    // shows that the not null rule came over as well.
    EXPECT_THROW(t.db().exec(QStringLiteral("insert into %1 (emp_no, cz, invisible, jbf) values ('A003', 0, 0, null)")
                                 .arg(nextPerson)),
                 DbError);
}

TEST_F(AccountsTest, FailureInTheBBookLeavesNoHalfAccount)
{
    const QDate firstDay = QDate::fromString(firstCode() + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).addMonths(1);
    const QString code = firstDay.toString(QStringLiteral("yyyyMM"));
    // A table already there makes the creation fail: one of the K book when
    // the account has such tables, else the last table of the A book, after
    // the others were made.
    const QList<TableDef> defs = Schema::accountTables();
    // The loop overwrites this with every match, so the last table of AccountCode scope wins, and
    // the A book's last table remains only when there is none.
    QString blocker = defs.last().nameFor(code);
    for (const TableDef &def : defs)
        if (def.scope == TableScope::AccountCode)
            blocker = def.nameFor(code + u'K');
    // Created before the transaction opens, so undoing the failed account leaves this table in
    // place.
    t.db().exec(QStringLiteral("create table %1 (x integer)").arg(blocker));
    {
        // The inner block ends the uncommitted transaction before the checks below look at the
        // database.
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
    // With a K table as blocker, the first call has already succeeded when the second one fails,
    // so its attaccount row must be undone too.
    EXPECT_EQ(rows(QStringLiteral("attaccount")), 1);
    for (const TableDef &def : defs) {
        // Skips the blocker when it is itself an A book table, as that one is meant to exist.
        if (def.nameFor(code) != blocker) {
            EXPECT_FALSE(t.db().tableExists(def.nameFor(code))) << def.base.toStdString();
        }
    }
    EXPECT_TRUE(t.db().tableExists(blocker));
}

// Starts from a committed account, so the deletion is tested in a transaction of its own. The last
// checks make sure that the installed account keeps its row and its person table.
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
    // Each case breaks one rule: a code that is not six digits, month 13, text after the digits, a
    // name starting with 203106 for code 203105, an end date before the start, and a code already
    // in use. The code is checked strictly because it becomes part of table names.
    const QList<Case> cases = {
        {{QStringLiteral("2031-5"), QStringLiteral("203105月份帐套"), d, d.addDays(30), 1}, QStringLiteral("帐套代码错误")},
        {{QStringLiteral("203113"), QStringLiteral("203113月份帐套"), d, d.addDays(30), 1}, QStringLiteral("帐套代码错误")},
        {{QStringLiteral("203105;drop table attaccount"), QStringLiteral("x"), d, d, 1}, QStringLiteral("帐套代码错误")},
        {{QStringLiteral("203105"), QStringLiteral("203106月份帐套"), d, d.addDays(30), 1}, QStringLiteral("帐套名称与代码不符")},
        {{QStringLiteral("203105"), QStringLiteral("203105月份帐套"), d.addDays(30), d, 1}, QStringLiteral("帐套日期错误")},
        {{firstCode(), firstCode() + QStringLiteral("月份帐套"), d, d.addDays(30), 1}, QStringLiteral("已经存在")},
    };
    // No Transaction wraps these calls, so anything written before a refusal would show up in the
    // checks after the loop.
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
    // Deleting applies a check to the code as well: a letter among the digits is refused.
    EXPECT_THROW(executeProcedure(t.db(), kDel, {QStringLiteral("20x105")}), DbError);
}

}  // namespace

}  // namespace testfile_database_accounts_dbtest
