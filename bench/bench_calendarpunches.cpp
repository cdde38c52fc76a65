// The B books' punch generator (签卡 from the work calendar) over a month
// of many persons (1,000 by default) on SQLite and, when a server is given,
// on PostgreSQL, against the floor of writing the same punches through the
// batched writer alone.
//
//   bench_calendarpunches [persons]
//
// The persons work the day shift of the calendar on the weekdays of the
// installed account's December (Sundays free) and their schedule says the
// same, so the recompute of every chunk measures real days. The run goes in
// its chunks of persons, each committed with its punches, its log rows and
// its recompute; 5 % of the person-days arrive late and 5 % leave early.
//
// Figures printed per database:
//   generator  punches written per second by the whole run
//   floor      the same punches (read back, deleted) written again through
//              the batched sign-card writer in one transaction: no
//              calendar, no standing punches read, no recompute
// The goal: the run within three times its floor on both databases.

#include "attendance_records/calendarpunchstore.h"
#include "attendance_records/punchrows.h"
#include "bench/benchmain.h"
#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/dialect.h"
#include "kernel/accountcode.h"
#include "kernel/yesno.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

const QString kCode = QStringLiteral("202612");
const QString kCodeB = QStringLiteral("202612K");
const QDate kFirst(2026, 12, 1);
constexpr int kDays = 31;

QString empNo(int i)
{
    return QStringLiteral("E%1").arg(i, 5, 10, QChar(u'0'));
}

void setUp(Database &db, int persons)
{
    Transaction tx(db);
    db.exec(QStringLiteral("insert into team%1 (team_no, team_name, special, team_type, haveot, go1, dn1, go2, dn2, "
                           "Rgo1, Rdn1, Rgo2, Rdn2, teamhours_1, teamhours_2, teamhours) "
                           "values ('A01', '白班', 0, 1, 0, '08:00', '12:00', '13:00', '17:00', "
                           "'06:00', '12:30', '12:30', '21:00', '4', '4', '8')")
                .arg(kCodeB));
    // the calendar: the weekdays of December (and the days around it) work A01
    QStringList columns{QStringLiteral("RlName"), QStringLiteral("RlYear")};
    QVariantList values{QStringLiteral("标准"), 2026};
    for (QDate d = kFirst.addDays(-1); d <= kFirst.addDays(kDays); d = d.addDays(1)) {
        columns << QStringLiteral("F%1%2").arg(d.month(), 2, 10, QChar(u'0')).arg(d.day(), 2, 10, QChar(u'0'));
        values << (d.dayOfWeek() == Qt::Sunday ? QString() : QStringLiteral("A01"));
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("insert into calendar (%1) values (%2)").arg(columns.join(u','), marks.join(u',')), values);

    QStringList personColumns{QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                              QStringLiteral("deptment"), QStringLiteral("card_no"), QStringLiteral("cz"),
                              QStringLiteral("invisible"), QStringLiteral("uncalatt"), QStringLiteral("rlyear"),
                              QStringLiteral("rlname")};
    for (int day = 1; day <= kDays; ++day)
        personColumns << QStringLiteral("d%1K").arg(day);
    BatchInsert person(db, QStringLiteral("person") + kCode, personColumns);
    for (int i = 0; i < persons; ++i) {
        QVariantList row{empNo(i), QStringLiteral("员工%1").arg(i), QStringLiteral("101"), QStringLiteral("101部"),
                         QString::number(10000 + i), 0, 0, YesNo::no(), 2026, QStringLiteral("标准")};
        for (int day = 1; day <= kDays; ++day)
            row << (kFirst.addDays(day - 1).dayOfWeek() == Qt::Sunday ? QString() : QStringLiteral("A01"));
        person.add(row);
    }
    person.finish();
    tx.commit();
}

struct Written {
    QString empNo;
    QDate day;
    QDateTime at;
};

// The generated punches, read back and deleted.
QList<Written> takeGenerated(Database &db)
{
    QList<Written> out;
    QSqlQuery q = db.query(
        QStringLiteral("select emp_no, att_date, attdatetime from gatherrec%1 where autoqk=1 order by issue").arg(kCodeB));
    while (nextRow(q))
        out << Written{q.value(0).toString().trimmed(), Dialect::dateFromDb(q.value(1)),
                       Dialect::dateTimeFromDb(q.value(2))};
    db.exec(QStringLiteral("delete from gatherrec%1 where autoqk=1").arg(kCodeB));
    return out;
}

double writeFloor(Database &db, const QList<Written> &punches, const QStringList &persons)
{
    const AcctCode code(kCodeB);
    const QHash<QString, PunchRows::PersonColumns> people = PunchRows::ReadPersons(db, code, persons);
    const QDateTime incept(QDate(2026, 12, 2), QTime(9, 0));
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    PunchRows::SignCardBatch batch(db, code, punches.size());
    for (const Written &w : punches) {
        PunchRows::SignCardRow row;
        row.empNo = w.empNo;
        row.day = w.day;
        row.time = w.at.toString(QStringLiteral("HH:mm"));
        row.at = w.at;
        row.inceptTime = incept;
        row.calqk = YesNo::no();
        row.generated = true;
        batch.add(people.value(w.empNo), row);
    }
    batch.flush();
    tx.commit();
    return ms(t);
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 1000, [](DbKind kind, int persons) {
        qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
        TestDatabase t;
        Database &db = t.db();
        setUp(db, persons);
        CalendarPunchStore::Request r;
        for (int i = 0; i < persons; ++i)
            r.empNos << empNo(i);
        r.from = kFirst;
        r.to = kFirst.addDays(kDays - 1);
        r.latePercent = 5;
        r.earlyPercent = 5;

        QElapsedTimer timer;
        timer.start();
        const CalendarPunchStore::Outcome out = CalendarPunchStore(db, kCodeB).run(r, 20261201, false);
        const double runMs = ms(timer);
        const QList<Written> punches = takeGenerated(db);
        if (punches.size() != out.stored)
            throw DbError(QStringLiteral("read back %1 punches of %2").arg(punches.size()).arg(out.stored));
        const double floorMs = writeFloor(db, punches, r.empNos);
        std::printf("\n%s, %d persons x %d days (%d punches, %lld person-days, chunks of %d persons)\n",
                    kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", persons, kDays, out.stored,
                    qint64(out.log.size()), r.personsPerChunk);
        std::printf("  generator: %.0f punches/s   (%.1f ms, calendars, standing punches, log and recompute included)\n",
                    out.stored / (runMs / 1000.0), runMs);
        std::printf("  floor: %.0f punches/s   (%.1f ms, the same punches through the batched writer alone)\n",
                    punches.size() / (floorMs / 1000.0), floorMs);
        std::printf("  run / floor: %.2f\n", runMs / floorMs);
    });
}
