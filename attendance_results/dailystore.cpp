/*
 * Builds the queries behind one account's daily results window, and runs the small lookups and the
 * single-row recompute itself. The list, tree, punch and leave queries are handed back as SqlPart,
 * a text with ? markers beside the values to bind, while the detail, place and recompute methods
 * go to the database at once. Text and values are appended together, so the values must stay in
 * the order of their markers. Table names are built from the account code that the constructor has
 * checked. Throughout, cz tells a live row (0) from a leaver's (1).
 */
#include "attendance_results/dailystore.h"
#include "attendance_results/monthstore.h"

#include "attendance_results/syssetupstore.h"
#include "core/accounttables.h"
#include "core/employment.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/daynumber.h"
#include "kernel/yesno.h"

#include <QSqlQuery>

namespace {

// recalcRow passes its values in the order of these markers: account code, day, employee number,
// fuzzy switch. Change both together.
const QString kExecCalAtt = QStringLiteral("exec At_ExecCalAtt :filename,:fdate,:emp_no,:usefuzzy");
const QString kApprovedRow = QStringLiteral("已核准的记录不重新计算");

// A LIKE pattern for "contains the text": the text's wildcards and the
// escape character itself stand for themselves.
QString containsPattern(const QString &text)
{
    // For example 5%_a becomes %5\%\_a%, which finds that literal text anywhere in the column. An
    // empty text would give %% and so filter next to nothing; filterCondition leaves blank texts
    // out before it gets here.
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar ch : text) {
        // The backslash needs escaping as well, or a typed one would swallow the special meaning
        // of the character after it.
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            out += u'\\';
        out += ch;
    }
    return u'%' + out + u'%';
}

// "Contains" on both databases alike: SQLite's LIKE ignores the case of
// ASCII letters, PostgreSQL's does not, so both sides go through lower().
SqlPart containsTerm(const QString &column, const QString &text)
{
    // The escape clause has to name the same backslash that containsPattern inserts, since
    // SQLite's LIKE has no escape character by default. The column goes into the text unbound, so
    // pass only fixed column names here, as filterCondition does.
    return {QStringLiteral("(lower(%1) like lower(?) escape '\\')").arg(column), {containsPattern(text)}};
}

// Null and blank both come back as an empty text, so callers need only one isEmpty test; padding
// around a stored code is dropped too.
QString storedText(const QSqlQuery &q, int i)
{
    return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed();
}

// An unreadable or null date becomes an empty text, which leaves a gap in the detail line and not
// a false date.
QString dateText(const QVariant &v)
{
    const QDate d = Dialect::dateFromDb(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

// The code is checked in the initialiser list, before any table name is formed from it.
DailyStore::DailyStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::bookTable(QStringLiteral("attendrec"), m_code);
    m_punchTable = AccountTables::bookTable(QStringLiteral("gatherrec"), m_code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
}

QString DailyStore::departmentTable() const
{
    return AccountTables::sharedTable(QStringLiteral("perdet"), m_code);
}

// Loads the settings anew on each call; the store keeps no copy, so a changed setting shows at the
// next call.
bool DailyStore::treeMode() const
{
    return SysSetupStore(m_db).load().deptTreeMode;
}

// ------------------------------------------------------------------ the list ---

SqlPart DailyStore::listQuery(Scope scope, const QString &key, const DailyFilter &filter, const SqlPart &extra) const
{
    // The row term comes first in the where clause, so its leaver parameters lead the list; scope,
    // extra condition and header filters then follow in text order.
    SqlPart q = rowsOfTerm();
    // The three-argument arg fills all places in one pass, so a percent sign inside an inserted
    // text is not taken for a further place.
    q.sql = QStringLiteral("select *, case when cz=1 then '%1' else '' end as lzstate from %2 where %3")
                .arg(kResignedMark, m_table, q.sql);
    const QString k = key.trimmed();
    switch (scope) {
    case Scope::Person:
        // a person's own rows, exempt from computation or not
        q.sql += QStringLiteral(" and (emp_no=?)");
        q.params << k;
        break;
    // With a blank key no prefix is added and the result equals that of Scope::All.
    case Scope::Department:
        q.sql += QStringLiteral(" and (uncalatt=?)");
        q.params << YesNo::no();
        // a prefix the department index serves: a node reads its own
        // rows, not the month's whole table
        if (!k.isEmpty()) {
            const SqlPart prefix = Dialect::prefixTerm(m_db.kind(), QStringLiteral("dept_no"), k);
            q.sql += QStringLiteral(" and ") + prefix.sql;
            q.params += prefix.params;
        }
        break;
    case Scope::All:
        q.sql += QStringLiteral(" and (uncalatt=?)");
        q.params << YesNo::no();
        break;
    }
    // The extra text is joined without brackets of its own. A condition containing "or" must
    // arrive bracketed, or it would break out of the scope and row terms before it.
    if (!extra.isEmpty()) {
        q.sql += QStringLiteral(" and ") + extra.sql;
        q.params += extra.params;
    }
    const SqlPart f = filterCondition(filter);
    // The filter text is never empty, being (1=1) when nothing is set, so this "and" always has a
    // right-hand side. The ordering must stay last.
    q.sql += QStringLiteral(" and ") + f.sql + QStringLiteral(" order by emp_no,fdate");
    q.params += f.params;
    return q;
}

SqlPart DailyStore::rowsOfTerm() const
{
    // the live rows, and each leaver's of the term up to the last day worked
    SqlPart p{QStringLiteral("((cz=0)"), {}};
    // Each leaver adds one alternative with two values. One leaver gives ((cz=0) or (cz=1 and
    // emp_no=? and fdate<=?)), and none gives ((cz=0)). The outer brackets keep the alternatives
    // together when listQuery appends its "and" terms.
    for (const Employment::Person &l : Employment::Scope::ofAccount(m_db, m_code).leaverOfEachNumber()) {
        p.sql += QStringLiteral(" or (cz=1 and emp_no=? and fdate<=?)");
        p.params << l.empNo << Dialect::dateToDb(m_db.kind(), l.lastDay());
    }
    p.sql += u')';
    return p;
}

SqlPart DailyStore::filterCondition(const DailyFilter &filter)
{
    QStringList terms;
    QVariantList params;
    // Adds a term and its values in one step, so that markers and parameters cannot drift apart.
    const auto add = [&](const SqlPart &p) {
        terms << p.sql;
        params += p.params;
    };
    if (filter.abnormal)
        add({QStringLiteral("(IsUnr=1)"), {}});
    // a date binds as its ISO text on SQLite and as a date on PostgreSQL
    if (filter.from)
        add({QStringLiteral("(fdate>=?)"), {*filter.from}});
    // Each bound is tested separately, so one alone gives a range open at the other end.
    if (filter.to)
        add({QStringLiteral("(fdate<=?)"), {*filter.to}});
    if (filter.missing)
        add({QStringLiteral("(QuekaMemo=?)"), {QStringLiteral("缺卡")}});
    if (filter.late)
        add({QStringLiteral("(late_times>0)"), {}});
    if (filter.early)
        add({QStringLiteral("(early_times>0)"), {}});
    if (filter.absent)
        add({QStringLiteral("(absent_days>0)"), {}});
    if (const QString no = filter.empNo.trimmed(); !no.isEmpty())
        add(containsTerm(QStringLiteral("emp_no"), no));
    if (const QString name = filter.empName.trimmed(); !name.isEmpty())
        add(containsTerm(QStringLiteral("emp_name"), name));
    // A neutral condition lets callers join the result with "and" without testing for emptiness.
    if (terms.isEmpty())
        return {QStringLiteral("(1=1)"), {}};
    return {u'(' + terms.join(QStringLiteral(" and ")) + u')', params};
}

SqlPart DailyStore::departmentPersonsQuery(const QString &deptNo, PersonScope::Hidden hidden) const
{
    // the leavers of the term beside the live persons, marked
    const SqlPart all = PersonScope::condition(PersonScope::State::All, hidden);
    // The hidden rule admits people of every state; this second term then narrows them to those
    // who belong to the account's term.
    const SqlPart term = Employment::Scope::ofAccount(m_db, m_code).termRows();
    SqlPart q;
    q.sql = QStringLiteral("select emp_no,emp_name,dept_no,case when cz=1 then '%1' else '' end as lzstate from %2 "
                           "where %3 and %4 and (uncalatt=?) and (dept_no=?) order by emp_no, cz, issue")
                .arg(kResignedMark, m_personTable, all.sql, term.sql);
    // Same order as the markers: hidden rule, term, uncalatt, department. The department is
    // compared for equality here, unlike the prefix in listQuery, so persons of a sub-department
    // do not appear under the parent node.
    q.params = all.params + term.params + QVariantList{YesNo::no(), deptNo.trimmed()};
    return q;
}

QString DailyStore::quickFindSql(PersonScope::Hidden hidden) const
{
    // the person scope writes its flags as literals, so the text stands alone
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, hidden);
    Q_ASSERT(live.params.isEmpty());
    return QStringLiteral("SELECT EMP_NO,EMP_NAME FROM %1 where %2").arg(m_personTable, live.sql);
}

// Looks at live rows only, so a number held just by a leaver gives nullopt.
std::optional<DailyStore::PersonPlace> DailyStore::personPlace(const QString &empNo) const
{
    QSqlQuery q = m_db.query(
        QStringLiteral("select emp_name,dept_no,deptment from %1 where (emp_no=?) and (cz=0) limit 1").arg(m_personTable),
        {empNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    return PersonPlace{storedText(q, 0), storedText(q, 1), storedText(q, 2)};
}

// ------------------------------------------------- the current row's surroundings ---

SqlPart DailyStore::punchPanelQuery(const QString &empNo, const QDate &day, bool leaver) const
{
    SqlPart q;
    q.sql = QStringLiteral("select *, case when cz=1 then '%1' else '' end as lzstate from %2 where (emp_no=?) "
                           "and (att_date between ? and ?) and (flag<>1) and (cz=?) order by attdatetime")
                .arg(kResignedMark, m_punchTable);
    // The leaver switch selects one value of cz, which keeps a former holder's punches apart from
    // those of a new hire with the same number.
    q.params = {empNo.trimmed(), Dialect::dateToDb(m_db.kind(), day.addDays(-1)),
                Dialect::dateToDb(m_db.kind(), day.addDays(1)), leaver ? 1 : 0};
    return q;
}

SqlPart DailyStore::leaveQuery(const QString &empNo, const QDate &day, bool leaver) const
{
    // rows covering any part of the day: a leave of the afternoon starts
    // after the day's midnight and still covers the day
    SqlPart q;
    // The range test is half open at the start: for the 5th, a leave from 13:00 to 17:00 passes
    // because it begins before midnight of the 6th and ends after midnight of the 5th. A row
    // ending exactly at 00:00 of the 5th passes too.
    q.sql = QStringLiteral("select * from %1 where (emp_no=?) and (fromdate<?) and (todate>=?) and (cz=?) "
                           "order by fromdate")
                .arg(AccountTables::bookTable(QStringLiteral("leaverec"), m_code));
    q.params = {empNo.trimmed(), Dialect::dateToDb(m_db.kind(), day.addDays(1)), Dialect::dateToDb(m_db.kind(), day),
                leaver ? 1 : 0};
    return q;
}

DailyStore::DayDetail DailyStore::readDetail(const QString &empNo, const QDate &day) const
{
    DayDetail d;
    const QString emp = empNo.trimmed();
    // Without a usable key nothing is queried and the empty detail is returned.
    if (emp.isEmpty() || !day.isValid())
        return d;
    const QVariant dayValue = Dialect::dateToDb(m_db.kind(), day);

    // the person row: default shift, the day's schedule cell, weekly rest;
    // the cell's name comes from a fixed pattern of the day number
    const QString cell = QStringLiteral("d%1%2").arg(day.day()).arg(m_code.isBBook() ? QStringLiteral("K") : QString());
    QSqlQuery q = m_db.query(QStringLiteral("select team_no,team_name,%1,week0,week1,week2,week3,week4,week5,week6 "
                                            "from %2 where (emp_no=?) and (cz=0) limit 1")
                                 .arg(Dialect::checkedIdentifier(cell), m_personTable),
                             {emp});
    if (nextRow(q)) {
        d.defaultTeamNo = storedText(q, 0);
        d.defaultTeamName = storedText(q, 1);
        d.scheduledTeamNo = storedText(q, 2);
        // Filled only when a live row was found, so "no person" stays distinct from "no rest
        // days". The rest columns start at index 3, after the two shift columns and the schedule
        // cell.
        std::array<bool, 7> week{};
        for (int i = 0; i < 7; ++i)
            week[i] = storedText(q, 3 + i) == YesNo::yes();
        d.weekRest = week;
    }
    // The cell holds just a code. When no shift has that code, the code is still returned and its
    // name stays empty.
    if (!d.scheduledTeamNo.isEmpty()) {
        q = m_db.query(QStringLiteral("select team_name from %1 where (team_no=?) limit 1")
                           .arg(AccountTables::bookTable(QStringLiteral("team"), m_code)),
                       {d.scheduledTeamNo});
        if (nextRow(q))
            d.scheduledTeamName = storedText(q, 0);
    }

    // The three registers share one column pattern: the stem "rest" gives rest_flag and rest_date.
    // Both come from fixed literals below, so the names need no binding.
    const auto flagOf = [&](const QString &base, const QString &stem) {
        QSqlQuery f = m_db.query(QStringLiteral("select %1_flag from %2 where (emp_no=?) and (%1_date=?) and (cz=0) "
                                                "limit 1")
                                     .arg(stem, AccountTables::bookTable(base, m_code)),
                                 {emp, dayValue});
        return nextRow(f) ? storedText(f, 0) : QString();
    };
    d.restFlag = flagOf(QStringLiteral("restrec"), QStringLiteral("rest"));
    d.outFlag = flagOf(QStringLiteral("outrec"), QStringLiteral("out"));
    d.fallFlag = flagOf(QStringLiteral("fallrec"), QStringLiteral("fall"));

    q = m_db.query(QStringLiteral("select date_go3,go3,date_dn3,dn3 from %1 where (emp_no=?) and (date_go3=?) "
                                  "and (cz=0) order by issue limit 1")
                       .arg(AccountTables::bookTable(QStringLiteral("applyjb"), m_code)),
                   {emp, dayValue});
    if (nextRow(q))
        d.applyJb = dateText(q.value(0)) + u' ' + storedText(q, 1) + QStringLiteral(" - ") + dateText(q.value(2)) +
                    u' ' + storedText(q, 3);

    // The day may lie anywhere from cq_date to xx_date, both ends included.
    q = m_db.query(QStringLiteral("select cq_date,xx_date,tx_flag from %1 where (emp_no=?) and (cq_date<=?) "
                                  "and (xx_date>=?) and (cz=0) order by issue limit 1")
                       .arg(AccountTables::bookTable(QStringLiteral("txrec"), m_code)),
                   {emp, dayValue, dayValue});
    if (nextRow(q))
        d.txRec = dateText(q.value(0)) + QStringLiteral(" <-> ") + dateText(q.value(1)) + u' ' + storedText(q, 2);
    return d;
}

// ------------------------------------------------------------------- one row ---

void DailyStore::recalcRow(const QString &empNo, const QDate &day, bool useFuzzy)
{
    const QString emp = empNo.trimmed();
    // The descending order puts a set approval ahead of a 0, so one approved row among several of
    // that day is enough to refuse.
    const QVariant approved =
        m_db.scalar(QStringLiteral("select approved from %1 where (emp_no=?) and (fdate=?) and (cz=0) "
                                   "order by approved desc limit 1")
                        .arg(m_table),
                    {emp, Dialect::dateToDb(m_db.kind(), day)});
    // An invalid or null result counts as not approved, and the recompute goes ahead.
    if (approved.isValid() && !approved.isNull() && approved.toInt() != 0)
        throw DailyRefused(kApprovedRow);
    executeProcedure(m_db, kExecCalAtt, {m_code.text(), DayNumber(day), emp, useFuzzy});
    // Reached only when the procedure did not throw, so a failed recompute announces nothing.
    TableChanges::announceAfterCommit(m_db, {m_table});
}
