// The calculate-attendance run over persons and days: what it writes, whom
// it passes over, progress and cancel by whole chunks, and what a failing
// chunk or another workstation's lock leaves behind.

#include "attendance_results/calcrange.h"
#include "attendance_results/servertoday.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "tests/attendance_results/support/daystorefixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace testfile_attendance_results_calcrange_dbtest {

namespace {

using Attendance::CalcAttendanceRange;
using Attendance::RangeOutcome;
using Attendance::RangeProgress;

class CalcRange : public DayStoreFixture {
protected:
    // Persons "X0000".. with the default shift and no punches: each day of
    // the week is an absent work day.
    QStringList addPersons(int count)
    {
        QStringList out;
        Transaction tx(db());
        for (int i = 0; i < count; ++i) {
            const QString e = QStringLiteral("X%1").arg(i, 4, 10, QChar(u'0'));
            db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, cz, invisible, team_no) "
                                     "values (?, ?, 0, 0, 'D2')")
                          .arg(kCode),
                      {e, e});
            out << e;
        }
        tx.commit();
        return out;
    }
    int rowsOf(const QString &empNo) { return rowCount(empNo, kCode); }

    // Every stored row but its number, as texts, in key order.
    QStringList allRows()
    {
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("select * from attendrec%1 order by emp_no, fdate").arg(kCode));
        while (nextRow(q)) {
            QStringList fields;
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                if (rec.fieldName(i).compare(QStringLiteral("issue"), Qt::CaseInsensitive) != 0)
                    fields << rec.fieldName(i).toLower() + u'=' + q.value(i).toString();
            }
            out << fields.join(u'|');
        }
        return out;
    }
};

TEST_F(CalcRange, WritesEveryPersonDay)
{
    for (const QString &p : QStringList{"A1", "A2", "A3"})
        addPerson(p);
    punches(QStringLiteral("A1"), Dec(3), {"07:52", "12:03", "13:21", "17:36"});
    const RangeOutcome o = CalcAttendanceRange(db(), kCode, {"A1", "A2", "A3"}, Dec(3), Dec(5), false);
    EXPECT_EQ(o.personDays, 9);
    EXPECT_EQ(o.written, 9);
    EXPECT_EQ(o.persons, 3);
    EXPECT_EQ(o.days, 3);
    EXPECT_FALSE(o.cancelled);
    EXPECT_EQ(rowCount(), 9);
    EXPECT_EQ(row(QStringLiteral("A1"), Dec(3)).value("zbhours"), QStringLiteral("8.00"));
    EXPECT_EQ(row(QStringLiteral("A2"), Dec(4)).value("absent_days"), QStringLiteral("8.00"));

    // a second run rewrites the same rows
    punches(QStringLiteral("A2"), Dec(4), {"07:52", "12:03", "13:21", "17:36"});
    CalcAttendanceRange(db(), kCode, {"A2"}, Dec(4), Dec(4), false);
    EXPECT_EQ(rowCount(), 9);
    EXPECT_EQ(row(QStringLiteral("A2"), Dec(4)).value("absent_days"), QStringLiteral("0.00"));
}

// A month computed on its 15th: the days before are over (absent work days
// without punches), the days from the 15th on show no absence, lateness or
// missing punch yet. A run once the month is over computes them fully.
TEST_F(CalcRange, MonthComputedOnItsFifteenth)
{
    addPerson(QStringLiteral("A1"));
    addPerson(QStringLiteral("A2"));
    punches(QStringLiteral("A1"), Dec(17), {"08:20", "12:01"});
    const QStringList both{"A1", "A2"};
    auto absentDaysOf = [&](const QString &emp) {
        QList<int> days;
        for (int d = 1; d <= 31; ++d)
            if (row(emp, Dec(d)).value("absent_days") != QStringLiteral("0.00"))
                days << d;
        return days;
    };
    const QList<int> untilThe14th{3, 4, 5, 6, 7, 10, 11, 12, 13, 14};
    {
        const Attendance::TodayPin today(Dec(15));
        CalcAttendanceRange(db(), kCode, both, Dec(1), Dec(31), false);
        EXPECT_EQ(rowCount(), 62);
        for (const QString &emp : both) {
            SCOPED_TRACE(emp.toStdString());
            EXPECT_EQ(absentDaysOf(emp), untilThe14th);
            for (int d = 15; d <= 31; ++d) {
                const QHash<QString, QString> r = row(emp, Dec(d));
                EXPECT_EQ(r.value("ok"), QStringLiteral("1")) << d;
                EXPECT_EQ(r.value("isunr"), QStringLiteral("0")) << d;
            }
        }
        const QHash<QString, QString> part = row(QStringLiteral("A1"), Dec(17));
        EXPECT_EQ(part.value("zbhours"), QStringLiteral("3.67"));
        EXPECT_EQ(part.value("late_times"), QStringLiteral("0"));
        EXPECT_EQ(part.value("latelist"), QString());

        // the month totals count the absence of the days that are over
        executeProcedure(db(), QStringLiteral("exec At_TotalAttend :filename,:fd,:td,:emp_no,:approved"),
                         {kCode, Dec(1), Dec(31), QStringLiteral("A2"), 0});
        const QVariant absent =
            db().scalar(QStringLiteral("select absent_days from person%1 where emp_no = 'A2'").arg(kCode));
        EXPECT_EQ(Decimal::fromVariantOrZero(absent).normalized().toString(), QStringLiteral("10"));
    }
    const Attendance::TodayPin monthOver(QDate(2008, 1, 2));
    CalcAttendanceRange(db(), kCode, both, Dec(1), Dec(31), false);
    const QList<int> wholeMonth = untilThe14th + QList<int>{17, 18, 19, 20, 24, 25, 26, 27, 28, 31};
    EXPECT_EQ(absentDaysOf(QStringLiteral("A2")), wholeMonth);
    EXPECT_EQ(absentDaysOf(QStringLiteral("A1")), wholeMonth);
    EXPECT_EQ(row(QStringLiteral("A1"), Dec(17)).value("late_times"), QStringLiteral("20"));
}

// Listed twice: computed once, counted twice, and the bars see every entry.
TEST_F(CalcRange, DuplicatesComputedOnceCountedEachTime)
{
    addPerson(QStringLiteral("A1"));
    addPerson(QStringLiteral("A2"));
    QList<RangeProgress> seen;
    const RangeOutcome o = CalcAttendanceRange(db(), kCode, {"A2", "A1", "A2"}, Dec(3), Dec(4), false,
                                               [&](const RangeProgress &p) { seen << p; });
    EXPECT_EQ(o.personDays, 6);
    EXPECT_EQ(o.written, 4);
    EXPECT_EQ(o.persons, 2);  // what the closing message names: each person once
    EXPECT_EQ(o.days, 2);
    EXPECT_EQ(rowCount(), 4);
    ASSERT_EQ(seen.size(), 6);
    for (int i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen.at(i).personIndex, i / 2);
        EXPECT_EQ(seen.at(i).dayIndex, i % 2);
        EXPECT_EQ(seen.at(i).day, Dec(3 + i % 2));
        EXPECT_EQ(seen.at(i).personCount, 3);
        EXPECT_EQ(seen.at(i).dayCount, 2);
    }
    EXPECT_EQ(seen.first().empNo, QStringLiteral("A1"));
    EXPECT_EQ(seen.first().empName, QStringLiteral("员工A1"));
}

// Exempt, resigned and unknown persons are passed over; days outside the
// term and approved rows are left alone.
TEST_F(CalcRange, PassesOverWhatItMustNotWrite)
{
    for (const QString &p : QStringList{"A1", "FREE", "GONE"})
        addPerson(p);
    setPerson(QStringLiteral("FREE"), QStringLiteral("uncalatt"), QStringLiteral("是"));
    setPerson(QStringLiteral("GONE"), QStringLiteral("cz"), 1);
    db().exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, zbhours, approved) values (?, ?, 0, '5.00', 1)")
                  .arg(kCode),
              {QStringLiteral("A1"), Dialect::dateToDb(db().kind(), Dec(2))});
    const RangeOutcome o = CalcAttendanceRange(db(), kCode, {"A1", "FREE", "GONE", "NOBODY"}, QDate(2007, 11, 29),
                                               Dec(3), false);
    EXPECT_EQ(rowsOf(QStringLiteral("FREE")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("GONE")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("A1")), 3);  // 12-01, the approved 12-02, 12-03
    EXPECT_EQ(row(QStringLiteral("A1"), Dec(2)).value("zbhours"), QStringLiteral("5.00"));
    EXPECT_EQ(o.personDays, 2);
    EXPECT_EQ(o.written, 2);
    EXPECT_EQ(o.persons, 1);  // the passed-over persons are not counted
    EXPECT_EQ(o.days, 3);     // the term's days of the range
}

// Cancel is asked between persons; the chunk in progress leaves nothing, the
// chunks before it stay whole.
TEST_F(CalcRange, CancelLeavesWholeChunks)
{
    const QStringList persons = addPersons(1100);
    int asked = 0;
    const RangeOutcome o = CalcAttendanceRange(db(), kCode, persons, Dec(3), Dec(3), false, {},
                                               [&] { return ++asked > 700; });
    EXPECT_TRUE(o.cancelled);
    EXPECT_EQ(asked, 701);
    EXPECT_EQ(rowCount(), 500);
    EXPECT_EQ(o.written, 500);
    EXPECT_EQ(o.personDays, 500);
    EXPECT_EQ(rowsOf(persons.at(499)), 1);
    EXPECT_EQ(rowsOf(persons.at(500)), 0);
}

// A database error in the second chunk rolls that chunk back; the first stays.
TEST_F(CalcRange, ErrorRollsBackOnlyTheFailingChunk)
{
    const QStringList persons = addPersons(700);
    if (db().kind() == DbKind::SQLite) {
        db().exec(QStringLiteral("create trigger fail_one before insert on attendrec%1 "
                                 "when new.emp_no = 'X0650' begin select raise(abort, 'refused'); end")
                      .arg(kCode));
    } else {
        db().exec(QStringLiteral("create function fail_one() returns trigger as $$ begin "
                                 "if new.emp_no = 'X0650' then raise exception 'refused'; end if; return new; end "
                                 "$$ language plpgsql"));
        db().exec(QStringLiteral("create trigger fail_one before insert on attendrec%1 "
                                 "for each row execute function fail_one()")
                      .arg(kCode));
    }
    try {
        CalcAttendanceRange(db(), kCode, persons, Dec(3), Dec(4), false);
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.reason().contains(QStringLiteral("refused"))) << e.message().toStdString();
        EXPECT_TRUE(e.reason().contains(QStringLiteral("X0500"))) << e.message().toStdString();
    }
    EXPECT_EQ(rowCount(), 1000);
    EXPECT_EQ(rowsOf(persons.at(499)), 2);
    EXPECT_EQ(rowsOf(persons.at(500)), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Another workstation holds the write lock (SQLite) or the row (PostgreSQL):
// the run fails with a DbError once the lock timeout has passed, and writes
// nothing of the chunk.
TEST_F(CalcRange, AnotherConnectionsLockGivesAnError)
{
    addPerson(QStringLiteral("A1"));
    addPerson(QStringLiteral("A2"));
    db().exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, zbhours) values (?, ?, 0, '1.00')").arg(kCode),
              {QStringLiteral("A2"), Dialect::dateToDb(db().kind(), Dec(4))});

    Database other;
    other.open(t.settings());
    Transaction held(other);
    if (other.kind() == DbKind::PostgreSQL)
        other.exec(QStringLiteral("select zbhours from attendrec%1 where emp_no = ? for update").arg(kCode),
                   {QStringLiteral("A2")});
    // short only for the refusal: the rest of the test must not fail
    // because a loaded machine kept some lock a moment longer
    const int lockTimeout = db().lockTimeout();
    db().setLockTimeout(300);
    EXPECT_THROW(CalcAttendanceRange(db(), kCode, {"A1", "A2"}, Dec(3), Dec(5), false), DbError);
    db().setLockTimeout(lockTimeout);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();

    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(row(QStringLiteral("A2"), Dec(4)).value("zbhours"), QStringLiteral("1.00"));
    // once the lock is gone the same run goes through
    CalcAttendanceRange(db(), kCode, {"A1", "A2"}, Dec(3), Dec(5), false);
    EXPECT_EQ(rowCount(), 6);
}

// A run of several chunks reads each next chunk while it writes the one
// before: every person on either side of a chunk's edge gets the rows that
// runs of one chunk each give.
TEST_F(CalcRange, ChunksReadAheadGiveTheRowsOfSingleChunks)
{
    const QStringList persons = addPersons(1100);
    {
        Transaction tx(db());
        for (int i : {0, 1, 250, 498, 499, 500, 501, 502, 998, 999, 1000, 1001, 1099}) {
            const QString late = QStringLiteral("08:%1").arg(i % 50 + 5, 2, 10, QChar(u'0'));
            punches(persons.at(i), Dec(3), {late, "12:03", "13:21", "17:36"});
            if (i % 2)
                punches(persons.at(i), Dec(4), {"07:50", "12:02"});
        }
        tx.commit();
    }
    setPerson(persons.at(501), QStringLiteral("uncalatt"), QStringLiteral("是"));
    db().exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, zbhours, approved) values (?, ?, 0, '5.00', 1)")
                  .arg(kCode),
              {persons.at(500), Dialect::dateToDb(db().kind(), Dec(4))});

    const RangeOutcome whole = CalcAttendanceRange(db(), kCode, persons, Dec(3), Dec(4), false);
    EXPECT_EQ(whole.personDays, 1099 * 2 - 1);
    EXPECT_EQ(whole.written, 1099 * 2 - 1);
    const QStringList ahead = allRows();
    ASSERT_EQ(ahead.size(), 1099 * 2);
    // the persons' rows differ: a chunk given another's inputs would show
    const QString lateAt499 = row(persons.at(499), Dec(3)).value("late_times");
    EXPECT_NE(lateAt499, QStringLiteral("0"));
    EXPECT_NE(lateAt499, row(persons.at(1000), Dec(3)).value("late_times"));
    EXPECT_EQ(row(persons.at(500), Dec(4)).value("zbhours"), QStringLiteral("5.00"));

    db().exec(QStringLiteral("delete from attendrec%1 where approved = 0").arg(kCode));
    for (qsizetype start = 0; start < persons.size(); start += 500)
        CalcAttendanceRange(db(), kCode, persons.mid(start, 500), Dec(3), Dec(4), false);
    EXPECT_EQ(allRows(), ahead);
}

// Inside a caller's transaction the run reads on the caller's connection:
// what the caller has not committed yet counts.
TEST_F(CalcRange, InsideATransactionSeesTheCallersWork)
{
    const QStringList persons = addPersons(700);
    Transaction tx(db());
    punches(persons.at(650), Dec(3), {"07:52", "12:03", "13:21", "17:36"});
    CalcAttendanceRange(db(), kCode, persons, Dec(3), Dec(3), false);
    EXPECT_EQ(row(persons.at(650), Dec(3)).value("zbhours"), QStringLiteral("8.00"));
    EXPECT_EQ(row(persons.at(649), Dec(3)).value("absent_days"), QStringLiteral("8.00"));
    tx.commit();
    EXPECT_EQ(rowCount(), 700);
}

TEST_F(CalcRange, NothingToDo)
{
    addPerson(QStringLiteral("A1"));
    EXPECT_EQ(CalcAttendanceRange(db(), kCode, {}, Dec(3), Dec(5), false).personDays, 0);
    EXPECT_EQ(CalcAttendanceRange(db(), kCode, {"A1"}, Dec(5), Dec(3), false).personDays, 0);
    // before the term: the bars still count the days
    int calls = 0;
    const RangeOutcome o = CalcAttendanceRange(db(), kCode, {"A1"}, QDate(2007, 11, 1), QDate(2007, 11, 3), false,
                                               [&](const RangeProgress &) { ++calls; });
    EXPECT_EQ(o.personDays, 0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_THROW(CalcAttendanceRange(db(), QStringLiteral("2007x"), {"A1"}, Dec(3), Dec(5), false), DbError);
}

}  // namespace

}  // namespace testfile_attendance_results_calcrange_dbtest
