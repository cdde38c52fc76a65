// 人工签卡 for a leaver of the month: the days up to resigning take the
// leaver's sign-cards (their rows, cz 1), the day and the month figures
// follow; a sign-card after the last day is refused naming the leaver, and
// the whole batch with it. The leaver's card given to a new hire: a punch of
// a day of the leaver's stint is the leaver's. (A number is no longer given
// to a second person row inside one month, so the new hire here has a
// number of his own.)
//
// The month: December 2007 (12-03 a Monday), the day shift D1 08:00-17:00
// with an hour's break, 8 hours; a punched day 07:55 and 17:05.

#include "attendance_records/punchimport.h"
#include "attendance_records/punchrows.h"
#include "attendance_records/punchstore.h"
#include "attendance_results/calcrange.h"
#include "attendance_results/monthtotals.h"
#include "core/scopepersons.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "tests/common/programdbtest.h"
#include "tests/attendance_records/support/cardcolumns.h"
#include "tests/common/secondclerk.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace testfile_attendance_records_leaversigncards_dbtest {

using namespace Qt::StringLiterals;

namespace {

const QString kCode = u"200712"_s;
const QString kPerson = u"person200712"_s;

QDate Dec(int day)
{
    return QDate(2007, 12, day);
}

class LeaverSignCards : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        useAccount(kCode, false);
        db().exec(u"insert into team200712 (team_no,team_name,special,team_type,haveot,teamhours,teamhours_1,"
                  "teamhours_2,breaktimes_1,break_1,go1,dn1,go2,dn2,go3,dn3,Rgo1,Rdn1,Rgo2,Rdn2,Rgo3,Rdn3) "
                  "values ('D1','白班',0,0,0,'8','8','0',60,'13:00','08:00','17:00','','','','',"
                  "'06:00','20:00','','','','')"_s);
        // 0004 works 12-03..12-06 and resigns on the 6th: the clock-out of
        // the 6th was forgotten
        addPerson(u"0004"_s, u"钱四"_s, QDate(2007, 1, 1));
        punch(u"0004"_s, {3, 4, 5});
        punchAt(u"0004"_s, Dec(6), QTime(7, 55));
        computeTheMonth();
        resign(u"0004"_s, Dec(6));
    }

    void addPerson(const QString &empNo, const QString &name, const QDate &hired)
    {
        db().exec(u"insert into %1 (emp_no,emp_name,dept_no,deptment,team_no,cz,invisible,uncalatt,rz_date) "
                  "values (?,?,'01','生产部','D1',0,0,'否',?)"_s.arg(kPerson),
                  {empNo, name, Dialect::dateToDb(db().kind(), hired)});
    }
    void punchAt(const QString &empNo, const QDate &day, const QTime &t)
    {
        db().exec(u"insert into gatherrec200712 (emp_no,emp_name,attdatetime,att_date,att_time,att_timem,"
                  "flag,calqk,lhide,cz) values (?,'',?,?,?,?,0,'否',0,0)"_s,
                  {empNo, Dialect::dateTimeToDb(db().kind(), QDateTime(day, t)), Dialect::dateToDb(db().kind(), day),
                   t.toString(u"HH:mm"_s), t.hour() * 60 + t.minute()});
    }
    void punch(const QString &empNo, const QList<int> &days)
    {
        for (int d : days)
            for (const QTime &t : {QTime(7, 55), QTime(17, 5)})
                punchAt(empNo, Dec(d), t);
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
    void computeTheMonth() { Attendance::CalcAttendanceRange(db(), kCode, company(), Dec(1), Dec(31), false); }
    void totalTheMonth() { Attendance::MonthTotals(db(), kCode).totalRange(company(), Dec(1), Dec(31), false); }

    QString sumOfDays(const QString &empNo, const QString &column, int cz)
    {
        Decimal sum;
        QSqlQuery q = db().query(u"select %1 from attendrec200712 where emp_no=? and cz=?"_s.arg(column), {empNo, cz});
        while (nextRow(q))
            sum += Decimal::fromVariantOrZero(q.value(0));
        return sum.toString(2);
    }
    QString dayValue(const QString &empNo, int day, const QString &column, int cz)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(u"select %1 from attendrec200712 where emp_no=? and fdate=? and cz=?"_s.arg(column),
                               {empNo, Dialect::dateToDb(db().kind(), Dec(day)), cz}))
            .toString(2);
    }
    QString monthFigure(const QString &empNo, const QString &column, int cz)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(u"select %1 from %2 where emp_no=? and cz=?"_s.arg(column, kPerson), {empNo, cz}))
            .toString(2);
    }
    // The sign-card rows of the number, "cz|yyyy-MM-dd HH:mm" in time order.
    QStringList signCards(const QString &empNo)
    {
        QStringList out;
        QSqlQuery q = db().query(
            u"select cz,attdatetime from gatherrec200712 where emp_no=? and flag=1 order by attdatetime"_s, {empNo});
        while (nextRow(q))
            out << u"%1|%2"_s.arg(q.value(0).toString(),
                                  Dialect::dateTimeFromDb(q.value(1)).toString(u"yyyy-MM-dd HH:mm"_s));
        return out;
    }
    static SignCards::Request clockOut(const QString &empNo, const QDate &from, const QDate &to)
    {
        SignCards::Request r;
        r.empNos = {empNo};
        r.from = from;
        r.to = to;
        r.punchSlots[1].time = u"17:05"_s;
        r.reasonText = u"01 忘记打卡"_s;
        r.random = false;
        return r;
    }
};

// The forgotten clock-out of 12-06 signed in the batch: the leaver's day is
// whole (8 hours, one day worked) and the month follows: 4 days worked, 32
// hours, where the day with one punch gave 3 days and 24 hours.
TEST_F(LeaverSignCards, ForgottenPunchBeforeResigningMakesTheDayWhole)
{
    totalTheMonth();
    const QString daysBefore = monthFigure(u"0004"_s, u"rwork_days"_s, 1);
    EXPECT_EQ(sumOfDays(u"0004"_s, u"rwork_days"_s, 1), daysBefore);

    PunchStore store(db(), kCode);
    EXPECT_EQ(store.storeSignCards(clockOut(u"0004"_s, Dec(6), Dec(6)), false, {}), 1);
    EXPECT_EQ(signCards(u"0004"_s), QStringList{u"1|2007-12-06 17:05"_s});
    // the form's 相同日期段已有刷卡记录 shows the leaver's punches of the day
    const SqlPart existing = store.rangeQuery({u"0004"_s}, Dec(6), Dec(6));
    QStringList times;
    QSqlQuery q = db().query(existing.sql, existing.params);
    while (nextRow(q))
        times << q.value(u"att_time"_s).toString().trimmed();
    EXPECT_EQ(times, (QStringList{u"07:55"_s, u"17:05"_s}));

    EXPECT_EQ(dayValue(u"0004"_s, 6, u"rwork_days"_s, 1), u"1.00"_s);
    EXPECT_EQ(dayValue(u"0004"_s, 6, u"zbhours"_s, 1), u"8.00"_s);
    EXPECT_EQ(sumOfDays(u"0004"_s, u"rwork_days"_s, 1), u"4.00"_s);
    EXPECT_EQ(sumOfDays(u"0004"_s, u"zbhours"_s, 1), u"32.00"_s);
    totalTheMonth();
    EXPECT_EQ(monthFigure(u"0004"_s, u"rwork_days"_s, 1), u"4.00"_s);
    EXPECT_EQ(daysBefore, u"3.00"_s);
    // no live row of the number was written
    EXPECT_EQ(db().scalar(u"select count(*) from attendrec200712 where emp_no='0004' and cz=0"_s).toInt(), 0);
}

// A day after the last day worked is no leaver's day: the batch that reaches
// it is refused naming the leaver and writes nothing, the single sign-card
// and the procedure alike.
TEST_F(LeaverSignCards, AfterTheLastDayIsRefusedNamingTheLeaver)
{
    PunchStore store(db(), kCode);
    try {
        store.storeSignCards(clockOut(u"0004"_s, Dec(5), Dec(7)), false, {});
        ADD_FAILURE() << "stored after resigning";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.reason().contains(u"0004 钱四 已于2007-12-06离职"_s)) << e.reason().toStdString();
    }
    PunchStore::PunchEdit one;
    one.empNo = u"0004"_s;
    one.day = Dec(10);
    one.time = u"08:00"_s;
    EXPECT_THROW(store.savePunch(one, false), DbError);
    EXPECT_EQ(signCards(u"0004"_s), QStringList{});
    // the single editor takes the day before resigning
    one.day = Dec(6);
    one.time = u"17:05"_s;
    store.savePunch(one, false);
    EXPECT_EQ(signCards(u"0004"_s), QStringList{u"1|2007-12-06 17:05"_s});
    EXPECT_EQ(dayValue(u"0004"_s, 6, u"zbhours"_s, 1), u"8.00"_s);
}

// A new hire from 12-10 beside the leaver: a sign-card of 12-06 is the
// leaver's, one of 12-11 the new hire's; each day's figures are its owner's.
TEST_F(LeaverSignCards, ANewHireBesideTheLeaverSignsForTheStintOfTheDay)
{
    addPerson(u"0014"_s, u"新四"_s, Dec(10));
    punchAt(u"0014"_s, Dec(11), QTime(7, 55));
    PunchStore store(db(), kCode);
    EXPECT_EQ(store.storeSignCards(clockOut(u"0004"_s, Dec(6), Dec(6)), false, {}), 1);
    EXPECT_EQ(store.storeSignCards(clockOut(u"0014"_s, Dec(11), Dec(11)), false, {}), 1);
    EXPECT_EQ(signCards(u"0004"_s), (QStringList{u"1|2007-12-06 17:05"_s}));
    EXPECT_EQ(signCards(u"0014"_s), (QStringList{u"0|2007-12-11 17:05"_s}));
    EXPECT_EQ(dayValue(u"0004"_s, 6, u"zbhours"_s, 1), u"8.00"_s);
    EXPECT_EQ(dayValue(u"0014"_s, 11, u"zbhours"_s, 0), u"8.00"_s);
    EXPECT_EQ(sumOfDays(u"0004"_s, u"rwork_days"_s, 1), u"4.00"_s);
}

// Two workstations, one leaver: the sign-card batch holds the leaver's lock
// until it commits; the other's typed sign-card of the same leaver waits
// for it (seen waiting on PostgreSQL) and is then stored and computed: the
// day keeps 8 hours.
TEST_F(LeaverSignCards, TwoClerksSigningForOneLeaverTakeTurns)
{
    Database one;
    one.open(t.settings());
    Transaction held(one);
    EXPECT_EQ(PunchStore(one, kCode).storeSignCards(clockOut(u"0004"_s, Dec(6), Dec(6)), false, {}), 1);
    SecondClerk clerk(t.settings(), [](Database &on) {
        PunchStore::PunchEdit edit;
        edit.empNo = u"0004"_s;
        edit.day = Dec(6);
        edit.time = u"12:00"_s;
        edit.reason = u"忘记打卡"_s;
        PunchStore(on, kCode).savePunch(edit, false);
    });
    EXPECT_TRUE(clerk.waitsForLock(db())) << "the second clerk did not wait for the first";
    held.commit();
    clerk.finish();
    EXPECT_EQ(clerk.failure(), QString());
    EXPECT_EQ(signCards(u"0004"_s), (QStringList{u"1|2007-12-06 12:00"_s, u"1|2007-12-06 17:05"_s}));
    EXPECT_EQ(dayValue(u"0004"_s, 6, u"zbhours"_s, 1), u"8.00"_s);
}

// The terminal's punches beside a new hire (0014 from 12-10, with the
// leaver's card 3333): the clock-out of 12-06 by 工号 is the leaver's whose
// stint holds the day (their row, cz 1); a punch of 12-10 by 工号 and one of
// 12-11 by the card are the new hire's. The month run then gives the leaver
// 4 days and 32 hours.
TEST_F(LeaverSignCards, TheLeaversCardHandedOverPunchesForTheStintOfTheDay)
{
    addPerson(u"0014"_s, u"新四"_s, Dec(10));
    db().exec(u"update %1 set card_no='3333' where emp_no='0014'"_s.arg(kPerson));
    const QString byNumber = u"execute At_ImportFromFile_NoCard_no :filename,:empard,:mac_no,:sattdattime,"
                             ":incept_time,:zt,:datetimefmt"_s;
    const QString byCard = u"execute At_ImportFromFile :filename,:card_no,:mac_no,:sattdattime,:incept_time,:zt"_s;
    const QVariant incept = Dialect::dateTimeToDb(db().kind(), QDateTime(Dec(20), QTime(9, 0)));
    const struct {
        const QString &call;
        QString key;
        QString at;
    } lines[] = {
        {byNumber, u"0004"_s, u"2007-12-06 17:05"_s},
        {byNumber, u"0014"_s, u"2007-12-10 08:00"_s},
        {byCard, u"3333"_s, u"2007-12-11 17:05"_s},
    };
    for (const auto &l : lines) {
        QVariantList values{kCode, l.key, 1, l.at, incept, 1};
        if (&l.call == &byNumber)
            values << QString();
        executeProcedure(db(), l.call, values);
    }
    QStringList stored;
    QSqlQuery q = db().query(u"select cz,emp_name,attdatetime from gatherrec200712 where emp_no in ('0004', '0014') "
                             "and incept_time is not null and flag=0 order by attdatetime"_s);
    while (nextRow(q))
        stored << u"%1|%2|%3"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                    Dialect::dateTimeFromDb(q.value(2)).toString(u"MM-dd HH:mm"_s));
    EXPECT_EQ(stored, (QStringList{u"1|钱四|12-06 17:05"_s, u"0|新四|12-10 08:00"_s, u"0|新四|12-11 17:05"_s}));

    computeTheMonth();
    EXPECT_EQ(dayValue(u"0004"_s, 6, u"zbhours"_s, 1), u"8.00"_s);
    EXPECT_EQ(sumOfDays(u"0004"_s, u"rwork_days"_s, 1), u"4.00"_s);
    EXPECT_EQ(sumOfDays(u"0004"_s, u"zbhours"_s, 1), u"32.00"_s);
}

// The same by the file import, which computes the days it touched: the
// leaver's 12-06 becomes whole (4 days, 32 hours) and the new hire's 12-11
// is the new hire's, with no month run.
TEST_F(LeaverSignCards, TheFileImportComputesTheLeaversDayBesideANewHire)
{
    addPerson(u"0014"_s, u"新四"_s, Dec(10));
    punchAt(u"0014"_s, Dec(11), QTime(7, 55));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"gather.txt"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // the key at 1-10, the terminal at 12-13, the moment at 15-30
    f.write("0004        1 2007-12-06 17:05\r\n0014        1 2007-12-11 17:05\r\n");
    f.close();
    const PunchImport::FileResult r =
        PunchImport(db(), kCode, PersonScope::Hidden::Listed).importFile(path, CardColumns(GatherFormat::kByEmpNo));
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(dayValue(u"0004"_s, 6, u"zbhours"_s, 1), u"8.00"_s);
    EXPECT_EQ(sumOfDays(u"0004"_s, u"rwork_days"_s, 1), u"4.00"_s);
    EXPECT_EQ(sumOfDays(u"0004"_s, u"zbhours"_s, 1), u"32.00"_s);
    EXPECT_EQ(dayValue(u"0014"_s, 11, u"zbhours"_s, 0), u"8.00"_s);
}

}  // namespace

}  // namespace testfile_attendance_records_leaversigncards_dbtest
