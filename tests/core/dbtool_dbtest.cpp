// The database upgrade tool: an older database's accounts and tables copied
// into a database of the current version of the same kind.

#include "core/dbtool.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/installimage.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "facilities/waterelecrun.h"
#include "kernel/decimal.h"
#include "tests/common/programdbtest.h"
#include "tests/core/support/dbsnapshot.h"

#include <QSqlQuery>

namespace testfile_core_dbtool_dbtest {

namespace {

// Runs the upgrade between two real databases, an older source and the program's own database as
// the target, and compares what the target holds afterwards. The fixture creates the source from
// the install image, and sourceAccounts replaces its accounts; each test then alters one side, by
// adding or dropping columns, tables or an index, to imitate a difference in version. This helper
// reads the first column of a query into a list for the comparisons, in the order of the query,
// and writes NULL as a marker so that it differs from an empty text.
QStringList column(Database &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (nextRow(q))
        out << (q.isNull(0) ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

class DbToolTest : public ProgramDbTest {
protected:
    // The base goes first because it prepares the database and settings used here. The source gets
    // a unique name on the same server and must exist before it is opened.
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        server = t.settings();
        sourceSettings = t.settings();
        sourceSettings.database = TestDatabase::uniqueName(QStringLiteral("attendold"));
        InstallImage::createDatabase(sourceSettings, TestDatabase::imagePath());
        source.open(sourceSettings);
    }
    // The source is closed first, since an open connection can block the drop. A failing drop is
    // swallowed so that the account state and the base are still cleaned up.
    void TearDown() override
    {
        source.close();
        try {
            TestDatabase::dropDatabase(sourceSettings);
        } catch (const DbError &) {
        }
        ClearAccountState();
        ProgramDbTest::TearDown();
    }
    // The source holds exactly the accounts given, each in both books.
    void sourceAccounts(const QList<std::pair<QString, std::pair<QDate, QDate>>> &accounts)
    {
        // The account code is the first six characters of the name: 200712月份帐套 gives 200712, and
        // its twin is 200712K. The names are read completely before the first deletion, so no
        // query is open on the table while the procedure changes it.
        for (const QString &name : column(source, QStringLiteral("select accname from attaccount")))
            for (const QString &c : {name.left(6), name.left(6) + u'K'})
                executeProcedure(source, QStringLiteral("execute At_DelAttAccount :filename"), {c});
        // One entry such as 200712 leads to two calls, for 200712 and 200712K, with the same name
        // and term.
        for (const auto &[code, term] : accounts)
            for (const QString &c : {code, code + u'K'})
                executeProcedure(source,
                                 QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec"),
                                 {c, code + QStringLiteral("月份帐套"), term.first, term.second, 1});
    }
    QString targetName() const { return t.settings().database; }

    // Says where the server is; the two database names are passed to the upgrade separately.
    ConnectionSettings server;
    ConnectionSettings sourceSettings;
    Database source;
};

TEST_F(DbToolTest, CopiesTwoAccountsWithAColumnOnlyTheTargetHas)
{
    sourceAccounts({{QStringLiteral("200712"), {QDate(2007, 12, 1), QDate(2007, 12, 31)}},
                    {QStringLiteral("200801"), {QDate(2008, 1, 1), QDate(2008, 1, 31)}}});
    // a person column only the old database has (a user-defined one)
    source.exec(QStringLiteral("ALTER TABLE person200712 ADD COLUMN udf_old VARCHAR(20)"));
    source.exec(QStringLiteral("insert into person200712 (emp_no, emp_name, udf_old) values ('A001', '张三', '老字段')"));
    source.exec(QStringLiteral("insert into person200801 (emp_no, emp_name) values ('B001', '李四')"));
    // rows with their own identity values
    source.exec(QStringLiteral("insert into gatherrec200801 (issue, emp_no, cz) values (5, 'B001', 0)"));
    // The gap between 5 and 9 is deliberate: rows numbered anew by the target would come out
    // consecutive.
    source.exec(QStringLiteral("insert into gatherrec200801 (issue, emp_no, cz) values (9, 'B001', 0)"));
    source.exec(QStringLiteral("insert into gatherrec200712K (emp_no, cz) values ('A001', 0)"));
    // Removes the rows that came with the image, so the target must end up with exactly the two
    // inserted below.
    source.exec(QStringLiteral("delete from zwcode"));
    source.exec(QStringLiteral("insert into zwcode (fcode, zw_name) values ('01', '经理')"));
    source.exec(QStringLiteral("insert into zwcode (fcode, zw_name) values ('02', '主管')"));
    // a table the new version no longer has
    source.exec(QStringLiteral("create table oldonly (a integer)"));
    // a column only the new version has, with its default
    db().exec(QStringLiteral("ALTER TABLE zwcode ADD COLUMN newcol VARCHAR(10) DEFAULT 'N'"));

    // Starts at a value that the counter cannot reach, so the later comparison with done also
    // fails if the total is never announced.
    int total = -1;
    int done = 0;
    QStringList statuses;
    DbTool::Progress progress;
    progress.status = [&](const QString &s) { statuses << s; };
    progress.tablesTotal = [&](int n) { total = n; };
    progress.tableDone = [&] { ++done; };
    const DbTool::Report report = DbTool::upgrade(server, sourceSettings.database, targetName(), progress);

    EXPECT_TRUE(report.ok());
    // The accounts are reported by their plain codes, without the K twins.
    EXPECT_EQ(report.accounts, (QStringList{QStringLiteral("200712"), QStringLiteral("200801")}));
    EXPECT_TRUE(statuses.contains(QStringLiteral("正在建立帐套: 200712月份")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("正在导入表 zwcode ......")));
    EXPECT_EQ(done, total);
    EXPECT_TRUE(report.skipped.contains(QStringLiteral("oldonly")));

    // both accounts with their B twins
    EXPECT_EQ(column(db(), QStringLiteral("select accname from attaccount order by accname")),
              (QStringList{QStringLiteral("200712月份帐套"), QStringLiteral("200801月份帐套")}));
    // A sample across both accounts and several kinds of table, the twins included.
    for (const char *table : {"gatherrec200712", "gatherrec200712K", "gatherrec200801K", "person200801", "team200801K"})
        EXPECT_TRUE(db().tableExists(QString::fromLatin1(table))) << table;

    // the person column came over with its values
    EXPECT_EQ(column(db(), QStringLiteral("select emp_no || '/' || udf_old from person200712")),
              QStringList{QStringLiteral("A001/老字段")});
    EXPECT_EQ(column(db(), QStringLiteral("select emp_no from person200801")), QStringList{QStringLiteral("B001")});
    EXPECT_EQ(column(db(), QStringLiteral("select emp_no from gatherrec200712K")), QStringList{QStringLiteral("A001")});
    // identity values kept, and the next row numbered after them
    EXPECT_EQ(column(db(), QStringLiteral("select issue from gatherrec200801 order by issue")),
              (QStringList{QStringLiteral("5"), QStringLiteral("9")}));
    db().exec(QStringLiteral("insert into gatherrec200801 (emp_no, cz) values ('B001', 0)"));
    // The highest copied number is 9, so the next is 10. A target whose counter had not been moved
    // on would hand out a number of its own, which might already be taken.
    EXPECT_EQ(db().scalar(QStringLiteral("select max(issue) from gatherrec200801")).toInt(), 10);
    // the target's own column keeps its default
    EXPECT_EQ(column(db(), QStringLiteral("select fcode || '/' || zw_name || '/' || newcol from zwcode order by fcode")),
              (QStringList{QStringLiteral("01/经理/N"), QStringLiteral("02/主管/N")}));
}

// A source from before the rent rate had its own column kept it in
// roomrent: the copy takes it over into roomrate as the upgrade does, so the
// next run charges rent instead of 0. December 2007 has 31 days: 300 from
// the 11th is 203.23 for 21 days, 250.50 the whole month.
TEST_F(DbToolTest, TheRentRateOfASourceWithoutRoomrateComesFromRoomrent)
{
    sourceAccounts({{QStringLiteral("200712"), {QDate(2007, 12, 1), QDate(2007, 12, 31)}}});
    // Turns the current table into the older layout, in which roomrent is the one place for the
    // rate.
    source.exec(QStringLiteral("alter table person200712 drop column roomrate"));
    const QString in = QStringLiteral("insert into person200712 (emp_no,emp_name,dorm_no,room_no,bed_no,bedstyle,checkin,"
                                      "dormin_date,roomrent) values (?,?,'A栋','101',?,'单','是',?,?)");
    // The 11th itself counts: 31 - 10 = 21 days, and 300 × 21 / 31 = 203.2258, rounded to 203.23.
    source.exec(in, {QStringLiteral("A001"), QStringLiteral("月中"), QStringLiteral("1"),
                     Dialect::dateToDb(source.kind(), QDate(2007, 12, 11)), QStringLiteral("300.00")});
    // Without a move-in date the person is charged for the whole month, so the rate comes back
    // unchanged, with 31 days.
    source.exec(in, {QStringLiteral("A002"), QStringLiteral("整月"), QStringLiteral("2"), QVariant(), QStringLiteral("250.50")});
    // The empty progress leaves the callbacks unset; the upgrade must run without them.
    const DbTool::Report report = DbTool::upgrade(server, sourceSettings.database, targetName(), {});
    ASSERT_TRUE(report.ok()) << (report.failed.isEmpty() ? QString() : report.failed.first().table + QStringLiteral(": ") + report.failed.first().reason).toStdString();

    // The run writes the charge into roomrent. The old rate therefore survives only if the copy
    // has put it into roomrate before.
    WaterElecChargeRun(db(), QStringLiteral("200712"), PersonScope::Hidden::Listed).company();
    QStringList charged;
    QSqlQuery q = db().exec(QStringLiteral("select emp_no,roomrate,roomrent,dormin_days from person200712 order by emp_no"));
    // Amounts are formatted to two decimals, so the comparison does not depend on the type in
    // which the driver returns them.
    while (nextRow(q))
        charged << q.value(0).toString() + u'/' + Decimal::fromVariantOrZero(q.value(1)).toString(2) + u'/'
                       + Decimal::fromVariantOrZero(q.value(2)).toString(2) + u'/' + q.value(3).toString();
    EXPECT_EQ(charged, (QStringList{QStringLiteral("A001/300.00/203.23/21"), QStringLiteral("A002/250.50/250.50/31")}));
}

TEST_F(DbToolTest, ATableThatFailsIsReportedAndLeftAsItWas)
{
    sourceAccounts({{QStringLiteral("200712"), {QDate(2007, 12, 1), QDate(2007, 12, 31)}}});
    // the new version allows each title once; the old database has it twice
    db().exec(QStringLiteral("create unique index ux_title_once on title (title)"));
    source.exec(QStringLiteral("insert into title (fcode, title) values ('91', '工程师')"));
    // The row before this one can be inserted and this one breaks the index, so the failure comes
    // when the table is partly copied and that part has to be undone.
    source.exec(QStringLiteral("insert into title (fcode, title) values ('92', '工程师')"));
    source.exec(QStringLiteral("insert into person200712 (emp_no, emp_name) values ('A001', '张三')"));
    // Read before the upgrade for the comparison after it. Were the list empty, the test could not
    // tell a table that was restored from one that was merely cleared.
    const QStringList titlesBefore = column(db(), QStringLiteral("select fcode from title order by fcode"));
    ASSERT_FALSE(titlesBefore.isEmpty());

    const DbTool::Report report = DbTool::upgrade(server, sourceSettings.database, targetName(), {});

    // Must stop the test when it fails, because the next lines take the first entry of the list.
    ASSERT_EQ(report.failed.size(), 1);
    EXPECT_EQ(report.failed.first().table.toLower(), QStringLiteral("title"));
    EXPECT_FALSE(report.failed.first().reason.isEmpty());
    EXPECT_FALSE(report.copied.contains(QStringLiteral("title"), Qt::CaseInsensitive));
    EXPECT_EQ(column(db(), QStringLiteral("select fcode from title order by fcode")), titlesBefore);
    // the tables after it were still copied
    EXPECT_TRUE(report.copied.contains(QStringLiteral("zwcode"), Qt::CaseInsensitive));
    EXPECT_EQ(column(db(), QStringLiteral("select emp_no from person200712")), QStringList{QStringLiteral("A001")});
}

TEST_F(DbToolTest, NamesAreCheckedBeforeAnythingChanges)
{
    const QString s = sourceSettings.database;
    const QString tg = targetName();
    // An empty message means that the pair is accepted, as in the last row. Blank names count as
    // empty, surrounding spaces are ignored, and names that differ only in case are the same
    // database. The server's own postgres database is answered as if it did not exist.
    const struct {
        QString source;
        QString target;
        QString message;
    } cases[] = {
        {QString(), tg, QStringLiteral("源数据库名或目标数据库名不能为空！")},
        {s, QStringLiteral("  "), QStringLiteral("源数据库名或目标数据库名不能为空！")},
        {tg, tg.toUpper(), QStringLiteral("源数据库和目标数据库不能为同一数据库！")},
        {QStringLiteral(" ") + s + QStringLiteral(" "), s, QStringLiteral("源数据库和目标数据库不能为同一数据库！")},
        {QStringLiteral("nosuchdb_x"), tg, QStringLiteral("源数据库不存在!")},
        {s, QStringLiteral("nosuchdb_x"), QStringLiteral("目标数据库不存在!")},
        {QStringLiteral("postgres"), tg, QStringLiteral("源数据库不存在!")},
        {s, tg, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DbTool::checkUpgradeDatabases(server, c.source, c.target), c.message)
            << c.source.toStdString() << " -> " << c.target.toStdString();

    const QStringList listed = DbTool::listDatabases(server);
    EXPECT_TRUE(listed.contains(s));
    EXPECT_TRUE(listed.contains(tg));
    // These belong to the server itself and must not be offered for an upgrade, which agrees with
    // the refusal of postgres above.
    for (const char *own : {"postgres", "template0", "template1"})
        EXPECT_FALSE(listed.contains(QString::fromLatin1(own))) << own;
}

}  // namespace

}  // namespace testfile_core_dbtool_dbtest
