// The paths of the attendance results that take a leaver of the month, from
// the one record of employment: the recomputes after a holiday, a shift's
// times and 复职, the transfer rows, the single-day run and the
// single-person totals, two stints in one month, and the lists of the daily
// and month results.
//
// The month: December 2007 (12-03 a Monday, the weekend free, 21 working
// days), the day shift D1 08:00-17:00 with an hour's break, 8 hours, every
// worked day punched 07:55 and 17:05: one day of 上班天数 (rwork_days) and
// of 应出勤 (mwork_days) each.

#include "attendance_records/punchstore.h"
#include "attendance_results/calcrange.h"
#include "attendance_results/dailystore.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/monthstore.h"
#include "attendance_results/monthtotals.h"
#include "attendance_results/transferstore.h"
#include "core/scopepersons.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "personnel/reinstatement.h"
#include "scheduling/holidays.h"
#include "scheduling/shiftstore.h"
#include "tests/common/programdbtest.h"

#include <QSqlQuery>

namespace testfile_attendance_results_leaverpaths_dbtest {

using namespace Qt::StringLiterals;

namespace {

const QString kCode = u"200712"_s;
const QString kPerson = u"person200712"_s;

QDate Dec(int day)
{
    return QDate(2007, 12, day);
}

class LeaverPaths : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        useAccount(kCode, false);
        db().exec(u"insert into team200712 (team_no,team_name,special,team_type,haveot,teamhours,teamhours_1,"
                  "teamhours_2,breaktimes_1,break_1,go1,dn1,go2,dn2,go3,dn3,Rgo1,Rdn1,Rgo2,Rdn2,Rgo3,Rdn3) "
                  "values ('D1','白班',0,0,0,'8','8','0',60,'13:00','08:00','17:00','','','','',"
                  "'06:00','20:00','','','','')"_s);
    }

    // A person hired on 2007-01-01 with the default shift D1, punched on the
    // days given.
    void addPerson(const QString &empNo, const QString &name, const QList<int> &punched)
    {
        db().exec(u"insert into %1 (emp_no,emp_name,dept_no,deptment,team_no,cz,invisible,uncalatt,rz_date) "
                  "values (?,?,'01','生产部','D1',0,0,'否',?)"_s.arg(kPerson),
                  {empNo, name, Dialect::dateToDb(db().kind(), QDate(2007, 1, 1))});
        punch(empNo, punched);
    }
    void punch(const QString &empNo, const QList<int> &days, int cz = 0)
    {
        for (int d : days)
            for (const QTime &t : {QTime(7, 55), QTime(17, 5)})
                db().exec(u"insert into gatherrec200712 (emp_no,emp_name,attdatetime,att_date,att_time,att_timem,"
                          "flag,calqk,lhide,cz) values (?,'',?,?,?,?,0,'否',0,?)"_s,
                          {empNo, Dialect::dateTimeToDb(db().kind(), QDateTime(Dec(d), t)),
                           Dialect::dateToDb(db().kind(), Dec(d)), t.toString(u"HH:mm"_s),
                           t.hour() * 60 + t.minute(), cz});
    }
    void resign(const QString &empNo, const QDate &day)
    {
        executeProcedure(db(), u"execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason"_s,
                         {kCode, empNo, QString(), Dialect::dateToDb(db().kind(), day), u"个人原因"_s});
    }
    void reinstate(const QString &empNo, const QDate &day)
    {
        Reinstatement::Request back;
        back.issue = db().scalar(u"select max(issue) from %1 where emp_no=?"_s.arg(kPerson), {empNo}).toLongLong();
        back.empNo = empNo;
        back.empName = u"复职"_s;
        back.department = {u"01"_s, u"生产部"_s};
        back.hireDate = day;
        Reinstatement::reinstate(db(), back);
    }
    // The company as 考勤计算 and 考勤汇总 take it.
    QStringList company()
    {
        ScopePersons scope(db(), PersonScope::Hidden::Listed);
        scope.setLeaversFrom(Dec(1));
        return scope.company();
    }
    void computeTheMonth()
    {
        Attendance::CalcAttendanceRange(db(), kCode, company(), Dec(1), Dec(31), false);
    }
    void totalTheMonth()
    {
        Attendance::MonthTotals(db(), kCode).totalRange(company(), Dec(1), Dec(31), false);
    }
    // The sum of a column over the person's stored days of the state.
    QString sumOfDays(const QString &empNo, const QString &column, int cz)
    {
        Decimal sum;
        QSqlQuery q = db().query(u"select %1 from attendrec200712 where emp_no=? and cz=?"_s.arg(column), {empNo, cz});
        while (nextRow(q))
            sum += Decimal::fromVariantOrZero(q.value(0));
        return sum.toString(2);
    }
    // A month figure of the person row of the state.
    QString monthFigure(const QString &empNo, const QString &column, int cz)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(u"select %1 from %2 where emp_no=? and cz=?"_s.arg(column, kPerson), {empNo, cz}))
            .toString(2);
    }
    QVariant dayValue(const QString &empNo, int day, const QString &column, int cz)
    {
        return db().scalar(u"select %1 from attendrec200712 where emp_no=? and fdate=? and cz=?"_s.arg(column),
                           {empNo, Dialect::dateToDb(db().kind(), Dec(day)), cz});
    }
};

const QList<int> kTwoWeeks{3, 4, 5, 6, 7, 10, 11, 12, 13, 14};

// 0007 was computed for the whole month, resigned on the 6th and came back
// (复职) on the 14th: the days between are no work and no absence. 应出勤
// of the month: 21 working days less the 5 between (7, 10-13) = 16, where
// the days kept from the first run gave 21.
TEST_F(LeaverPaths, ReinstatementRecomputesTheDaysBetweenTheStints)
{
    addPerson(u"0007"_s, u"周七"_s, {3, 4, 5, 6, 14, 17, 18});
    computeTheMonth();
    EXPECT_EQ(sumOfDays(u"0007"_s, u"mwork_days"_s, 0), u"21.00"_s);
    resign(u"0007"_s, Dec(6));
    reinstate(u"0007"_s, Dec(14));

    EXPECT_EQ(sumOfDays(u"0007"_s, u"mwork_days"_s, 0), u"16.00"_s);
    for (int d : {7, 10, 13}) {
        EXPECT_EQ(Decimal::fromVariantOrZero(dayValue(u"0007"_s, d, u"mwork_days"_s, 0)).toString(2), u"0.00"_s) << d;
        EXPECT_EQ(Decimal::fromVariantOrZero(dayValue(u"0007"_s, d, u"absent_days"_s, 0)).toString(2), u"0.00"_s) << d;
    }
    EXPECT_EQ(Decimal::fromVariantOrZero(dayValue(u"0007"_s, 14, u"rwork_days"_s, 0)).toString(2), u"1.00"_s);
}

// 0004 resigns twice in the month: works 3-6, resigns on the 6th, back on
// the 11th, works 11-14, resigns on the 14th. Both stints are the leaver's:
// 8 days of 上班天数, where the last stint alone gave 4.
TEST_F(LeaverPaths, TwoResignationsInOneMonthTotalBothStints)
{
    addPerson(u"0004"_s, u"王四"_s, {3, 4, 5, 6, 11, 12, 13, 14});
    resign(u"0004"_s, Dec(6));
    reinstate(u"0004"_s, Dec(11));
    resign(u"0004"_s, Dec(14));
    computeTheMonth();
    totalTheMonth();
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"8.00"_s);
    // the days between are no absence; those after the last day (computed
    // while he was back) are left as they are and not his
    EXPECT_EQ(monthFigure(u"0004"_s, u"absent_days"_s, 1), u"0.00"_s);
    EXPECT_EQ(monthFigure(u"0004"_s, u"mwork_days"_s, 1), u"8.00"_s);
    for (int d : {7, 10})
        EXPECT_EQ(Decimal::fromVariantOrZero(dayValue(u"0004"_s, d, u"mwork_days"_s, 1)).toString(2), u"0.00"_s) << d;
}

// A holiday added after the month was run, then removed, and the shift's
// start moved to 07:30: each recomputes the leaver's days up to resigning
// (0004, resigned on the 15th) as it does a live person's (0001), and the
// totals follow.
TEST_F(LeaverPaths, HolidayAndShiftChangesRecomputeTheLeaversDays)
{
    addPerson(u"0001"_s, u"张一"_s, kTwoWeeks);
    addPerson(u"0004"_s, u"王四"_s, kTwoWeeks);
    resign(u"0004"_s, Dec(15));
    computeTheMonth();
    totalTheMonth();
    EXPECT_EQ(dayValue(u"0004"_s, 12, u"isholiday"_s, 1).toInt(), 0);

    HolidayStore holidays(db(), kCode);
    holidays.add(Dec(12), Dec(12), u"厂庆"_s, false);
    for (const auto &[empNo, cz] : {std::pair{u"0001"_s, 0}, {u"0004"_s, 1}})
        EXPECT_EQ(dayValue(empNo, 12, u"isholiday"_s, cz).toInt(), 1) << empNo.toStdString();
    totalTheMonth();
    EXPECT_EQ(monthFigure(u"0004"_s, u"hover_times"_s, 1), monthFigure(u"0001"_s, u"hover_times"_s, 0));
    EXPECT_NE(monthFigure(u"0004"_s, u"hover_times"_s, 1), u"0.00"_s);

    holidays.remove(Dec(12), false);
    for (const auto &[empNo, cz] : {std::pair{u"0001"_s, 0}, {u"0004"_s, 1}})
        EXPECT_EQ(dayValue(empNo, 12, u"isholiday"_s, cz).toInt(), 0) << empNo.toStdString();

    // the start at 07:30: 07:55 is 25 minutes late, on every worked day
    ShiftStore shifts(db(), kCode);
    ShiftRecord d1 = *shifts.find(u"D1"_s);
    d1.starts[0] = u"07:30"_s;
    d1.punchFrom[0] = u"06:00"_s;
    shifts.save(d1, u"D1"_s);
    for (const auto &[empNo, cz] : {std::pair{u"0001"_s, 0}, {u"0004"_s, 1}})
        EXPECT_EQ(dayValue(empNo, 12, u"late_times"_s, cz).toInt(), 25) << empNo.toStdString();
    totalTheMonth();
    EXPECT_EQ(monthFigure(u"0004"_s, u"late_times"_s, 1), u"250.00"_s);
}

// A leaver's transfer row: added after resigning it is accepted and reaches
// the leaver's month figures (10 days + 1.00), changed (to 2.00) the
// figures follow, and 汇总调动考勤 keeps them.
TEST_F(LeaverPaths, ALeaversTransferRowsReachTheMonthFigures)
{
    addPerson(u"0004"_s, u"王四"_s, kTwoWeeks);
    resign(u"0004"_s, Dec(15));
    computeTheMonth();
    totalTheMonth();
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"10.00"_s);

    Attendance::TransferStore store(db(), kCode, PersonScope::Hidden::Listed);
    Attendance::TransferRow row;
    row.empNo = u"0004"_s;
    row.figures.insert(u"rwork_days"_s, Decimal(qint64(1)));
    row.issue = store.add(row);
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"11.00"_s);
    row.figures.insert(u"rwork_days"_s, Decimal(qint64(2)));
    store.change(row);
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"12.00"_s);
    MonthStore(db(), kCode).totalTransfers();
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"12.00"_s);

    // a number no one of the month holds is still refused
    row.empNo = u"0099"_s;
    EXPECT_THROW(store.add(row), Attendance::TransferRefused);
}

// A transfer row follows the person row it was entered for. 0004 王四 works
// two weeks and resigns on the 15th; his row adds 1.00 day (11.00). A new
// hire comes on the 17th and works the 17th-21st (5.00), under 0005: 0004
// is 王四's for December (this test gave the new hire 0004, a state the
// number's one person a month no longer lets arise; a database holding it
// is named by the runs, tests/app/numbermonth_dbtest.cpp). Changing the
// leaver's row to 2.00 gives the leaver 12.00 and leaves the new hire 5.00;
// 汇总调动考勤 keeps both; a row entered for the new hire is the new hire's;
// deleting the leaver's row takes it out of the leaver's figures only.
TEST_F(LeaverPaths, ATransferRowStaysItsPersons)
{
    addPerson(u"0004"_s, u"王四"_s, kTwoWeeks);
    resign(u"0004"_s, Dec(15));
    Attendance::TransferStore store(db(), kCode, PersonScope::Hidden::Listed);
    Attendance::TransferRow leavers;
    leavers.empNo = u"0004"_s;
    leavers.figures.insert(u"rwork_days"_s, Decimal(qint64(1)));
    leavers.issue = store.add(leavers);

    db().exec(u"insert into %1 (emp_no,emp_name,dept_no,deptment,team_no,cz,invisible,uncalatt,rz_date) "
              "values ('0005','新人','01','生产部','D1',0,0,'否',?)"_s.arg(kPerson),
              {Dialect::dateToDb(db().kind(), Dec(17))});
    punch(u"0005"_s, {17, 18, 19, 20, 21});
    computeTheMonth();
    totalTheMonth();
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"11.00"_s);
    EXPECT_EQ(monthFigure(u"0005"_s, u"rwork_days"_s, 0), u"5.00"_s);

    leavers.figures.insert(u"rwork_days"_s, Decimal(qint64(2)));
    store.change(leavers);
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"12.00"_s);
    EXPECT_EQ(monthFigure(u"0005"_s, u"rwork_days"_s, 0), u"5.00"_s);
    MonthStore(db(), kCode).totalTransfers();
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"12.00"_s);
    EXPECT_EQ(monthFigure(u"0005"_s, u"rwork_days"_s, 0), u"5.00"_s);

    Attendance::TransferRow newHires;
    newHires.empNo = u"0005"_s;
    newHires.figures.insert(u"rwork_days"_s, Decimal(qint64(1)));
    store.add(newHires);
    EXPECT_EQ(monthFigure(u"0005"_s, u"rwork_days"_s, 0), u"6.00"_s);
    store.remove(leavers.issue);
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"10.00"_s);
    EXPECT_EQ(monthFigure(u"0005"_s, u"rwork_days"_s, 0), u"6.00"_s);
}

// A leaver's sign-card is the leaver's to correct and delete, up to the
// last day's window. 0004 works the 3rd-6th and resigns on the 7th without
// a punch that day; a new hire comes on the 10th, under 0005 (this test
// gave the new hire 0004, which the number's one person a month no longer
// lets arise: 0004 is the leaver's for December). The clerk types 0004's 07:55 of the 7th as 07:50 of the
// 6th (the leaver's: a day of 0.00 until corrected), corrects it to 07:55 of
// the 7th with a clock-out (the 7th becomes a day worked: 5.00), and
// cannot move it past the leaver's last day; deleted, the 7th is no day
// again. The new hire's days stay as they are.
TEST_F(LeaverPaths, ALeaversSignCardIsCorrectedAndDeletedAsTheLeavers)
{
    addPerson(u"0004"_s, u"王四"_s, {3, 4, 5, 6});
    resign(u"0004"_s, Dec(7));
    db().exec(u"insert into %1 (emp_no,emp_name,dept_no,deptment,team_no,cz,invisible,uncalatt,rz_date) "
              "values ('0005','新人','01','生产部','D1',0,0,'否',?)"_s.arg(kPerson),
              {Dialect::dateToDb(db().kind(), Dec(10))});
    punch(u"0005"_s, {10, 11});
    computeTheMonth();

    PunchStore punches(db(), kCode);
    PunchStore::PunchEdit in;
    in.empNo = u"0004"_s;
    in.day = Dec(7);
    in.time = u"17:05"_s;
    punches.savePunch(in, false);
    in.day = Dec(6);
    in.time = u"07:50"_s;
    in.issue = punches.savePunch(in, false);
    EXPECT_EQ(db().scalar(u"select cz from gatherrec200712 where issue=?"_s, {in.issue}).toInt(), 1);
    in.empNo.clear();
    in.day = Dec(7);
    in.time = u"07:55"_s;
    punches.savePunch(in, false);
    EXPECT_EQ(Decimal::fromVariantOrZero(dayValue(u"0004"_s, 7, u"rwork_days"_s, 1)).toString(2), u"1.00"_s);
    EXPECT_EQ(sumOfDays(u"0004"_s, u"rwork_days"_s, 1), u"5.00"_s);
    // past the last day's window: refused naming the leaver, the row as it
    // was (no live holder of 0004 to take the punch)
    in.day = Dec(9);
    try {
        punches.savePunch(in, false);
        ADD_FAILURE() << "a sign-card moved past the leaver's last day";
    } catch (const DbError &e) {
        EXPECT_EQ(e.reason(), u"0004 王四 已于2007-12-07离职, 不能签卡 2007-12-09 07:55"_s);
    }
    EXPECT_EQ(Dialect::dateFromDb(db().scalar(u"select att_date from gatherrec200712 where issue=?"_s, {in.issue})), Dec(7));
    punches.deleteSignCard(in.issue, false);
    EXPECT_FALSE(db().hasRows(u"select 1 from gatherrec200712 where issue=?"_s, {in.issue}));
    EXPECT_EQ(sumOfDays(u"0004"_s, u"rwork_days"_s, 1), u"4.00"_s);
    EXPECT_EQ(sumOfDays(u"0005"_s, u"rwork_days"_s, 0), u"2.00"_s);
}

// The single-day run and the single person's totals of a leaver: the day
// computed from the leaver's own punches, the totals written to the
// leaver's row.
TEST_F(LeaverPaths, TheSingleDayRunAndTheSinglePersonTotalsTakeALeaver)
{
    addPerson(u"0004"_s, u"王四"_s, {});
    resign(u"0004"_s, Dec(15));
    punch(u"0004"_s, {12}, 1);
    EXPECT_TRUE(Attendance::RecomputePersonDay(db(), kCode, Dec(12), u"0004"_s, false));
    EXPECT_EQ(Decimal::fromVariantOrZero(dayValue(u"0004"_s, 12, u"rwork_days"_s, 1)).toString(2), u"1.00"_s);
    // a day after resigning is not his
    EXPECT_FALSE(Attendance::RecomputePersonDay(db(), kCode, Dec(17), u"0004"_s, false));

    executeProcedure(db(), u"exec At_ExecTotalAttend :filename,:emp_no"_s, {kCode, u"0004"_s});
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"1.00"_s);
}

// 日出勤记录 and 月出勤记录 list the leaver of the month beside the live
// persons, marked 已离职: the days up to resigning, and the month row; an
// earlier month's leaver is not listed.
TEST_F(LeaverPaths, TheDailyAndMonthListsShowTheLeaversOfTheMonth)
{
    addPerson(u"0001"_s, u"张一"_s, kTwoWeeks);
    addPerson(u"0004"_s, u"王四"_s, kTwoWeeks);
    addPerson(u"0009"_s, u"钱九"_s, {});
    resign(u"0004"_s, Dec(15));
    resign(u"0009"_s, QDate(2007, 11, 20));
    computeTheMonth();
    totalTheMonth();
    // a day after resigning, from a run before it was recorded, is not shown
    db().exec(u"insert into attendrec200712 (emp_no,fdate,cz) values ('0004',?,1)"_s,
              {Dialect::dateToDb(db().kind(), Dec(20))});

    const SqlPart daily = DailyStore(db(), kCode).listQuery(DailyStore::Scope::All, QString(), DailyFilter());
    QMap<QString, QStringList> rows;
    QSqlQuery q = db().query(daily.sql, daily.params);
    while (nextRow(q))
        rows[q.value(u"emp_no"_s).toString().trimmed() + u'/' + q.value(u"lzstate"_s).toString()]
            << QString::number(Dialect::dateFromDb(q.value(u"fdate"_s)).day());
    EXPECT_EQ(rows.keys(), (QStringList{u"0001/"_s, u"0004/已离职"_s}));
    EXPECT_EQ(rows.value(u"0001/"_s).size(), 31);
    EXPECT_EQ(rows.value(u"0004/已离职"_s).size(), 15);
    EXPECT_EQ(rows.value(u"0004/已离职"_s).last(), u"15"_s);

    const SqlPart month = MonthStore(db(), kCode).listQuery(MonthStore::Scope::All, QString(), PersonScope::Hidden::Listed);
    QStringList persons;
    QSqlQuery m = db().query(month.sql, month.params);
    while (nextRow(m))
        persons << m.value(u"emp_no"_s).toString().trimmed() + u'/' + m.value(u"lzstate"_s).toString() + u'/'
                       + Decimal::fromVariantOrZero(m.value(u"rwork_days"_s)).toString(2);
    EXPECT_EQ(persons, (QStringList{u"0001//10.00"_s, u"0004/已离职/10.00"_s}));
    const SqlPart detail = MonthStore(db(), kCode).dailyRowsQuery(u"0004"_s, true);
    EXPECT_EQ(db().scalar(u"select count(*) from (%1) x"_s.arg(detail.sql), detail.params).toInt(), 15);
}

}  // namespace

}  // namespace testfile_attendance_results_leaverpaths_dbtest
