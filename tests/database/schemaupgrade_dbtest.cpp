// The schema version and the upgrade's own rules: a new database is current;
// a failure half-way, a newer database and another workstation's lock leave
// the database exactly as it was; an existing table of the clerks' gets no
// seed rows, while missing rows of the program's own tables come back.
// (The fixtures of earlier builds and the main road on them: tests/app.)

#include "core/employment.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "database/schemaops.h"
#include "database/schemaupgrade.h"
#include "facilities/waterelecrun.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "tests/common/olddatabase.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <gtest/gtest.h>

namespace testfile_database_schemaupgrade_dbtest {

using namespace Qt::StringLiterals;

namespace {

// Every table with its columns, indexes and rows (rows sorted, as
// PostgreSQL gives them in no fixed order).
QStringList snapshot(Database &db)
{
    QStringList out;
    for (const QString &table : db.tablesLike(u"%"_s)) {
        if (table.startsWith(u"sqlite_"_s))
            continue;
        out << table + u": "_s + SchemaOps::tableColumns(db, table).join(u',');
        QSqlQuery ix = db.exec(Dialect::indexNamesSql(db.kind()), {Dialect::tableNameParam(db.kind(), table)});
        QStringList indexes;
        while (nextRow(ix))
            indexes << ix.value(0).toString();
        indexes.sort();
        out << table + u" indexes: "_s + indexes.join(u',');
        QSqlQuery q = db.exec(u"select * from %1"_s.arg(Dialect::quoteIdent(table)));
        QStringList rows;
        while (nextRow(q)) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? u"<null>"_s : q.value(i).toString());
            rows << table + u" row: "_s + values.join(u'|');
        }
        rows.sort();
        out += rows;
    }
    return out;
}

class InjectedFailure : public std::runtime_error {
public:
    InjectedFailure() : std::runtime_error("injected") {}
};

}  // namespace

TEST(SchemaUpgrade, NewDatabaseIsCurrent)
{
    TestDatabase t;
    SchemaUpgrade upgrade(t.db());
    EXPECT_EQ(upgrade.storedVersion(), kSchemaVersion);
    EXPECT_EQ(upgrade.state(), SchemaUpgrade::State::Current);
}

// A failure after many tables were created and altered: nothing of it stays,
// and the next run goes through.
TEST(SchemaUpgrade, FailureHalfWayLeavesTheOldDatabaseAsItWas)
{
    OldDatabase old(u"before_punches"_s);
    const QStringList before = snapshot(old.db());
    SchemaUpgrade upgrade(old.db());
    int tables = 0;
    upgrade.beforeTable = [&](const QString &table) {
        // past every global table, in the middle of the account's tables
        if (++tables == Schema::globalTables().size() + 10)
            throw InjectedFailure();
    };
    EXPECT_THROW(upgrade.run(TestDatabase::imagePath()), InjectedFailure);
    EXPECT_EQ(old.db().transactionDepth(), 0);
    EXPECT_EQ(snapshot(old.db()), before);
    EXPECT_EQ(upgrade.state(), SchemaUpgrade::State::Older);

    upgrade.beforeTable = nullptr;
    upgrade.run(TestDatabase::imagePath());
    EXPECT_EQ(upgrade.state(), SchemaUpgrade::State::Current);
}

TEST(SchemaUpgrade, NewerDatabaseIsRefusedAndLeftUntouched)
{
    TestDatabase t;
    t.db().exec(u"update dbversion set version=?"_s, {kSchemaVersion + 1});
    const QStringList before = snapshot(t.db());
    SchemaUpgrade upgrade(t.db());
    EXPECT_EQ(upgrade.state(), SchemaUpgrade::State::Newer);
    try {
        upgrade.run(TestDatabase::imagePath());
        ADD_FAILURE() << "a newer database was upgraded";
    } catch (const DbError &e) {
        EXPECT_EQ(e.reason(), kSchemaNewerMessage.arg(kSchemaVersion + 1).arg(kSchemaVersion));
    }
    EXPECT_EQ(snapshot(t.db()), before);
}

// Another workstation in the middle of a write: the upgrade waits its lock
// timeout, fails and changes nothing; once the other is done it goes through.
TEST(SchemaUpgrade, AnotherWorkstationsLockFailsItWithNothingChanged)
{
    OldDatabase old(u"before_payroll"_s);
    const QStringList before = snapshot(old.db());
    Database other;
    other.open(old.settings(), true);
    {
        Transaction held(other);
        if (other.kind() == DbKind::PostgreSQL)
            other.exec(u"lock table attaccount in access exclusive mode"_s);
        else
            other.exec(u"update attsyssetup set usefuzzy=usefuzzy"_s);
        old.db().setLockTimeout(300);
        EXPECT_THROW(SchemaUpgrade(old.db()).run(TestDatabase::imagePath()), DbError);
        EXPECT_EQ(old.db().transactionDepth(), 0);
    }
    EXPECT_EQ(snapshot(old.db()), before);
    SchemaUpgrade(old.db()).run(TestDatabase::imagePath());
    EXPECT_EQ(SchemaUpgrade(old.db()).state(), SchemaUpgrade::State::Current);
}

// Which seeded global tables hold the program's own rows, the only ones an
// upgrade completes when they exist already; every other seeded table is the
// clerks' (they edit, delete and add its rows) and takes its seeds only with
// the table the upgrade creates. A new seeded table must be placed here.
TEST(SchemaUpgrade, EverySeededTableSaysWhoseRowsItHolds)
{
    const QStringList program = {u"province"_s, u"addr"_s};
    const QStringList clerks = {u"loginuser"_s,   u"attsyssetup"_s, u"reccolor"_s,   u"reccolordef"_s, u"paybank"_s,
                                u"incometax"_s,   u"gzttdform"_s,   u"gatherformat"_s, u"AttRules"_s,  u"StPrice"_s,
                                u"zwcode"_s,      u"EmpStyleCode"_s, u"gzcode"_s,     u"title"_s,       u"mz"_s,
                                u"ResignType"_s,  u"czcode"_s,      u"qkcode"_s,     u"ScanWare"_s,    u"PrePay"_s,
                                u"Bonus"_s,       u"Punish"_s,      u"Edu"_s};
    QStringList seeded;
    for (const TableDef &t : Schema::globalTables()) {
        if (t.seeds.isEmpty() && t.seedFile.fileName.isEmpty())
            continue;
        seeded << t.base;
        if (program.contains(t.base))
            EXPECT_EQ(t.seedOwner, SeedOwner::Program) << t.base.toStdString();
        else
            EXPECT_EQ(t.seedOwner, SeedOwner::Clerk) << t.base.toStdString();
    }
    seeded.sort();
    QStringList listed = program + clerks;
    listed.sort();
    EXPECT_EQ(seeded, listed);
}

// An existing table keeps the clerk's rows as they are: a deleted code, user
// (the installed admin, with its default password), bracket or colour does
// not come back, nor does a row of a keyless table; the division codes the
// program owns are completed by key.
TEST(SchemaUpgrade, MissingSeedRowsComeBackOnlyWhereTheProgramOwnsThem)
{
    TestDatabase t;
    Database &db = t.db();
    db.exec(u"insert into loginuser (loginname, password, logintype) values ('boss', 'x', '系统管理员')"_s);
    db.exec(u"delete from loginuser where loginname='admin'"_s);
    db.exec(u"delete from zwcode where fcode='01'"_s);
    db.exec(u"delete from reccolor where rstyle='Hide'"_s);
    db.exec(u"update reccolor set fcolorv=255 where rstyle='LateCell'"_s);
    db.exec(u"delete from incometax where item_no>3"_s);
    db.exec(u"update incometax set sto=null where item_no=3"_s);
    db.exec(u"delete from gatherformat"_s);
    const QString division = db.scalar(u"select prefix from addr order by prefix limit 1"_s).toString();
    const int divisions = db.scalar(u"select count(*) from addr"_s).toInt();
    db.exec(u"delete from addr where prefix=?"_s, {division});
    db.exec(u"delete from dbversion"_s);
    ASSERT_EQ(SchemaUpgrade(db).state(), SchemaUpgrade::State::Older);

    SchemaUpgrade(db).run(TestDatabase::imagePath());
    EXPECT_FALSE(db.hasRows(u"select 1 from loginuser where loginname='admin'"_s));
    EXPECT_FALSE(db.hasRows(u"select 1 from zwcode where fcode='01'"_s));
    EXPECT_FALSE(db.hasRows(u"select 1 from reccolor where rstyle='Hide'"_s));
    EXPECT_EQ(db.scalar(u"select count(*) from incometax"_s).toInt(), 3);
    EXPECT_FALSE(db.hasRows(u"select 1 from gatherformat"_s));
    EXPECT_TRUE(db.hasRows(u"select 1 from addr where prefix=?"_s, {division}));
    EXPECT_EQ(db.scalar(u"select count(*) from addr"_s).toInt(), divisions);
    // a row still there keeps the clerk's values
    EXPECT_EQ(db.scalar(u"select fcolorv from reccolor where rstyle='LateCell'"_s).toInt(), 255);
    EXPECT_EQ(SchemaUpgrade(db).state(), SchemaUpgrade::State::Current);
}

// A per-account table the older database lacks comes to every account of
// both books with the rows a new account starts with; a table an account
// already has keeps its own rows.
TEST(SchemaUpgrade, NewAccountTablesStartWithTheirFirstRows)
{
    TestDatabase t;
    Database &db = t.db();
    const QString code = db.scalar(u"select substr(accname,1,6) from attaccount order by accname desc limit 1"_s).toString();
    db.exec(u"drop table dorm%1"_s.arg(code));
    db.exec(u"insert into dorm%1K (parent,dorm_name) values (1,'A栋')"_s.arg(code));
    db.exec(u"delete from dbversion"_s);
    SchemaUpgrade(db).run(TestDatabase::imagePath());
    EXPECT_EQ(db.scalar(u"select dorm_name from dorm%1 order by nkey limit 1"_s.arg(code)).toString(), u"所有宿舍"_s);
    EXPECT_EQ(db.scalar(u"select count(*) from dorm%1"_s.arg(code)).toInt(), 1);
    EXPECT_EQ(db.scalar(u"select count(*) from dorm%1K"_s.arg(code)).toInt(), 2);
}

// An older database kept the rent rate in roomrent and no stays: the
// upgrade gives the rate its own column, keeping every rate, and writes
// down each person's stay as the row tells it: open for a resident, up to
// the check-out day for one who left, none for one never placed.
TEST(SchemaUpgrade, TheRentRateAndTheStaysComeFromThePersonRows)
{
    TestDatabase t;
    Database &db = t.db();
    const QString code = db.scalar(u"select substr(accname,1,6) from attaccount order by accname desc limit 1"_s).toString();
    const QString person = u"person"_s + code;
    db.exec(u"drop table dormstay%1"_s.arg(code));
    db.exec(u"alter table %1 drop column roomrate"_s.arg(person));
    const QString in = u"insert into %1 (emp_no,emp_name,roomrent,dorm_no,room_no,bed_no,bedstyle,checkin,dormin_date,"
                       "dormout_date) values (?,?,?,?,?,?,?,?,?,?)"_s.arg(person);
    auto day = [&db](int m, int d) { return Dialect::dateToDb(db.kind(), QDate(2030, m, d)); };
    db.exec(in, {u"R1"_s, u"住着"_s, u"250.00"_s, u"A栋"_s, u"101"_s, u"1"_s, u"上"_s, u"是"_s, day(10, 5), QVariant()});
    db.exec(in, {u"R2"_s, u"搬走"_s, u"180.50"_s, u"A栋"_s, u"102"_s, u"1"_s, u"单"_s, u"否"_s, day(9, 1), day(10, 20)});
    db.exec(in, {u"R3"_s, u"无床"_s, u"0"_s, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    db.exec(u"delete from dbversion"_s);
    SchemaUpgrade(db).run(TestDatabase::imagePath());

    QStringList rates;
    QSqlQuery r = db.exec(u"select emp_no,roomrate,roomrent from %1 where emp_no like 'R%' order by emp_no"_s.arg(person));
    auto amount = [](const QVariant &v) { return Decimal::fromVariantOrZero(v).normalized().toString(); };
    while (nextRow(r))
        rates << r.value(0).toString() + u'=' + amount(r.value(1)) + u'/' + amount(r.value(2));
    EXPECT_EQ(rates, (QStringList{u"R1=250/250"_s, u"R2=180.5/180.5"_s, u"R3=0/0"_s}));

    QStringList stays;
    QSqlQuery s = db.exec(u"select emp_no,dorm_no,room_no,bed_no,bedstyle,fromdate,todate from dormstay%1 "
                          "order by emp_no"_s.arg(code));
    while (nextRow(s)) {
        QStringList v;
        for (int i = 0; i < 5; ++i)
            v << s.value(i).toString();
        for (int i = 5; i < 7; ++i)
            v << Dialect::dateFromDb(s.value(i)).toString(Qt::ISODate);
        stays << v.join(u'/');
    }
    EXPECT_EQ(stays, (QStringList{u"R1/A栋/101/1/上/2030-10-05/"_s, u"R2/A栋/102/1/单/2030-09-01/2030-10-20"_s}));
}

// Stays written before they knew their room by its key: the upgrade gives
// each the key of the A books' room its names stand for, and none to a
// stay naming a room the tree does not have.
TEST(SchemaUpgrade, OlderStaysGetTheKeyOfTheirRoom)
{
    TestDatabase t;
    Database &db = t.db();
    const QString code = db.scalar(u"select substr(accname,1,6) from attaccount order by accname desc limit 1"_s).toString();
    const QString tree = u"dorm"_s + code;
    const qint64 root = db.scalar(u"select min(nkey) from %1"_s.arg(tree)).toLongLong();
    const qint64 dorm = db.insertReturningKey(u"insert into %1 (parent,dorm_name) values (?,?)"_s.arg(tree),
                                              {root, u"A栋"_s}, u"nkey"_s);
    const qint64 room = db.insertReturningKey(u"insert into %1 (parent,dorm_name,isroom) values (?,?,1)"_s.arg(tree),
                                              {dorm, u"101"_s}, u"nkey"_s);
    db.exec(u"drop table dormstay%1"_s.arg(code));
    db.exec(u"create table dormstay%1 (nkey integer primary key, per_issue integer not null, emp_no varchar(20), "
            "dorm_no varchar(20), room_no varchar(20), bed_no varchar(20), bedstyle varchar(20), fromdate date, "
            "todate date)"_s.arg(code));
    const QString in = u"insert into dormstay%1 (nkey,per_issue,emp_no,dorm_no,room_no,bed_no,bedstyle) "
                       "values (?,?,?,?,?,'1','上')"_s.arg(code);
    db.exec(in, {1, 1, u"R1"_s, u"A栋"_s, u"101"_s});
    db.exec(in, {2, 2, u"R2"_s, u"Z栋"_s, u"9"_s});
    db.exec(u"delete from dbversion"_s);
    SchemaUpgrade(db).run(TestDatabase::imagePath());
    QStringList keys;
    QSqlQuery q = db.exec(u"select emp_no,room_key from dormstay%1 order by nkey"_s.arg(code));
    while (nextRow(q))
        keys << q.value(0).toString() + u'=' + (q.value(1).isNull() ? u"null"_s : q.value(1).toString());
    EXPECT_EQ(keys, (QStringList{u"R1="_s + QString::number(room), u"R2=null"_s}));
}

// The older fixture's person table has the bed columns but neither checkin
// nor roomrate: the upgrade tells the residents by their bed and takes the
// rate over from roomrent, so the first run charges rent. December 2026 has
// 31 days: 300 from the 11th is 203.23 for 21 days, 250.50 the whole month.
TEST(SchemaUpgrade, APersonTableWithoutCheckinKeepsItsResidentsRent)
{
    OldDatabase old(u"before_payroll"_s);
    Database &db = old.db();
    const QString in = u"insert into person202612 (emp_no,emp_name,cz,dorm_no,room_no,bed_no,bedstyle,dormin_date,"
                       "roomrent,liveout) values (?,?,0,?,?,?,?,?,?,?)"_s;
    db.exec(in, {u"D1"_s, u"月中"_s, u"A栋"_s, u"101"_s, u"1"_s, u"上"_s,
                 Dialect::dateToDb(db.kind(), QDate(2026, 12, 11)), u"300.00"_s, u"否"_s});
    db.exec(in, {u"D2"_s, u"整月"_s, u"A栋"_s, u"102"_s, u"1"_s, u"单"_s, QVariant(), u"250.50"_s, u"否"_s});
    db.exec(in, {u"D3"_s, u"无床"_s, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), u"99.00"_s, u"否"_s});
    SchemaUpgrade(db).run(TestDatabase::imagePath());

    WaterElecChargeRun(db, u"202612"_s, PersonScope::Hidden::Listed).company();
    QStringList charged;
    QSqlQuery q = db.exec(u"select emp_no,checkin,roomrent,dormin_days from person202612 where emp_no like 'D%' "
                          "order by emp_no"_s);
    while (nextRow(q))
        charged << q.value(0).toString() + u'/' + q.value(1).toString() + u'/'
                       + Decimal::fromVariantOrZero(q.value(2)).toString(2) + u'/' + q.value(3).toString();
    EXPECT_EQ(charged, (QStringList{u"D1/是/203.23/21"_s, u"D2/是/250.50/31"_s, u"D3//0.00/0"_s}));
}

// An older database kept employment in the person row: the upgrade writes
// down each row's stints as the row tells them, the earlier employment a
// 复职 kept included, and only where it ended before the present one began.
TEST(SchemaUpgrade, TheStintsComeFromThePersonRows)
{
    TestDatabase t;
    Database &db = t.db();
    const QString code = db.scalar(u"select substr(accname,1,6) from attaccount order by accname desc limit 1"_s).toString();
    const QString person = u"person"_s + code;
    db.exec(u"drop table personstint%1"_s.arg(code));
    const QString in = u"insert into %1 (emp_no,emp_name,cz,rz_date,cz_date,lastrz_date,lastcz_date) "
                       "values (?,'某人',?,?,?,?,?)"_s.arg(person);
    auto day = [&db](int m, int d) { return Dialect::dateToDb(db.kind(), QDate(2030, m, d)); };
    const QVariant none;
    db.exec(in, {u"S1"_s, 0, day(10, 5), none, none, none});
    db.exec(in, {u"S2"_s, 1, day(9, 1), day(10, 20), day(9, 1), day(10, 20)});
    db.exec(in, {u"S3"_s, 0, day(10, 15), none, day(3, 1), day(10, 6)});
    db.exec(in, {u"S4"_s, 1, none, none, none, none});
    db.exec(u"delete from dbversion"_s);
    SchemaUpgrade(db).run(TestDatabase::imagePath());

    QStringList stints;
    QSqlQuery s = db.exec(u"select p.emp_no,s.fromdate,s.todate,s.closed from personstint%1 s "
                          "join %2 p on p.issue=s.per_issue where p.emp_no like 'S%' order by p.emp_no,s.fromdate"_s
                              .arg(code, person));
    while (nextRow(s))
        stints << u"%1/%2/%3/%4"_s.arg(s.value(0).toString(), Dialect::dateFromDb(s.value(1)).toString(Qt::ISODate),
                                       Dialect::dateFromDb(s.value(2)).toString(Qt::ISODate), s.value(3).toString());
    // PostgreSQL orders a null first day last, SQLite first
    std::sort(stints.begin(), stints.end());
    EXPECT_EQ(stints, (QStringList{u"S1/2030-10-05//0"_s, u"S2/2030-09-01/2030-10-20/1"_s, u"S3/2030-03-01/2030-10-06/1"_s,
                                   u"S3/2030-10-15//0"_s, u"S4///1"_s}));
}

// The older program took a resignation back only by a 复职 dated on or
// before the last day worked, and counted such a row as one employment from
// its first hire. First hired 12-01, last day worked 12-10: a 复职 on 12-10
// or on 12-05 keeps 12-01..12-10 worked (10 days, not 1 or 5), as does one on
// 12-11 (two stints that meet). Upgraded from the older form, and repaired
// in a database the version-4 upgrade already gave its stints from the
// 复职 day; a row written since, or one whose stints do not start on its
// 复职 day, stays as it is.
namespace {

struct OlderRow {
    QString empNo;
    int reinstated;  // the 复职 day of December 2026
};
const QList<OlderRow> kOlderRows{{u"F10"_s, 10}, {u"F05"_s, 5}, {u"F11"_s, 11}};

void insertOlderRows(Database &db, const QString &person)
{
    const QString in = u"insert into %1 (emp_no,emp_name,cz,rz_date,lastrz_date,lastcz_date) "
                       "values (?,'复职',0,?,?,?)"_s.arg(person);
    for (const OlderRow &r : kOlderRows)
        db.exec(in, {r.empNo, Dialect::dateToDb(db.kind(), QDate(2026, 12, r.reinstated)),
                     Dialect::dateToDb(db.kind(), QDate(2026, 12, 1)), Dialect::dateToDb(db.kind(), QDate(2026, 12, 10))});
}

// "emp_no:worked days of 12-01..12-10/stints" of the rows in kOlderRows.
QStringList olderRowsDays(Database &db, const AcctCode &code, const QString &person)
{
    QStringList out;
    for (const OlderRow &r : kOlderRows) {
        const qint64 issue = db.scalar(u"select issue from %1 where emp_no=?"_s.arg(person), {r.empNo}).toLongLong();
        const QList<Employment::Stint> stints = Employment::StintsOf(db, code, issue);
        int worked = 0;
        for (int d = 1; d <= 10; ++d)
            worked += Employment::Covers(stints, QDate(2026, 12, d)) ? 1 : 0;
        QStringList spans;
        for (const Employment::Stint &s : stints)
            spans << s.from.toString(u"MM-dd"_s) + u".."_s + (s.closed ? s.to.toString(u"MM-dd"_s) : u"open"_s);
        out << u"%1:%2/%3"_s.arg(r.empNo).arg(worked).arg(spans.join(u' '));
    }
    return out;
}

const QStringList kOlderRowsCounted{u"F10:10/12-01..open"_s, u"F05:10/12-01..open"_s,
                                    u"F11:10/12-01..12-10 12-11..open"_s};

}  // namespace

TEST(SchemaUpgrade, AReinstatementOnOrBeforeTheLastDayIsOneEmployment)
{
    OldDatabase old(u"before_payroll"_s);
    Database &db = old.db();
    // rows as the older program wrote them: its person table had the two
    // columns of the employment before a 复职, this fixture's build had not
    for (const QString &c : {u"lastrz_date"_s, u"lastcz_date"_s})
        db.exec(u"alter table person202612 add column %1 date"_s.arg(c));
    insertOlderRows(db, u"person202612"_s);
    SchemaUpgrade(db).run(TestDatabase::imagePath());
    EXPECT_EQ(olderRowsDays(db, AcctCode(u"202612"_s), u"person202612"_s), kOlderRowsCounted);
}

TEST(SchemaUpgrade, AVersionFourDatabaseGetsTheContinuedEmploymentBack)
{
    TestDatabase t;
    Database &db = t.db();
    const QString code = db.scalar(u"select substr(accname,1,6) from attaccount order by accname desc limit 1"_s).toString();
    const QString person = u"person"_s + code;
    const QString stint = u"personstint"_s + code;
    insertOlderRows(db, person);
    auto day = [&db](int d) { return Dialect::dateToDb(db.kind(), QDate(2026, 12, d)); };
    // what the version-4 upgrade wrote: the earlier employment only where
    // it ended before the 复职, else the present one from the 复职 day
    QSqlQuery rows = db.exec(u"select issue,emp_no from %1 where emp_no like 'F%'"_s.arg(person));
    QHash<QString, qint64> issues;
    while (nextRow(rows))
        issues.insert(rows.value(1).toString(), rows.value(0).toLongLong());
    const QString in = u"insert into %1 (per_issue,fromdate,todate,closed) values (?,?,?,?)"_s.arg(stint);
    db.exec(in, {issues.value(u"F10"_s), day(10), QVariant(), 0});
    db.exec(in, {issues.value(u"F05"_s), day(5), QVariant(), 0});
    db.exec(in, {issues.value(u"F11"_s), day(1), day(10), 1});
    db.exec(in, {issues.value(u"F11"_s), day(11), QVariant(), 0});
    // written by this program since: its resignation set the older columns
    // from the stints; and a clerk's hire day moved to the 8th
    db.exec(u"insert into %1 (emp_no,emp_name,cz,rz_date,cz_date,lastrz_date,lastcz_date) "
            "values ('G1','已写',1,?,?,?,?)"_s.arg(person),
            {day(5), day(20), day(5), day(20)});
    const qint64 g1 = db.scalar(u"select issue from %1 where emp_no='G1'"_s.arg(person)).toLongLong();
    db.exec(in, {g1, day(5), day(20), 1});
    db.exec(u"insert into %1 (emp_no,emp_name,cz,rz_date,lastrz_date,lastcz_date) values ('G2','改过',0,?,?,?)"_s.arg(person),
            {day(5), day(1), day(10)});
    const qint64 g2 = db.scalar(u"select issue from %1 where emp_no='G2'"_s.arg(person)).toLongLong();
    db.exec(in, {g2, day(8), QVariant(), 0});
    db.exec(u"update dbversion set version=4"_s);

    SchemaUpgrade(db).run(TestDatabase::imagePath());
    EXPECT_EQ(SchemaUpgrade(db).storedVersion(), kSchemaVersion);
    EXPECT_EQ(olderRowsDays(db, AcctCode(code), person), kOlderRowsCounted);
    QStringList untouched;
    QSqlQuery s = db.exec(u"select per_issue,fromdate,todate from %1 where per_issue in (?,?) order by per_issue"_s.arg(stint),
                          {g1, g2});
    while (nextRow(s))
        untouched << Dialect::dateFromDb(s.value(1)).toString(u"MM-dd"_s) + u".."_s
                         + Dialect::dateFromDb(s.value(2)).toString(u"MM-dd"_s);
    EXPECT_EQ(untouched, (QStringList{u"12-05..12-20"_s, u"12-08.."_s}));
}

// A continued row that the version-4 program wrote again before this
// upgrade: H1, first hired 12-01 and back (复职) on 12-10, resigned by that
// program on the 20th, so its columns and its stint tell 12-10..12-20 only.
// Its punches of the 3rd, 4th and 7th lie before that: the upgrade cannot
// give those days back and names the row and the days. A punch before its
// stint on a day another row of the number was employed (H2 took over the
// number) and punches inside the stints are nobody's loss, and the
// repaired row F10 is named neither.
TEST(SchemaUpgrade, AContinuedRowWrittenAgainIsNamedWithTheDaysNotRestored)
{
    TestDatabase t;
    Database &db = t.db();
    const QString code = db.scalar(u"select substr(accname,1,6) from attaccount order by accname desc limit 1"_s).toString();
    const QString person = u"person"_s + code;
    const QString stint = u"personstint"_s + code;
    auto day = [&db](int d) { return Dialect::dateToDb(db.kind(), QDate(2026, 12, d)); };
    const auto addRow = [&](const char *empNo, int cz, int from, int to, int resignedOn) {
        db.exec(u"insert into %1 (emp_no,emp_name,cz,rz_date,cz_date,lastrz_date,lastcz_date) values (?,'某人',?,?,?,?,?)"_s
                    .arg(person),
                {QString::fromLatin1(empNo), cz, day(from), resignedOn ? day(resignedOn) : QVariant(), day(from),
                 resignedOn ? day(resignedOn) : QVariant()});
        const qint64 issue = db.scalar(u"select max(issue) from %1"_s.arg(person)).toLongLong();
        db.exec(u"insert into %1 (per_issue,fromdate,todate,closed) values (?,?,?,?)"_s.arg(stint),
                {issue, day(from), to ? day(to) : QVariant(), to ? 1 : 0});
    };
    const auto punch = [&](const char *empNo, int cz, int d) {
        db.exec(u"insert into gatherrec%1 (emp_no,emp_name,att_date,att_time,cz,lhide) values (?,'某人',?,'08:00',?,0)"_s
                    .arg(code),
                {QString::fromLatin1(empNo), day(d), cz});
    };
    addRow("H1", 1, 10, 20, 20);
    for (int d : {3, 4, 7, 11})
        punch("H1", 1, d);
    addRow("H2", 1, 1, 5, 5);
    addRow("H2", 0, 8, 0, 0);
    punch("H2", 0, 2);
    punch("H2", 0, 9);
    insertOlderRows(db, person);
    QSqlQuery rows = db.exec(u"select issue from %1 where emp_no='F10'"_s.arg(person));
    ASSERT_TRUE(nextRow(rows));
    db.exec(u"insert into %1 (per_issue,fromdate,todate,closed) values (?,?,null,0)"_s.arg(stint), {rows.value(0), day(10)});
    rows.finish();
    punch("F10", 0, 3);
    db.exec(u"update dbversion set version=4"_s);

    SchemaUpgrade upgrade(db);
    upgrade.run(TestDatabase::imagePath());
    EXPECT_EQ(upgrade.notRestored(),
              QStringList{u"%1月份帐套 H1 某人: 在职记录之前的 3 天有打卡, 升级无法恢复这些天的在职(2026-12-03, 2026-12-04, "
                          "2026-12-07)"_s.arg(code)});
    EXPECT_EQ(olderRowsDays(db, AcctCode(code), person).first(), kOlderRowsCounted.first());
    // from version 5 on the stints are the program's own: nothing to name
    SchemaUpgrade again(db);
    db.exec(u"update dbversion set version=5"_s);
    again.run(TestDatabase::imagePath());
    EXPECT_EQ(again.notRestored(), QStringList());
}

}  // namespace testfile_database_schemaupgrade_dbtest
