// A new database starts with the account of the month it is made in, not the
// month the install image was built in.

#include "core/accounts.h"
#include "core/dbsettings.h"
#include "core/newdatabase.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/installimage.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "kernel/accountcode.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_core_newdatabase_dbtest {

namespace {

// Each test works on its own copy of the install image, and databases created beyond that are
// listed in made. Expectations are worked out from the image's month, so no month is fixed here.
class NewDatabaseTest : public ::testing::Test {
protected:
    // GoogleTest calls this after a failed ASSERT too, so a database from a half-finished test is
    // still dropped. Database objects local to the test body are gone by then.
    void TearDown() override
    {
        for (const ConnectionSettings &s : made)
            TestDatabase::dropDatabase(s);
    }
    // The accounts as "name from to", oldest first.
    static QStringList accounts(Database &db)
    {
        QStringList out;
        // Account names begin with year and month, as imageMonth() relies on, so sorting by name
        // sorts by date.
        QSqlQuery q = db.exec(QStringLiteral("select accname, termfrom, termto from attaccount order by accname"));
        while (nextRow(q))
            out << QStringLiteral("%1 %2 %3")
                       .arg(q.value(0).toString().trimmed(),
                            Dialect::dateFromDb(q.value(1)).toString(Qt::ISODate),
                            Dialect::dateFromDb(q.value(2)).toString(Qt::ISODate));
        return out;
    }
    // The month the image's account was made for: the test database is a copy.
    QDate imageMonth()
    {
        // A fresh copy holds one account, so the query needs no condition. The first six
        // characters of the name are year and month: a name beginning 202604 gives 2026-04-01.
        const QString name = t.db().scalar(QStringLiteral("select accname from attaccount")).toString();
        return QDate(name.left(4).toInt(), name.mid(4, 2).toInt(), 1);
    }

    TempConfigFolder config;
    TestDatabase t;
    MessageRecorder messages;
    QList<ConnectionSettings> made;
};

TEST_F(NewDatabaseTest, MadeInAnotherMonthThanTheImageItStartsWithThatMonthsAccount)
{
    // a month after the image's, on its last day
    const QDate today = imageMonth().addMonths(2).addDays(-1);
    // With an image of April 2026, two months on is 2026-06-01 and a day back is 2026-05-31, so
    // code stands for 2026-05 and old for 2026-04.
    const AcctCode code = AcctCode::of(today.year(), today.month());
    const AcctCode old = AcctCode::of(imageMonth().year(), imageMonth().month());

    // as the clerk makes it: 建立数据库 of the settings dialog
    const ConnectionSettings server = t.settings();
    KServerValues values;
    values.server = server.server;
    values.database = TestDatabase::uniqueName(QStringLiteral("newmonth"));
    values.login = server.login;
    values.password = server.password;
    values.integrated = server.integrated;
    ConnectionSettings made1 = server;
    made1.database = values.database;
    // Entered before the creation runs, so TearDown() drops the database even if a later check
    // fails.
    made << made1;
    Database connection;
    DbSettingsLogic logic(connection, DbSettingsLogic::Mode::Dbsetup);
    logic.imageCandidates = {TestDatabase::imagePath()};
    // The fixed day replaces the clock, so the expected month does not depend on when the test
    // runs.
    logic.today = [today] { return today; };
    logic.createDatabase(values);
    ASSERT_EQ(messages.last(), QStringLiteral("数据库建立成功!"));

    Database db;
    db.open(made1);
    // Comparing the whole list also proves that the image's own account is gone: for an April 2026
    // image one entry is left, from 2026-05-01 to 2026-05-31.
    EXPECT_EQ(accounts(db), QStringList{code.text() + QStringLiteral("月份帐套 ")
                                        + QDate(today.year(), today.month(), 1).toString(Qt::ISODate) + u' '
                                        + today.toString(Qt::ISODate)});
    // both books' tables of the month, none of the image's month
    for (const TableDef &table : Schema::accountTables()) {
        for (const QString &name : table.namesInBothBooks(code.text()))
            EXPECT_TRUE(db.tableExists(name)) << name.toStdString();
        for (const QString &name : table.namesInBothBooks(old.text()))
            EXPECT_FALSE(db.tableExists(name)) << name.toStdString();
    }
    // the department tree has its root, as every new account's
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from %1 where parent=0").arg(code.sharedTableName("perdet"))).toInt(), 1);
}

TEST_F(NewDatabaseTest, MadeInTheImagesMonthTheAccountStaysAsItIs)
{
    const QStringList before = accounts(t.db());
    // The creation value is compared as well, since an account removed and made again could carry
    // the same name and dates.
    const QVariant created = t.db().scalar(QStringLiteral("select created from attaccount"));
    NewDatabase::dateFirstAccount(t.db(), imageMonth().addDays(20));
    EXPECT_EQ(accounts(t.db()), before);
    EXPECT_EQ(t.db().scalar(QStringLiteral("select created from attaccount")), created);
}

TEST_F(NewDatabaseTest, ADatabaseThatHoldsDataIsNeverRedated)
{
    const AcctCode old = AcctCode::of(imageMonth().year(), imageMonth().month());
    const QDate later = imageMonth().addMonths(3);
    const struct {
        const char *what;
        QString sql;
    } cases[] = {
        {"a person", QStringLiteral("insert into %1 (emp_no, emp_name) values ('E001', '张三')").arg(old.sharedTableName("person"))},
        {"a department", QStringLiteral("insert into %1 (parent, dept_no, deptment) values (1, '01', '生产部')")
                             .arg(old.sharedTableName("perdet"))},
    };
    // Each case gets a fresh database, so the row of one case cannot be what keeps the next from
    // being redated.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase fresh;
        fresh.db().exec(c.sql);
        const QStringList before = accounts(fresh.db());
        // The date is outside the image's month, so the month gives no reason to leave the account
        // alone; the inserted row has to.
        NewDatabase::dateFirstAccount(fresh.db(), later);
        EXPECT_EQ(accounts(fresh.db()), before);
        // An unchanged account row does not prove that its tables still carry the old month's
        // code, so one of them is checked.
        EXPECT_TRUE(fresh.db().tableExists(old.sharedTableName("person")));
    }

    // a second account: the database is not new
    const AcctCode next = AcctCode::of(imageMonth().addMonths(1).year(), imageMonth().addMonths(1).month());
    const QString name = next.text() + QStringLiteral("月份帐套");
    // The procedure runs once for each book with the same name and term, and both calls together
    // must leave just one more account, two in all.
    for (Book book : {Book::A, Book::B})
        executeProcedure(t.db(), QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"),
                         {next.inBook(book).text(), name, imageMonth().addMonths(1), imageMonth().addMonths(2).addDays(-1), 1});
    const QStringList two = accounts(t.db());
    ASSERT_EQ(two.size(), 2);
    NewDatabase::dateFirstAccount(t.db(), later);
    EXPECT_EQ(accounts(t.db()), two);
}

}  // namespace

}  // namespace testfile_core_newdatabase_dbtest
