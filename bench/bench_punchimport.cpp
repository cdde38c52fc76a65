// Importing a punch file of many lines (200,000 by default) on SQLite and,
// when a server is given, on PostgreSQL, against the floor of writing the
// same rows into the punch table through the batched writer alone; once
// among 2,000 persons and once among 10,000 (a large factory), so that a
// cost growing with the headcount shows as a ratio growing with it.
//
//   bench_punchimport [lines]
//
// The file: fixed columns keyed by card (a card of every person padded
// with zeros, so each line takes the card rule's second step), a terminal
// and a date-time inside the account's days; one file, written in chunks of
// persons, with the recompute of the days that received punches. The
// process's first import (the first size again) is shown apart: it also
// pays for the process's start-up, which the floor after it does not.

#include "attendance_records/gatherformat.h"
#include "attendance_records/punchimport.h"
#include "attendance_records/punchrows.h"
#include "bench/benchmain.h"
#include "database/database.h"
#include "kernel/accountcode.h"
#include "tests/attendance_records/support/cardcolumns.h"
#include "tests/common/testdb.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kCode = QStringLiteral("202612");
constexpr int kHeadcounts[] = {2000, 10000};

QString empNo(int i)
{
    return QStringLiteral("E%1").arg(i, 5, 10, QChar(u'0'));
}

void addPersons(Database &db, int persons)
{
    Transaction tx(db);
    for (int i = 0; i < persons; ++i)
        db.exec(QStringLiteral("insert into person%1 (emp_no,emp_name,dept_no,deptment,card_no,cz,invisible,uncalatt) "
                               "values (?,?,'101','101部',?,0,0,'否')")
                    .arg(kCode),
                {empNo(i), QStringLiteral("员工%1").arg(i), QString::number(10000 + i)});
    tx.commit();
}

// The punch of line i: person i % persons, one terminal of four, a minute
// of the month that no other line of the same person takes.
QDateTime punchTime(int i, int persons)
{
    const int slot = i / persons;  // the person's n-th punch
    return QDateTime(QDate(2026, 12, 1).addDays(slot / 8 % 31), QTime(6 + slot % 8 * 2, slot / 248 % 60));
}

QString writeFile(const QString &path, int lines, int persons)
{
    QByteArray text;
    text.reserve(lines * 34);
    for (int i = 0; i < lines; ++i) {
        const QString card = QStringLiteral("%1").arg(10000 + i % persons, 10, 10, QChar(u'0'));
        text += QStringLiteral("%1 %2  %3\n")
                    .arg(card, QString::number(i % 4 + 1), punchTime(i, persons).toString(QStringLiteral("yyyy-MM-dd hh:mm")))
                    .toLatin1();
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("cannot write ") + path);
    f.write(text);
    return path;
}

// The same rows through the writer alone: no file, no persons, no repeats
// read, no recompute.
double writeFloor(Database &db, int lines, int persons)
{
    db.exec(QStringLiteral("delete from gatherrec%1").arg(kCode));
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    const QDateTime incept(QDate(2026, 12, 2), QTime(9, 0));
    PunchRows::TerminalPunches punches(db, AcctCode(kCode), QDate(2030, 1, 1), QDate(2030, 1, 1), incept, lines, {});
    for (int i = 0; i < lines; ++i) {
        const int p = i % persons;
        punches.add(PunchRows::PersonColumns{empNo(p), QStringLiteral("员工%1").arg(p), QStringLiteral("101"),
                                             QStringLiteral("101部"), QString(), QString::number(10000 + p)},
                    punchTime(i, persons), i % 4 + 1);
    }
    punches.flush();
    tx.commit();
    return ms(t);
}

struct Measured {
    PunchImport::FileResult result;
    double importMs = 0;
    double floorMs = 0;
};

// The file imported into a database of the persons, then its rows through
// the writer alone.
Measured importAndFloor(int lines, int persons)
{
    TestDatabase t;
    Database &db = t.db();
    addPersons(db, persons);
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("cards.txt")), lines, persons);

    PunchImport importer(db, kCode, PersonScope::Hidden::Listed);
    importer.setClock([] { return QDateTime(QDate(2026, 12, 2), QTime(9, 30)); });
    Measured m;
    QElapsedTimer timer;
    timer.start();
    m.result = importer.importFile(path, CardColumns());
    m.importMs = ms(timer);
    if (!m.result.ok)
        throw DbError(m.result.failure);
    m.floorMs = writeFloor(db, lines, persons);
    return m;
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 200000, [](DbKind kind, int lines) {
        qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
        // The process's first import also grows its heap and opens its
        // codecs, which the floor measured after it finds done: shown, not
        // compared, so that both sizes are measured in a process past them.
        const Measured first = importAndFloor(lines, kHeadcounts[0]);
        std::printf("\n%s, the process's first import (its start-up included): %.1f ms, floor %.1f ms (x%.2f)\n",
                    kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", first.importMs, first.floorMs,
                    first.importMs / first.floorMs);
        for (const int persons : kHeadcounts) {
            const Measured m = importAndFloor(lines, persons);
            const PunchImport::FileResult &r = m.result;
            const double importMs = m.importMs;
            const double floorMs = m.floorMs;
            std::printf("\n%s, %d lines, %d persons (%d stored, %d skipped)\n",
                        kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", lines, persons, r.stored, r.skipped());
            std::printf("  import: %.0f lines/s   (%.1f ms, recompute of the changed days included)\n",
                        lines / (importMs / 1000.0), importMs);
            std::printf("  floor:  %.0f rows/s    (%.1f ms, the same rows through the batched writer alone)\n",
                        lines / (floorMs / 1000.0), floorMs);
            std::printf("  import / floor: x%.2f\n", importMs / floorMs);
        }
    });
}
