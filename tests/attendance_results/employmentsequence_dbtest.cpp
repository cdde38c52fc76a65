// Random sequences of the clerks' steps around employment, on both
// databases: resignations (dated back too, and re-dated), 复职 (twice in a
// month too), holidays added and removed, the shift's start moved, 考勤计算
// and 考勤汇总, and now and then a leaver's number offered to another
// leaver's 复职 (refused, naming the leaver). After each step every stored
// day of every person of the month, live or a leaver, up to the leaver's
// last day, equals a fresh computation of that day from the inputs as they
// stand, and each person's stints equal an independent reading of the
// steps (hired 2007-01-01; a resignation ends or re-dates the last stint; a
// 复职 the day after the last day continues it, a later one starts anew).
//
// The month: December 2007, the day shift D1 08:00-17:00, each of three
// persons punched 07:55 and 17:05 on every working day.

#include "attendance_results/calcrange.h"
#include "attendance_results/dayinputsreader.h"
#include "attendance_results/dayrecompute.h"
#include "attendance_results/monthtotals.h"
#include "core/accounttables.h"
#include "core/employment.h"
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

#include <QRandomGenerator>
#include <QSqlQuery>

namespace testfile_attendance_results_employmentsequence_dbtest {

using namespace Qt::StringLiterals;

namespace {

const QString kCode = u"200712"_s;
const QString kPerson = u"person200712"_s;
// The steps draw from these three numbers, and the starting rows, the offered numbers and the
// comparisons all go over the same list. Each person has the same shift and the same punches, so
// stored days differ between persons only through the steps drawn for them.
const QStringList kPersons{u"0001"_s, u"0002"_s, u"0003"_s};

QDate Dec(int day)
{
    return QDate(2007, 12, day);
}

// The parameter is the seed of one run. The fixture keeps two accounts of the same persons: the
// database, which the steps change through the program's own code, and the hash reading, which the
// test body updates by hand. After a step, staleDays checks the stored days and stintsOf against
// readingOf checks the employment.
class EmploymentSequence : public ProgramDbTest, public ::testing::WithParamInterface<quint32> {
protected:
    // Builds the month before any step: the shift row first, then per person the master row and
    // the punches. Nothing is calculated here; the test body makes the first run itself.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        useAccount(kCode, false);
        db().exec(u"insert into team200712 (team_no,team_name,special,team_type,haveot,teamhours,teamhours_1,"
                  "teamhours_2,breaktimes_1,break_1,go1,dn1,go2,dn2,go3,dn3,Rgo1,Rdn1,Rgo2,Rdn2,Rgo3,Rdn3) "
                  "values ('D1','白班',0,0,0,'8','8','0',60,'13:00','08:00','17:00','','','','',"
                  "'06:00','20:00','','','','')"_s);
        for (const QString &e : kPersons) {
            db().exec(u"insert into %1 (emp_no,emp_name,dept_no,deptment,team_no,cz,invisible,uncalatt,rz_date) "
                      "values (?,'某人','01','生产部','D1',0,0,'否',?)"_s.arg(kPerson),
                      {e, Dialect::dateToDb(db().kind(), QDate(2007, 1, 1))});
            for (int d = 1; d <= 31; ++d) {
                // dayOfWeek counts Monday as 1, so 6 and 7 are the weekend. 1 December 2007 is a
                // Saturday, which leaves 21 working days and 42 punches for each person.
                if (Dec(d).dayOfWeek() > 5)
                    continue;
                // att_timem is the minute of the day and has to agree with att_time: 07:55 gives 7
                // * 60 + 55 = 475 and 17:05 gives 1025.
                for (const QTime &t : {QTime(7, 55), QTime(17, 5)})
                    db().exec(u"insert into gatherrec200712 (emp_no,emp_name,attdatetime,att_date,att_time,att_timem,"
                              "flag,calqk,lhide,cz) values (?,'',?,?,?,?,0,'否',0,0)"_s,
                              {e, Dialect::dateTimeToDb(db().kind(), QDateTime(Dec(d), t)),
                               Dialect::dateToDb(db().kind(), Dec(d)), t.toString(u"HH:mm"_s),
                               t.hour() * 60 + t.minute()});
            }
        }
    }

    // A number can stand in more than one row of the person table; the highest issue picks one of
    // them. With no row at all the maximum is null and this returns 0.
    qint64 issueOf(const QString &empNo)
    {
        return db().scalar(u"select max(issue) from %1 where emp_no=?"_s.arg(kPerson), {empNo}).toLongLong();
    }
    // Reads the person from the database at each call, so a caller sees what the last step wrote.
    // The result of byIssue is dereferenced unchecked: the number must have a row in the person
    // table.
    Employment::Person person(const QString &empNo)
    {
        return *Employment::Scope::ofAccount(db(), AcctCode(kCode)).byIssue(issueOf(empNo));
    }
    // The persons a calculation run is given. Leavers from the 1st on are asked for too, because
    // staleDays compares their days up to the last one as well. Read anew for each run, since a
    // resignation or a return changes who is a leaver.
    QStringList company()
    {
        ScopePersons scope(db(), PersonScope::Hidden::Listed);
        scope.setLeaversFrom(Dec(1));
        return scope.company();
    }

    // The stints as "from..to" ("open" while open), by number: the
    // program's, and the independent reading's.
    QStringList stintsOf(const QString &empNo)
    {
        QStringList out;
        for (const Employment::Stint &s : person(empNo).stints)
            out << s.from.toString(Qt::ISODate) + u".."_s + (s.closed ? s.to.toString(Qt::ISODate) : u"open"_s);
        return out;
    }
    // A person no step has touched has no entry in reading; the default then stands for the hire
    // on 2007-01-01 with the stint still open. The text must have the same form as in stintsOf, as
    // the two lists are compared as strings.
    QStringList readingOf(const QString &empNo)
    {
        QStringList out;
        for (const auto &[from, to] : reading.value(empNo, {{QDate(2007, 1, 1), QDate()}}))
            out << from.toString(Qt::ISODate) + u".."_s + (to.isValid() ? to.toString(Qt::ISODate) : u"open"_s);
        return out;
    }
    // Per number the stints as first and last day, oldest first; an invalid last day means still
    // open. Only the test's own rules fill it, never a value read back from the program, or the
    // comparison would prove nothing.
    QHash<QString, QList<std::pair<QDate, QDate>>> reading;
    // Access for writing: enters the hire stint on first use, so last() always finds an element.
    // The reference points into the hash and should be used at once, not kept across another
    // insertion.
    QList<std::pair<QDate, QDate>> &stints(const QString &empNo)
    {
        if (!reading.contains(empNo))
            reading.insert(empNo, {{QDate(2007, 1, 1), QDate()}});
        return reading[empNo];
    }
    // One leaver's number offered to another leaver's 复职: refused naming
    // the holder, nothing written. The text says what was offered.
    QString offerLeaversNumber(QRandomGenerator &random)
    {
        QStringList leavers;
        for (const QString &e : kPersons)
            if (person(e).resigned)
                leavers << e;
        // The offer needs a holder and a different person asking for the number. With fewer than
        // two leavers nothing is tried and the text says so in the list of steps.
        if (leavers.size() < 2)
            return u"no number to offer"_s;
        const QString taken = leavers.at(random.bounded(int(leavers.size())));
        // The next leaver in the list, wrapping at the end: of three leavers with index 2 taken,
        // (2 + 1) % 3 gives index 0. With at least two in the list this is never the holder.
        const QString other = leavers.at((leavers.indexOf(taken) + 1) % leavers.size());
        Reinstatement::Request r;
        r.issue = person(other).issue;
        r.empNo = taken;
        r.empName = u"某人"_s;
        r.department = {u"01"_s, u"生产部"_s};
        r.hireDate = Dec(31);
        // Stays in place if reinstate does not throw, so that an accepted offer fails the text
        // check below instead of passing unnoticed.
        QString refusal = u"(taken)"_s;
        try {
            Reinstatement::reinstate(db(), r);
        } catch (const DbError &e) {
            refusal = e.reason();
        }
        EXPECT_TRUE(refusal.startsWith(
            u"工号 %1 本月属于离职人员 某人(最后工作日 %2)"_s.arg(taken, person(taken).lastDay().toString(Qt::ISODate))))
            << refusal.toStdString();
        // The asking person must still be a leaver. The caller compares all stored days and stints
        // right after this, which would show anything else the refused request had written.
        EXPECT_TRUE(person(other).resigned);
        return u"%1's number offered to %2's 复职: refused"_s.arg(taken, other);
    }

    // The stored days that differ from a fresh computation, as
    // "emp_no cz day: stored / fresh".
    QStringList staleDays()
    {
        QStringList out;
        // Two passes, since a reader delivers either the live persons or the leavers; the stored
        // rows are told apart the same way, by cz 0 and 1. A person with both kinds of row in the
        // month is checked in each.
        for (const bool leavers : {false, true}) {
            Attendance::DayInputsReader reader(db(), kCode);
            reader.setLeavers(leavers);
            // The order matters: readTerm makes the account context, readShared completes it, and
            // both readPersons and the computation then work from it.
            Attendance::AccountContext account = reader.readTerm();
            reader.readShared(account);
            const QHash<QString, Attendance::PersonRange> inputs =
                reader.readPersons(kPersons, Dec(1), Dec(31), false, account);
            for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
                for (int d = 1; d <= 31; ++d) {
                    // A leaver's days count up to and including the last day; whatever is stored
                    // after it is not compared.
                    if (leavers && Dec(d) > it->resignedOn)
                        break;
                    const Attendance::DayResult fresh = Attendance::ComputePersonDay(account, *it, Dec(d), false);
                    QSqlQuery q = db().query(u"select mwork_days, rwork_days, absent_days, late_times, isholiday "
                                             "from attendrec200712 where emp_no=? and fdate=? and cz=?"_s,
                                             {it.key(), Dialect::dateToDb(db().kind(), Dec(d)), leavers ? 1 : 0});
                    // Stands for a day without a row. It can never equal a computed text, so a
                    // missing day is reported like a wrong one.
                    QString stored = u"(none)"_s;
                    if (nextRow(q))
                        stored = u"%1 %2 %3 %4 %5"_s.arg(Decimal::fromVariantOrZero(q.value(0)).toString(2),
                                                         Decimal::fromVariantOrZero(q.value(1)).toString(2),
                                                         Decimal::fromVariantOrZero(q.value(2)).toString(2))
                                     .arg(q.value(3).toInt())
                                     .arg(q.value(4).toInt());
                    // Both sides are brought to the same text, days with two decimals and counts
                    // whole, so a stored 1 and a computed 1.00 do not count as different.
                    const QString expected = u"%1 %2 %3 %4 %5"_s.arg(Decimal::fromUnits(fresh.mworkDays, 2).toString(2),
                                                                     Decimal::fromUnits(fresh.rworkDays, 2).toString(2),
                                                                     Decimal::fromUnits(fresh.absentDays, 2).toString(2))
                                                 .arg(fresh.lateTimes)
                                                 .arg(fresh.isHoliday ? 1 : 0);
                    if (stored != expected)
                        out << u"%1 cz=%2 day %3: %4 / %5"_s.arg(it.key()).arg(leavers ? 1 : 0).arg(d).arg(stored,
                                                                                                           expected);
                }
            }
        }
        return out;
    }
};

TEST_P(EmploymentSequence, EveryStoredDayEqualsAFreshComputation)
{
    // The seed alone decides the steps, so a failing run can be repeated. Adding, removing or
    // reordering a draw from this generator changes all steps that follow it for every seed.
    QRandomGenerator random(GetParam());
    // the offers draw from their own generator: the steps of a seed stay
    QRandomGenerator offers(GetParam() ^ 0x9e3779b9u);
    // The checks need a full month of stored days to begin with. If the first comparison fails,
    // the fault lies in the plain calculation and not in a step.
    Attendance::CalcAttendanceRange(db(), kCode, company(), Dec(1), Dec(31), false);
    ASSERT_EQ(staleDays(), QStringList());
    bool earlyStart = false;
    QStringList steps;
    // A step that does not fit the person's state leaves by continue. It still counts as one of
    // the 14, but is neither listed nor checked, and no offer is drawn after it.
    for (int step = 0; step < 14; ++step) {
        const QString e = kPersons.at(random.bounded(int(kPersons.size())));
        // The state before the step. The cases decide by it and use its issue, so it must be read
        // before anything is written.
        const Employment::Person p = person(e);
        // bounded(29) gives 0 to 28, so the day lies between the 2nd and the 30th; the 1st and the
        // 31st are never drawn here.
        const int day = 2 + random.bounded(29);
        QString what;
        // Six equal draws, two of which are resignations: about every third step ends or re-dates
        // a stint, which gives the returns in case 2 something to work on.
        switch (random.bounded(6)) {
        case 0:
        case 1:
            if (!p.resigned) {
                what = u"%1 resigns on %2"_s.arg(e).arg(day);
            } else {
                // dated back or later: the last stint's day changes
                const QDate from = p.stints.last().from.isValid() ? p.stints.last().from : Dec(1);
                // A last day before the stint's own first day would turn the stint round, so such
                // a re-dating is passed over.
                if (Dec(day) < from)
                    continue;
                what = u"%1's resignation re-dated to %2"_s.arg(e).arg(day);
            }
            executeProcedure(db(), u"execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype,:issue"_s,
                             {kCode, e, QString(), Dialect::dateToDb(db().kind(), Dec(day)), u"个人原因"_s, u"辞职"_s,
                              p.issue});
            stints(e).last().second = Dec(day);
            break;
        case 2: {
            // A return needs a leaver with a known last day and at least one day left in the
            // month. The last condition also keeps the bound of the draw below at 1 or more.
            if (!p.resigned || !p.lastDay().isValid() || p.lastDay() >= Dec(31))
                continue;
            // Any day from the one after the last day through the 31st. With the 20th as last day,
            // daysTo is 11, the draw adds 1 to 11 days, and the return falls on the 21st to the
            // 31st.
            const QDate back = p.lastDay().addDays(1 + random.bounded(int(p.lastDay().daysTo(Dec(31)))));
            what = u"%1 back (复职) on %2"_s.arg(e).arg(back.day());
            Reinstatement::Request r;
            r.issue = p.issue;
            r.empNo = e;
            r.empName = u"某人"_s;
            r.department = {u"01"_s, u"生产部"_s};
            r.hireDate = back;
            Reinstatement::reinstate(db(), r);
            // The independent rule for a return. After a last day on the 10th, a return on the
            // 11th reopens the stint, while one on the 12th leaves a gap and begins a second
            // stint.
            if (back <= stints(e).last().second.addDays(1))
                stints(e).last().second = QDate();
            else
                stints(e).append({back, QDate()});
            break;
        }
        case 3: {
            HolidayStore holidays(db(), kCode);
            // The same draw adds a holiday or takes it away, depending on what the table holds, so
            // both directions come up without a separate record of holidays.
            const bool exists =
                db().hasRows(u"select 1 from holiday200712 where holiday_date=?"_s, {Dialect::dateToDb(db().kind(), Dec(day))});
            what = u"holiday %1 on %2"_s.arg(exists ? u"removed"_s : u"added"_s).arg(day);
            if (exists)
                holidays.remove(Dec(day), false);
            else
                holidays.add(Dec(day), Dec(day), u"假日"_s, false);
            break;
        }
        case 4: {
            // Moves the start to and fro. The 07:55 punch lies 5 minutes before an 08:00 start but
            // 25 minutes after one at 07:30, so the stored days of the month go stale unless
            // saving the shift brings them up to date.
            earlyStart = !earlyStart;
            what = u"the shift starts at %1"_s.arg(earlyStart ? u"07:30"_s : u"08:00"_s);
            ShiftStore shifts(db(), kCode);
            ShiftRecord d1 = *shifts.find(u"D1"_s);
            d1.starts[0] = earlyStart ? u"07:30"_s : u"08:00"_s;
            shifts.save(d1, u"D1"_s);
            break;
        }
        case 5:
            what = u"考勤计算 and 考勤汇总"_s;
            Attendance::CalcAttendanceRange(db(), kCode, company(), Dec(1), Dec(31), false);
            // The totals follow the calculation because they add up its days. The check afterwards
            // makes sure that neither of them leaves a day different from a fresh computation.
            Attendance::MonthTotals(db(), kCode).totalRange(company(), Dec(1), Dec(31), false);
            break;
        }
        steps << what;
        if (offers.bounded(3) == 0)
            steps << offerLeaversNumber(offers);
        // Compared after every step, not once at the end, so the last entry of the printed list is
        // the step, or the offer after it, that broke the days.
        ASSERT_EQ(staleDays(), QStringList()) << steps.join(u"; "_s).toStdString();
        for (const QString &n : kPersons)
            ASSERT_EQ(stintsOf(n), readingOf(n)) << n.toStdString() << "; " << steps.join(u"; "_s).toStdString();
    }
}

// Each seed is a test of its own with its own database content and 14 draws. A seed that once
// showed an error can simply be added to the list.
INSTANTIATE_TEST_SUITE_P(Seeds, EmploymentSequence, ::testing::Values(1u, 7u, 42u, 2026u));

}  // namespace

}  // namespace testfile_attendance_results_employmentsequence_dbtest
