/*
 * Fills the test account with a month of shifts, punches and computed daily rows, and gives the
 * tests small helpers to add to it and read it back. SetUp prepares persons, rules and settings,
 * then buildMonth stores the shift and punches and runs the daily procedure through calc. The book
 * code passed along picks the team, gatherrec and attendrec tables, while persons are always read
 * from the kCode table. Daily rows come from the database procedures, so a punch or rule changed
 * later shows in them only after another calc, and month figures only after totalMonth.
 */
#include "tests/attendance_results/support/resultsmonth.h"

#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/daynumber.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

const QString ResultsMonthDbTest::kCode = QStringLiteral("202612");
const QString ResultsMonthDbTest::kCodeB = QStringLiteral("202612K");

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Columns, marks and parameters grow in the same loop, so the nth "?" always belongs to the nth
// column. Only the values are bound: the table and column names go into the SQL text as they are
// and must be plain identifiers.
void insert(Database &db, const QString &table, const Values &values)
{
    QStringList cols, marks;
    QVariantList params;
    for (const auto &[c, v] : values) {
        cols << c;
        marks << QStringLiteral("?");
        params << v;
    }
    db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(u','), marks.join(u',')), params);
}

// The punches of one person on one December day, each as "HH:mm" text that punch() parses.
struct PersonDayPunches {
    const char *empNo;
    int day;
    QStringList times;  // a trailing "s": a sign-card entry
};

// What every book gets; the days without punches are computed too.
const PersonDayPunches kPunches[] = {
    {"001", 9, {"17:40"}},
    {"001", 10, {"07:55", "12:02", "13:25", "17:35s"}},
    {"001", 11, {"07:55", "12:02", "13:25"}},
    {"001", 13, {"09:00"}},
    {"001", 14, {"07:55", "12:02", "13:25", "17:35"}},
    {"001", 15, {"08:10", "12:02", "13:25", "17:35"}},
    {"002", 14, {"07:50", "12:01", "13:20", "17:10"}},
    {"003", 14, {"07:58", "12:00", "13:28", "17:31"}},
    {"0_4", 14, {"07:56", "12:00", "13:29", "17:33"}},
    {"5%5", 15, {"07:57", "12:00", "13:29", "17:32"}},
    {"H01", 14, {"07:59", "12:00", "13:29", "17:34"}},
    {"R01", 14, {"07:54", "12:00", "13:29", "17:36"}},
};

struct PersonDay {
    const char *empNo;
    int day;
};
// Kept apart from kPunches because the two lists differ on purpose: 002 on the 15th has no punches
// but is computed, which yields the absence row, while 001 on the 9th and 13th has punches and no
// row.
const PersonDay kComputed[] = {{"001", 10}, {"001", 11}, {"001", 14}, {"001", 15}, {"002", 14}, {"002", 15},
                               {"003", 14}, {"0_4", 14}, {"5%5", 15}, {"H01", 14}, {"R01", 14}};

}  // namespace

// The order matters: the base class creates the account the updates write to, and the persons,
// default shift, rules and settings must all be stored before buildMonth computes its rows from
// them.
void ResultsMonthDbTest::SetUp()
{
    ResultsDbTest::SetUp();
    addPerson(QStringLiteral("0_4"), QStringLiteral("周'七"), QStringLiteral("201"));
    addPerson(QStringLiteral("5%5"), QStringLiteral("吴_八"), QStringLiteral("201"));
    addPerson(QStringLiteral("H01"), QStringLiteral("隐身"), QStringLiteral("201"));
    db().exec(QStringLiteral("update person%1 set invisible=1 where emp_no=?").arg(kCode), {QStringLiteral("H01")});
    // department names as the person editor stores them, the default shift
    db().exec(QStringLiteral("update person%1 set deptment=(select max(deptment) from perdet%1 d "
                             "where d.dept_no=person%1.dept_no), team_no=?")
                  .arg(kCode),
              {QStringLiteral("A1")});

    // the computation reads the rules row with the highest issue
    insert(db(), QStringLiteral("AttRules"),
           {{QStringLiteral("minspace"), 3},
            {QStringLiteral("dlate"), 5},
            {QStringLiteral("dlear"), 5},
            {QStringLiteral("Ena_NightFee"), 0},
            {QStringLiteral("LateUpLmt"), QString()},
            {QStringLiteral("LateUpLmtm"), 0},
            {QStringLiteral("ahead"), 5}});
    // There is no where clause, so the values apply to whatever setup row the account came with,
    // and the figures do not depend on its defaults.
    db().exec(QStringLiteral("update attsyssetup set WeekRule = 0, restovertime = 0, hover_times1 = 0, "
                             "hover_times0 = 1, enable_jbapply = 0, leave_unit = ?, adj_half = 0"),
              {QStringLiteral("小时")});
    buildMonth(kCode);
}

void ResultsMonthDbTest::buildMonth(const QString &code)
{
    // The shift goes in before any calc, since the persons' default team_no is this "A1". Its two
    // halves, 08:00-12:00 and 13:30-17:30, give 4 hours each and so the 8 of teamhours; the third
    // pair stays blank.
    insert(db(), QStringLiteral("team") + code,
           {{QStringLiteral("team_no"), QStringLiteral("A1")},
            {QStringLiteral("team_name"), QStringLiteral("A1班")},
            {QStringLiteral("special"), 0},
            {QStringLiteral("team_type"), 1},
            {QStringLiteral("haveot"), 0},
            {QStringLiteral("teamhours"), QStringLiteral("8")},
            {QStringLiteral("teamhours_1"), QStringLiteral("4")},
            {QStringLiteral("teamhours_2"), QStringLiteral("4")},
            {QStringLiteral("noon"), 30},
            {QStringLiteral("go1"), QStringLiteral("08:00")},
            {QStringLiteral("dn1"), QStringLiteral("12:00")},
            {QStringLiteral("go2"), QStringLiteral("13:30")},
            {QStringLiteral("dn2"), QStringLiteral("17:30")},
            {QStringLiteral("go3"), QString()},
            {QStringLiteral("dn3"), QString()},
            {QStringLiteral("Rgo1"), QStringLiteral("06:00")},
            {QStringLiteral("Rdn1"), QStringLiteral("13:00")},
            {QStringLiteral("Rgo2"), QStringLiteral("12:30")},
            {QStringLiteral("Rdn2"), QStringLiteral("21:00")},
            {QStringLiteral("Rgo3"), QString()},
            {QStringLiteral("Rdn3"), QString()}});

    for (const PersonDayPunches &p : kPunches) {
        // Taken by value because the suffix is cut off the text: "17:35s" becomes kinds "s" and
        // time "17:35", which punch() stores with flag 1.
        for (QString t : p.times) {
            QString kinds;
            if (t.endsWith(u's')) {
                kinds = QStringLiteral("s");
                t.chop(1);
            }
            punch(QString::fromLatin1(p.empNo), day(p.day), t, kinds, code);
        }
    }

    // the resigned person's row is computed while the person is live, and
    // follows the person's resignation
    const QString persons = QStringLiteral("person") + kCode;
    db().exec(QStringLiteral("update %1 set cz=0 where emp_no=?").arg(persons), {QStringLiteral("R01")});
    for (const PersonDay &c : kComputed)
        calc(QString::fromLatin1(c.empNo), day(c.day), code);
    db().exec(QStringLiteral("update %1 set cz=1 where emp_no=?").arg(persons), {QStringLiteral("R01")});
    // The daily row has to be marked as well as the person; from here on row() and approve(),
    // which ask for cz=0, no longer find R01's row.
    db().exec(QStringLiteral("update attendrec%1 set cz=1 where emp_no=?").arg(code), {QStringLiteral("R01")});
}

// Call it after SetUp. The A books' month stays in place beside the new one, so a test can check
// that work in one book leaves the other alone.
void ResultsMonthDbTest::useBBook()
{
    dmsys.BBookMode = 1;
    ApplyBookSuffix(kCode, true);
    buildMonth(kCodeB);
}

void ResultsMonthDbTest::pinToday(const QDate &today)
{
    const QDateTime at(today, QTime(10, 0));
    dmsys.setClockOffsetMs(0);
    // The lambda holds its own copy of the time, as it is called after this function has returned.
    // The clock stands still: each call gives the same 10:00.
    dmsys.workstationClock = [at] { return at; };
}

void ResultsMonthDbTest::totalMonth(const QString &empNo, const QString &code)
{
    executeProcedure(db(), QStringLiteral("exec At_ExecTotalAttend :filename,:emp_no"), {code, empNo});
}

// R01 is left out, being resigned again once buildMonth is done.
void ResultsMonthDbTest::totalMonthAll(const QString &code)
{
    for (const char *e : {"001", "002", "003", "0_4", "5%5", "H01"})
        totalMonth(QString::fromLatin1(e), code);
}

void ResultsMonthDbTest::calc(const QString &empNo, const QDate &d, const QString &code, bool fuzzy)
{
    // The values follow the order of the names in the statement: book, day number, person, fuzzy
    // flag.
    executeProcedure(db(), QStringLiteral("exec At_ExecCalAtt :filename,:fdate,:emp_no,:usefuzzy"),
                     {code, DayNumber(d), empNo, fuzzy});
}

// Stores the punch only; the daily row does not change until calc() runs for that day. The time is
// written three ways that must agree: as text, as minutes since midnight (17:35 gives 17 * 60 + 35
// = 1055) and as a full date and time.
void ResultsMonthDbTest::punch(const QString &empNo, const QDate &d, const QString &time, const QString &kinds,
                               const QString &code)
{
    const QTime clock = QTime::fromString(time, QStringLiteral("HH:mm"));
    const QString name = db().scalar(QStringLiteral("select emp_name from person%1 where emp_no=?").arg(kCode),
                                     {empNo})
                             .toString();
    insert(db(), QStringLiteral("gatherrec") + code,
           {{QStringLiteral("emp_no"), empNo},
            {QStringLiteral("emp_name"), name},
            {QStringLiteral("att_date"), Dialect::dateToDb(db().kind(), d)},
            {QStringLiteral("att_time"), time},
            {QStringLiteral("att_timem"), clock.hour() * 60 + clock.minute()},
            {QStringLiteral("attdatetime"), Dialect::dateTimeToDb(db().kind(), QDateTime(d, clock))},
            {QStringLiteral("flag"), kinds.contains(u's') ? 1 : 0},
            {QStringLiteral("calqk"), QStringLiteral("否")},
            {QStringLiteral("lhide"), 0},
            {QStringLiteral("cz"), 0}});
}

// With no live row for the person-day the update matches nothing and raises no error, so calc()
// has to come first.
void ResultsMonthDbTest::approve(const QString &empNo, const QDate &d, const QString &code)
{
    db().exec(QStringLiteral("update attendrec%1 set approved=1 where emp_no=? and fdate=? and cz=0").arg(code),
              {empNo, Dialect::dateToDb(db().kind(), d)});
}

// A column that is NULL and a key that does not exist both read as an empty string, so test the
// hash itself for emptiness to learn whether the row exists. Dates lose their time part and come
// out as "2026-12-14".
QHash<QString, QString> ResultsMonthDbTest::row(const QString &empNo, const QDate &d, const QString &code)
{
    QHash<QString, QString> out;
    QSqlQuery q = db().query(QStringLiteral("select * from attendrec%1 where emp_no=? and fdate=? and cz=0").arg(code),
                             {empNo, Dialect::dateToDb(db().kind(), d)});
    if (!nextRow(q))
        return out;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QVariant v = q.value(i);
        QString text;
        if (v.isNull())
            text = QString();
        else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            text = Dialect::dateFromDb(v).toString(Qt::ISODate);
        else
            text = v.toString();
        out.insert(rec.fieldName(i).toLower(), text);
    }
    return out;
}

QString ResultsMonthDbTest::personValue(const QString &empNo, const QString &column)
{
    // A column name cannot be a bound parameter, so it passes checkedIdentifier before it enters
    // the SQL text; the person number is bound, which keeps "5%5" and "0_4" literal.
    const QVariant v = db().scalar(
        QStringLiteral("select %1 from person%2 where emp_no=? and cz=0").arg(Dialect::checkedIdentifier(column), kCode),
        {empNo});
    return v.isNull() ? QString() : v.toString();
}
