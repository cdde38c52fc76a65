// The person list against the bare query: a factory of 20,000 persons in 200
// departments on SQLite and, when a server is given (ATTEND_TEST_PGHOST/PGPORT/
// PGUSER as for the tests), on PostgreSQL. Prints the time to open the list,
// switch department nodes and apply a quick filter, each beside the time of
// the bare query that reads the same rows.
//
//   bench_personlist [persons]

#include "bench/benchmain.h"
#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/ui/grid/datagrid.h"
#include "database/database.h"
#include "database/dialect.h"
#include "personnel/personlist.h"
#include "personnel/personrecord.h"
#include "personnel/windows/frmperson.h"
#include "tests/common/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

namespace {

// Persons are dealt out to the departments in turn, so the default 20,000 give 100 in each.
constexpr int kDepartments = 200;

void line(const char *step, double list, double bare)
{
    std::printf("  %-34s list %9.1f ms   bare query %9.1f ms   x%.2f\n", step, list, bare, bare > 0 ? list / bare : 0.0);
}

void fill(Database &db, int persons)
{
    QElapsedTimer t;
    t.start();
    // One transaction around all the inserts, as otherwise each would commit on its own and the
    // filling would take far longer.
    Transaction tx(db);
    const QString perdet = AccountTables::sharedTable(QStringLiteral("perdet"));
    const int root = db.scalar(QStringLiteral("select nkey from %1 where parent=0").arg(perdet)).toInt();
    // Each department hangs directly under the root row. Its number is padded to three digits, so
    // d = 7 becomes 007, the same form the persons' dept_no gets below.
    for (int d = 1; d <= kDepartments; ++d)
        db.exec(QStringLiteral("insert into %1 (parent, dept_no, deptment) values (?,?,?)").arg(perdet),
                {root, QStringLiteral("%1").arg(d, 3, 10, QChar(u'0')), QStringLiteral("部门%1").arg(d)});
    static const char *surnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄"};
    const QString sql = QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, deptment, sex, birth, rz_date, "
                                       "emp_status, card_no, cz) values (?,?,?,?,?,?,?,?,?,?)")
                            .arg(PersonRecord::tableName());
    for (int i = 0; i < persons; ++i) {
        const int d = i % kDepartments + 1;
        // Every value follows from i, so both databases hold the same rows. For i = 200: emp_no
        // 000201, department 001, cz 1. As 20 divides 200, the rows with cz 1 all fall in
        // departments 1, 21, 41 and so on up to 181.
        db.exec(sql, {QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0')),
                      QString::fromUtf8(surnames[i % 8]) + QStringLiteral("员工%1").arg(i),
                      QStringLiteral("%1").arg(d, 3, 10, QChar(u'0')), QStringLiteral("部门%1").arg(d),
                      i % 3 ? QStringLiteral("男") : QStringLiteral("女"),
                      Dialect::dateToDb(db.kind(), QDate(1970, 1, 1).addDays(i % 12000)),
                      Dialect::dateToDb(db.kind(), QDate(2005, 1, 1).addDays(i % 7000)),
                      i % 4 ? QStringLiteral("转正") : QStringLiteral("试用"), QString::number(100000 + i),
                      i % 20 == 0 ? 1 : 0});
    }
    tx.commit();
    std::printf("  %-34s %9.1f ms\n", "fill the factory", ms(t));
}

void run(DbKind kind, int persons)
{
    // Set before TestDatabase is constructed, so that the choice is in place when the database is
    // made.
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    std::printf("\n%s, %d persons in %d departments\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", persons,
                kDepartments);
    TestDatabase testDb;
    TDMSYS dmsys;
    dmsys.ADOConnection1.open(testDb.settings());
    // The global points at a local object, so it is valid only until run returns; the last
    // statement clears it.
    DMSYS = &dmsys;
    dmsys.LoginName = QStringLiteral("admin");
    dmsys.UserRole = QStringLiteral("系统管理员");
    Database &db = dmsys.ADOConnection1;
    AccountName = db.scalar(QStringLiteral("select accname from attaccount order by accname desc limit 1")).toString();
    ApplyBookSuffix(AccountName.left(6), false);
    fill(db, persons);

    const QDate today = dmsys.serverNow().date();
    const SqlPart all = PersonList::listQuery(PersonNode{}, {}, today);
    QElapsedTimer t;
    for (const char *step : {"open the list (work ages written)", "open the list again"}) {
        t.start();
        // Only the constructor is timed: this window is never shown, and the delete comes after
        // the reading is taken.
        auto *w = new TFrmPerson;
        const double open = ms(t);
        line(step, open, bareQuery(db, all));
        delete w;
    }

    TFrmPerson w;
    QList<QTreeWidgetItem *> departments;
    // Walks the tree from the top and keeps the first ten items with a bracket in their text, or
    // fewer if the tree has fewer.
    for (QTreeWidgetItemIterator it(w.TreeView1); *it && departments.size() < 10; ++it)
        if ((*it)->text(0).contains(u'['))
            departments << *it;
    double list = 0, bare = 0;
    for (QTreeWidgetItem *item : departments) {
        t.start();
        // No event loop runs here, so the figure holds what the selection change triggers before
        // the call returns; work queued for later is not in it.
        w.TreeView1->setCurrentItem(item);
        list += ms(t);
        bare += bareQuery(db, PersonList::listQuery(TFrmPerson::nodeOf(item), {}, today));
    }
    line("switch 10 department nodes", list, bare);

    // Back to the first top-level node before the clock starts, so the filter figure holds no node
    // change.
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(0));
    t.start();
    w.EdtEmp_no->setText(QStringLiteral("12"));
    list = ms(t);
    line("quick filter 工号 \"12\"", list,
         bareQuery(db, PersonList::listQuery(PersonNode{}, PersonList::quickFilter(QStringLiteral("12"), {}, {}), today)));
    DMSYS = nullptr;
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 20000, run);
}
