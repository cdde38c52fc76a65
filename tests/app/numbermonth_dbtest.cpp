// A database that already holds two person rows of one 工号 in a month (made
// before the number was one person's for the month): 考勤计算, 考勤汇总 and
// 工资计算 name the number and its persons and compute neither, so no day or
// figure of one is written to the other; and a leaver who comes back under
// a new number takes his transfer rows (调动人员考勤明细) along, also where
// an earlier month's leaver held the old number.
//
// The month: December 2007, the day shift D1 08:00-17:00 with an hour's
// break; a punched day is one day of 上班天数. The pay account 工人: 日工资
// (input), 应发工资 = [日工资] x [上班天数].

#include "attendance_records/gatherformat.h"
#include "attendance_records/punchimport.h"
#include "attendance_results/calcrange.h"
#include "attendance_results/monthtotals.h"
#include "attendance_results/transferstore.h"
#include "core/scopepersons.h"
#include "database/columnops.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "kernel/gbk.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "personnel/reinstatement.h"
#include "tests/common/programdbtest.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace testfile_app_numbermonth_dbtest {

using namespace Qt::StringLiterals;

namespace {

const QString kCode = u"200712"_s;
const QString kPerson = u"person200712"_s;
const QString kAccount = u"工人"_s;

QDate Dec(int day)
{
    return QDate(2007, 12, day);
}

class NumberMonthRuns : public ProgramDbTest {
protected:
    NumberMonthRuns() : ProgramDbTest({kCode}) {}

    void SetUp() override
    {
        ProgramDbTest::SetUp();
        useAccount(kCode, false);
        ASSERT_TRUE(dir.isValid());
        db().exec(u"insert into team200712 (team_no,team_name,special,team_type,haveot,teamhours,teamhours_1,"
                  "teamhours_2,breaktimes_1,break_1,go1,dn1,go2,dn2,go3,dn3,Rgo1,Rdn1,Rgo2,Rdn2,Rgo3,Rdn3) "
                  "values ('D1','白班',0,0,0,'8','8','0',60,'13:00','08:00','17:00','','','','',"
                  "'06:00','20:00','','','','')"_s);
        PayItemStore store(db(), kCode);
        store.addAccount(kAccount);
        for (const auto &[name, mode] : {std::pair{u"日工资"_s, u"录入项"_s}, {u"应发工资"_s, u"计算项"_s}}) {
            PayItemRecord r;
            r.accname = kAccount;
            r.gzname = name;
            r.prmode = mode;
            r.digit = 2;
            store.saveItem(r, QString());
        }
        store.saveFormula(kAccount, u"应发工资"_s, u"[日工资]*[上班天数]"_s);
    }

    // A member of 工人 hired on the day, 100.00 a day, punching with the
    // last digit of the number (a row written as an older program did).
    qint64 addPerson(const QString &empNo, const QString &name, const QDate &hired, const QDate &resigned = {})
    {
        db().exec(u"insert into %1 (emp_no,emp_name,dept_no,deptment,finger_no,team_no,cz,cz_date,invisible,"
                  "uncalatt,accname,rz_date) values (?,?,'01','生产部',?,'D1',?,?,0,'否',?,?)"_s.arg(kPerson),
                  {empNo, name, empNo.right(1), resigned.isValid() ? 1 : 0,
                   resigned.isValid() ? Dialect::dateToDb(db().kind(), resigned) : QVariant(), kAccount,
                   Dialect::dateToDb(db().kind(), hired)});
        const qint64 issue =
            db().scalar(u"select max(issue) from %1 where emp_no=?"_s.arg(kPerson), {empNo}).toLongLong();
        const QString pay = ColumnOps::payColumnSql(db(), PayItemStore(db(), kCode).item(kAccount, u"日工资"_s)->code());
        db().exec(u"update %1 set %2=100 where issue=?"_s.arg(kPerson, pay), {issue});
        return issue;
    }
    // 07:55 and 17:05 on each day, by the attendance number.
    void punch(const QString &fingerNo, const QList<int> &days)
    {
        QString text = u"考勤登记号\t打卡时间\t打卡机号\r\n"_s;
        for (int d : days)
            for (const char *time : {"07:55:00", "17:05:00"})
                text += u"%1\t2007-12-%2 %3\t1\r\n"_s.arg(fingerNo).arg(d, 2, 10, QChar(u'0')).arg(
                    QString::fromLatin1(time));
        const QString file = dir.filePath(u"finger%1.txt"_s.arg(++files));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(text));
        f.close();
        GatherFormat format;
        format.macStyle = GatherFormat::kConfigured;
        format.attStyle = GatherFormat::kFinger;
        ASSERT_TRUE(PunchImport(db(), kCode, PersonScope::Hidden::Listed).importFile(file, format).ok);
    }
    void resign(const QString &empNo, const QDate &day)
    {
        executeProcedure(db(), u"execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason"_s,
                         {kCode, empNo, QString(), Dialect::dateToDb(db().kind(), day), u"个人原因"_s});
    }
    QStringList company()
    {
        ScopePersons scope(db(), PersonScope::Hidden::Listed);
        scope.setLeaversFrom(Dec(1));
        return scope.company();
    }
    // "cz day:上班天数" of the number's stored days
    QStringList storedDays(const QString &empNo)
    {
        QStringList out;
        QSqlQuery q = db().query(u"select cz, fdate, rwork_days from attendrec200712 where emp_no=? order by cz, fdate"_s,
                                 {empNo});
        while (nextRow(q))
            out << u"%1 %2:%3"_s.arg(q.value(0).toInt())
                       .arg(Dialect::dateFromDb(q.value(1)).day())
                       .arg(Decimal::fromVariantOrZero(q.value(2)).toString(2));
        return out;
    }
    // "cz 上班天数 应发工资" of each row of the number
    QStringList figures(const QString &empNo)
    {
        const QString gross =
            ColumnOps::payColumnSql(db(), PayItemStore(db(), kCode).item(kAccount, u"应发工资"_s)->code());
        QStringList out;
        QSqlQuery q = db().query(u"select cz, rwork_days, %1 from %2 where emp_no=? order by issue"_s.arg(gross, kPerson),
                                 {empNo});
        while (nextRow(q))
            out << u"%1 %2 %3"_s.arg(q.value(0).toInt())
                       .arg(Decimal::fromVariantOrZero(q.value(1)).toString(2),
                            Decimal::fromVariantOrZero(q.value(2)).toString(2));
        return out;
    }

    QTemporaryDir dir;
    int files = 0;
};

const QString kShared = u"工号 0001 本月属于 2 个人员: 丙(在职)、甲(离职, 最后工作日 2007-12-14)"_s;

}  // namespace

// 甲 (0001) works the 3rd to the 14th (10 days, 1,000.00) and leaves; the
// older program gave 0001 to 丙 on the 17th. 考勤计算 and 考勤汇总 over the
// company refuse, naming 0001, 丙 and 甲; 工资计算 of either view names the
// row and saves nothing. 甲's days and figures stay as computed before 丙
// came (10 days, 1,000.00), and 丙 gets none of them. 乙 alone is computed.
TEST_F(NumberMonthRuns, TwoPersonsOfOneNumberAreNamedByTheThreeRunsAndNeitherIsComputed)
{
    addPerson(u"0001"_s, u"甲"_s, QDate(2007, 1, 1));
    addPerson(u"0002"_s, u"乙"_s, QDate(2007, 1, 1));
    punch(u"1"_s, {3, 4, 5, 6, 7, 10, 11, 12, 13, 14});
    punch(u"2"_s, {3, 4, 5});
    resign(u"0001"_s, Dec(14));
    Attendance::CalcAttendanceRange(db(), kCode, company(), Dec(1), Dec(31), false);
    Attendance::MonthTotals(db(), kCode).totalRange(company(), Dec(1), Dec(31), false);
    Payroll::PayRun leavers(db(), kCode);
    leavers.setPersons(Payroll::PayPersons::Leavers);
    ASSERT_TRUE(leavers.calculateAll().ok);
    ASSERT_EQ(figures(u"0001"_s), QStringList{u"1 10.00 1000.00"_s});

    addPerson(u"0001"_s, u"丙"_s, Dec(17));
    punch(u"1"_s, {17, 18, 19});
    const QStringList daysBefore = storedDays(u"0001"_s);

    const struct {
        const char *run;
        std::function<void()> go;
    } attendanceRuns[] = {
        {"考勤计算", [&] { Attendance::CalcAttendanceRange(db(), kCode, company(), Dec(1), Dec(31), false); }},
        {"考勤汇总", [&] { Attendance::MonthTotals(db(), kCode).totalRange(company(), Dec(1), Dec(31), false); }},
    };
    for (const auto &r : attendanceRuns) {
        SCOPED_TRACE(r.run);
        try {
            r.go();
            ADD_FAILURE() << "the run went through";
        } catch (const DbError &e) {
            EXPECT_EQ(e.reason(), QString::fromUtf8(r.run)
                                      + u"没有进行: 一个工号一个月只能属于一个人员，请先给其中的人员改用其它工号。\n"_s
                                      + kShared);
        }
    }
    for (const auto &[view, name] : {std::pair{Payroll::PayPersons::Live, u"丙"_s}, {Payroll::PayPersons::Leavers, u"甲"_s}}) {
        Payroll::PayRun run(db(), kCode);
        run.setPersons(view);
        const Payroll::PayRunResult r = run.calculateAll();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(u"员工 0001 %1，%2"_s.arg(name, kShared))) << r.message.toStdString();
    }
    EXPECT_EQ(storedDays(u"0001"_s), daysBefore);
    EXPECT_EQ(figures(u"0001"_s), (QStringList{u"1 10.00 1000.00"_s, u"0 0.00 0.00"_s}));

    // a run over the others goes through
    EXPECT_NO_THROW(Attendance::CalcAttendanceRange(db(), kCode, {u"0002"_s}, Dec(1), Dec(31), false));
    EXPECT_NO_THROW(Attendance::MonthTotals(db(), kCode).totalRange({u"0002"_s}, Dec(1), Dec(31), false));
    EXPECT_EQ(figures(u"0002"_s), QStringList{u"0 3.00 0.00"_s});
}

// 老王 held 0001 until October; 甲 was hired as 0001 in November, has a
// transfer row of 2 days, leaves on the 7th and comes back on the 17th as
// 0009. The transfer row goes with him: 0009's 上班天数 are his 5 punched
// days before leaving, 3 after coming back and the row's 2: 10.00. (It used
// to stay under 0001 with 老王's row there, and nobody's month counted it.)
TEST_F(NumberMonthRuns, ARenumberedReturnTakesItsTransferRows)
{
    addPerson(u"0001"_s, u"老王"_s, QDate(2007, 1, 1), QDate(2007, 10, 31));
    const qint64 jia = addPerson(u"0001"_s, u"甲"_s, QDate(2007, 11, 1));
    Attendance::TransferRow row;
    row.empNo = u"0001"_s;
    row.figures.insert(u"rwork_days"_s, Decimal(qint64(2)));
    Attendance::TransferStore(db(), kCode, PersonScope::Hidden::Listed).add(row);
    punch(u"1"_s, {3, 4, 5, 6, 7});
    resign(u"0001"_s, Dec(7));

    Reinstatement::Request back;
    back.issue = jia;
    back.empNo = u"0009"_s;
    back.empName = u"甲"_s;
    back.department = {u"01"_s, u"生产部"_s};
    back.hireDate = Dec(17);
    Reinstatement::reinstate(db(), back);
    // he keeps his attendance number
    punch(u"1"_s, {17, 18, 19});

    QStringList rows;
    QSqlQuery q = db().exec(u"select emp_no, cz, rwork_days from attendrecChg200712"_s);
    while (nextRow(q))
        rows << u"%1 %2 %3"_s.arg(q.value(0).toString().trimmed())
                    .arg(q.value(1).toInt())
                    .arg(Decimal::fromVariantOrZero(q.value(2)).toString(2));
    EXPECT_EQ(rows, QStringList{u"0009 0 2.00"_s});
    Attendance::CalcAttendanceRange(db(), kCode, company(), Dec(1), Dec(31), false);
    Attendance::MonthTotals(db(), kCode).totalRange(company(), Dec(1), Dec(31), false);
    EXPECT_EQ(figures(u"0009"_s), QStringList{u"0 10.00 0.00"_s});
}

}  // namespace testfile_app_numbermonth_dbtest
