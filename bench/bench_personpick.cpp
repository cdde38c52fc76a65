// Pinyin filtering of the person choosers over 20,000 persons, on SQLite and,
// when a server is given (ATTEND_TEST_PGHOST/PGPORT/PGUSER as for the tests),
// on PostgreSQL. Prints the time of each keystroke's filtering beside the
// time of the bare query that reads the same rows, and, for scale, what one
// database call per compared character would cost.
//
//   bench_personpick [persons]

#include "bench/benchmain.h"
#include "core/accounttables.h"
#include "core/loginstate.h"
#include "core/personpick.h"
#include "core/ui/frmselperson2.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "tests/common/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

namespace {

void line(const char *step, double took, double bare)
{
    std::printf("  %-36s %9.2f ms   bare query %9.2f ms   x%.2f\n", step, took, bare, bare > 0 ? took / bare : 0.0);
}

// Common surnames and given-name characters, a few of GB2312 level 2 among them.
const QString kSurnames = QStringLiteral("张王李赵刘陈杨黄吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾萧田董潘袁蔡蒋余于杜叶程魏苏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦傅方邹熊白孟秦邱侯江尹薛闫段雷龙黎史陶贺毛郝顾龚邵万覃武钱戴严莫孔向常汤");
const QString kGiven = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华建国文辉红玉萍鹏飞宇浩琳晨瑶琪婷雪梅亮斌俊峰燕蕾楠睿翔淼彦昊妍");

void fill(Database &db, int persons)
{
    const QString table = AccountTables::sharedTable(QStringLiteral("person"));
    // The fixed seed gives the same names on every run and on both databases, so the counts found
    // can be compared.
    QRandomGenerator rng(7);
    Transaction tx(db);
    for (int i = 0; i < persons; ++i) {
        QString name = kSurnames.at(rng.bounded(int(kSurnames.size())));
        // bounded(2) yields 0 or 1, so a name has one or two given characters after the surname,
        // two or three in all.
        const int given = 1 + rng.bounded(2);
        for (int g = 0; g < given; ++g)
            name += kGiven.at(rng.bounded(int(kGiven.size())));
        // cz is 0 in each of these rows, so the bare query's cz=0 condition drops none of them.
        db.exec(QStringLiteral("insert into %1 (emp_no, emp_name, dept_no, cz, invisible) values (:n, :m, :d, 0, 0)").arg(table),
                {QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0')), name, QStringLiteral("101")});
    }
    tx.commit();
}

double bareQuery(Database &db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = db.query(QStringLiteral("select emp_no,emp_name from %1 where (cz=0) order by emp_no")
                               .arg(AccountTables::sharedTable(QStringLiteral("person"))));
    // Both columns are converted and their lengths added up, so the figure bears the cost of
    // reading the text and the compiler can't drop the work. The sum is never negative; the test
    // below merely uses it.
    qint64 sink = 0;
    while (nextRow(q))
        sink += q.value(0).toString().size() + q.value(1).toString().size();
    if (sink < 0)
        std::printf("?");
    return ms(t);
}

// The database way: one fun_getPY call per compared character, first
// mismatch ending the item.
double perCharacterOnServer(Database &db, const QStringList &items, const QString &typed)
{
    QElapsedTimer t;
    t.start();
    int matched = 0;
    for (const QString &item : items) {
        const QString name = NameOfItem(item);
        // A name shorter than the typed text can't match, and this also keeps name.at(j) in range.
        // With zw, a one-character name costs no call, a longer name failing at its first
        // character one, a name passing it two.
        bool ok = name.size() >= typed.size();
        for (qsizetype j = 0; ok && j < typed.size(); ++j) {
            // A question mark accepts whatever character stands there, without a call to the
            // database.
            if (typed.at(j) == u'?')
                continue;
            const QString letter = db.scalar(QStringLiteral("select fun_getPY(:c)"), {QString(name.at(j))}).toString();
            ok = letter == typed.at(j).toUpper();
        }
        matched += ok ? 1 : 0;
    }
    if (matched < 0)
        std::printf("?");
    return ms(t);
}

void run(DbKind kind, int persons)
{
    qputenv("ATTEND_TEST_DB", kind == DbKind::SQLite ? "sqlite" : "postgres");
    std::printf("\n%s, %d persons\n", kind == DbKind::SQLite ? "SQLite" : "PostgreSQL", persons);
    TestDatabase testDb;
    Database &db = testDb.db();
    AccountName = db.scalar(QStringLiteral("select accname from attaccount order by accname desc limit 1")).toString();
    ApplyBookSuffix(AccountName.left(6), false);
    fill(db, persons);

    // Measured once after the filling; every ratio that line prints below is against this one
    // figure.
    const double bare = bareQuery(db);
    QElapsedTimer t;
    t.start();
    const QStringList base = PersonPickQueries(db, false, QString(), PersonScope::Hidden::Listed).scoped();
    line("base list (query + items)", ms(t), bare);

    for (InitialTable table : {InitialTable::Gb2312Level1, InitialTable::Full}) {
        const char *tableName = table == InitialTable::Full ? "full table" : "GB2312 level 1";
        t.restart();
        // The constructor is timed apart from the filters: it runs once per table, and the six
        // typed patterns then share the index.
        InitialsIndex index(base, table);
        line(qPrintable(QStringLiteral("initials of every name (%1)").arg(QString::fromLatin1(tableName))), ms(t), bare);
        for (const char *typed : {"z", "zw", "zw?", "?w", "l", "lj"}) {
            t.restart();
            const QStringList found = index.filter(QString::fromLatin1(typed));
            // Read before the label is formatted, so the formatting stays out of the figure.
            const double took = ms(t);
            line(qPrintable(QStringLiteral("  typed %1: %2 found").arg(QString::fromLatin1(typed)).arg(found.size())), took, bare);
        }
    }

    // what the window adds on a keystroke: the sorted list refilled
    TPersonList list;
    for (const char *typed : {"", "z"}) {
        // Filtered before the clock restarts, so the filtering is not counted with the refill.
        const QStringList found = FilterByInitials(base, QString::fromLatin1(typed));
        t.restart();
        list.setTexts(found);
        line(qPrintable(QStringLiteral("list refilled, %1 items").arg(found.size())), ms(t), bare);
    }

    // One call per character is slow, so at most the first 500 items are tried.
    const int sample = std::min<int>(500, int(base.size()));
    const double server = perCharacterOnServer(db, base.mid(0, sample), QStringLiteral("zw"));
    // Scaled up in proportion: with 500 of 20,000 items the measured time is multiplied by 40. An
    // empty list prints 0 instead of dividing by zero.
    std::printf("  one fun_getPY call per character, typed zw: %.1f ms for %d persons (about %.0f ms for all)\n", server,
                sample, sample > 0 ? server * base.size() / sample : 0.0);
}

}  // namespace

int main(int argc, char **argv)
{
    return RunBenchmark(argc, argv, 20000, run);
}
