// A save that waits for another workstation's lock tells the clerk that
// another user is saving, on both databases; the drivers' real failures give
// the same words on both.

#include "core/messages.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dbreason.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

namespace testfile_database_dbreason_dbtest {

namespace {

TEST(DbReasonLock, AWaitForAnotherUsersLockSaysSoInWords)
{
    TestDatabase t;
    Database &db = t.db();
    db.exec(QStringLiteral("CREATE TABLE lock_probe (id INTEGER PRIMARY KEY, v VARCHAR(20))"));
    db.exec(QStringLiteral("INSERT INTO lock_probe (id, v) VALUES (1, 'stored')"));
    db.setLockTimeout(200);

    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(QStringLiteral("UPDATE lock_probe SET v = 'theirs' WHERE id = 1"));

    // the unit of work (SQLite waits at its BEGIN IMMEDIATE, PostgreSQL at the row)
    try {
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE lock_probe SET v = 'mine' WHERE id = 1"));
        tx.commit();
        ADD_FAILURE() << "the lock was not waited for";
    } catch (const DbError &e) {
        EXPECT_EQ(e.reason(), DbReason::kLockWait) << e.message().toStdString();
    }

    // and as a window shows it: the system's sentence, then the reason
    QStringList shown;
    Msg::setHandler([&shown](Msg::Kind, const QString &, const QString &text) {
        shown << text;
        return Msg::Answer::No;
    });
    runGuarded([&db] { db.exec(QStringLiteral("UPDATE lock_probe SET v = 'mine' WHERE id = 1")); });
    Msg::setHandler(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QStringLiteral("执行该操作发生错误!\n") + DbReason::kLockWait);
    for (const char *raw : {"QPSQL", "Unable to fetch row", "BEGIN IMMEDIATE", "(No error)", "UPDATE", "locked"})
        EXPECT_FALSE(shown.first().contains(QLatin1StringView(raw), Qt::CaseInsensitive)) << raw;

    held.rollback();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT v FROM lock_probe WHERE id = 1")).toString(), QStringLiteral("stored"));
}

// What both drivers really report, with and without bound values (QPSQL
// prepares the statement first): each becomes the same words on both
// databases, and the statement stays apart from the reason.
TEST(DbReasonDrivers, RealFailuresGiveTheSameWordsOnBothDatabases)
{
    TestDatabase t;
    Database &db = t.db();
    db.exec(QStringLiteral("CREATE TABLE reason_probe (id INTEGER PRIMARY KEY, v VARCHAR(20) NOT NULL)"));
    db.exec(QStringLiteral("INSERT INTO reason_probe (id, v) VALUES (1, 'a')"));
    const struct {
        const char *sql;
        QVariantList params;
        QString reason;
    } cases[] = {
        {"INSERT INTO reason_probe (id, v) VALUES (1, 'b')", {}, QStringLiteral("数据重复: 已经有相同的记录")},
        {"INSERT INTO reason_probe (id, v) VALUES (?, ?)", {1, QStringLiteral("b")}, QStringLiteral("数据重复: 已经有相同的记录")},
        {"INSERT INTO reason_probe (id, v) VALUES (?, ?)", {2, QVariant()}, QStringLiteral("必须填写的数据没有填写")},
        {"SELECT zdy_gone FROM reason_probe", {}, QStringLiteral("字段不存在: zdy_gone")},
        {"SELECT * FROM reason_probe WHERE zdy_gone = ?", {1}, QStringLiteral("字段不存在: zdy_gone")},
        {"SELECT * FROM reason_gone WHERE id = ?", {1}, QStringLiteral("数据表不存在: reason_gone")},
        {"SELECT * FROM reason_probe WHERE id = ? id", {1}, QStringLiteral("语法错误")},
    };
    for (const auto &c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        try {
            db.exec(sql, c.params);
            ADD_FAILURE() << c.sql << " did not fail";
        } catch (const DbError &e) {
            EXPECT_EQ(e.reason(), c.reason) << c.sql << "\n" << e.message().toStdString();
            EXPECT_EQ(e.statement(), sql);
        }
    }
}

}  // namespace

}  // namespace testfile_database_dbreason_dbtest
