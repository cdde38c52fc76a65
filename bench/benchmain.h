#pragma once

#include "app/modules.h"
#include "database/dberror.h"
#include "database/database.h"
#include "database/dbkind.h"
#include "database/rowread.h"
#include "database/sqlpart.h"
#include "kernel/localzone.h"
#include "tests/common/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <cstdio>

// Milliseconds on a running timer.
inline double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Reads every row and every field of the query, as a grid that held them
// all would: the floor a list window is measured against.
inline double bareQuery(Database &db, const SqlPart &q)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery r = db.query(q.sql, q.params);
    const int n = r.record().count();
    qint64 sink = 0;
    while (nextRow(r))
        for (int i = 0; i < n; ++i)
            sink += r.value(i).toString().size();
    if (sink < 0)
        std::printf("?");
    return ms(t);
}

// The shared frame of the benchmark programs: an offscreen application, the
// size from the first argument, one run on SQLite and one on PostgreSQL when
// a server is given (ATTEND_TEST_PGHOST / PGPORT / PGUSER as for the tests).
// ATTEND_BENCH_LOCKCHECK=1 runs on databases with the tests' lock check
// (tests/common/lockcheck.h), to show what the check costs the tests.
template <class Run>
int RunBenchmark(int argc, char **argv, int defaultSize, Run run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PinLocalTimeZone();
    QApplication app(argc, argv);
    RegisterModuleProcedures();
    if (qEnvironmentVariableIntValue("ATTEND_BENCH_LOCKCHECK") == 1) {
        TestDatabase::checkPersonLocks();
        std::printf("with the tests' lock check\n");
    }
    const int size = argc > 1 ? qMax(100, QString::fromLocal8Bit(argv[1]).toInt()) : defaultSize;
    try {
        run(DbKind::SQLite, size);
        if (!qEnvironmentVariableIsEmpty("ATTEND_TEST_PGPORT") || !qEnvironmentVariableIsEmpty("ATTEND_TEST_PGHOST"))
            run(DbKind::PostgreSQL, size);
        else
            std::printf("\nPostgreSQL skipped: set ATTEND_TEST_PGHOST / ATTEND_TEST_PGPORT / ATTEND_TEST_PGUSER\n");
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
