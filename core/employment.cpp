/*
 * Answers who was employed on which days, by reading person rows together with their stints and
 * comparing dates on the result. The stint SQL unites recorded stints with ones derived from
 * person rows, and Scope::read turns it into Person values whose stints are sorted by date.
 * Scope's queries choose a condition or a list of issues, call read and filter by the term. Lists
 * of persons come in number order, which the steps that compare neighbours depend on. A Scope
 * keeps no persons between calls.
 */
#include "core/employment.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rawrows.h"
#include "database/rowread.h"
#include "database/schema.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

namespace Employment {

namespace {

const TableDef &stintTable()
{
    for (const TableDef &t : Schema::allTables())
        if (t.base.compare(QLatin1String("personstint"), Qt::CaseInsensitive) == 0)
            return t;
    throw std::logic_error("personstint is not declared");
}

// A null from sorts first, as it stands for a start before any record. Person::lastDay takes the
// last element, so it depends on this order.
bool earlier(const Stint &a, const Stint &b)
{
    if (a.from != b.from)
        return !a.from.isValid() || (b.from.isValid() && a.from < b.from);
    // an open stint is the last; then by the order they were written
    if (a.closed != b.closed)
        return a.closed;
    return a.key < b.key;
}

// Number order; a number's live rows before its resigned ones, then by issue.
bool byNumber(const Person &a, const Person &b)
{
    if (a.empNo != b.empNo)
        return a.empNo < b.empNo;
    if (a.resigned != b.resigned)
        return !a.resigned;
    return a.issue < b.issue;
}

QSet<QString> trimmedSet(const QStringList &list)
{
    QSet<QString> out;
    for (const QString &s : list)
        out.insert(s.trimmed());
    return out;
}

}  // namespace

// Both ends count. From 3 to 10 March, closed, covers 3 and 10 March but not 11 March; while open,
// it covers each day from 3 March on. A stint closed without a day covers nothing, not even its
// first day.
bool Stint::covers(const QDate &d) const
{
    if (!d.isValid())
        return false;
    if (from.isValid() && d < from)
        return false;
    if (!closed)
        return true;
    return to.isValid() && d <= to;
}

bool Covers(const QList<Stint> &stints, const QDate &d)
{
    for (const Stint &s : stints)
        if (s.covers(d))
            return true;
    return false;
}

bool Person::employedOn(const QDate &d) const
{
    return Covers(stints, d);
}

// Asks day by day, so a day inside two overlapping stints is listed once. A reversed range gives
// an empty list, as the loop never starts.
QList<QDate> Person::daysIn(const QDate &from, const QDate &to) const
{
    QList<QDate> out;
    if (!from.isValid() || !to.isValid())
        return out;
    for (QDate d = from; d <= to; d = d.addDays(1))
        if (employedOn(d))
            out << d;
    return out;
}

// Compares the ends instead of walking the days. For 1 to 31 March, a stint closed on 28 February
// or beginning on 1 April is skipped, and one open since 31 March counts.
bool Person::employedIn(const QDate &from, const QDate &to) const
{
    if (!from.isValid() || !to.isValid() || from > to)
        return false;
    for (const Stint &s : stints) {
        if (s.from.isValid() && s.from > to)
            continue;
        if (s.closed && (!s.to.isValid() || s.to < from))
            continue;
        return true;
    }
    return false;
}

QDate Person::lastDay() const
{
    if (!resigned || stints.isEmpty() || !stints.last().closed)
        return {};
    return stints.last().to;
}

std::optional<Stint> Person::stintOn(const QDate &d) const
{
    for (const Stint &s : stints)
        if (s.covers(d))
            return s;
    return std::nullopt;
}

namespace {

// The recorded stints and those taken from person rows without any, each
// part with its own condition (its column: r.per_issue, x.issue).
QString stintsUnion(const AcctCode &code, const QString &recordedWhere, const QString &takenWhere)
{
    const TableDef &t = stintTable();
    const QString table = AccountTables::sharedTable(t.base, code);
    // The recorded part stands first, so its values are bound first. A union takes its column
    // names from the first select, so callers can say per_issue for both parts. Key 0 marks a
    // stint without a row of its own.
    return QStringLiteral("select r.nkey, r.per_issue, r.fromdate, r.todate, r.closed from %1 r%3 union all "
                          "select 0, x.* from (%2) x%4")
        .arg(table, t.deriveSelect.arg(table, code.tableSuffix()), recordedWhere, takenWhere);
}

}  // namespace

QString StintsSelect(const AcctCode &code)
{
    return stintsUnion(code, QString(), QString());
}

QString StintsSelectOf(const AcctCode &code, const QString &issueMarks)
{
    return stintsUnion(code, QStringLiteral(" where r.per_issue in (%1)").arg(issueMarks),
                       QStringLiteral(" where x.issue in (%1)").arg(issueMarks));
}

QList<Stint> StintsOf(Database &db, const AcctCode &code, qint64 issue)
{
    QSqlQuery q = db.query(QStringLiteral("select nkey, per_issue, fromdate, todate, closed from (%1) s")
                               .arg(StintsSelectOf(code, QStringLiteral("?"))),
                           {issue, issue});
    QList<Stint> out;
    while (nextRow(q)) {
        Stint s;
        s.key = q.value(0).toLongLong();
        s.issue = q.value(1).toLongLong();
        s.from = Dialect::dateFromDb(q.value(2));
        s.to = Dialect::dateFromDb(q.value(3));
        s.closed = q.value(4).toInt() != 0;
        out << s;
    }
    std::sort(out.begin(), out.end(), earlier);
    return out;
}

// The database is held by reference and must outlive the Scope.
Scope::Scope(Database &db, const AcctCode &code, const QDate &from, const QDate &to)
    : m_db(db), m_code(code), m_from(from), m_to(to)
{
}

Scope Scope::ofAccount(Database &db, const AcctCode &code)
{
    const auto [from, to] = Accounts::termOf(db, code);
    return Scope(db, code, from, to);
}

// Joins the persons matching where to their stints and gathers the joined rows into one Person per
// issue. When only is given, it must name every issue that where can match: a person outside it
// would still be returned, but without stints.
QList<Person> Scope::read(const QString &where, const QVariantList &params, const QList<qint64> &only) const
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    // the stints of the rows given only, asked of each part of the stints'
    // union: a few rows' stints are read by their keys instead of deriving
    // every person's
    QString stints = StintsSelect(m_code);
    QVariantList values;
    if (!only.isEmpty()) {
        stints = StintsSelectOf(m_code, QStringList(only.size(), QStringLiteral("?")).join(u','));
        for (int part = 0; part < 2; ++part)
            for (qint64 issue : only)
                values << issue;
    }
    // The stint subquery stands before the where clause, so its values go first. For rows() with
    // issues 7 and 9 the list is 7, 9, 7, 9, 7, 9: two rounds for the union, one for the
    // condition.
    values += params;
    // through the client library's own rows: every run asks for its
    // persons' stints, a chunk of them at a time
    RawRows q(m_db,
              QStringLiteral("select p.issue, p.emp_no, p.cz, s.nkey, s.fromdate, s.todate, s.closed "
                             "from %1 p left join (%2) s on s.per_issue=p.issue where %3")
                  .arg(person, stints, where),
              values);
    const auto dateOf = [&q](int column) {
        return q.isNull(column) ? QDate() : Dialect::dateFromDb(q.text(column));
    };
    QHash<qint64, Person> rows;
    while (q.next()) {
        const qint64 issue = q.integer(0);
        Person &p = rows[issue];
        // A new hash entry still has issue 0, so the person's own columns are taken from the first
        // joined row.
        if (p.issue == 0) {
            p.issue = issue;
            p.empNo = q.text(1).trimmed();
            p.resigned = q.integer(2) != 0;
        }
        if (q.isNull(4) && q.isNull(5) && q.isNull(6))
            continue;  // no stint at all (left join)
        Stint s;
        s.key = q.integer(3);
        s.issue = issue;
        s.from = dateOf(4);
        s.to = dateOf(5);
        s.closed = q.integer(6) != 0;
        p.stints << s;
    }
    QList<Person> out;
    out.reserve(rows.size());
    for (Person &p : rows) {
        std::sort(p.stints.begin(), p.stints.end(), earlier);
        out << p;
    }
    std::sort(out.begin(), out.end(), byNumber);
    return out;
}

// An empty list gives no issues rather than all. Numbers go in as they are, so callers pass them
// through trimmedSet first, which also drops duplicates that could bring an issue back from two
// chunks.
QList<qint64> Scope::issuesOf(const QStringList &numbers, bool resignedOnly) const
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    QList<qint64> issues;
    constexpr int kChunk = 500;
    for (qsizetype start = 0; start < numbers.size(); start += kChunk) {
        const QStringList chunk = numbers.mid(start, kChunk);
        RawRows q(m_db,
                  QStringLiteral("select issue from %1 where emp_no in (%2)%3")
                      .arg(person, QStringList(chunk.size(), QStringLiteral("?")).join(u','),
                           resignedOnly ? QStringLiteral(" and cz=1") : QString()),
                  QVariantList(chunk.cbegin(), chunk.cend()));
        while (q.next())
            issues << q.integer(0);
    }
    return issues;
}

// Both branches look for resigned rows with a closed stint that touches the term. Given numbers,
// only their rows are read and the test runs here; without numbers, the database tests all stints.
// A term with a missing bound has no leavers.
QList<Person> Scope::leavers(const QStringList &empNos) const
{
    if (!m_from.isValid() || !m_to.isValid())
        return {};
    if (!empNos.isEmpty()) {
        // a chunk's numbers: their resigned rows alone, with a stint closed
        // inside or after the term's first day, as below
        const QSet<QString> wanted = trimmedSet(empNos);
        QList<Person> out;
        for (const Person &p : rows(issuesOf(QStringList(wanted.cbegin(), wanted.cend()), true))) {
            // For a term of 1 to 31 March, a stint from 1 January closed on 10 March or 5 April
            // qualifies, one closed on 28 February doesn't. employedIn() alone would also accept a
            // resigned row whose stint is open.
            const bool closedInTerm = std::any_of(p.stints.cbegin(), p.stints.cend(), [&](const Stint &s) {
                return s.closed && s.to.isValid() && s.to >= m_from && (!s.from.isValid() || s.from <= m_to);
            });
            if (p.resigned && closedInTerm && p.employedIn(m_from, m_to))
                out << p;
        }
        std::sort(out.begin(), out.end(), byNumber);
        return out;
    }
    // the few rows with a stint ending inside or after the term's first day
    const QList<Person> all =
        read(QStringLiteral("p.cz=1 and p.issue in (select x.per_issue from (%1) x where x.closed=1 and x.todate>=? "
                            "and (x.fromdate is null or x.fromdate<=?))")
                 .arg(StintsSelect(m_code)),
             {Dialect::dateToDb(m_db.kind(), m_from), Dialect::dateToDb(m_db.kind(), m_to)});
    const QSet<QString> wanted = trimmedSet(empNos);
    QList<Person> out;
    for (const Person &p : all)
        if ((wanted.isEmpty() || wanted.contains(p.empNo)) && p.employedIn(m_from, m_to))
            out << p;
    return out;
}

QStringList Scope::leaverNumbers(const QStringList &empNos) const
{
    QStringList out;
    // Equal numbers are neighbours in the sorted leavers, so comparing with the last one taken is
    // enough.
    for (const Person &p : leavers(empNos))
        if (out.isEmpty() || out.last() != p.empNo)
            out << p.empNo;
    return out;
}

QList<Person> Scope::leaverOfEachNumber(const QStringList &empNos) const
{
    QList<Person> out;
    for (const Person &p : leavers(empNos)) {
        if (out.isEmpty() || out.last().empNo != p.empNo) {
            out << p;
            continue;
        }
        // the row that resigned last
        Person &best = out.last();
        const QDate a = best.lastDay(), b = p.lastDay();
        // If issue 12 ends on 10 March and issue 15 on 5 March, 12 stays; with equal last days 15
        // wins. A null day compares below any valid date.
        if (b > a || (b == a && p.issue > best.issue))
            best = p;
    }
    return out;
}

std::optional<Person> Scope::leaver(const QString &empNo) const
{
    const QList<Person> one = leaverOfEachNumber({empNo});
    if (one.isEmpty())
        return std::nullopt;
    return one.first();
}

QList<Person> Scope::live(const QStringList &empNos) const
{
    // Every live row is read whatever the numbers, and filtered afterwards; holding() reads less
    // when there are only a few.
    const QList<Person> all = read(QStringLiteral("p.cz=0"), {});
    const QSet<QString> wanted = trimmedSet(empNos);
    if (wanted.isEmpty())
        return all;
    QList<Person> out;
    for (const Person &p : all)
        if (wanted.contains(p.empNo))
            out << p;
    return out;
}

QList<Person> Scope::persons(const QStringList &empNos) const
{
    QList<Person> out = live(empNos) + leavers(empNos);
    std::stable_sort(out.begin(), out.end(), [](const Person &a, const Person &b) {
        if (a.empNo != b.empNo)
            return a.empNo < b.empNo;
        return !a.resigned && b.resigned;
    });
    return out;
}

// An empty list gives nobody here, unlike persons(), since issuesOf() then finds no rows. Live
// rows are kept even when no stint touches the term.
QList<Person> Scope::holding(const QStringList &empNos) const
{
    QList<Person> out;
    const QSet<QString> wanted = trimmedSet(empNos);
    const QStringList numbers(wanted.cbegin(), wanted.cend());
    // the numbers' rows first, so that only their stints are derived:
    // deriving them for every person costs the whole person table at each
    // call, which a run over a large factory makes once a chunk
    for (const Person &p : rows(issuesOf(numbers, false)))
        if (!p.resigned || p.employedIn(m_from, m_to))
            out << p;
    std::sort(out.begin(), out.end(), byNumber);
    return out;
}

// With alias p and leavers 12 and 15 this gives (p.cz=0 or p.issue in (?,?)) with the values 12,
// 15; without leavers just (p.cz=0). The outer brackets keep the "or" together when a caller adds
// conditions.
SqlPart Scope::termRows(const QString &alias) const
{
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    SqlPart out{QStringLiteral("(%1cz=0").arg(a), {}};
    QStringList marks;
    for (const Person &p : leavers()) {
        marks << QStringLiteral("?");
        out.params << p.issue;
    }
    if (!marks.isEmpty())
        out.sql += QStringLiteral(" or %1issue in (%2)").arg(a, marks.join(u','));
    out.sql += u')';
    return out;
}

QList<Person> Scope::rows(const QList<qint64> &issues) const
{
    QList<Person> out;
    constexpr int kChunk = 500;
    for (qsizetype start = 0; start < issues.size(); start += kChunk) {
        QStringList marks;
        QVariantList params;
        const QList<qint64> part = issues.mid(start, kChunk);
        for (qint64 issue : part) {
            marks << QStringLiteral("?");
            params << issue;
        }
        // Each issue is bound three times, twice in the stint union and once in this condition, so
        // a full chunk carries 1500 values.
        out += read(QStringLiteral("p.issue in (%1)").arg(marks.join(u',')), params, part);
    }
    // Each chunk comes sorted, but the joined list isn't. Rows of one number from different chunks
    // stay in chunk order, so holding() and leavers() sort again with byNumber.
    std::stable_sort(out.begin(), out.end(), [](const Person &a, const Person &b) { return a.empNo < b.empNo; });
    return out;
}

std::optional<Person> Scope::byIssue(qint64 issue) const
{
    const QList<Person> rows = read(QStringLiteral("p.issue=?"), {issue}, {issue});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

}  // namespace Employment
