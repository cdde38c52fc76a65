#pragma once

#include "app/modules.h"
#include "database/dberror.h"
#include "database/dbkind.h"

#include <QApplication>
#include <QString>
#include <cstdio>

// The shared frame of the benchmark programs: an offscreen application, the
// size from the first argument, one run on SQLite and one on PostgreSQL when
// a server is given (ATTEND_TEST_PGHOST / PGPORT / PGUSER as for the tests).
template <class Run>
int RunBenchmark(int argc, char **argv, int defaultSize, Run run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterModuleProcedures();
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
