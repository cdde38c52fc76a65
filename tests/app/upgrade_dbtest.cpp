// Databases made by earlier builds (one from before the punch tables, one
// from before the income-tax and pay-sheet tables) upgraded in place, then
// the main road on them: punches imported from a file, a day computed, a pay
// run. Each fixture is the SQLite file of that build's install image, or the
// dump of the PostgreSQL database that build made from it.

#include "attendance_records/gatherformat.h"
#include "attendance_records/punchimport.h"
#include "core/personscope.h"
#include "database/catalogue_person.h"
#include "database/columnops.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "database/schemaops.h"
#include "database/schemaupgrade.h"
#include "kernel/accountcode.h"
#include "kernel/daynumber.h"
#include "kernel/decimal.h"
#include "kernel/gbk.h"
#include "payroll/payitemstore.h"
#include "payroll/payrun.h"
#include "tests/common/olddatabase.h"
#include "tests/common/testdb.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_app_upgrade_dbtest {

using namespace Qt::StringLiterals;

namespace {

// An item of the pay account 工人 at two decimals, as the item editor hands it over.
PayItemRecord workerItem(const QString &name, const QString &mode)
{
    PayItemRecord r;
    r.accname = u"工人"_s;
    r.gzname = name;
    r.prmode = mode;
    r.digit = 2;
    return r;
}

class UpgradeOldDatabase : public ::testing::TestWithParam<const char *> {
protected:
    UpgradeOldDatabase() : old(QString::fromLatin1(GetParam())) {}

    Database &db() { return old.db(); }
    QString accountCode()
    {
        return AcctCode::ofAccountName(db().scalar(u"select max(accname) from attaccount"_s).toString(), Book::A).text();
    }
    int count(const QString &table) { return db().scalar(u"select count(*) from %1"_s.arg(table)).toInt(); }

    OldDatabase old;
};

// Every table the entries declare, under each of its names, with every column
// and index; the seeded tables hold the image's seed rows.
TEST_P(UpgradeOldDatabase, GetsEveryTableColumnIndexAndSeedRow)
{
    SchemaUpgrade upgrade(db());
    EXPECT_EQ(upgrade.storedVersion(), 0);
    ASSERT_EQ(upgrade.state(), SchemaUpgrade::State::Older);
    const QString code = accountCode();
    ASSERT_TRUE(AcctCode(code).isValid());
    EXPECT_FALSE(db().tableExists(u"incometax"_s));
    EXPECT_FALSE(db().tableExists(u"printgzFlds"_s + code));

    upgrade.run(TestDatabase::imagePath());
    EXPECT_EQ(upgrade.state(), SchemaUpgrade::State::Current);
    EXPECT_EQ(upgrade.storedVersion(), kSchemaVersion);
    EXPECT_EQ(db().transactionDepth(), 0);

    QStringList names;
    for (const TableDef &t : Schema::allTables())
        names += t.scope == TableScope::Global ? QStringList{t.base} : t.namesInBothBooks(code);
    for (const QString &name : names) {
        QString ignored;
        const TableDef *t = Schema::findByActualName(name, &ignored);
        ASSERT_TRUE(t) << name.toStdString();
        ASSERT_TRUE(db().tableExists(name)) << name.toStdString();
        const QStringList have = SchemaOps::tableColumns(db(), name);
        for (const ColumnDef &c : t->columns)
            EXPECT_TRUE(have.contains(c.name.toLower())) << (name + u'.' + c.name).toStdString();
        QSqlQuery q = db().exec(Dialect::indexNamesSql(db().kind()), {Dialect::tableNameParam(db().kind(), name)});
        QStringList indexes;
        while (nextRow(q))
            indexes << q.value(0).toString().toLower();
        for (const QString &ix : Schema::indexNames(*t, name))
            EXPECT_TRUE(indexes.contains(ix.toLower())) << ix.toStdString();
    }

    Database image;
    image.openSqliteFileReadOnly(TestDatabase::imagePath());
    for (const char16_t *table : {u"reccolor", u"reccolordef", u"gatherformat", u"AttRules", u"addr", u"province"}) {
        const QString t = QString::fromUtf16(table);
        EXPECT_EQ(count(t), image.scalar(u"select count(*) from %1"_s.arg(t)).toInt()) << t.toStdString();
    }
    // the catalogue has every fixed person column once
    const QString catalogue = AcctCode(code).sharedTableName(u"dbstru"_s);
    EXPECT_EQ(db().scalar(u"select count(distinct lower(tbfield)) from %1 where tbname='PERSON'"_s.arg(catalogue)).toInt(),
              PersonCatalogue::fixedColumns().size());
    EXPECT_EQ(db().scalar(u"select count(*) from %1 where tbname='PERSON'"_s.arg(catalogue)).toInt(),
              db().scalar(u"select count(distinct lower(tbfield)) from %1 where tbname='PERSON'"_s.arg(catalogue)).toInt());
    // the installed user keeps its password
    EXPECT_EQ(count(u"loginuser"_s), 1);

    // a second run finds nothing to add
    const int colours = count(u"reccolor"_s), divisions = count(u"addr"_s);
    upgrade.run(TestDatabase::imagePath());
    EXPECT_EQ(count(u"reccolor"_s), colours);
    EXPECT_EQ(count(u"addr"_s), divisions);
}

// The main road on the upgraded database: punches of a fingerprint file, the
// day computed from them, and a pay run over a pay account.
TEST_P(UpgradeOldDatabase, RunsTheMainRoadAfterTheUpgrade)
{
    SchemaUpgrade(db()).run(TestDatabase::imagePath());
    const QString code = accountCode();
    const QString person = AcctCode(code).sharedTableName(u"person"_s);

    // the day shift A1: 08:00-12:00 and 13:30-17:30
    db().exec(u"insert into team%1 (team_no,team_name,special,team_type,haveot,teamhours,teamhours_1,teamhours_2,noon,"
              "go1,dn1,go2,dn2,go3,dn3,Rgo1,Rdn1,Rgo2,Rdn2,Rgo3,Rdn3) "
              "values ('A1','A1班',0,1,0,'8','4','4',30,'08:00','12:00','13:30','17:30','','',"
              "'06:00','13:00','12:30','21:00','','')"_s.arg(code));
    db().exec(u"insert into %1 (emp_no,emp_name,dept_no,deptment,finger_no,team_no,cz,invisible,uncalatt,accname,salary) "
              "values ('001','张三','','','11','A1',0,0,'否','工人','1500')"_s.arg(person));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"finger.txt"_s);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(u"考勤登记号\t打卡时间\t打卡机号\r\n"
                      "11\t2026-12-14 07:55:00\t3\r\n11\t2026-12-14 12:02:00\t3\r\n"
                      "11\t2026-12-14 13:25:00\t3\r\n11\t2026-12-14 17:35:00\t3\r\n"_s));
    }
    GatherFormat format;
    format.macStyle = GatherFormat::kConfigured;
    format.attStyle = GatherFormat::kFinger;
    const PunchImport::FileResult imported = PunchImport(db(), code, PersonScope::Hidden::Listed).importFile(file, format);
    ASSERT_TRUE(imported.ok) << imported.failure.toStdString();
    EXPECT_EQ(count(u"gatherrec"_s + code), 4);

    executeProcedure(db(), u"exec At_ExecCalAtt :filename,:fdate,:emp_no,:usefuzzy"_s,
                     {code, DayNumber(QDate(2026, 12, 14)), u"001"_s, false});
    // the import computed the days around the punches too: the punched day is read
    QSqlQuery day = db().query(u"select zbhours, ok from attendrec%1 where emp_no='001' and fdate=?"_s.arg(code),
                               {Dialect::dateToDb(db().kind(), QDate(2026, 12, 14))});
    ASSERT_TRUE(nextRow(day));
    EXPECT_EQ(Decimal::fromVariant(day.value(0))->toString(2), u"8.00"_s);
    EXPECT_EQ(day.value(1).toInt(), 1);

    PayItemStore store(db(), code);
    store.addAccount(u"工人"_s);
    store.saveItem(workerItem(u"岗位工资"_s, u"录入项"_s), QString());
    store.saveItem(workerItem(u"应发工资"_s, u"计算项"_s), QString());
    store.saveFormula(u"工人"_s, u"应发工资"_s, u"[基本工资]+[岗位工资]"_s);
    const QString post = ColumnOps::payColumnSql(db(), store.item(u"工人"_s, u"岗位工资"_s)->code());
    db().exec(u"update %1 set %2='500' where emp_no='001'"_s.arg(person, post));

    const Payroll::PayRunResult r = Payroll::PayRun(db(), code).run(u"工人"_s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.written, 1);
    const QString gross = ColumnOps::payColumnSql(db(), store.item(u"工人"_s, u"应发工资"_s)->code());
    EXPECT_EQ(Decimal::fromVariant(db().scalar(u"select %1 from %2 where emp_no='001'"_s.arg(gross, person)))->toString(2),
              u"2000.00"_s);
}

// An older database whose clerk typed three brackets of their own: the upgrade
// adds none of the install image's brackets (an overlapping bracket would
// stop every pay run), a second upgrade neither, and the tax is computed
// from the clerk's brackets.
TEST_P(UpgradeOldDatabase, TheClerksTaxBracketsStayAsTheyWere)
{
    SchemaUpgrade(db()).run(TestDatabase::imagePath());
    db().exec(u"delete from incometax"_s);
    db().exec(u"insert into incometax (item_no,sfrom,sto,ratio,sukou) values "
              "(1,0,1000,5,0),(2,1000,4000,10,50),(3,4000,null,20,450)"_s);
    const QString before = u"1|0.00|1000.00|5.0000|0.00;2|1000.00|4000.00|10.0000|50.00;3|4000.00|<null>|20.0000|450.00"_s;
    auto brackets = [this] {
        QStringList rows;
        QSqlQuery q = db().exec(u"select item_no,sfrom,sto,ratio,sukou from incometax order by item_no"_s);
        while (nextRow(q))
            rows << QStringList{q.value(0).toString(), Decimal::fromVariant(q.value(1))->toString(2),
                                q.value(2).isNull() ? u"<null>"_s : Decimal::fromVariant(q.value(2))->toString(2),
                                Decimal::fromVariant(q.value(3))->toString(4), Decimal::fromVariant(q.value(4))->toString(2)}
                                .join(u'|');
        return rows.join(u';');
    };
    ASSERT_EQ(brackets(), before);
    for (int run = 0; run < 2; ++run) {
        db().exec(u"delete from dbversion"_s);
        ASSERT_EQ(SchemaUpgrade(db()).state(), SchemaUpgrade::State::Older);
        SchemaUpgrade(db()).run(TestDatabase::imagePath());
        EXPECT_EQ(brackets(), before) << "upgrade " << run + 1;
    }

    const QString code = accountCode();
    const QString person = AcctCode(code).sharedTableName(u"person"_s);
    db().exec(u"insert into %1 (emp_no,emp_name,dept_no,deptment,cz,invisible,accname,salary) "
              "values ('001','张三','','',0,0,'工人','3000')"_s.arg(person));
    PayItemStore store(db(), code);
    store.addAccount(u"工人"_s);
    store.saveItem(workerItem(u"应发工资"_s, u"计算项"_s), QString());
    store.saveFormula(u"工人"_s, u"应发工资"_s, u"[基本工资]"_s);
    PayItemRecord tax = workerItem(u"个税"_s, u"所得税项"_s);
    tax.taxGzname = u"应发工资"_s;
    tax.taxPoint = 1000;
    store.saveItem(tax, QString());

    const Payroll::PayRunResult r = Payroll::PayRun(db(), code).run(u"工人"_s);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // 3000 - 1000 = 2000 in the second bracket: 2000 * 10% - 50
    const QString taxColumn = ColumnOps::payColumnSql(db(), store.item(u"工人"_s, u"个税"_s)->code());
    EXPECT_EQ(Decimal::fromVariant(db().scalar(u"select %1 from %2 where emp_no='001'"_s.arg(taxColumn, person)))->toString(2),
              u"150.00"_s);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, UpgradeOldDatabase, ::testing::Values("before_punches", "before_payroll"));

}  // namespace

}  // namespace testfile_app_upgrade_dbtest
