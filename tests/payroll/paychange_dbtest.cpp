// Salary changes over the members of the worked examples' pay account: each
// record keeps its person's own old values, only the person's latest change
// sets the current ones, a resigned row with the same number is left alone,
// and a change that meets another workstation's lock writes nothing.

#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "payroll/paychangestore.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_payroll_paychange_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;
using Payroll::PayChangeStore;
using Payroll::SalaryChange;

namespace {

class PayChangeTest : public PayItemFixture {
public:
    PayChangeStore changes() { return PayChangeStore(db(), kCode); }

    SalaryChange change(const QString &salary, const QString &payType, const QDate &date)
    {
        return SalaryChange{payType, *Decimal::parse(salary), date, u"调薪"_s, u"经理"_s};
    }
    void setPay(const QString &empNo, const QString &salary, const QString &payType)
    {
        db().exec(u"update person200712 set salary=?, paytype=? where emp_no=? and cz=0"_s, {salary, payType, empNo});
    }
    // "salary paytype" of the live person
    QString current(const QString &empNo)
    {
        QSqlQuery q = db().query(u"select salary, paytype from person200712 where emp_no=? and cz=0"_s, {empNo});
        if (!nextRow(q))
            return QString();
        return Decimal::fromVariantOrZero(q.value(0)).toString(2) + u' ' + q.value(1).toString();
    }
    // "emp_no old new oldtype newtype date" of each record by issue
    QStringList records()
    {
        QStringList out;
        QSqlQuery q = db().query(u"select emp_no, OldSalary, NewSalary, OldPayType, NewPayType, ChangeDate from paychange "
                                 u"order by issue"_s);
        while (nextRow(q)) {
            const std::optional<Decimal> old = Decimal::fromVariant(q.value(1));
            out << QStringList{q.value(0).toString(), old ? old->toString(2) : u"-"_s,
                               Decimal::fromVariantOrZero(q.value(2)).toString(2), q.value(3).toString(),
                               q.value(4).toString(), Dialect::dateFromDb(q.value(5)).toString(Qt::ISODate)}
                       .join(u' ');
        }
        return out;
    }
    qint64 idOf(int nth)
    {
        QSqlQuery q = db().query(u"select issue from paychange order by issue"_s);
        for (int i = 0; i <= nth; ++i)
            nextRow(q);
        return q.value(0).toLongLong();
    }
};

const QDate kDay(2007, 12, 1);

TEST_F(PayChangeTest, ThreePersonsKeepTheirOwnOldValues)
{
    setPay(u"0001"_s, u"2000"_s, u"月薪"_s);
    setPay(u"0002"_s, u"2500"_s, u"计时"_s);
    setPay(u"0003"_s, u"3000"_s, u"计件"_s);
    changes().add({u"0001"_s, u"0002"_s, u"0003"_s}, change(u"3200"_s, u"月薪"_s, kDay));
    EXPECT_EQ(records(), (QStringList{u"0001 2000.00 3200.00 月薪 月薪 2007-12-01"_s,
                                      u"0002 2500.00 3200.00 计时 月薪 2007-12-01"_s,
                                      u"0003 3000.00 3200.00 计件 月薪 2007-12-01"_s}));
    for (const QString &emp : {u"0001"_s, u"0002"_s, u"0003"_s})
        EXPECT_EQ(current(emp), u"3200.00 月薪"_s) << emp.toStdString();
}

// Correcting a record once wrote its new values onto the person even when a
// later change existed, which silently undid the later change; only the
// person's latest change sets the current values now.
TEST_F(PayChangeTest, EditingAnOlderChangeLeavesTheCurrentSalary)
{
    changes().add({u"0001"_s}, change(u"2000"_s, u"月薪"_s, QDate(2007, 12, 1)));
    changes().add({u"0001"_s}, change(u"2500"_s, u"计时"_s, QDate(2007, 12, 10)));
    ASSERT_EQ(current(u"0001"_s), u"2500.00 计时"_s);

    changes().edit(idOf(0), change(u"1800"_s, u"计件"_s, QDate(2007, 12, 2)));
    EXPECT_EQ(current(u"0001"_s), u"2500.00 计时"_s);
    EXPECT_EQ(records().first(), u"0001 1500.00 1800.00  计件 2007-12-02"_s);

    // the latest one sets the current values
    changes().edit(idOf(1), change(u"2600"_s, u"月薪"_s, QDate(2007, 12, 10)));
    EXPECT_EQ(current(u"0001"_s), u"2600.00 月薪"_s);

    // moved past the other one, the older record becomes the latest
    changes().edit(idOf(0), change(u"2700"_s, u"计件"_s, QDate(2007, 12, 20)));
    EXPECT_EQ(current(u"0001"_s), u"2700.00 计件"_s);
}

// Two changes on one day: the later record is the latest.
TEST_F(PayChangeTest, OnTheSameDayTheLaterRecordIsTheLatest)
{
    changes().add({u"0002"_s}, change(u"2000"_s, u"月薪"_s, kDay));
    changes().add({u"0002"_s}, change(u"2100"_s, u"月薪"_s, kDay));
    EXPECT_FALSE(changes().isLatest(idOf(0)));
    EXPECT_TRUE(changes().isLatest(idOf(1)));
    changes().edit(idOf(0), change(u"1900"_s, u"月薪"_s, kDay));
    EXPECT_EQ(current(u"0002"_s), u"2100.00 月薪"_s);
}

// A resigned row may carry the same number: only the live row changes.
TEST_F(PayChangeTest, TheResignedRowOfTheSameNumberIsLeftAlone)
{
    db().exec(u"insert into person200712 (emp_no, emp_name, cz, salary, paytype) values ('0001', '旧张三', 1, '999', '计件')"_s);
    changes().add({u"0001"_s}, change(u"3000"_s, u"月薪"_s, kDay));
    EXPECT_EQ(current(u"0001"_s), u"3000.00 月薪"_s);
    EXPECT_EQ(Decimal::fromVariantOrZero(db().scalar(u"select salary from person200712 where cz=1"_s)).toString(2),
              u"999.00"_s);
    changes().edit(idOf(0), change(u"3100"_s, u"月薪"_s, kDay));
    EXPECT_EQ(db().scalar(u"select paytype from person200712 where cz=1"_s).toString(), u"计件"_s);
}

TEST_F(PayChangeTest, APersonNotLiveRefusesTheWholeChange)
{
    db().exec(u"update person200712 set cz=1 where emp_no='0003'"_s);
    try {
        changes().add({u"0001"_s, u"0003"_s, u"0009"_s}, change(u"3000"_s, u"月薪"_s, kDay));
        FAIL() << "not refused";
    } catch (const Payroll::PayChangeRefused &r) {
        EXPECT_EQ(r.message, u"以下员工不在职，不能调薪：0003，0009"_s);
    }
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(current(u"0001"_s), u"1500.00 "_s);
}

TEST(BasicPayText, IsANumberNotBelowZeroWithTwoDecimalsAtMost)
{
    const struct {
        const char *text;
        const char *value;  // "" when refused
    } cases[] = {
        {"3200", "3200.00"}, {" 3200.5 ", "3200.50"}, {"0", "0.00"}, {"1234.56", "1234.56"},
        {"3200.555", ""},    {"-1", ""},              {"abc", ""}, {"", ""},
        {"99999999999999999", ""},
    };
    for (const auto &c : cases) {
        const std::optional<Decimal> d = Payroll::basicPayOf(QString::fromUtf8(c.text));
        EXPECT_EQ(d ? d->toString(2) : QString(), QString::fromUtf8(c.value)) << c.text;
    }
}

// Another workstation holds a person's row: the change waits, fails and
// leaves no record and no person changed.
TEST_F(PayChangeTest, AChangeThatMeetsALockStoresNothing)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(u"update person200712 set emp_name=emp_name where emp_no='0002'"_s);
    db().setLockTimeout(300);

    EXPECT_THROW(changes().add({u"0001"_s, u"0002"_s}, change(u"3000"_s, u"月薪"_s, kDay)), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(current(u"0001"_s), u"1500.00 "_s);
    changes().add({u"0001"_s, u"0002"_s}, change(u"3000"_s, u"月薪"_s, kDay));
    EXPECT_EQ(records().size(), 2);
}

}  // namespace

}  // namespace testfile_payroll_paychange_dbtest
