// 计件金额汇总: the piece-wage examples exact to the cent in both books, the
// month as typed, the procedure, a pay run that reads [计件金额], a
// calculation that meets another workstation's lock, and the persons of the
// report.

#include "database/columnops.h"
#include "database/procedures.h"
#include "kernel/decimal.h"
#include "payroll/payrun.h"
#include "payroll/piecewage.h"
#include "tests/payroll/support/piecefixture.h"

#include <QSqlQuery>

namespace testfile_payroll_piecewage_dbtest {

using namespace Qt::StringLiterals;
using namespace PieceSetup;
using Payroll::PieceWageCalc;
using Payroll::PieceWageReportScope;

namespace {

struct Row {
    int day;
    const char16_t *process;
    const char16_t *qty, *price;
    int cz;
};

// The example: person 0001 in December 2007.
const Row kExample[] = {
    {3, u"E01", u"3", u"0.1", 0},
    {4, u"E02", u"120", u"0.035", 0},
    {5, u"E03", u"7", u"0.125", 0},
    {6, u"E01", u"10", u"5", 1},  // no longer counts
};

class PieceWageTest : public PieceFixture {
public:
    void addRows(const QString &month, const QString &empNo, const QList<Row> &rows)
    {
        PieceWorkStore s(db(), month);
        for (const Row &r : rows) {
            const qint64 issue = s.add({empNo}, Entry(r.day, QString::fromUtf16(r.process), QString::fromUtf16(r.qty),
                                                      QString::fromUtf16(r.price)))
                                     .constFirst();
            if (r.cz)
                db().exec(u"update %1 set cz=1 where issue=?"_s.arg(s.tableName()), {issue});
        }
    }
    QString wage(const QString &empNo, const QString &column = u"pieceWage"_s)
    {
        const QVariant v = db().scalar(u"select %1 from person200712 where emp_no=?"_s.arg(column), {empNo});
        return v.isNull() ? u"NULL"_s : Decimal::fromVariant(v)->toString(2);
    }
};

}  // namespace

// The piece-wage examples as a table of cases: each person's rows and the
// figure the calculation writes, exact to the cent (binary floating point
// gives 0.30000000000000004 for 3 × 0.1 and 0.87 for 7 × 0.125).
TEST_F(PieceWageTest, TheExamplesComputeToTheCent)
{
    struct Case {
        QString empNo;
        QList<Row> rows;
        QString pieceWage;
    };
    const QList<Case> cases{
        {u"0001"_s, {kExample[0], kExample[1], kExample[2], kExample[3]}, u"5.38"_s},
        {u"0002"_s, {kExample[0]}, u"0.30"_s},
        {u"0003"_s, {kExample[3]}, u"0.00"_s},  // only a row that no longer counts
        {u"0004"_s, {}, u"0.00"_s},             // no rows
        {u"0005"_s, {{3, u"E01", u"0.001", u"4.9999", 0}, {4, u"E01", u"0.001", u"4.9999", 0}}, u"0.00"_s},
    };
    for (const Case &c : cases)
        addRows(kMonth, c.empNo, c.rows);
    db().exec(u"update person200712 set pieceWage=99 where emp_no='0004'"_s);  // a stale figure
    EXPECT_EQ(PieceWageCalc(db(), kMonth).all(), 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.empNo.toStdString());
        EXPECT_EQ(wage(c.empNo), c.pieceWage);
        EXPECT_EQ(wage(c.empNo, u"pieceWageK"_s), u"0.00"_s);
    }
    EXPECT_EQ(wage(u"0009"_s), u"0.00"_s);  // resigned: not written
    EXPECT_EQ(db().transactionDepth(), 0);
}

// The same rows in the B books set pieceWageK and leave pieceWage; the
// procedure does it person by person.
TEST_F(PieceWageTest, TheBBooksKeepTheirOwnFigure)
{
    addRows(u"200712K"_s, u"0001"_s, {kExample[0], kExample[1], kExample[2], kExample[3]});
    addRows(kMonth, u"0001"_s, {kExample[0]});
    executeProcedure(db(), u"exec At_CalPieceWage :filename,:emp_no"_s, {u"200712K"_s, u"0001"_s});
    EXPECT_EQ(wage(u"0001"_s, u"pieceWageK"_s), u"5.38"_s);
    EXPECT_EQ(wage(u"0001"_s), u"0.00"_s);
    executeProcedure(db(), u"exec At_CalPieceWage :filename,:emp_no"_s, {kMonth, u"0001"_s});
    EXPECT_EQ(wage(u"0001"_s), u"0.30"_s);
    EXPECT_EQ(wage(u"0001"_s, u"pieceWageK"_s), u"5.38"_s);
}

// In the B books a hidden person is left out of the calculation, the
// summary and the report unless the settings show hidden persons.
TEST_F(PieceWageTest, HiddenPersonsAreLeftOutWhereTheRuleSays)
{
    addRows(u"200712K"_s, u"0005"_s, {kExample[0]});
    addRows(u"200712K"_s, u"0004"_s, {kExample[1]});
    db().exec(u"update person200712 set invisible=1 where emp_no='0005'"_s);
    const auto left = PersonScope::Hidden::LeftOut;
    PieceWageCalc hiddenOut(db(), u"200712K"_s, left);
    hiddenOut.all();
    EXPECT_EQ(wage(u"0005"_s, u"pieceWageK"_s), u"0.00"_s);
    EXPECT_EQ(wage(u"0004"_s, u"pieceWageK"_s), u"4.20"_s);
    EXPECT_EQ(hiddenOut.summaryRows().rowCount(), 4);
    EXPECT_EQ(Payroll::PieceWageReportRows(db(), u"200712K"_s, {}, left).rowCount(), 4);
    EXPECT_EQ(Payroll::PieceWageReportRows(db(), u"200712K"_s, {PieceWageReportScope::Kind::Company, {}, {}, {}, true},
                                           left)
                  .rowCount(),
              5);  // 0009 resigned, 0005 still hidden

    PieceWageCalc listed(db(), u"200712K"_s);
    listed.persons({u"0005"_s});
    EXPECT_EQ(wage(u"0005"_s, u"pieceWageK"_s), u"0.30"_s);
    EXPECT_EQ(listed.summaryRows().rowCount(), 5);
}

// A list of persons: only those, each once, active ones only.
TEST_F(PieceWageTest, AListOfPersonsWritesOnlyThem)
{
    addRows(kMonth, u"0001"_s, {kExample[0]});
    addRows(kMonth, u"0002"_s, {kExample[1]});
    db().exec(u"insert into piecework200712 (emp_no, qty, price, amount, cz) values ('0009', 1, 1, 1, 0)"_s);
    EXPECT_EQ(PieceWageCalc(db(), kMonth).persons({u"0002"_s, u" 0002"_s, u"0009"_s, u"0777"_s}), 1);
    EXPECT_EQ(wage(u"0002"_s), u"4.20"_s);
    EXPECT_EQ(wage(u"0001"_s), u"0.00"_s);
    EXPECT_EQ(wage(u"0009"_s), u"0.00"_s);
}

// Amounts that each fit their rows but whose sum is beyond the person's
// piece-wage column: refused naming the person, nothing written, for the
// whole company and for a list alike.
TEST_F(PieceWageTest, ASumBeyondTheColumnIsRefusedAndNothingWritten)
{
    addRows(kMonth, u"0001"_s, {kExample[0]});
    addRows(kMonth, u"0002"_s, {{3, u"E01", u"99999999999999.999", u"90", 0}, {4, u"E02", u"99999999999999.999", u"20", 0}});
    const QString message = u"员工 0002 %1 的计件金额10999999999999999.89超出了数值范围（整数部分最多16位）!"_s.arg(
        db().scalar(u"select emp_name from person200712 where emp_no='0002'"_s).toString().trimmed());
    const std::function<void()> runs[] = {
        [&] { PieceWageCalc(db(), kMonth).all(); },
        [&] { PieceWageCalc(db(), kMonth).persons({u"0001"_s, u"0002"_s}); },
    };
    for (const auto &run : runs) {
        QString refused;
        try {
            run();
        } catch (const PieceRefused &r) {
            refused = r.message;
        }
        EXPECT_EQ(refused, message);
        EXPECT_EQ(wage(u"0001"_s), u"0.00"_s);
        EXPECT_EQ(wage(u"0002"_s), u"0.00"_s);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    // the others alone go through
    EXPECT_EQ(PieceWageCalc(db(), kMonth).persons({u"0001"_s}), 1);
    EXPECT_EQ(wage(u"0001"_s), u"0.30"_s);
}

// The month is six digits with an optional "K"; anything else is refused
// with a clear message before anything is read.
TEST_F(PieceWageTest, TheMonthAcceptsDigitsOnly)
{
    const QString refused = u"只能是6位数字的年月"_s;
    for (const QString &m : {u"20240A"_s, u"2024"_s, u"202413"_s, u"２００７１２"_s, u"200712'"_s, u""_s, u"200712KK"_s}) {
        SCOPED_TRACE(m.toStdString());
        EXPECT_TRUE(Refusal([&] { PieceWageCalc(db(), m); }).contains(refused));
    }
    EXPECT_THROW(executeProcedure(db(), u"exec At_CalPieceWage :filename,:emp_no"_s, {u"20240A"_s, u"0001"_s}),
                 DbError);
    EXPECT_EQ(Refusal([&] { PieceWageCalc(db(), u"200712"_s); }), QString());
    EXPECT_EQ(Refusal([&] { PieceWageCalc(db(), u" 200712K "_s); }), QString());
}

// Another workstation changing a person's row: the calculation waits, fails
// and writes nobody's figure; afterwards it goes through.
TEST_F(PieceWageTest, ACalculationThatMeetsALockWritesNothing)
{
    addRows(kMonth, u"0001"_s, {kExample[0]});
    addRows(kMonth, u"0004"_s, {kExample[1]});
    Database other;
    other.open(t.settings());
    {
        Transaction held(other);
        other.exec(u"update person200712 set emp_name=emp_name where emp_no='0004'"_s);
        db().setLockTimeout(300);
        EXPECT_THROW(PieceWageCalc(db(), kMonth).all(), DbError);
        EXPECT_EQ(db().transactionDepth(), 0);
        held.rollback();
    }
    EXPECT_EQ(wage(u"0001"_s), u"0.00"_s);
    PieceWageCalc(db(), kMonth).all();
    EXPECT_EQ(wage(u"0001"_s), u"0.30"_s);
    EXPECT_EQ(wage(u"0004"_s), u"4.20"_s);
}

// The persons of the report: one number, a department by the start of its
// code, the whole company with or without resigned persons, a pick.
// (A department once matched a code anywhere in dept_no, "001" also finding
// "1001"; a department means its code and the codes below it.)
TEST_F(PieceWageTest, TheReportFindsThePersonsOfItsScope)
{
    AddPerson(db(), u"0010"_s, u"周十"_s, u"1001"_s, u"外协"_s);
    using Kind = PieceWageReportScope::Kind;
    auto persons = [this](PieceWageReportScope s) {
        const RowSet r = Payroll::PieceWageReportRows(db(), kMonth, s);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, u"emp_no"_s).toString();
        return out.join(u' ');
    };
    struct Case {
        PieceWageReportScope scope;
        QString persons;
    };
    const QList<Case> cases{
        {{Kind::Person, u" 0003 "_s, {}, {}, false}, u"0003"_s},
        {{Kind::Person, u"0009"_s, {}, {}, false}, u""_s},
        {{Kind::Person, u"0009"_s, {}, {}, true}, u"0009"_s},
        {{Kind::Person, u"0777"_s, {}, {}, true}, u""_s},
        {{Kind::Department, {}, u"01"_s, {}, false}, u"0001 0002 0003"_s},
        {{Kind::Department, {}, u"01"_s, {}, true}, u"0001 0002 0009 0003"_s},
        {{Kind::Department, {}, u"001"_s, {}, false}, u""_s},
        {{Kind::Company, {}, {}, {}, false}, u"0001 0002 0003 0004 0005 0010"_s},
        {{Kind::Company, {}, {}, {}, true}, u"0001 0002 0009 0003 0004 0005 0010"_s},
        {{Kind::Picked, {}, {}, {u"0005"_s, u"0001"_s, u"0009"_s}, false}, u"0001 0005"_s},
        {{Kind::Picked, {}, {}, {}, false}, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.persons.toStdString());
        EXPECT_EQ(persons(c.scope), c.persons);
    }
}

// A pay item whose formula reads [计件金额] takes the calculated figure in a
// pay run, in each book its own.
class PieceWagePayRunTest : public PayItemFixture {
public:
    QString money(const QString &empNo, const QString &code, const QString &acc = PayItemSetup::kCode)
    {
        const std::optional<Decimal> d = Decimal::parse(value(empNo, code, acc));
        return d ? d->toString(2) : u"NULL"_s;
    }
};

TEST_F(PieceWagePayRunTest, APayRunReadsThePieceWage)
{
    using namespace PayItemSetup;
    store().saveItem(Item(kAccount, u"计件工资"_s, u"计算项"_s, 2), QString());
    store().saveFormula(kAccount, u"计件工资"_s, u"[计件金额]"_s);
    const QString code = store().item(kAccount, u"计件工资"_s)->code();
    PieceWorkStore pieces(db(), kCode);
    PieceWorkEntry e = PieceFixture::Entry(3, u"E01"_s, u"3"_s, u"0.1"_s);
    pieces.add({u"0001"_s}, e);
    e = PieceFixture::Entry(4, u"E02"_s, u"120"_s, u"0.035"_s);
    pieces.add({u"0001"_s}, e);
    e = PieceFixture::Entry(5, u"E03"_s, u"7"_s, u"0.125"_s);
    pieces.add({u"0001"_s}, e);
    PieceWageCalc(db(), kCode).all();

    ASSERT_TRUE(Payroll::PayRun(db(), kCode).run(kAccount).ok);
    EXPECT_EQ(money(u"0001"_s, code), u"5.38"_s);
    EXPECT_EQ(money(u"0002"_s, code), u"0.00"_s);

    // the B books read pieceWageK
    AddWorkerPayAccount(db(), kCodeB);
    PayItemStore b(db(), kCodeB);
    b.saveItem(Item(kAccount, u"计件工资"_s, u"计算项"_s, 2), QString());
    b.saveFormula(kAccount, u"计件工资"_s, u"[计件金额]"_s);
    db().exec(u"update person200712 set accname_k=accname"_s);
    PieceWorkStore(db(), kCodeB).add({u"0002"_s}, PieceFixture::Entry(3, u"E01"_s, u"10"_s, u"5"_s));
    PieceWageCalc(db(), kCodeB).all();
    ASSERT_TRUE(Payroll::PayRun(db(), kCodeB).run(kAccount).ok);
    const QString codeB = b.item(kAccount, u"计件工资"_s)->code();
    EXPECT_EQ(money(u"0002"_s, codeB, kCodeB), u"50.00"_s);
    EXPECT_EQ(money(u"0001"_s, codeB, kCodeB), u"0.00"_s);
}

}  // namespace testfile_payroll_piecewage_dbtest
