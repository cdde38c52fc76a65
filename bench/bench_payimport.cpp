// The pay import of a workbook whose one stray cell lies at XFD1048576 (the
// far corner of the sheet), against the same rows without it: the rows to
// import are found from the cells the sheet stores, so the far cell costs
// next to nothing. On SQLite and, when a server is given (ATTEND_TEST_PGHOST/
// PGPORT/PGUSER as for the tests), on PostgreSQL.
//
//   bench_payimport [rows]
//
// Figures: the file's size, and the whole import (open, read, match, write,
// commit) in milliseconds for each of the two workbooks.

#include "bench/benchmain.h"
#include "bench/payaccountsetup.h"
#include "database/bulkwrite.h"
#include "database/procedures.h"
#include "payroll/payimport.h"
#include "payroll/payitemstore.h"
#include "platform/spreadsheet/xlsxbook.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using PayAccountSetup::kCode;
using PayAccountSetup::setUp;

QString writeBook(const QString &path, int rows, bool farCell)
{
    XlsxBook book(path);
    book.writeString(0, 0, u"工号"_s);
    book.writeString(0, 1, u"奖金"_s);
    for (int r = 1; r <= rows; ++r) {
        book.writeString(r, 0, u"%1"_s.arg(r, 6, 10, QChar(u'0')));
        book.writeNumber(r, 1, 100 + r % 50);
    }
    if (farCell)
        book.writeString(1048575, 16383, u"x"_s);
    QString error;
    if (!book.close(&error))
        std::printf("  cannot write %s: %s\n", qPrintable(path), qPrintable(error));
    return path;
}

void run(DbKind kind, int rows)
{
    std::printf("\n%s, %d rows\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", rows);
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    TestDatabase t;
    Database &db = t.db();
    setUp(db, rows);
    QTemporaryDir dir;
    for (const bool far : {false, true}) {
        const QString path = writeBook(dir.filePath(far ? u"far.xlsx"_s : u"plain.xlsx"_s), rows, far);
        Payroll::PayImport import(db, kCode, true);
        const Payroll::PayImportRequest request = PayAccountSetup::byNumber(import);
        QElapsedTimer timer;
        timer.start();
        const Payroll::PayImportResult r = import.importFile(request, path);
        const double took = ms(timer);
        std::printf("  %-32s %7lld bytes: import %8.1f ms (%d stored%s)\n",
                    far ? "with a stray cell at XFD1048576" : "without it", qlonglong(QFileInfo(path).size()), took,
                    r.stored, r.ok ? "" : qPrintable(u", failed: "_s + r.failure));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 1000, run);
}
