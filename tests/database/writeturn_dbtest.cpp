// SQLite's write lock handed over between two units of work: a long run
// commits and begins again at once, and a clerk waiting for the write lock
// used to find it taken again nearly every time. The clerk waiting holds
// the turn; the run's next unit waits for it until the clerk has begun, so
// the clerk's work comes between two of the run's units.

#include "database/database.h"
#include "database/writeturn.h"
#include "tests/common/secondclerk.h"
#include "tests/common/testdb.h"

#include <QDeadlineTimer>
#include <QThread>

#include <optional>

#include <gtest/gtest.h>

namespace {

int logRows(Database &db, const QString &event)
{
    return db.scalar(QStringLiteral("select count(*) from gathermessage where ftype = ?"), {event}).toInt();
}

void log(Database &db, const QString &event)
{
    db.exec(QStringLiteral("insert into gathermessage (style, ftype) values ('信息', ?)"), {event});
}

}  // namespace

TEST(WriteTurn, AClerkWaitingForTheWriteLockComesBeforeTheRunsNextUnit)
{
    TestDatabase t;
    if (t.kind() != DbKind::SQLite)
        GTEST_SKIP() << "PostgreSQL queues the waiting transactions itself";
    Database &run = t.db();
    const QString file = run.handle().databaseName();

    std::optional<Transaction> unit(std::in_place, run);
    log(run, QStringLiteral("第一段"));
    SecondClerk clerk(t.settings(), [](Database &db) {
        Transaction tx(db);
        log(db, QStringLiteral("职员"));
        tx.commit();
    });
    // the clerk is seen holding the turn (polled, never a fixed sleep)
    const QDeadlineTimer bound(120000);
    while (!WriteTurn::isTaken(file) && !bound.hasExpired())
        QThread::msleep(5);
    ASSERT_TRUE(WriteTurn::isTaken(file)) << "the clerk never waited for the write lock";

    unit->commit();
    unit.emplace(run);  // the run's next unit: begins once the clerk has
    EXPECT_EQ(logRows(run, QStringLiteral("职员")), 1) << "the run took the write lock again before the clerk";
    log(run, QStringLiteral("第二段"));
    unit->commit();
    unit.reset();
    clerk.finish();
    EXPECT_EQ(clerk.failure(), QString());
}
