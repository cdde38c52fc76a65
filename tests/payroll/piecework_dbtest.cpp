// Piece-work entry: exact amounts, one row per person, day and process,
// adding for several persons at once, editing, and another workstation's
// lock.

#include "database/rowread.h"
#include "tests/payroll/support/piecefixture.h"

#include "database/dialect.h"

#include <QSqlQuery>

namespace testfile_payroll_piecework_dbtest {

using namespace Qt::StringLiterals;
using namespace PieceSetup;

namespace {

class PieceWorkTest : public PieceFixture {
public:
    PieceWorkStore store() { return PieceWorkStore(db(), kMonth); }
    // "emp_no day process qty price amount" of every row by row number
    QStringList rows()
    {
        QSqlQuery q = db().query(u"select emp_no, fdate, extra_no, qty, price, amount, emp_name, deptment "
                                 "from piecework200712 order by issue"_s);
        QStringList out;
        while (nextRow(q))
            out << u"%1 %2 %3 %4 %5 %6 %7 %8"_s.arg(q.value(0).toString(),
                                                    Dialect::dateFromDb(q.value(1)).toString(u"MM-dd"_s),
                                                    q.value(2).toString(),
                                                    Decimal::fromVariantOrZero(q.value(3)).toString(3),
                                                    Decimal::fromVariantOrZero(q.value(4)).toString(4),
                                                    Decimal::fromVariantOrZero(q.value(5)).toString(2),
                                                    q.value(6).toString(), q.value(7).toString());
        return out;
    }
};

}  // namespace

// A quantity keeps up to three decimals, a price four; anything else typed
// is refused before anything is written.
TEST_F(PieceWorkTest, TypedNumbersAreCheckedBeforeAnythingIsWritten)
{
    const QString qtyMessage = u"计件数量必须是不小于0的数字，最多3位小数!"_s;
    const QString priceMessage = u"单价必须是不小于0的数字，最多4位小数!"_s;
    struct Case {
        QString qty, price, message;
    };
    const QList<Case> cases{
        {u"1.2345"_s, u"1"_s, qtyMessage}, {u"abc"_s, u"1"_s, qtyMessage},     {u"-1"_s, u"1"_s, qtyMessage},
        {u"1"_s, u"0.12345"_s, priceMessage}, {u"1"_s, u"１.5"_s, priceMessage}, {u"1"_s, u"-0.1"_s, priceMessage},
        // beyond the columns NUMERIC(18,3), (18,4) and the amount's (18,2)
        {u"1000000000000000"_s, u"1"_s, u"计件数量超出了数值范围（整数部分最多15位）!"_s},
        {u"1"_s, u"100000000000000"_s, u"单价超出了数值范围（整数部分最多14位）!"_s},
        {u"200000000000000"_s, u"100"_s, u"金额（计件数量×单价）超出了数值范围（整数部分最多16位）!"_s},
        {u"999999999999999.999"_s, u"99999999999999.9999"_s,
         u"金额（计件数量×单价）超出了数值范围（整数部分最多16位）!"_s},
        {u"99999999999999.999"_s, u"100.0001"_s, u"金额（计件数量×单价）超出了数值范围（整数部分最多16位）!"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qty.toStdString() + " " + c.price.toStdString());
        EXPECT_EQ(Refusal([&] { store().add({u"0001"_s}, Entry(3, u"E01"_s, c.qty, c.price)); }), c.message);
    }
    EXPECT_TRUE(rows().isEmpty());
    // the largest amount the column holds is stored exactly
    store().add({u"0001"_s}, Entry(3, u"E01"_s, u"99999999999999.999"_s, u"100"_s));
    ASSERT_EQ(rows().size(), 1);
    EXPECT_TRUE(rows().at(0).contains(u" 9999999999999999.90 "_s)) << rows().at(0).toStdString();
}

// Adding for several persons copies each person's name and department; a
// person may have two processes on a day and a process on two days.
TEST_F(PieceWorkTest, AddingForSeveralPersonsCopiesTheirNamesAndDepartments)
{
    EXPECT_EQ(store().add({u"0001"_s, u"0003"_s, u"0001"_s}, Entry(3, u"E01"_s, u"3"_s, u"0.1"_s)).size(), 2);
    store().add({u"0001"_s}, Entry(3, u"E02"_s, u"120"_s, u"0.035"_s));
    store().add({u"0001"_s}, Entry(4, u"E01"_s, u"7"_s, u"0.125"_s));
    EXPECT_EQ(rows(), (QStringList{u"0001 12-03 E01 3.000 0.1000 0.30 张三 车间"_s,
                                   u"0003 12-03 E01 3.000 0.1000 0.30 王五 一组"_s,
                                   u"0001 12-03 E02 120.000 0.0350 4.20 张三 车间"_s,
                                   u"0001 12-04 E01 7.000 0.1250 0.88 张三 车间"_s}));
    EXPECT_EQ(store().personRows(u"0001"_s).rowCount(), 3);
}

// Five persons of whom the third already has the process that day: nothing
// is added and the message names that person. (Adding stopped at the
// duplicate once, keeping the rows of the persons before it; checking all
// first keeps the add whole, so the clerk can simply take that person out.)
TEST_F(PieceWorkTest, ADuplicateAmongSeveralPersonsAddsNoRow)
{
    store().add({u"0003"_s}, Entry(5, u"E02"_s, u"1"_s, u"1"_s));
    const QString message = Refusal([&] {
        store().add({u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s, u"0005"_s}, Entry(5, u"E02"_s, u"2"_s, u"1"_s));
    });
    EXPECT_EQ(message, u"同一工号,同一日期,同一工序已经存在!\n0003 王五"_s);
    EXPECT_EQ(rows().size(), 1);
    // a resigned or unknown person is refused the same way
    EXPECT_EQ(Refusal([&] { store().add({u"0001"_s, u"0009"_s, u"0777"_s}, Entry(5, u"E03"_s, u"1"_s, u"1"_s)); }),
              u"以下员工不在职或不存在：0009、0777"_s);
    EXPECT_EQ(Refusal([&] { store().add({}, Entry(5, u"E03"_s, u"1"_s, u"1"_s)); }), u"请选择人员!"_s);
    EXPECT_EQ(rows().size(), 1);
}

// Changing only the quantity skips the duplicate check and recomputes the
// amount; moving the row onto a day where the person has the process is
// refused; a row that no longer counts (cz 1) is no duplicate.
TEST_F(PieceWorkTest, EditingChecksDuplicatesOnlyWhenDayOrProcessChange)
{
    const qint64 a = store().add({u"0001"_s}, Entry(3, u"E01"_s, u"3"_s, u"0.1"_s)).constFirst();
    const qint64 b = store().add({u"0001"_s}, Entry(4, u"E01"_s, u"1"_s, u"0.1"_s)).constFirst();
    store().edit(a, Entry(3, u"E01"_s, u"7"_s, u"0.125"_s));
    EXPECT_EQ(rows().constFirst(), u"0001 12-03 E01 7.000 0.1250 0.88 张三 车间"_s);
    EXPECT_EQ(Refusal([&] { store().edit(b, Entry(3, u"E01"_s, u"1"_s, u"0.1"_s)); }),
              u"同一工号,同一日期,同一工序已经存在!"_s);
    db().exec(u"update piecework200712 set cz=1 where issue=?"_s, {a});
    EXPECT_EQ(Refusal([&] { store().edit(b, Entry(3, u"E01"_s, u"1"_s, u"0.1"_s)); }), QString());
    store().remove(a);
    EXPECT_EQ(rows(), QStringList{u"0001 12-03 E01 1.000 0.1000 0.10 张三 车间"_s});
}

// Another workstation writing the table: the add waits, fails and adds
// nothing; afterwards it goes through. Its own add of the same person, day
// and process meanwhile is caught by the table itself.
TEST_F(PieceWorkTest, AnAddThatMeetsALockAddsNothing)
{
    Database other;
    other.open(t.settings());
    {
        Transaction held(other);
        PieceWorkStore(other, kMonth).add({u"0002"_s}, Entry(6, u"E01"_s, u"1"_s, u"1"_s));
        db().setLockTimeout(300);
        EXPECT_THROW(store().add({u"0001"_s, u"0002"_s}, Entry(6, u"E01"_s, u"1"_s, u"1"_s)), DbError);
        EXPECT_EQ(db().transactionDepth(), 0);
        held.rollback();
    }
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(store().add({u"0001"_s, u"0002"_s}, Entry(6, u"E01"_s, u"1"_s, u"1"_s)).size(), 2);
    EXPECT_THROW(db().exec(u"insert into piecework200712 (emp_no, fdate, extra_no, qty, price, amount, cz) "
                           "values (?,?,?,0,0,0,0)"_s,
                           {u"0001"_s, Dialect::dateToDb(db().kind(), QDate(2007, 12, 6)), u"E01"_s}),
                 DbError);
}

}  // namespace testfile_payroll_piecework_dbtest
