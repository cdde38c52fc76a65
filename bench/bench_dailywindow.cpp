// The daily results window against the bare query: a factory of 10,000
// persons in 200 departments with 31 computed days each, on SQLite and, when
// a server is given (ATTEND_TEST_PGHOST/PGPORT/PGUSER as for the tests), on
// PostgreSQL. Prints the time to open the window on the whole company and to
// switch department nodes, each beside the bare query that reads the same
// rows in full.
//
//   bench_dailywindow [persons]

#include "attendance_results/dailystore.h"
#include "attendance_results/windows/frmdailyproc.h"
#include "bench/benchmain.h"
#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/deptpersontree.h"
#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/dialect.h"
#include "kernel/decimal.h"
#include "kernel/yesno.h"
#include "tests/common/testdb.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidgetItemIterator>
#include <cstdio>

namespace {

// Persons are dealt out evenly over these departments, so the default 10,000 persons make 50 per
// department, and 50 x 31 = 1,550 daily rows behind each department node.
constexpr int kDepartments = 200;
constexpr int kDays = 31;

// The ratio is printed as 0.00 when the bare time is not positive, which avoids a division by
// zero.
void line(const char *step, double window, double bare)
{
    std::printf("  %-36s window %9.1f ms   bare query %9.1f ms   x%.2f\n", step, window, bare,
                bare > 0 ? window / bare : 0.0);
}

// Takes whole hundredths so that no binary fraction enters the amounts: 800 stands for 8 hours, 50
// for half an hour.
QString hours(qint64 hundredths)
{
    return Decimal::fromUnits(hundredths, 2).toString();
}

// Pads to three digits, 7 becoming "007". The department, person and daily rows must all take
// their code from here, or they would no longer match each other.
QString deptCode(int d)
{
    return QStringLiteral("%1").arg(d, 3, 10, QChar(u'0'));
}

// Everything is written in one transaction, and the printed time includes the commit. The data
// follows from the loop counters alone, without random numbers, so both databases get the same
// pattern.
void fill(Database &db, int persons, const QDate &from)
{
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    const QString perdet = AccountTables::sharedTable(QStringLiteral("perdet"));
    const QString person = AccountTables::sharedTable(QStringLiteral("person"));
    const QString daily = AccountTables::bookTable(QStringLiteral("attendrec"));
    db.exec(QStringLiteral("update attsyssetup set depttreemode=1"));
    // The new departments hang under the existing top row, the one with parent 0, which the test
    // database must already contain.
    const int root = db.scalar(QStringLiteral("select nkey from %1 where parent=0").arg(perdet)).toInt();
    for (int d = 1; d <= kDepartments; ++d)
        db.exec(QStringLiteral("insert into %1 (parent, dept_no, deptment) values (?,?,?)").arg(perdet),
                {root, deptCode(d), QStringLiteral("部门%1").arg(d)});
    BatchInsert people(db, person,
                       {QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                        QStringLiteral("deptment"), QStringLiteral("cz"), QStringLiteral("invisible"),
                        QStringLiteral("uncalatt")});
    // Values are matched to columns by position: the 21 names here must keep the order of the 21
    // values in days.add below.
    BatchInsert days(db, daily,
                     {QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                      QStringLiteral("deptment"), QStringLiteral("fdate"), QStringLiteral("fweek"),
                      QStringLiteral("cz"), QStringLiteral("uncalatt"), QStringLiteral("team_no"),
                      QStringLiteral("team_name"), QStringLiteral("go1r"), QStringLiteral("dn1r"),
                      QStringLiteral("zbhours"), QStringLiteral("att_days"), QStringLiteral("over_times"),
                      QStringLiteral("late_times"), QStringLiteral("late_cs"), QStringLiteral("IsUnr"),
                      QStringLiteral("UnrLate"), QStringLiteral("LateList"), QStringLiteral("approved")});
    // Monday comes first because QDate::dayOfWeek() runs from 1 (Monday) to 7 (Sunday); the index
    // used below is that number less one.
    static const char *weekdays[] = {"一", "二", "三", "四", "五", "六", "日"};
    for (int p = 0; p < persons; ++p) {
        // Round robin: persons 0 and 200 both land in department 1, person 199 in department 200.
        // With fewer than 200 persons the last departments stay empty.
        const int d = p % kDepartments + 1;
        const QString emp = QStringLiteral("%1").arg(p + 1, 6, 10, QChar(u'0'));
        const QString name = QStringLiteral("员工%1").arg(p);
        people.add({emp, name, deptCode(d), QStringLiteral("部门%1").arg(d), 0, 0, YesNo::no()});
        for (int k = 0; k < kDays; ++k) {
            const QDate day = from.addDays(k);
            // Saturdays and Sundays still get a row, with empty punches and zero hours, so the row
            // count is exactly persons x 31.
            const bool rest = day.dayOfWeek() >= 6;
            // Minutes late, 0 when on time. Person 0 on day 0 gives 0 % 23 == 0, hence 5 minutes
            // and a punch at "08:05", if that is a weekday; person 1 is next hit at k = 16 (7 + 16
            // = 23) with 6 minutes. The range is 5 to 14.
            const int late = !rest && (p * 7 + k) % 23 == 0 ? 5 + p % 10 : 0;
            const QString go = rest ? QString() : late ? QStringLiteral("08:%1").arg(late, 2, 10, QChar(u'0'))
                                                       : QStringLiteral("07:55");
            // The one late value feeds the minutes, the count, both flags and the list, so a row
            // never contradicts itself. Overtime cycles through 0, 0.5 and 1 hour.
            days.add({emp, name, deptCode(d), QStringLiteral("部门%1").arg(d), Dialect::dateToDb(db.kind(), day),
                      QString::fromUtf8(weekdays[day.dayOfWeek() - 1]), 0, YesNo::no(),
                      QStringLiteral("D2"), QStringLiteral("白班"), go, rest ? QString() : QStringLiteral("17:30"),
                      hours(rest ? 0 : 800), hours(rest ? 0 : 800), hours(rest ? 0 : (p + k) % 3 * 50), late,
                      late ? 1 : 0, late ? 1 : 0, late ? 1 : 0, late ? go : QString(), k % 2});
        }
    }
    // Both batches are finished before the commit, so that rows they still hold go into the same
    // transaction.
    people.finish();
    days.finish();
    tx.commit();
    std::printf("  %-36s %9.1f ms\n", "fill the factory", ms(t));
}

void run(DbKind kind, int persons)
{
    // Must be set before TestDatabase is constructed, since it selects the database to test on.
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    std::printf("\n%s, %d persons x %d days in %d departments\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL",
                persons, kDays, kDepartments);
    // Declared before dmsys and therefore destroyed after it: the second connection, opened on the
    // same settings, is gone before the test database is.
    TestDatabase testDb;
    TDMSYS dmsys;
    dmsys.ADOConnection1.open(testDb.settings());
    DMSYS = &dmsys;
    dmsys.LoginName = QStringLiteral("admin");
    dmsys.UserRole = QStringLiteral("系统管理员");
    Database &db = dmsys.ADOConnection1;
    // The highest account name is taken; its first six characters must be year and month, as
    // "202612" gives 1 December 2026 below.
    AccountName = db.scalar(QStringLiteral("select accname from attaccount order by accname desc limit 1")).toString();
    ApplyBookSuffix(AccountName.left(6), false);
    const QDate from(AccountName.left(4).toInt(), AccountName.mid(4, 2).toInt(), 1);
    fill(db, persons, from);

    DailyStore store(db, AccountCode);
    const SqlPart all = store.listQuery(DailyStore::Scope::All, QString(), DailyFilter{});
    QElapsedTimer t;
    // Each round builds a new window, so the second shows the cost once caches and one-time setup
    // are warm.
    for (const char *step : {"open the window on the whole company", "open it again"}) {
        t.start();
        auto *w = new TfrmDailyProc;
        w->show();
        // Read before the bare query and the delete, which stay out of the figure. No events are
        // processed here, so only work done directly by the constructor and show() counts.
        const double open = ms(t);
        line(step, open, bareQuery(db, all));
        delete w;
    }

    TfrmDailyProc w;
    w.show();
    QList<QTreeWidgetItem *> departments;
    // The nodes are collected before any timing, so walking the tree costs the measurement
    // nothing. The null test comes first because the iterator may reach the end before ten are
    // found.
    for (QTreeWidgetItemIterator it(w.TreeView1); *it && departments.size() < 10; ++it)
        if (DeptPersonTree::nodeKind(*it) == DeptPersonTree::NodeKind::Department)
            departments << *it;
    double window = 0, bare = 0;
    for (QTreeWidgetItem *item : departments) {
        t.start();
        // Qt emits the selection change inside this call, so work done directly in the window's
        // handlers falls within the time. Both sums are totals over the nodes, not averages.
        w.TreeView1->setCurrentItem(item);
        window += ms(t);
        bare += bareQuery(db, store.listQuery(DailyStore::Scope::Department, DeptPersonTree::nodeCode(item), {}));
    }
    line("switch 10 department nodes", window, bare);
    std::printf("  rows shown on the last node: %d, rows held: %d\n", w.DailyRecords->rowCount(),
                w.DailyRecords->loadedRowCount());

    // where a reopen spends its time, on the whole company
    w.TreeView1->selectRoot();
    // Started only after the switch back to the root, which would otherwise be counted too.
    t.start();
    w.DailyRecords->refresh();
    std::printf("  %-36s %9.1f ms\n", "count the company's rows", ms(t));
    t.start();
    w.DBGrid1UpdateFooter();
    std::printf("  %-36s %9.1f ms\n", "footer sums of the company", ms(t));
    t.start();
    // Asks for a row ten pages down, likely not held yet, so that a page has to be fetched. This
    // needs a company of more than ten pages of rows.
    w.DailyRecords->value(w.DailyRecords->pageSize() * 10, 0);
    std::printf("  %-36s %9.1f ms\n", "read a page further down", ms(t));
    // The global points to a local of this function, so it is cleared before that object goes
    // away; the next run sets its own.
    DMSYS = nullptr;
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 10000, run);
}
