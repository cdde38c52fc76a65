// The warehouse's report procedures: the month report of a fixture month
// from the current and the purged movements, and the issue totals per item
// and month, each in tables of the calling connection only.

#include "database/dberror.h"
#include "database/rowread.h"
#include "facilities/rawmovementstore.h"
#include "facilities/rawtotals.h"
#include "tests/facilities/rawreports_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace testfile_facilities_rawtotals_dbtest {

namespace {

using G = WarehouseVariant;

// The tests fill the warehouse, run a procedure through executeProcedure and read its result table
// back with rows() on the same connection. Quantities go through d() before they are compared, so
// the number of decimals a database returns does not matter.
class RawTotalsTest : public RawReportsDbTest {
protected:
    // February 2024 (29 days) of two items: A1 with a purged receipt in
    // January, B2 without any movement in the month.
    void fixtureMonth()
    {
        item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("0"));
        item(QStringLiteral("B2"), QStringLiteral("垫片"), QStringLiteral("0"));
        // The last argument files this receipt among the purged movements. The table raw therefore
        // holds eight of the nine movements entered here, a count that a later test relies on.
        movement(QStringLiteral("A1"), QDate(2024, 1, 5), QStringLiteral("100"), QStringLiteral("0"), {}, G::Goods, true);
        movement(QStringLiteral("A1"), QDate(2024, 1, 20), QStringLiteral("0"), QStringLiteral("30.5"));
        movement(QStringLiteral("B2"), QDate(2024, 1, 21), QStringLiteral("7"), QStringLiteral("0"));
        // The February dates lie on the edges of the report's three parts: the 10th still belongs
        // to out1, the 11th and the 20th to out2, the 29th to out3. The issue of 1 March lies one
        // day past the month and must not be counted in it.
        movement(QStringLiteral("A1"), QDate(2024, 2, 1), QStringLiteral("12.25"), QStringLiteral("0"));
        movement(QStringLiteral("A1"), QDate(2024, 2, 10), QStringLiteral("0"), QStringLiteral("2.5"));
        movement(QStringLiteral("A1"), QDate(2024, 2, 11), QStringLiteral("0"), QStringLiteral("1"));
        movement(QStringLiteral("A1"), QDate(2024, 2, 20), QStringLiteral("0"), QStringLiteral("0.25"));
        movement(QStringLiteral("A1"), QDate(2024, 2, 29), QStringLiteral("0"), QStringLiteral("4"));
        movement(QStringLiteral("A1"), QDate(2024, 3, 1), QStringLiteral("0"), QStringLiteral("50"));
    }
    QList<QVariantList> rows(const QString &sql)
    {
        QList<QVariantList> out;
        // The values are copied out and the query ends with this method, so no open cursor stands
        // in the way when a test drops the table afterwards.
        QSqlQuery q = db().query(sql);
        while (nextRow(q)) {
            QVariantList r;
            // The values keep the order of the select list, and the tests address them by that
            // position.
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
            out << r;
        }
        return out;
    }
    static QString d(const QVariant &v) { return Decimal::fromVariantOrZero(v).normalized().toString(); }
};

TEST_F(RawTotalsTest, TheMonthReportOfAFixtureMonth)
{
    fixtureMonth();
    executeProcedure(db(), QStringLiteral("execute Sp_totalraw :fd,:td"), {QDate(2024, 2, 1), QDate(2024, 2, 29)});
    // The table is asked for by connection and variant, not written out by name. Sorting makes A1
    // the first row and B2 the second.
    const auto r = rows(QStringLiteral("select st_no,stcode,bf,fin,out1,out2,out3,bal from %1 order by style,st_no")
                            .arg(RawTotals::monthReportTable(db(), G::Goods)));
    ASSERT_EQ(r.size(), 2);
    // A1: 100 purged in, 30.5 out in January; in February 12.25 in, 2.5 on
    // the 10th, 1 + 0.25 in the middle part, 4 on the 29th
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("A1"));
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("螺丝"));
    const QStringList a1{d(r[0][2]), d(r[0][3]), d(r[0][4]), d(r[0][5]), d(r[0][6]), d(r[0][7])};
    // Opening balance 100 - 30.5 = 69.5, so the purged receipt still counts. Closing balance 69.5
    // + 12.25 - 2.5 - 1.25 - 4 = 74.
    EXPECT_EQ(a1, (QStringList{"69.5", "12.25", "2.5", "1.25", "4", "74"}));
    const QStringList b2{d(r[1][2]), d(r[1][3]), d(r[1][4]), d(r[1][5]), d(r[1][6]), d(r[1][7])};
    // An item without movements in the month keeps its line, and its balance of 7 passes through
    // unchanged.
    EXPECT_EQ(b2, (QStringList{"7", "0", "0", "0", "0", "7"}));

    // the shared report table stays empty: the rows are this connection's
    const QString shared = db().kind() == DbKind::PostgreSQL ? QStringLiteral("public.rawrep") : QStringLiteral("main.rawrep");
    // The name carries its schema, because a temporary table of the same name would otherwise be
    // found first and hide the shared one.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ") + shared).toInt(), 0);
    // A second connection to the same database, under a name of its own. It sees the shared table
    // empty and has no month report, because the procedure ran on the first connection.
    Database other(QStringLiteral("rawtotals_other"));
    other.open(t.settings());
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from rawrep")).toInt(), 0);
    EXPECT_THROW(other.query(QStringLiteral("select * from %1").arg(RawTotals::monthReportTable(other, G::Goods))), DbError);
    other.close();

    // run again for another month: the rows of that month only
    executeProcedure(db(), QStringLiteral("execute Sp_totalraw :fd,:td"), {QDate(2024, 3, 1), QDate(2024, 3, 31)});
    const auto march = rows(QStringLiteral("select bf,out1,bal from %1 where st_no='A1'").arg(RawTotals::monthReportTable(db(), G::Goods)));
    ASSERT_EQ(march.size(), 1);
    // March opens with February's closing balance: 74 - 50 = 24. The single row for A1 shows that
    // the second run replaced the February rows and did not add to them.
    EXPECT_EQ((QStringList{d(march[0][0]), d(march[0][1]), d(march[0][2])}), (QStringList{"74", "50", "24"}));
    RawTotals::dropMonthReport(db(), G::Goods);
    EXPECT_THROW(db().query(QStringLiteral("select * from %1").arg(RawTotals::monthReportTable(db(), G::Goods))), DbError);
}

TEST_F(RawTotalsTest, TheMonthsClosingBalanceIsTheItemsBalanceAfterAPurge)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("0"));
    // The movements go through the store and not through the fixture's movement(), because the
    // last check compares the report with the balance kept in rawst.
    RawMovementStore store(db(), G::Goods);
    auto save = [&store](const QDate &day, const char *fin, const char *fout) {
        RawMovement m;
        m.st_no = QStringLiteral("A1");
        m.stcode = QStringLiteral("螺丝");
        m.unit = QStringLiteral("个");
        m.fdate = day;
        m.fin = *Decimal::parse(QString::fromLatin1(fin));
        m.fout = *Decimal::parse(QString::fromLatin1(fout));
        store.save(m);
        // The number is read after save, which assigns it. The purge below needs the number of the
        // second movement.
        return m.issue;
    };
    save(QDate(2024, 1, 3), "100", "0");
    const qint64 second = save(QDate(2024, 1, 10), "0", "40");
    save(QDate(2024, 2, 2), "5.5", "0");
    save(QDate(2024, 2, 25), "0", "0.5");
    // January's movements purged: the month still opens at their balance
    executeProcedure(db(), QStringLiteral("execute Sp_ReleaseRaw :issue"), {second});
    // The purge up to the second number has taken both January movements out of the current ones,
    // so the opening balance must come from the purged ones.
    executeProcedure(db(), QStringLiteral("execute Sp_totalraw :fd,:td"), {QDate(2024, 2, 1), QDate(2024, 2, 29)});
    const auto r = rows(QStringLiteral("select bf,fin,out3,bal from %1").arg(RawTotals::monthReportTable(db(), G::Goods)));
    ASSERT_EQ(r.size(), 1);
    // 100 - 40 = 60 to open with, then 60 + 5.5 - 0.5 = 65. The issue of the 25th falls into out3.
    EXPECT_EQ((QStringList{d(r[0][0]), d(r[0][1]), d(r[0][2]), d(r[0][3])}), (QStringList{"60", "5.5", "0.5", "65"}));
    EXPECT_EQ(d(r[0][3]), d(db().scalar(QStringLiteral("select bal from rawst where st_no='A1'"))));
}

TEST_F(RawTotalsTest, MaterialsCountTheirOwnMovements)
{
    fixtureMonth();
    // The material has the same number A1 as one of the goods. If the variants were mixed up, the
    // goods' movements would show in the opening balance, which must be 0.
    item(QStringLiteral("A1"), QStringLiteral("钢板"), QStringLiteral("0"), QStringLiteral("0"),
         {{QStringLiteral("deptment"), QStringLiteral("冲压")}}, G::Materials);
    movement(QStringLiteral("A1"), QDate(2024, 2, 25), QStringLiteral("3"), QStringLiteral("0"), {}, G::Materials);
    executeProcedure(db(), QStringLiteral("execute Sp_totalraw_CL :fd,:td"), {QDate(2024, 2, 1), QDate(2024, 2, 29)});
    const auto r = rows(QStringLiteral("select st_no,stcode,bf,fin,bal from %1").arg(RawTotals::monthReportTable(db(), G::Materials)));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("钢板"));
    EXPECT_EQ((QStringList{d(r[0][2]), d(r[0][3]), d(r[0][4])}), (QStringList{"0", "3", "3"}));
}

TEST_F(RawTotalsTest, IssueTotalsPerItemAndMonth)
{
    fixtureMonth();
    const QString name = RawTotals::newIssueTableName();
    // The table has to exist before the procedure runs, as the procedure fills a table it is given
    // and refuses a name without one.
    RawTotals::createIssueTable(db(), G::Goods, name);
    // The values stand in the order of the parameters in the statement: table name, first day,
    // last day.
    executeProcedure(db(), QStringLiteral("execute Sp_totalMonraw :myfile,:fd,:td"), {name, QDate(2024, 1, 15), QDate(2024, 2, 29)});
    const auto r = rows(QStringLiteral("select ST_NO,syear,smon,fin,fout,STCODE,style,UNIT from %1 order by ST_NO,syear,smon").arg(name));
    // every item in every month of the range, months without movements too;
    // the purged receipt of 5 January lies before the range
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("A1"));
    EXPECT_EQ((QList<int>{r[0][1].toInt(), r[0][2].toInt()}), (QList<int>{2024, 1}));
    // January counts from the 15th on, so the issue of 30.5 on the 20th is in and the receipt of
    // the 5th is not.
    EXPECT_EQ((QStringList{d(r[0][3]), d(r[0][4])}), (QStringList{"0", "30.5"}));
    // The issues of February together: 2.5 + 1 + 0.25 + 4 = 7.75. Unlike the month report, this
    // table does not divide the month into parts.
    EXPECT_EQ((QStringList{d(r[1][3]), d(r[1][4])}), (QStringList{"12.25", "7.75"}));
    EXPECT_EQ(r[1][5].toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(r[1][6].toString(), QStringLiteral("五金"));
    EXPECT_EQ(r[1][7].toString(), QStringLiteral("个"));
    // The rows run A1 January, A1 February, B2 January, B2 February, so this is the month in which
    // B2 did not move.
    EXPECT_EQ((QStringList{r[3][0].toString(), d(r[3][3]), d(r[3][4])}), (QStringList{"B2", "0", "0"}));
    RawTotals::dropTemporaryTable(db(), name);
    EXPECT_FALSE(db().tableExists(name));
}

TEST_F(RawTotalsTest, IssueTotalsGoOnlyIntoTheCallersOwnScratchTable)
{
    fixtureMonth();
    const QVariantList range{QDate(2024, 2, 1), QDate(2024, 2, 29)};
    // a shared table of the warehouse, a name that is no name, a table that
    // does not exist: refused, nothing written
    for (const QString &bad : {QStringLiteral("rawst"), QStringLiteral("rawst; delete from raw"), QStringLiteral("nosuchtable")}) {
        // The table name comes first to match :myfile. The second name carries a further
        // statement, which must not be run as part of the name.
        EXPECT_THROW(executeProcedure(db(), QStringLiteral("execute Sp_totalMonraw :myfile,:fd,:td"), QVariantList{bad} + range), DbError)
            << bad.toStdString();
    }
    // The two items and the eight current movements of fixtureMonth() are still there, so the
    // refused calls changed neither table's count.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from rawst")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from raw")).toInt(), 8);
    // two summaries one after the other: two names
    EXPECT_NE(RawTotals::newIssueTableName(), RawTotals::newIssueTableName());
}

TEST_F(RawTotalsTest, MaterialsIssueTotalsCarryTheItemsDepartment)
{
    item(QStringLiteral("M1"), QStringLiteral("钢板"), QStringLiteral("0"), QStringLiteral("0"),
         {{QStringLiteral("deptment"), QStringLiteral("冲压")}}, G::Materials);
    movement(QStringLiteral("M1"), QDate(2024, 2, 25), QStringLiteral("0"), QStringLiteral("3"), {}, G::Materials);
    const QString name = RawTotals::newIssueTableName();
    RawTotals::createIssueTable(db(), G::Materials, name);
    executeProcedure(db(), QStringLiteral("execute Sp_totalMonraw_CL :myfile,:fd,:td"), {name, QDate(2024, 1, 1), QDate(2024, 2, 29)});
    const auto r = rows(QStringLiteral("select deptment,ST_NO,smon,fout from %1 order by smon").arg(name));
    // January and February, both for M1. The month without issues keeps its row with 0 here,
    // although the materials' issue summary window leaves such months out.
    ASSERT_EQ(r.size(), 2);
    // The movement was entered without a department, so 冲压 is the one of the item.
    EXPECT_EQ(r[1][0].toString(), QStringLiteral("冲压"));
    EXPECT_EQ(d(r[1][3]), QStringLiteral("3"));
    EXPECT_EQ(d(r[0][3]), QStringLiteral("0"));
    RawTotals::dropTemporaryTable(db(), name);
}

}  // namespace

}  // namespace testfile_facilities_rawtotals_dbtest
