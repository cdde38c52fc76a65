// The month results store: which persons each tree node lists (a department
// with its sub-departments by code prefix, one person exactly; resigned and
// exempt persons never, hidden ones by the book's rule in every scope), the
// B books' twins read under the plain names, a person's daily rows, and the
// two account-wide runs with their announcement.

#include "attendance_results/monthstore.h"
#include "core/accounts.h"
#include "core/tablechanges.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "tests/attendance_results/results_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace testfile_attendance_results_monthstore_dbtest {

namespace {

using Scope = MonthStore::Scope;
using Hidden = PersonScope::Hidden;

// Runs the month results store against a test database and checks both what its queries list and
// what its runs write. SetUp adds persons and a department to the base fixture's, each there to
// trip one selection rule, and takes the term's dates from the account. The helpers run a query
// the store hands out and reduce it to person codes or one figure, so tests compare plain strings.
// Tests open a store on the plain account code for one book and on the code with K added for its
// twin.
class MonthStoreTest : public ResultsDbTest {
protected:
    void SetUp() override
    {
        ResultsDbTest::SetUp();
        // Just the first six characters are kept, since the tests add the K themselves to reach
        // the twin book.
        code = AccountCode.left(6);
        // The base SetUp has to run first, as the term is read from the database. addDay counts
        // its days from this start.
        std::tie(from, to) = Accounts::termOf(db(), AcctCode(code));
        // beside the fixture's 001 (101), 002 (10101), 003 (101, exempt) and
        // R01 (201, resigned): a hidden person of 101, and a code whose "_"
        // a LIKE would take for any character
        addPerson(QStringLiteral("004"), QStringLiteral("孙七"), QStringLiteral("101"));
        db().exec(QStringLiteral("update person%1 set invisible=1 where emp_no='004'").arg(TableSuffix));
        addDept(QStringLiteral("1_1"), QStringLiteral("样品组"));
        addPerson(QStringLiteral("005"), QStringLiteral("周八"), QStringLiteral("1_1"));
        addPerson(QStringLiteral("006"), QStringLiteral("吴九"), QStringLiteral("201"));
    }

    // Takes the person code from the first column, so it fits the department persons query but not
    // the list query, whose first field is another one.
    QStringList persons(const SqlPart &q)
    {
        QStringList out;
        QSqlQuery rows = db().query(q.sql, q.params);
        while (nextRow(rows))
            out << rows.value(0).toString().trimmed();
        return out;
    }
    // The first field of the list's rows is issue; the persons by emp_no.
    QStringList listed(const MonthStore &s, Scope scope, const QString &key, Hidden hidden)
    {
        // Row order is kept in the result, so a comparison checks the sorting as well as the
        // selection.
        const SqlPart q = s.listQuery(scope, key, hidden);
        QStringList out;
        QSqlQuery rows = db().query(q.sql, q.params);
        while (nextRow(rows))
            out << rows.value(QStringLiteral("emp_no")).toString().trimmed();
        return out;
    }
    // One field of one person's list row, as a number without trailing zeros.
    QString figure(const MonthStore &s, const QString &empNo, const QString &field)
    {
        // Hidden persons are listed here so that a figure can be read for them too.
        const SqlPart q = s.listQuery(Scope::Person, empNo, Hidden::Listed);
        QSqlQuery rows = db().query(q.sql, q.params);
        if (!nextRow(rows))
            return QStringLiteral("none");
        const int i = rows.record().indexOf(field);
        // A missing field gets a text of its own, so a misspelt name cannot pass for a zero or an
        // empty figure.
        if (i < 0)
            return QStringLiteral("no field");
        // Normalizing makes 2.50 and 2.5 compare equal however the database returns its decimals;
        // a value that is no number comes back as its text.
        const auto d = Decimal::fromVariant(rows.value(i));
        return d ? d->normalized().toString() : rows.value(i).toString();
    }
    // Puts one daily row n days after the term's first day into the given book. The leave hours go
    // to both sjts and leave_times, and a leave type is set only when they are not "0". A cz of 1
    // makes the row a deleted one.
    void addDay(const QString &book, const QString &empNo, int n, int cz = 0,
                const QString &leave = QStringLiteral("0"))
    {
        db().exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, team_no, sjts, leave_times, leave_type) "
                                 "values (?, ?, ?, '', ?, ?, ?)")
                      .arg(book),
                  {empNo, Dialect::dateToDb(db().kind(), from.addDays(n)), cz, leave, leave,
                   leave == QStringLiteral("0") ? QString() : QStringLiteral("事假")});
    }

    QString code;
    QDate from, to;
};

TEST_F(MonthStoreTest, EachScopeListsTheLiveCountedPersonsByTheHiddenRule)
{
    const MonthStore s(db(), code);
    struct Case {
        const char *what;
        Scope scope;
        QString key;
        Hidden hidden;
        QStringList persons;
    };
    // Each pair of cases differs in one thing. Department 101 also takes 002 from 10101, while the
    // person key "00" finds nobody although several codes begin with it. Person 003 is exempt and
    // R01 resigned, so asking for them by their exact code still gives an empty list.
    const QList<Case> cases = {
        {"all", Scope::All, QString(), Hidden::Listed, {"001", "002", "004", "005", "006"}},
        {"all without hidden", Scope::All, QString(), Hidden::LeftOut, {"001", "002", "005", "006"}},
        {"a department with its sub-department", Scope::Department, "101", Hidden::Listed, {"001", "002", "004"}},
        // the hidden rule holds under a department node too
        {"the department without hidden", Scope::Department, "101", Hidden::LeftOut, {"001", "002"}},
        {"the sub-department alone", Scope::Department, "10101", Hidden::Listed, {"002"}},
        {"an underscore is a plain character", Scope::Department, "1_1", Hidden::Listed, {"005"}},
        {"a department of resigned and live", Scope::Department, "201", Hidden::Listed, {"006"}},
        {"a code with blanks around", Scope::Department, " 10101 ", Hidden::Listed, {"002"}},
        {"one person exactly", Scope::Person, "00", Hidden::Listed, {}},
        {"one person", Scope::Person, "001", Hidden::Listed, {"001"}},
        {"a hidden person", Scope::Person, "004", Hidden::Listed, {"004"}},
        {"a hidden person left out", Scope::Person, "004", Hidden::LeftOut, {}},
        {"an exempt person", Scope::Person, "003", Hidden::Listed, {}},
        {"a resigned person", Scope::Person, "R01", Hidden::Listed, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listed(s, c.scope, c.key, c.hidden), c.persons) << c.what;
}

TEST_F(MonthStoreTest, ListFieldsAndValuesAreBound)
{
    const MonthStore s(db(), code);
    // The key carries a quote and an always-true condition: joined into the SQL text it would list
    // everybody, bound as a value it is just a department code that matches nobody.
    const SqlPart q = s.listQuery(Scope::Department, QStringLiteral("101' or '1'='1"), Hidden::LeftOut);
    EXPECT_FALSE(q.sql.contains(QStringLiteral("101")));
    EXPECT_TRUE(persons(q).isEmpty());
    const SqlPart p = s.listQuery(Scope::Person, QStringLiteral("001"), Hidden::Listed);
    EXPECT_FALSE(p.sql.contains(QStringLiteral("001")));

    QSqlQuery rows = db().query(p.sql, p.params);
    ASSERT_TRUE(nextRow(rows));
    const QSqlRecord r = rows.record();
    // The person's own fields stand before the figures and lzstate after them. The equal count
    // together with the lookup of each name shows that the list has neither a missing nor an extra
    // field.
    QStringList fields = {"issue", "emp_no", "emp_name", "dept_no", "deptment", "rz_date", "zw_name", "cz",
                          "invisible", "uncalatt"};
    fields << MonthStore::figureFields() << QStringLiteral("lzstate");
    EXPECT_EQ(r.count(), fields.size());
    for (const QString &f : fields)
        EXPECT_GE(r.indexOf(f), 0) << f.toStdString();
    EXPECT_TRUE(MonthStore::figureFields().contains(QStringLiteral("approved")));
    EXPECT_TRUE(MonthStore::figureFields().contains(QStringLiteral("rwork_days")));
    EXPECT_TRUE(MonthStore::figureFields().contains(QStringLiteral("zbhours")));
}

TEST_F(MonthStoreTest, TheBBooksReadTheTwinsUnderThePlainNames)
{
    // Each figure gets a different value in the plain column and in its K twin, so a store reading
    // the wrong one of the two fails.
    db().exec(QStringLiteral("update person%1 set rwork_days=20, rwork_daysK=22.5, late_times=7, late_timesK=3, "
                             "nightamt=10, nightamtK=12.25, approved=0, approvedK=1 where emp_no='001'")
                  .arg(TableSuffix));
    const MonthStore a(db(), code);
    const MonthStore b(db(), code + u'K');
    ASSERT_TRUE(b.isBBook());
    // Both books keep their month figures in one person table and differ by column; the daily rows
    // lie in separate tables.
    EXPECT_EQ(b.personTable(), a.personTable());
    EXPECT_EQ(b.dailyTable(), QStringLiteral("attendrec%1K").arg(code));
    struct Case {
        QString field;
        QString a, b;
    };
    const QList<Case> cases = {
        {"rwork_days", "20", "22.5"},
        {"late_times", "7", "3"},
        {"nightamt", "10", "12.25"},
        {"approved", "0", "1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(figure(a, QStringLiteral("001"), c.field), c.a) << c.field.toStdString();
        EXPECT_EQ(figure(b, QStringLiteral("001"), c.field), c.b) << c.field.toStdString();
    }
    // every figure has its twin: the B list reads them all
    QStringList bFields;
    const SqlPart q = b.listQuery(Scope::All, QString(), Hidden::LeftOut);
    QSqlQuery rows = db().query(q.sql, q.params);
    // The names come from the query's record, which is there once the query has run, so no row
    // needs to be fetched. Lower case on both sides keeps the comparison free of how the database
    // spells column names.
    for (int i = 0; i < rows.record().count(); ++i)
        bFields << rows.record().fieldName(i).toLower();
    for (const QString &f : MonthStore::figureFields())
        EXPECT_TRUE(bFields.contains(f.toLower())) << f.toStdString();
}

TEST_F(MonthStoreTest, DepartmentPersonsAreThatCodeOnly)
{
    const MonthStore s(db(), code);
    // Unlike the list's department scope, this query leaves out 002, who belongs to the
    // sub-department 10101. The exempt 003 is missing as well, and 004 depends on the hidden rule.
    EXPECT_EQ(persons(s.departmentPersonsQuery(QStringLiteral("101"), Hidden::Listed)), (QStringList{"001", "004"}));
    EXPECT_EQ(persons(s.departmentPersonsQuery(QStringLiteral("101"), Hidden::LeftOut)), QStringList{"001"});
    EXPECT_EQ(persons(s.departmentPersonsQuery(QStringLiteral("201"), Hidden::Listed)), QStringList{"006"});
    // a department whose persons are all resigned, hidden or exempt
    db().exec(QStringLiteral("update person%1 set cz=1 where emp_no='006'").arg(TableSuffix));
    EXPECT_TRUE(persons(s.departmentPersonsQuery(QStringLiteral("201"), Hidden::Listed)).isEmpty());
    // resigned on the term's first day: a leaver of the term, hung, marked
    const QDate first = Accounts::termOf(db(), AcctCode(code)).first;
    // The hire date lies 30 days before the term and the leaving date on its first day, so the
    // person still belongs to this month although cz is 1.
    db().exec(QStringLiteral("update person%1 set rz_date=?, cz_date=? where emp_no='006'").arg(TableSuffix),
              {Dialect::dateToDb(db().kind(), first.addDays(-30)), Dialect::dateToDb(db().kind(), first)});
    const SqlPart leaver = s.departmentPersonsQuery(QStringLiteral("201"), Hidden::Listed);
    QSqlQuery marked = db().query(leaver.sql, leaver.params);
    ASSERT_TRUE(nextRow(marked));
    // Column 0 holds the person code and column 3 the mark of a leaver.
    EXPECT_EQ(marked.value(0).toString().trimmed() + u' ' + marked.value(3).toString(), QStringLiteral("006 已离职"));
    // R01 is resigned in the same department and must not come along as a second row.
    EXPECT_FALSE(nextRow(marked));
    db().exec(QStringLiteral("update person%1 set cz_date=null where emp_no='006'").arg(TableSuffix));
    // With 001 now exempt and 004 hidden, nobody of department 101 is left to list.
    db().exec(QStringLiteral("update person%1 set uncalatt='是' where emp_no='001'").arg(TableSuffix));
    EXPECT_TRUE(persons(s.departmentPersonsQuery(QStringLiteral("101"), Hidden::LeftOut)).isEmpty());
}

TEST_F(MonthStoreTest, DailyRowsAreThePersonsLiveRowsByDay)
{
    // The QString around the second element gives both the same type, which the braced list needs,
    // as Qt can make the sum of strings a builder type. Day 3 goes in before day 1 so that
    // insertion order cannot pass for date order.
    for (const QString &book : {code, QString(code + u'K')}) {
        addDay(book, QStringLiteral("001"), 3);
        addDay(book, QStringLiteral("001"), 1);
        addDay(book, QStringLiteral("001"), 2, 1);  // deleted
        // Code 0011 begins with 001, so matching by prefix would bring in day 0.
        addDay(book, QStringLiteral("0011"), 0);
    }
    // A day in the K book alone shows that each store reads its own daily table.
    addDay(code + u'K', QStringLiteral("001"), 5);
    struct Case {
        QString book;
        QList<int> days;
    };
    for (const Case &c : {Case{code, {1, 3}}, Case{code + u'K', {1, 3, 5}}}) {
        const MonthStore s(db(), c.book);
        // The blanks around the code must not keep the rows from being found.
        const SqlPart q = s.dailyRowsQuery(QStringLiteral(" 001 "));
        QSqlQuery rows = db().query(q.sql, q.params);
        QList<QDate> days;
        while (nextRow(rows))
            days << Dialect::dateFromDb(rows.value(QStringLiteral("fdate")));
        QList<QDate> expected;
        for (int n : c.days)
            expected << from.addDays(n);
        EXPECT_EQ(days, expected) << c.book.toStdString();
    }
}

TEST_F(MonthStoreTest, TheRunsWriteThePersonsAndAnnounceTheTable)
{
    // Eight hours of leave on a row without a shift make one day, the 1 expected in sjts below.
    addDay(code, QStringLiteral("001"), 0, 0, QStringLiteral("8"));
    db().exec(QStringLiteral("insert into attendrecChg%1 (emp_no, rwork_days) values ('002', 2.5)").arg(code));
    MonthStore s(db(), code);
    QObject receiver;
    QStringList heard;
    // The callback adds the table names it is given to heard, so the size grows by one with each
    // run's announcement. It is checked right after the call, with no event loop in between.
    TableChanges::subscribe(&receiver, {s.personTable()}, [&](const QStringList &t) { heard << t; });

    s.totalLeave();
    EXPECT_EQ(figure(s, QStringLiteral("001"), QStringLiteral("sjts")), QStringLiteral("1"));
    EXPECT_EQ(heard.size(), 1);
    s.totalTransfers();
    EXPECT_EQ(figure(s, QStringLiteral("002"), QStringLiteral("rwork_days")), QStringLiteral("2.5"));
    EXPECT_EQ(heard.size(), 2);

    // the B books' runs write the twins only
    db().exec(QStringLiteral("insert into attendrecChg%1K (emp_no, rwork_days) values ('002', 1.5)").arg(code));
    MonthStore b(db(), code + u'K');
    b.totalTransfers();
    // The twin takes 1.5 while the plain figure stays at the 2.5 written before, so neither book's
    // run overwrites the other's.
    EXPECT_EQ(figure(b, QStringLiteral("002"), QStringLiteral("rwork_days")), QStringLiteral("1.5"));
    EXPECT_EQ(figure(s, QStringLiteral("002"), QStringLiteral("rwork_days")), QStringLiteral("2.5"));

    // a run inside a transaction that rolls back is announced never
    heard.clear();
    {
        // Nothing commits tx, so leaving the block rolls the run back. The check comes after that,
        // to catch an announcement made during the run as well as one made when the transaction
        // ends.
        Transaction tx(db());
        b.totalLeave();
    }
    EXPECT_TRUE(heard.isEmpty());
}

}  // namespace

}  // namespace testfile_attendance_results_monthstore_dbtest
