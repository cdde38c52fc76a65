// The grid against the bare query: 100,000 person rows on SQLite and, when
// a server is given (ATTEND_TEST_PGHOST/PGPORT/PGUSER as for the tests), on
// PostgreSQL. Prints each step's time beside the time of the bare query that
// fetches the same rows, and how many rows the grid holds after scrolling;
// then the CSV export of 300,000 rows with the memory it takes.
//
//   bench_grid [rows]

#include "bench/benchmain.h"
#include "core/grid/gridexport.h"
#include "core/grid/gridmodel.h"
#include "core/grid/gridsource.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridsource.h"
#include "core/ui/grid/frmlocate.h"
#include "core/ui/grid/gridtools.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/common/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void line(const char *step, double grid, double bare)
{
    std::printf("  %-34s grid %9.1f ms   bare query %9.1f ms   x%.2f\n", step, grid, bare, bare > 0 ? grid / bare : 0.0);
}

// Reads every value of every row, as a program that fetched them all would.
double bareQuery(Database &db, const QString &sql, const QVariantList &params = {})
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = db.query(sql, params);
    const int n = q.record().count();
    qint64 sink = 0;
    while (nextRow(q))
        for (int i = 0; i < n; ++i)
            sink += q.value(i).toString().size();
    const double elapsed = ms(t);
    if (sink < 0)
        std::printf("?");
    return elapsed;
}

void fill(Database &db, int rows)
{
    db.exec("create table benchperson (issue integer, emp_no varchar(20), emp_name varchar(20), dept_no varchar(7), "
            "deptment varchar(10), sex varchar(4), sfz_no varchar(20), card_no varchar(20), pay numeric(18,2), "
            "in_date date, cz smallint)");
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    const QString sql = "insert into benchperson values (?,?,?,?,?,?,?,?,?,?,?)";
    static const char *surnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄"};
    for (int i = 0; i < rows; ++i) {
        const QDate in = QDate(2000, 1, 1).addDays(i % 8000);
        db.exec(sql, {i + 1, QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0')),
                      QString::fromUtf8(surnames[i % 8]) + QStringLiteral("员工%1").arg(i),
                      QStringLiteral("%1").arg(i % 50, 3, 10, QChar(u'0')), QStringLiteral("部门%1").arg(i % 50),
                      i % 3 ? QStringLiteral("男") : QStringLiteral("女"),
                      QStringLiteral("4403011990%1").arg(i, 8, 10, QChar(u'0')), QStringLiteral("%1").arg(i * 7 % 1000000),
                      QString::number(1000 + (i % 5000) * 1.25, 'f', 2), Dialect::dateToDb(db.kind(), in), i % 10 == 0 ? 1 : 0});
    }
    tx.commit();
    std::printf("  %-34s %9.1f ms\n", "fill the table", ms(t));
}

// The shown texts of the first screen of rows.
void readFirstRows(const GridModel &m)
{
    for (int r = 0; r < qMin(40, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            m.data(m.index(r, c));
}

// What opening a window costs: the count and the first screen of rows.
double firstScreen(DataGrid &grid)
{
    QElapsedTimer t;
    t.start();
    readFirstRows(*grid.gridModel());
    QApplication::processEvents();
    return ms(t);
}

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"), 0 where unknown.
qint64 statusKb(const QByteArray &name)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(name + ':'))
            return l.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Starts a new peak of the resident memory (Linux: "5" to clear_refs).
bool resetPeakMemory()
{
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The CSV export of 300,000 rows: the table grows by copies of its rows
// (new issue numbers) to that size first.
void largeExport(Database &db, GridModel &model, DataGrid &grid, int rows)
{
    const int target = 300000;
    for (int have = rows; have < target; have += qMin(rows, target - have))
        db.exec("insert into benchperson select issue + ?, emp_no, emp_name, dept_no, deptment, sex, sfz_no, card_no, pay, "
                "in_date, cz from benchperson where issue <= ?",
                {have, qMin(rows, target - have)});
    const QString all = "select * from benchperson order by issue";
    const double bare = bareQuery(db, all);
    model.open(all);
    QApplication::processEvents();
    QTemporaryDir dir;
    const DataGridSource source(grid);
    ExportOptions o;
    o.kind = ExportKind::Csv;
    const qint64 before = statusKb("VmRSS");
    const bool peakKnown = resetPeakMemory();
    QElapsedTimer t;
    t.start();
    QString error;
    if (!WriteGridExport(source, o, dir.filePath("large.csv"), &error))
        std::printf("  export failed: %s\n", qPrintable(error));
    line(qPrintable(QStringLiteral("export csv, %1 rows").arg(model.rowCount())), ms(t), bare);
    if (peakKnown)
        std::printf("  %-34s %.1f MB above the %.1f MB held before (file %.1f MB)\n", "export csv, peak memory",
                    double(statusKb("VmHWM") - before) / 1024, double(before) / 1024,
                    double(QFileInfo(dir.filePath("large.csv")).size()) / 1048576);
}

void run(DbKind kind, int rows)
{
    if (kind == DbKind::SQLite)
        qputenv("ATTEND_TEST_DB", "sqlite");
    else
        qputenv("ATTEND_TEST_DB", "postgres");
    std::printf("\n%s, %d rows\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", rows);
    TestDatabase testDb;
    Database &db = testDb.db();
    fill(db, rows);
    const QString all = "select * from benchperson order by issue";

    GridModel model(db);
    model.setUniqueKey({"issue"});  // as a window names its table's key
    DataGrid grid;
    grid.resize(1000, 700);
    grid.show();

    // open: count + first screen, against fetching every row
    const double bareAll = bareQuery(db, all);
    QElapsedTimer t;
    t.start();
    model.open(all);
    grid.setGridModel(&model);
    const double opened = ms(t) + firstScreen(grid);
    line("open and show the first screen", opened, bareAll);

    // a grid whose window names no key of its rows
    {
        GridModel keyless(db);
        t.restart();
        keyless.open(all);
        readFirstRows(keyless);
        line("open without a key, first screen", ms(t), bareAll);
    }

    // scrolling: the rows held stay a few pages
    QScrollBar *bar = grid.verticalScrollBar();
    for (int step = 1; step <= 10; ++step) {
        bar->setValue(bar->maximum() * step / 10);
        QApplication::processEvents();
    }
    std::printf("  %-34s %d of %d rows held after scrolling to the end in 10 jumps\n", "scrolling", model.loadedRowCount(),
                model.rowCount());

    // 查找 of a value in the last row: one pass over the rows
    t.restart();
    const int found = FindGridRow(model, model.fieldIndex("emp_no"), QStringLiteral("%1").arg(rows, 6, 10, QChar(u'0')),
                                  MatchType::Exact, false, 0);
    line(qPrintable(QStringLiteral("locate the last row (row %1)").arg(found)), ms(t), bareAll);
    qint64 sink = 0;

    // sort
    const double bareSorted = bareQuery(db, "select * from benchperson order by emp_name desc");
    t.restart();
    ToggleTitleSort(model, "emp_name");
    ToggleTitleSort(model, "emp_name");
    const double sorted = ms(t) / 2 + firstScreen(grid);
    line("title sort, first screen", sorted, bareSorted);

    // filter
    const double bareFiltered =
        bareQuery(db, "select * from benchperson where lower(emp_name) like lower(?) escape '\\' order by emp_name desc", {"%12%"});
    FilterCondition c;
    c.field = "emp_name";
    c.match = MatchType::Anywhere;
    c.value = "12";
    t.restart();
    model.setFilterConditions({c});
    const double filtered = ms(t) + firstScreen(grid);
    line(qPrintable(QStringLiteral("filter (%1 rows), first screen").arg(model.rowCount())), filtered, bareFiltered);
    model.setFilterConditions({});

    // widths from the data
    t.restart();
    AutoFitColumns(model, grid);
    line("fit the column widths", ms(t), bareSorted);

    // export
    QTemporaryDir dir;
    const DataGridSource source(grid);
    for (ExportKind kind : {ExportKind::Csv, ExportKind::Sylk, ExportKind::Xlsx}) {
        ExportOptions o;
        o.kind = kind;
        t.restart();
        QString error;
        if (!WriteGridExport(source, o, dir.filePath("bench." + ExportKindOf(kind).extension), &error))
            std::printf("  export failed: %s\n", qPrintable(error));
        line(qPrintable("export " + ExportKindOf(kind).extension), ms(t), bareSorted);
    }
    largeExport(db, model, grid, rows);
    if (sink < 0)
        std::printf("?");
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 100000, run);
}
