// The record of employment through the paths that write it (a hire, a
// resignation, 复职, a resignation revoked) and the one scope that answers
// who was employed on which days of December 2026.

#include "core/accounttables.h"
#include "core/employment.h"
#include "core/loginstate.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/schema.h"
#include "database/schema_tables.h"
#include "database/schemaops.h"
#include "personnel/personlist.h"
#include "personnel/reinstatement.h"
#include "personnel/stintrecord.h"
#include "core/personlock.h"
#include "tests/common/secondclerk.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace testfile_personnel_stints_dbtest {

namespace {

QDate Dec(int d) { return QDate(2026, 12, d); }

class StintsTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        useAccount(QStringLiteral("202612"), false);
        code = AccountTables::current();
    }

    qint64 hired(const QString &empNo, const QDate &day)
    {
        const qint64 issue = addPerson(db(), empNo, QStringLiteral("张三"), {{QStringLiteral("rz_date"), day}});
        Transaction tx(db());
        StintRecord::hire(db(), code, issue, day);
        tx.commit();
        return issue;
    }
    void resign(qint64 issue, const QDate &day)
    {
        PersonList::resign(db(), issue, {day, QStringLiteral("个人原因"), QStringLiteral("辞职")});
    }
    // a resignation's day changed: the procedure on the resigned row
    void redate(qint64 issue, const QDate &day)
    {
        Transaction tx(db());
        executeProcedure(db(), QStringLiteral("execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype,:issue"),
                         {code.text(), personValue(db(), issue, QStringLiteral("emp_no")).toString().trimmed(), QString(),
                          Dialect::dateToDb(db().kind(), day), QStringLiteral("个人原因"), QStringLiteral("辞职"), issue});
        tx.commit();
    }
    void reinstate(qint64 issue, const QString &empNo, const QDate &day)
    {
        Reinstatement::Request r;
        r.issue = issue;
        r.empNo = empNo;
        r.empName = QStringLiteral("张三");
        r.department = {QStringLiteral("D01"), QStringLiteral("生产部")};
        r.hireDate = day;
        Reinstatement::reinstate(db(), r);
    }
    // "from..to" of each stint, "open" for an open end, "-" for no day.
    QString stints(qint64 issue)
    {
        QStringList out;
        auto day = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("MM-dd")) : QStringLiteral("-"); };
        for (const Employment::Stint &s : Employment::StintsOf(db(), code, issue))
            out << day(s.from) + QStringLiteral("..") + (s.closed ? day(s.to) : QStringLiteral("open"));
        return out.join(u' ');
    }
    // "cz rz_date cz_date" of the person row.
    QString row(qint64 issue)
    {
        auto day = [&](const char *c) {
            const QDate d = Dialect::dateFromDb(personValue(db(), issue, QString::fromLatin1(c)));
            return d.isValid() ? d.toString(QStringLiteral("MM-dd")) : QStringLiteral("-");
        };
        return personValue(db(), issue, QStringLiteral("cz")).toString() + u' ' + day("rz_date") + u' ' + day("cz_date");
    }
    // The employed days of December as "d,d,...".
    QString days(const Employment::Person &p)
    {
        QStringList out;
        for (const QDate &d : p.daysIn(Dec(1), Dec(31)))
            out << QString::number(d.day());
        return out.join(u',');
    }
    Employment::Scope scope() { return Employment::Scope::ofAccount(db(), code); }

    AcctCode code;
};

// Two resignations in one month keep both stints (paid 600.00 for both,
// not 400.00 for the last alone): each resignation closes its own stint,
// the days between are nobody's.
TEST_F(StintsTest, TwoResignationsInOneMonthKeepBothStints)
{
    const qint64 p = hired(QStringLiteral("0004"), Dec(1));
    resign(p, Dec(5));
    EXPECT_EQ(stints(p), QStringLiteral("12-01..12-05"));
    EXPECT_EQ(row(p), QStringLiteral("1 12-01 12-05"));
    reinstate(p, QStringLiteral("0004"), Dec(10));
    EXPECT_EQ(stints(p), QStringLiteral("12-01..12-05 12-10..open"));
    EXPECT_EQ(row(p), QStringLiteral("0 12-10 -"));
    resign(p, Dec(20));
    EXPECT_EQ(stints(p), QStringLiteral("12-01..12-05 12-10..12-20"));
    EXPECT_EQ(row(p), QStringLiteral("1 12-10 12-20"));

    const std::optional<Employment::Person> leaver = scope().leaver(QStringLiteral("0004"));
    ASSERT_TRUE(leaver);
    EXPECT_EQ(leaver->issue, p);
    EXPECT_EQ(days(*leaver), QStringLiteral("1,2,3,4,5,10,11,12,13,14,15,16,17,18,19,20"));
    EXPECT_EQ(leaver->lastDay(), Dec(20));
}

// A resignation's day changed (dated back) moves the end of its own stint
// only; 复职 up to the day after the end continues the stint, as does a
// resignation revoked; 复职 of a live row is refused and writes nothing.
TEST_F(StintsTest, RedatedRevokedAndContinuedStints)
{
    const qint64 p = hired(QStringLiteral("0005"), Dec(1));
    resign(p, Dec(12));
    redate(p, Dec(8));
    EXPECT_EQ(stints(p), QStringLiteral("12-01..12-08"));
    EXPECT_EQ(row(p), QStringLiteral("1 12-01 12-08"));

    reinstate(p, QStringLiteral("0005"), Dec(9));
    EXPECT_EQ(stints(p), QStringLiteral("12-01..open"));
    EXPECT_EQ(row(p), QStringLiteral("0 12-01 -"));

    resign(p, Dec(15));
    {
        Transaction tx(db());
        StintRecord::revokeResignation(db(), code, p);
        tx.commit();
    }
    EXPECT_EQ(stints(p), QStringLiteral("12-01..open"));
    EXPECT_EQ(row(p), QStringLiteral("0 12-01 -"));
    Transaction tx(db());
    EXPECT_THROW(StintRecord::revokeResignation(db(), code, p), DbError);
    EXPECT_THROW(StintRecord::reinstate(db(), code, p, Dec(20)), DbError);
}

// The term's persons: live rows whoever they are, and the resigned rows with
// a day in the term; a leaver of November is not among them, a row whose
// stints were never written down (an older program's) is read from its
// columns, its one earlier employment too.
TEST_F(StintsTest, TheTermsPersons)
{
    const qint64 live = hired(QStringLiteral("0001"), Dec(15));
    const qint64 november = hired(QStringLiteral("0002"), QDate(2026, 10, 1));
    resign(november, QDate(2026, 11, 30));
    const qint64 december = hired(QStringLiteral("0003"), QDate(2026, 10, 1));
    resign(december, Dec(3));
    // the new hire holding the leaver's number
    const qint64 namesake = hired(QStringLiteral("0003"), Dec(10));
    // written by an older program: resigned on 12-07, and a row re-hired on
    // 12-20 after an employment up to 12-02
    const qint64 oldLeaver = addPerson(db(), QStringLiteral("0006"), QStringLiteral("旧"),
                                       {{QStringLiteral("cz"), 1}, {QStringLiteral("rz_date"), QDate(2025, 3, 1)},
                                        {QStringLiteral("cz_date"), Dec(7)}});
    const qint64 oldRehired = addPerson(db(), QStringLiteral("0007"), QStringLiteral("旧"),
                                        {{QStringLiteral("rz_date"), Dec(20)},
                                         {QStringLiteral("lastrz_date"), QDate(2026, 6, 1)},
                                         {QStringLiteral("lastcz_date"), Dec(2)}});

    const Employment::Scope s = scope();
    QStringList leavers;
    for (const Employment::Person &p : s.leavers())
        leavers << p.empNo + u':' + days(p);
    EXPECT_EQ(leavers, (QStringList{QStringLiteral("0003:1,2,3"), QStringLiteral("0006:1,2,3,4,5,6,7")}));
    EXPECT_EQ(s.leaverNumbers({QStringLiteral("0003"), QStringLiteral("0002"), QStringLiteral("0001")}),
              QStringList{QStringLiteral("0003")});
    EXPECT_FALSE(s.leaver(QStringLiteral("0002")));

    QStringList persons;
    for (const Employment::Person &p : s.persons())
        persons << QStringLiteral("%1/%2/%3").arg(p.empNo).arg(p.resigned ? 1 : 0).arg(p.daysIn(Dec(1), Dec(31)).size());
    EXPECT_EQ(persons, (QStringList{QStringLiteral("0001/0/17"), QStringLiteral("0003/0/22"), QStringLiteral("0003/1/3"),
                                    QStringLiteral("0006/1/7"), QStringLiteral("0007/0/14")}));

    const std::optional<Employment::Person> rehired = s.byIssue(oldRehired);
    ASSERT_TRUE(rehired);
    EXPECT_EQ(days(*rehired), QStringLiteral("1,2,20,21,22,23,24,25,26,27,28,29,30,31"));
    EXPECT_TRUE(s.byIssue(live)->employedOn(Dec(15)));
    EXPECT_FALSE(s.byIssue(live)->employedOn(Dec(14)));
    EXPECT_FALSE(s.byIssue(namesake)->employedOn(Dec(3)));
    EXPECT_EQ(s.byIssue(oldLeaver)->lastDay(), Dec(7));
}

// Random rows as the older program left them, by its own steps: a hire
// sets 入职日期; a resignation sets 离职日期 and copies the present
// employment into lastrz_date/lastcz_date; a 复职 (on, before or after the
// last day worked) sets 入职日期 anew and keeps those. That program counted
// a day worked when it lay in the kept employment or in the present one.
// Read from the columns, written down as an upgrade writes them, and
// written down wrongly by the version-4 upgrade and then repaired: every
// row's days are those it counted, none lost and none added.
TEST_F(StintsTest, OlderRowsKeepEveryDayTheOlderProgramCounted)
{
    struct Older {
        QDate rz, cz, lastRz, lastCz;
        bool resigned = false;
        bool counted(const QDate &d) const
        {
            const bool kept = lastCz.isValid() && (!lastRz.isValid() || d >= lastRz) && d <= lastCz;
            const bool present = rz.isValid() && d >= rz && (!resigned || (cz.isValid() && d <= cz));
            return kept || present;
        }
    };
    const QDate start(2026, 10, 1);
    QRandomGenerator random(111);
    QHash<qint64, Older> rows;
    for (int i = 0; i < 240; ++i) {
        Older o;
        o.rz = start.addDays(random.bounded(40));
        for (int step = random.bounded(1, 5); step > 0; --step) {
            if (!o.resigned) {
                o.cz = o.rz.addDays(random.bounded(25));
                o.resigned = true;
                o.lastRz = o.rz;
                o.lastCz = o.cz;
            } else {
                // 复职 up to a week before the last day worked, or after it
                o.rz = o.cz.addDays(random.bounded(-7, 12));
                o.cz = QDate();
                o.resigned = false;
            }
        }
        QVariantMap values{{QStringLiteral("cz"), o.resigned ? 1 : 0}, {QStringLiteral("rz_date"), o.rz}};
        if (o.cz.isValid())
            values.insert(QStringLiteral("cz_date"), o.cz);
        if (o.lastRz.isValid())
            values.insert(QStringLiteral("lastrz_date"), o.lastRz);
        if (o.lastCz.isValid())
            values.insert(QStringLiteral("lastcz_date"), o.lastCz);
        rows.insert(addPerson(db(), QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("旧"), values), o);
    }
    const QString stintTable = QStringLiteral("personstint") + code.tableSuffix();
    auto differences = [&](const char *how) {
        QStringList out;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const QList<Employment::Stint> stints = Employment::StintsOf(db(), code, it.key());
            for (QDate d = start; d < start.addDays(100); d = d.addDays(1))
                if (Employment::Covers(stints, d) != it->counted(d))
                    out << QStringLiteral("%1 row %2 day %3: %4").arg(QLatin1String(how)).arg(it.key())
                               .arg(d.toString(Qt::ISODate), it->counted(d) ? QStringLiteral("lost") : QStringLiteral("added"));
        }
        return out.mid(0, 10);
    };
    EXPECT_EQ(differences("read"), QStringList());

    const TableDef *stint = Schema::findByActualName(stintTable);
    ASSERT_TRUE(stint);
    db().exec(QStringLiteral("delete from %1").arg(stintTable));
    db().exec(SchemaOps::deriveStatement(*stint, stintTable, code.tableSuffix()));
    EXPECT_EQ(differences("upgraded"), QStringList());

    // as the version-4 upgrade wrote them: the kept employment a stint of
    // its own only where it ended before the present one began
    db().exec(QStringLiteral("delete from %1").arg(stintTable));
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QString in = QStringLiteral("insert into %1 (per_issue,fromdate,todate,closed) values (?,?,?,?)").arg(stintTable);
        auto day = [&](const QDate &d) { return d.isValid() ? Dialect::dateToDb(db().kind(), d) : QVariant(); };
        if (it->lastCz.isValid() && it->lastCz < it->rz)
            db().exec(in, {it.key(), day(it->lastRz), day(it->lastCz), 1});
        db().exec(in, {it.key(), day(it->rz), it->resigned ? day(it->cz) : QVariant(), it->resigned ? 1 : 0});
    }
    db().exec(SchemaTables::continuedStintRepair().arg(stintTable, code.tableSuffix()));
    EXPECT_EQ(differences("repaired"), QStringList());
}

// Two workstations, one person: a resignation (which computes the leaver's
// days again) waits for the person's lock another workstation's change
// holds, and then records its stint over what that change committed.
TEST_F(StintsTest, AResignationWaitsForThePersonsLock)
{
    if (db().kind() != DbKind::PostgreSQL)
        GTEST_SKIP() << "SQLite: a transaction holds the whole database's write lock";
    const qint64 p = hired(QStringLiteral("0008"), Dec(1));
    Database watcher;
    watcher.open(t.settings());
    Transaction held(db());
    PersonLock::Take(db(), code, {QStringLiteral("0008")});
    // the first workstation's change: the hire day moved to the 2nd
    db().exec(QStringLiteral("update personstint%1 set fromdate=? where per_issue=?").arg(code.tableSuffix()),
              {Dialect::dateToDb(db().kind(), Dec(2)), p});
    SecondClerk second(t.settings(), [p](Database &other) {
        PersonList::resign(other, p, {QDate(2026, 12, 9), QStringLiteral("个人原因"), QStringLiteral("辞职")});
    });
    EXPECT_TRUE(second.waitsForLock(watcher));
    held.commit();
    second.finish();
    EXPECT_EQ(second.failure(), QString());
    EXPECT_EQ(stints(p), QStringLiteral("12-02..12-09"));
    EXPECT_EQ(row(p), QStringLiteral("1 12-02 12-09"));
}

// A resignation is recorded once: a second 离职 (F6) of the row, by this
// clerk or by another whose list still shows it live, is refused and leaves
// the first one's day, reason and type; on PostgreSQL the second waits for
// the first's lock and reads the row it committed.
TEST_F(StintsTest, ASecondResignationOfTheRowIsRefused)
{
    const qint64 p = hired(QStringLiteral("0009"), Dec(1));
    PersonList::resign(db(), p, {Dec(10), QStringLiteral("个人原因"), QStringLiteral("辞职")});
    try {
        PersonList::resign(db(), p, {Dec(20), QStringLiteral("回家"), QStringLiteral("自离")});
        ADD_FAILURE() << "a resigned row resigned again";
    } catch (const DbError &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("人员不存在或已离职!"));
    }
    auto resignation = [&] {
        return row(p) + u' ' + personValue(db(), p, QStringLiteral("reason")).toString().trimmed() + u' '
               + personValue(db(), p, QStringLiteral("resigntype")).toString().trimmed() + u' ' + stints(p);
    };
    EXPECT_EQ(resignation(), QStringLiteral("1 12-01 12-10 个人原因 辞职 12-01..12-10"));

    if (db().kind() != DbKind::PostgreSQL)
        return;
    const qint64 q = hired(QStringLiteral("0010"), Dec(1));
    Database watcher;
    watcher.open(t.settings());
    Transaction first(db());
    PersonLock::Take(db(), code, {QStringLiteral("0010")});
    SecondClerk second(t.settings(), [q](Database &other) {
        PersonList::resign(other, q, {Dec(20), QStringLiteral("回家"), QStringLiteral("自离")});
    });
    EXPECT_TRUE(second.waitsForLock(watcher));
    executeProcedure(db(), QStringLiteral("execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype,:issue"),
                     {code.text(), QStringLiteral("0010"), QString(), Dialect::dateToDb(db().kind(), Dec(10)),
                      QStringLiteral("个人原因"), QStringLiteral("辞职"), q});
    first.commit();
    second.finish();
    EXPECT_EQ(second.failure(), QStringLiteral("人员不存在或已离职!"));
    EXPECT_EQ(row(q), QStringLiteral("1 12-01 12-10"));
    EXPECT_EQ(stints(q), QStringLiteral("12-01..12-10"));
}

}  // namespace

}  // namespace testfile_personnel_stints_dbtest
