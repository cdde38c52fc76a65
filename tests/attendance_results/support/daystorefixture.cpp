/*
 * Fills a test database with a small attendance account in two books, lets tests add persons,
 * punches and registrations, runs the stored day calculation and reads its rows back as texts. The
 * static prepare writes the shared starting state; the helpers then work on the test's own
 * database through db(). Most rows go through insert, which builds the statement from column and
 * value pairs and takes the person's lock where needed. A test adds its data first, then calls
 * calc, then compares what row returns. Account tables are named by a base name followed by the
 * book's code.
 */
#include "tests/attendance_results/support/daystorefixture.h"

#include "core/personlock.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/hours.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

// Appended to a base name these give tables such as team200712 and team200712K. The pattern in
// insert recognises six digits with an optional K, so a code of another form would go without the
// lock.
const QString DayStoreFixture::kCode = QStringLiteral("200712");
const QString DayStoreFixture::kCodeB = QStringLiteral("200712K");

QDate Dec(int day)
{
    return QDate(2007, 12, day);
}

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Values are bound as parameters, but table and column names go into the statement as they are, so
// callers have to pass plain identifiers. A column may appear just once in the list.
void insert(Database &db, const QString &table, const Values &values)
{
    QStringList cols, marks;
    QVariantList params;
    QString empNo;
    for (const auto &[c, v] : values) {
        cols << c;
        marks << QStringLiteral("?");
        params << v;
        if (c == QLatin1String("emp_no"))
            empNo = v.toString();
    }
    // a person's rows written inside a unit of work take the person's lock,
    // as the program's paths do (the test databases check it)
    static const QRegularExpression accountTable(QStringLiteral("^(?!person)[A-Za-z]+(\\d{6}K?)$"));
    // Matches gatherrec200712 and captures 200712. It leaves out person200712 by the lookahead and
    // AttRules for want of digits. Outside a transaction, or for a row without emp_no, no lock is
    // taken.
    const QRegularExpressionMatch m = accountTable.match(table);
    if (db.transactionDepth() > 0 && !empNo.isEmpty() && m.hasMatch())
        PersonLock::Take(db, AcctCode(m.captured(1)), {empNo});
    db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(u','), marks.join(u',')), params);
}

// A shift row; hours as exact texts.
Values shift(const QString &code, bool twoPeriods, const QStringList &times, const QStringList &windows,
             const QString &hours1, const QString &hours2, bool haveOt)
{
    // Times and windows are matched to the columns by position: start and end of period one, then
    // two, then three. A shorter list leaves the rest as null strings, so D1 with two times fills
    // go1 and dn1 alone.
    static const char *names[] = {"go1", "dn1", "go2", "dn2", "go3", "dn3"};
    static const char *rnames[] = {"Rgo1", "Rdn1", "Rgo2", "Rdn2", "Rgo3", "Rdn3"};
    Values v{{QStringLiteral("team_no"), code},
             {QStringLiteral("team_name"), code + QStringLiteral("班")},
             {QStringLiteral("special"), 0},
             {QStringLiteral("team_type"), twoPeriods ? 1 : 0},
             {QStringLiteral("haveot"), haveOt ? 1 : 0},
             {QStringLiteral("teamhours_1"), hours1},
             {QStringLiteral("teamhours_2"), hours2}};
    for (int i = 0; i < 6; ++i) {
        v << std::pair{QString::fromLatin1(names[i]), i < times.size() ? times.at(i) : QString()};
        v << std::pair{QString::fromLatin1(rnames[i]), i < windows.size() ? windows.at(i) : QString()};
    }
    return v;
}

// Replaces a column already present and appends a new one, so that insert does not name a column
// twice. For shift S, special changes from 0 to 1 in place while nums is added. Names are compared
// with case.
Values with(Values v, const Values &more)
{
    for (const auto &m : more) {
        bool replaced = false;
        for (auto &e : v) {
            if (e.first == m.first) {
                e.second = m.second;
                replaced = true;
            }
        }
        if (!replaced)
            v << m;
    }
    return v;
}

}  // namespace

// Nothing to do for each test: the member t is given prepare when the fixture is constructed.
void DayStoreFixture::SetUp() {}

// Being static, it gets the database as an argument and cannot use the member helpers, which is
// why it has its own table function.
void DayStoreFixture::prepare(Database &db)
{
    const auto table = [](const QString &base, const QString &code) { return base + code; };
    // The values in the calls below are matched by position to the named parameters, so their
    // order has to follow this text.
    const QString add = QStringLiteral("execute At_AddNewAttAccount :filename,:accname,:termfrom,:termto,:InsertRec");
    {
        // Both books are created and committed as one unit before rows are added to the tables
        // that carry their codes.
        Transaction tx(db);
        const QString name = kCode + QStringLiteral("月份帐套");
        executeProcedure(db, add, {kCode, name, Dec(1), Dec(31), 1});
        executeProcedure(db, add, {kCodeB, name, Dec(1), Dec(31), 1});
        tx.commit();
    }

    // Has the same times, windows and hours as D2 in daycompute_fixture.cpp, so changing one alone
    // makes the two sets of tests disagree. The 8 hours are the sum of the two periods of 4.
    const Values d2 = with(shift(QStringLiteral("D2"), true,
                                 {QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:30"),
                                  QStringLiteral("17:30"), QStringLiteral("18:00"), QStringLiteral("21:00")},
                                 {QStringLiteral("06:00"), QStringLiteral("13:00"), QStringLiteral("12:30"),
                                  QStringLiteral("19:00"), QStringLiteral("17:45"), QStringLiteral("23:59")},
                                 QStringLiteral("4"), QStringLiteral("4"), true),
                           {{QStringLiteral("teamhours"), QStringLiteral("8")}, {QStringLiteral("noon"), 30}});
    const Values d1 = with(shift(QStringLiteral("D1"), false, {QStringLiteral("08:00"), QStringLiteral("17:00")},
                                 {QStringLiteral("06:00"), QStringLiteral("20:00")}, QStringLiteral("8"),
                                 QStringLiteral("0"), false),
                           {{QStringLiteral("teamhours"), QStringLiteral("8")},
                            {QStringLiteral("breaktimes_1"), 60},
                            {QStringLiteral("break_1"), QStringLiteral("13:00")}});
    // Times after midnight are stored with a leading T. From 20:00 to T05:00 is nine hours, less
    // the 60 minute break 8.
    const Values n = with(shift(QStringLiteral("N"), false, {QStringLiteral("20:00"), QStringLiteral("T05:00")},
                                {QStringLiteral("18:00"), QStringLiteral("T08:00")}, QStringLiteral("8"),
                                QStringLiteral("0"), false),
                          {{QStringLiteral("teamhours"), QStringLiteral("8")},
                           {QStringLiteral("breaktimes_1"), 60},
                           {QStringLiteral("break_1"), QStringLiteral("T01:00")}});
    // Empty lists leave the clock columns null; the 8 hours and 2 of overtime come from the
    // columns added here.
    const Values s = with(shift(QStringLiteral("S"), false, {}, {}, QStringLiteral("0"), QStringLiteral("0"), false),
                          {{QStringLiteral("special"), 1},
                           {QStringLiteral("nums"), 4},
                           {QStringLiteral("teamhours"), QStringLiteral("8")},
                           {QStringLiteral("teamovertimes"), QStringLiteral("2")}});
    // Both books get identical shifts and the same holiday, so a difference between them comes
    // from what a test adds.
    for (const QString &code : {kCode, kCodeB}) {
        insert(db, table(QStringLiteral("team"), code), d2);
        insert(db, table(QStringLiteral("team"), code), d1);
        insert(db, table(QStringLiteral("team"), code), n);
        insert(db, table(QStringLiteral("team"), code), s);
        insert(db, table(QStringLiteral("holiday"), code),
               {{QStringLiteral("holiday_date"), Dialect::dateToDb(db.kind(), Dec(21))},
                {QStringLiteral("holiday_name"), QStringLiteral("厂庆")}});
    }

    // the computation reads the rules row with the highest issue: the
    // installed row keeps other values
    insert(db, QStringLiteral("AttRules"),
           {{QStringLiteral("minspace"), 3},
            {QStringLiteral("dlate"), 5},
            {QStringLiteral("dlear"), 5},
            {QStringLiteral("Ena_NightFee"), 0},
            {QStringLiteral("LateUpLmt"), QString()},
            {QStringLiteral("LateUpLmtm"), 0},
            {QStringLiteral("ahead"), 5}});
    // Runs after the insert, so the new row has the highest issue and keeps 5 and 3. A computation
    // that picked an older row would show a grace of 30 and a spacing of 0.
    db.exec(QStringLiteral("update AttRules set dlate = 30, minspace = 0 where issue < "
                             "(select max(issue) from AttRules)"));
    // Sets the settings the tests rely on, whatever the installation put there; setSetting changes
    // them for a single test.
    db.exec(QStringLiteral("update attsyssetup set WeekRule = 0, restovertime = 0, hover_times1 = 0, "
                             "hover_times0 = 1, enable_jbapply = 0, leave_unit = ?, adj_half = 0"),
              {QStringLiteral("小时")});
}

// Each key of cells becomes a column name and must exist in the person table. Cells of both books
// go into the table of kCode, where a K at the end of the column name marks the second book.
void DayStoreFixture::addPerson(const QString &empNo, const QHash<QString, QString> &cells, const QString &defaultShift)
{
    Values v{{QStringLiteral("emp_no"), empNo},
             {QStringLiteral("emp_name"), QStringLiteral("员工") + empNo},
             {QStringLiteral("dept_no"), QStringLiteral("01")},
             {QStringLiteral("deptment"), QStringLiteral("生产部")},
             {QStringLiteral("cz"), 0},
             {QStringLiteral("invisible"), 0},
             {QStringLiteral("team_no"), defaultShift}};
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        v << std::pair{it.key(), QVariant(it.value())};
    insert(db(), table(QStringLiteral("person")), v);
}

// A column name cannot be bound as a parameter, so it passes checkedIdentifier first. An unknown
// employee number changes no row.
void DayStoreFixture::setPerson(const QString &empNo, const QString &column, const QVariant &value)
{
    db().exec(QStringLiteral("update %1 set %2 = ? where emp_no = ?")
                  .arg(table(QStringLiteral("person")), Dialect::checkedIdentifier(column)),
              {value, empNo});
}

// Stores the time both as text and as minutes: "17:35" gives 17 * 60 + 35 = 1055. As it ends in 5,
// an unhidden punch at that time gets an explicit NULL in lhide, while "17:30" omits the column
// and takes the table's default.
void DayStoreFixture::punch(const QString &empNo, const QDate &day, const QString &time, const QString &kinds,
                       bool byDateTime, const QString &calqk, const QString &code)
{
    const QTime clock = QTime::fromString(time, QStringLiteral("HH:mm"));
    Values v{{QStringLiteral("emp_no"), empNo},
             {QStringLiteral("emp_name"), QStringLiteral("员工") + empNo},
             {QStringLiteral("att_date"), Dialect::dateToDb(db().kind(), day)},
             {QStringLiteral("att_time"), time},
             {QStringLiteral("att_timem"), clock.hour() * 60 + clock.minute()},
             {QStringLiteral("flag"), kinds.contains(u's') ? 1 : 0},
             {QStringLiteral("calqk"), calqk},
             {QStringLiteral("cz"), 0}};
    // The date-time carries 17 seconds, 08:00:17 for "08:00", while att_time and att_timem hold
    // whole minutes. Code that compares the two forms has to cope with the difference.
    if (byDateTime)
        v << std::pair{QStringLiteral("attdatetime"),
                       Dialect::dateTimeToDb(db().kind(), QDateTime(day, clock.addSecs(17)))};
    // hidden punches carry 1; the others leave lhide as the terminal import
    // does, NULL on some and 0 on others
    if (kinds.contains(u'h'))
        v << std::pair{QStringLiteral("lhide"), 1};
    else if (time.endsWith(u'5'))
        v << std::pair{QStringLiteral("lhide"), QVariant()};
    insert(db(), table(QStringLiteral("gatherrec"), code), v);
}

// Knows the T prefix but not the Y of ParsePunches. These punches are stored with attdatetime and
// a calqk of 否; other cases need punch itself.
void DayStoreFixture::punches(const QString &empNo, const QDate &day, const QStringList &times, const QString &code)
{
    for (QString t : times) {
        QDate d = day;
        if (t.startsWith(u'T')) {
            d = day.addDays(1);
            t = t.mid(1);
        }
        QString kinds;
        // Collects letters from the end, so "08:00hs" yields "sh"; the order is harmless because
        // punch just tests which letters are present.
        while (!t.isEmpty() && t.back().isLetter()) {
            kinds += t.back();
            t.chop(1);
        }
        punch(empNo, d, t, kinds, true, QStringLiteral("否"), code);
    }
}

// Takes full date-times, so one row can span midnight or several days.
void DayStoreFixture::leave(const QString &empNo, const QDateTime &from, const QDateTime &to, const QString &type,
                       bool paid)
{
    insert(db(), table(QStringLiteral("LeaveRec")),
           {{QStringLiteral("emp_no"), empNo},
            {QStringLiteral("fromdate"), Dialect::dateTimeToDb(db().kind(), from)},
            {QStringLiteral("todate"), Dialect::dateTimeToDb(db().kind(), to)},
            {QStringLiteral("leave_type"), type},
            {QStringLiteral("leave_yx"), paid ? 1 : 0},
            {QStringLiteral("cz"), 0}});
}

// The stem forms both column names: a stem "x" writes x_date and x_flag. It has to suit the table
// passed as base.
void DayStoreFixture::dayFlag(const QString &base, const QString &stem, const QString &empNo, const QDate &day,
                         const QString &flag)
{
    insert(db(), table(base),
           {{QStringLiteral("emp_no"), empNo},
            {stem + QStringLiteral("_date"), Dialect::dateToDb(db().kind(), day)},
            {stem + QStringLiteral("_flag"), flag},
            {QStringLiteral("cz"), 0}});
}

void DayStoreFixture::shiftSwap(const QString &empNo, const QString &type, const QDate &from, const QDate &to,
                           const QString &dbweek)
{
    insert(db(), table(QStringLiteral("DiaoBanRec")),
           {{QStringLiteral("emp_no"), empNo},
            {QStringLiteral("dbtype"), type},
            {QStringLiteral("fromdate"), Dialect::dateToDb(db().kind(), from)},
            {QStringLiteral("todate"), Dialect::dateToDb(db().kind(), to)},
            {QStringLiteral("dbweek"), dbweek},
            {QStringLiteral("cz"), 0}});
}

// Start and end each have their own date, so an end after midnight is given by a later dnDate.
void DayStoreFixture::application(const QString &empNo, const QDate &goDate, const QString &go, const QDate &dnDate,
                             const QString &dn)
{
    insert(db(), table(QStringLiteral("ApplyJb")),
           {{QStringLiteral("emp_no"), empNo},
            {QStringLiteral("date_go3"), Dialect::dateToDb(db().kind(), goDate)},
            {QStringLiteral("go3"), go},
            {QStringLiteral("date_dn3"), Dialect::dateToDb(db().kind(), dnDate)},
            {QStringLiteral("dn3"), dn},
            {QStringLiteral("cz"), 0}});
}

void DayStoreFixture::extraLong(const QString &empNo, const QDate &day, const QString &hours)
{
    insert(db(), table(QStringLiteral("ExLongOtRec")),
           {{QStringLiteral("emp_no"), empNo},
            {QStringLiteral("fdate"), Dialect::dateToDb(db().kind(), day)},
            {QStringLiteral("OtTimes"), hours},
            {QStringLiteral("cz"), 0}});
}

// Adds one row for each call, so a person gets several shifts by repeated calls.
void DayStoreFixture::fuzzyCandidate(const QString &empNo, const QString &teamNo)
{
    insert(db(), table(QStringLiteral("PerTeam")),
           {{QStringLiteral("emp_no"), empNo}, {QStringLiteral("team_no"), teamNo}, {QStringLiteral("cz"), 0}});
}

// The baseline rules hold Ena_NightFee at 0, and adding a step does not change that; setRule does.
void DayStoreFixture::nightStep(const QString &time, const QString &amount, bool nextDay)
{
    insert(db(), table(QStringLiteral("NightFeeRule")),
           {{QStringLiteral("nighttime"), time},
            {QStringLiteral("nightamt"), amount},
            {QStringLiteral("nextday"), nextDay ? 1 : 0}});
}

// Changes just the row with the highest issue, the one the computation reads. AttRules has no book
// code in its name, so the change applies to both books.
void DayStoreFixture::setRule(const QString &column, const QVariant &value)
{
    db().exec(QStringLiteral("update AttRules set %1 = ? where issue = (select max(issue) from AttRules)")
                  .arg(Dialect::checkedIdentifier(column)),
              {value});
}

// Has no where clause, so it changes all rows of the table.
void DayStoreFixture::setSetting(const QString &column, const QVariant &value)
{
    db().exec(QStringLiteral("update attsyssetup set %1 = ?").arg(Dialect::checkedIdentifier(column)), {value});
}

// Passes the day as a count from 1899-12-30, as a double: 2007-12-03 becomes 39419.0.
void DayStoreFixture::calc(const QString &empNo, const QDate &day, bool fuzzy, const QString &code)
{
    calcWith(double(QDate(1899, 12, 30).daysTo(day)), empNo, fuzzy, code);
}

// Accepts the date in whatever form the test wants to try. The procedure takes the book and the
// date before the employee number, unlike the arguments here.
void DayStoreFixture::calcWith(const QVariant &fdate, const QString &empNo, bool fuzzy, const QString &code)
{
    executeProcedure(db(), QStringLiteral("exec At_ExecCalAtt :filename,:fdate,:emp_no,:usefuzzy"),
                     {code, fdate, empNo, fuzzy});
}

// An absent row gives an empty hash, while a NULL column keeps its key with a null text, so a test
// can tell them apart by isEmpty. Keys are lower case: IsUnr is found as "isunr". Date-time values
// lose their time of day.
QHash<QString, QString> DayStoreFixture::row(const QString &empNo, const QDate &day, const QString &code)
{
    QHash<QString, QString> out;
    QSqlQuery q = db().query(QStringLiteral("select * from %1 where emp_no = ? and fdate = ? and cz = 0")
                                 .arg(table(QStringLiteral("attendrec"), code)),
                             {empNo, Dialect::dateToDb(db().kind(), day)});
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
        // PostgreSQL names come folded: key by the lower-case name
        out.insert(rec.fieldName(i).toLower(), text);
    }
    return out;
}

// Counts all rows of the book, including those whose cz is not 0, which row skips.
int DayStoreFixture::rowCount(const QString &code)
{
    return db().scalar(QStringLiteral("select count(*) from %1").arg(table(QStringLiteral("attendrec"), code))).toInt();
}

// Needs the code spelled out: a single argument selects the other overload, which would take an
// employee number for a book code.
int DayStoreFixture::rowCount(const QString &empNo, const QString &code)
{
    return db()
        .scalar(QStringLiteral("select count(*) from %1 where emp_no = ?").arg(table(QStringLiteral("attendrec"), code)),
                {empNo})
        .toInt();
}
