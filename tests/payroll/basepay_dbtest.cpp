// Basic pay of the live persons: the list, the checked values of the two
// columns, the row told apart by its issue, many rows in one transaction.

#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "payroll/basepaystore.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_payroll_basepay_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using Payroll::BasePayRefused;
using Payroll::BasePayStore;

namespace {

// Runs BasePayStore against the fixture's database and checks each result with plain SQL, so the
// store's writes are not judged by its own reads. A test usually takes a person's issue, writes
// through the store by that key and reads salary and paytype back as one text. Live rows have cz=0
// and resigned ones cz=1. The helpers depend on this flag, so the moment a test changes cz decides
// what they find.
class BasePayTest : public PayItemFixture {
public:
    BasePayStore basePay() { return BasePayStore(db(), kCode); }
    // Sees live rows only, so a test that resigns a person must fetch the issue first.
    qint64 issueOf(const QString &empNo)
    {
        return db().scalar(u"select issue from person200712 where emp_no=? and cz=0"_s, {empNo}).toLongLong();
    }
    // Joins both columns into one text, such as "2800.00 月薪". An empty paytype leaves the trailing
    // space, as in "1500.00 ", while a missing row gives an empty string, so the two cases stay
    // distinct.
    QString pay(const QString &empNo, int cz = 0)
    {
        QSqlQuery q = db().query(u"select salary, paytype from person200712 where emp_no=? and cz=?"_s, {empNo, cz});
        if (!nextRow(q))
            return QString();
        return Decimal::fromVariantOrZero(q.value(0)).toString(2) + u' ' + q.value(1).toString();
    }
    // Keeps the order of the query's rows, so the expected lists check the sorting too.
    QStringList listed(PersonScope::Hidden hidden)
    {
        const SqlPart s = basePay().listQuery(hidden);
        QSqlQuery q = db().query(s.sql, s.params);
        QStringList out;
        while (nextRow(q))
            out << q.value(u"emp_no"_s).toString();
        return out;
    }
};

TEST_F(BasePayTest, ListsTheLivePersonsByTheHiddenRule)
{
    // 0002 must be missing under both rules, 0003 only under LeftOut.
    db().exec(u"update person200712 set cz=1 where emp_no='0002'"_s);
    db().exec(u"update person200712 set invisible=1 where emp_no='0003'"_s);
    EXPECT_EQ(listed(PersonScope::Hidden::Listed), (QStringList{u"0001"_s, u"0003"_s}));
    EXPECT_EQ(listed(PersonScope::Hidden::LeftOut), QStringList{u"0001"_s});
}

TEST_F(BasePayTest, OnlyTheTwoColumnsTakeCheckedValues)
{
    // The accepted rows also pin the normalising: 2800.5 gains its second decimal, the field name
    // matches in any case, and blanks around 计时 are cut.
    const struct {
        const char *field;
        const char16_t *text;
        const char16_t *stored;   // empty when refused
        const char16_t *message;
    } cases[] = {
        {"salary", u"2800.5", u"2800.50", u""},
        {"SALARY", u"0", u"0.00", u""},
        {"salary", u"-1", u"", u"请输入正确的基本工资"},
        {"salary", u"1.234", u"", u"请输入正确的基本工资"},
        {"salary", u"abc", u"", u"请输入正确的基本工资"},
        {"salary", u"1e50", u"", u"请输入正确的基本工资"},
        {"salary", u"10000000000000000", u"", u"请输入正确的基本工资"},
        {"paytype", u" 计时 ", u"计时", u""},
        {"paytype", u"年薪", u"", u"计薪方式只能是月薪、计时或计件"},
        {"emp_name", u"王", u"", u"只能修改计薪方式和基本工资"},
    };
    // Both texts start empty in each round, so a refusal must leave stored empty and an accepted
    // value must leave message empty.
    for (const auto &c : cases) {
        QString stored, message;
        try {
            stored = BasePayStore::checkedValue(QString::fromUtf8(c.field), QString::fromUtf16(c.text)).toString();
        } catch (const BasePayRefused &r) {
            message = r.message;
        }
        EXPECT_EQ(stored, QString::fromUtf16(c.stored)) << c.field;
        EXPECT_EQ(message, QString::fromUtf16(c.message)) << c.field;
    }
}

// A resigned row can carry the number again: the issue picks the live one.
TEST_F(BasePayTest, AValueGoesToTheLiveRowOfItsIssue)
{
    // Both rows now share 0001. A write keyed on emp_no would also change the 999.00 row, which
    // the check with cz=1 would show.
    db().exec(u"insert into person200712 (emp_no, emp_name, cz, salary, paytype) values ('0001', '旧张三', 1, '999', '计件')"_s);
    basePay().setValue(issueOf(u"0001"_s), u"salary"_s, u"2800"_s);
    basePay().setValue(issueOf(u"0001"_s), u"paytype"_s, u"月薪"_s);
    EXPECT_EQ(pay(u"0001"_s), u"2800.00 月薪"_s);
    EXPECT_EQ(pay(u"0001"_s, 1), u"999.00 计件"_s);
    EXPECT_THROW(basePay().setValue(issueOf(u"0001"_s), u"salary"_s, u"-5"_s), BasePayRefused);
    EXPECT_EQ(pay(u"0001"_s), u"2800.00 月薪"_s);
}

// The person resigned on another workstation after the list was read: the
// edit writes no row and says so, in the grid and in the detail dialog.
TEST_F(BasePayTest, AnEditOfAPersonWhoResignedMeanwhileSaysNothingWasSaved)
{
    // Issue and pay are read while the row still has cz=0; after the update both helpers would
    // miss it.
    const qint64 issue = issueOf(u"0001"_s);
    const QString before = pay(u"0001"_s);
    db().exec(u"update person200712 set cz=1 where issue=?"_s, {issue});
    // setPay takes the pay type before the salary.
    const std::function<void()> edits[] = {
        [&] { basePay().setValue(issue, u"salary"_s, u"2800"_s); },
        [&] { basePay().setValue(issue, u"paytype"_s, u"计件"_s); },
        [&] { basePay().setPay(issue, u"计件"_s, u"2800"_s); },
    };
    for (const auto &edit : edits) {
        QString message;
        try {
            edit();
        } catch (const BasePayRefused &r) {
            message = r.message;
        }
        EXPECT_EQ(message, u"该员工已经离职或被删除，修改没有保存!"_s);
    }
    EXPECT_EQ(pay(u"0001"_s, 1), before);
}

// Many rows at once: all or, when another workstation holds one, none.
TEST_F(BasePayTest, ManyRowsAreOneTransaction)
{
    // The row to be locked comes last, so a run in list order has already written two rows when it
    // fails.
    const QList<qint64> all{issueOf(u"0001"_s), issueOf(u"0002"_s), issueOf(u"0003"_s)};
    {
        Database other;
        other.open(t.settings());
        Transaction held(other);
        // Changes no data but holds the row's lock until the transaction ends.
        other.exec(u"update person200712 set emp_name=emp_name where emp_no='0003'"_s);
        // Set on the connection that waits, so the blocked write fails soon.
        db().setLockTimeout(300);
        EXPECT_THROW(basePay().setValues(all, u"salary"_s, u"3000"_s), DbError);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    for (const QString &emp : {u"0001"_s, u"0002"_s, u"0003"_s})
        EXPECT_EQ(pay(emp), u"1500.00 "_s);
    // The same call succeeds once the block above has ended the other transaction.
    basePay().setValues(all, u"salary"_s, u"3000"_s);
    for (const QString &emp : {u"0001"_s, u"0002"_s, u"0003"_s})
        EXPECT_EQ(pay(emp), u"3000.00 "_s);
}

}  // namespace

}  // namespace testfile_payroll_basepay_dbtest
