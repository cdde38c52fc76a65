/*
 * Rewrites day cells of the person rows in bulk, either replacing one shift code in a date range
 * or filling the month from the persons' calendars. Both ways run in one transaction: changed
 * cells are collected as RowCells, writePending stores them and gathers the live persons' days,
 * and RecomputeScheduleChanges computes those days again. After the commit the person table and
 * the attendrec table are announced. CheckReplaceRequest examines a replace request against a term
 * and names the field at fault, without changing anything.
 */
#include "scheduling/schedulereplace.h"

#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "scheduling/schedulemonth.h"
#include "scheduling/schedulerecompute.h"
#include "scheduling/schedulestore.h"

#include <QSqlQuery>

namespace Schedule {

namespace {

// Keeps the persons of a list query apart in chunks far below every
// database's limit of bound values.
constexpr int kPersonsPerQuery = 500;

// One condition with its values in the order of its question marks; each Scoped becomes one query.
struct Scoped {
    QString where;  // without "where"; empty for every row
    QVariantList params;
};

// Only the department and list scopes ask for cz=0. The single-person and company scopes also
// reach rows with another cz; their cells are rewritten, but writePending keeps them out of the
// recompute.
QList<Scoped> scopeConditions(const ReplaceScope &scope)
{
    switch (scope.kind) {
    case ReplaceScope::Kind::Person:
        return {{QStringLiteral("emp_no=?"), {scope.values.value(0).trimmed()}}};
    case ReplaceScope::Kind::Department:
        // exactly the department: its sub-departments keep their shifts
        return {{QStringLiteral("dept_no=? and cz=0"), {scope.values.value(0).trimmed()}}};
    case ReplaceScope::Kind::Company:
        return {{QString(), {}}};
    case ReplaceScope::Kind::Persons: {
        // Repeated numbers are dropped here because the same number in two chunks would have its
        // row read, written and counted twice.
        QStringList numbers;
        for (const QString &v : scope.values) {
            if (!v.trimmed().isEmpty() && !numbers.contains(v.trimmed()))
                numbers << v.trimmed();
        }
        // 1200 numbers give three conditions of 500, 500 and 200. A list without any number gives
        // no condition at all, so no row is touched; a Scoped with an empty where would instead
        // select every row.
        QList<Scoped> out;
        for (qsizetype i = 0; i < numbers.size(); i += kPersonsPerQuery) {
            const QStringList chunk = numbers.mid(i, kPersonsPerQuery);
            Scoped s;
            s.where = QStringLiteral("emp_no in (%1) and cz=0").arg(QStringList(chunk.size(), QStringLiteral("?")).join(u','));
            for (const QString &n : chunk)
                s.params << n;
            out << s;
        }
        return out;
    }
    }
    return {};
}

// A person row's changed cells, kept until the reading is done: the rows are
// not updated under an open cursor over them.
struct RowCells {
    qint64 issue = 0;
    QString empNo;
    bool live = false;
    QHash<int, QString> cells;
};

// One person row's changed cells, written by its issue.
void writeCells(Database &db, const QString &table, qint64 issue, const QHash<int, QString> &cells, bool bBook)
{
    // Names and values are gathered in the same pass, so they stay paired although a QHash has no
    // fixed order. The cells must not be empty, or the update would have nothing after set; both
    // callers queue only rows with a change.
    QStringList sets;
    QVariantList values;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        sets << DayColumn(it.key(), bBook) + QStringLiteral("=?");
        values << it.value();
    }
    // The issue is appended last to match the final question mark: cells for days 3 and 4 in an A
    // book give set d3=?,d4=? where issue=?.
    db.exec(QStringLiteral("update %1 set %2 where issue=?").arg(table, sets.join(u',')), values << issue);
}

// Writes the rows' cells; the live persons' changed days go to changes.
// Returns the person-days changed.
int writePending(Database &db, const ScheduleStore &store, const QList<RowCells> &pending, ScheduleChanges &changes)
{
    int changed = 0;
    for (const RowCells &row : pending) {
        writeCells(db, store.personTable(), row.issue, row.cells, store.isBBook());
        // Counts the cells of every row, live or not, so the total can exceed the days handed to
        // the recompute.
        changed += int(row.cells.size());
        // The days are appended, so several rows of one person add up under one emp_no. They
        // arrive in hash order, not sorted.
        if (row.live)
            changes[row.empNo] += row.cells.keys();
    }
    return changed;
}

// Case is ignored, so "a1" matches "A1", and a replacement that differs from the old code only in
// case counts as the same code.
bool sameCode(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString ReplaceScope::keyword() const
{
    switch (kind) {
    case Kind::Person: return QStringLiteral("emp");
    case Kind::Department: return QStringLiteral("dept");
    case Kind::Company: return QStringLiteral("all");
    case Kind::Persons: return QStringLiteral("list");
    }
    return QString();
}

// The reverse of keyword(), but tolerant of case and outer blanks. An unknown word gives nullopt,
// which the caller has to handle; teamScheReplace turns it into an error.
std::optional<ReplaceScope::Kind> ReplaceScope::kindOf(const QString &keyword)
{
    const QString k = keyword.trimmed().toLower();
    if (k == QLatin1String("emp"))
        return Kind::Person;
    if (k == QLatin1String("dept"))
        return Kind::Department;
    if (k == QLatin1String("all"))
        return Kind::Company;
    if (k == QLatin1String("list"))
        return Kind::Persons;
    return std::nullopt;
}

// Returns the first failure only, and the order matters: both dates are known to be valid and in
// the term before they are compared, and the blank codes are caught before the store is asked.
// Dates outside the term are refused here, whereas ReplaceShiftInSchedules clips them to the
// account's month.
std::optional<ReplaceFailure> CheckReplaceRequest(Database &db, const QString &accountCode, const ReplaceRequest &r,
                                                  const QDate &termFrom, const QDate &termTo)
{
    using F = ReplaceFailure::Field;
    const QString outside = QStringLiteral("日期不能超出帐套日期!");
    auto inTerm = [&](const QDate &d) { return d.isValid() && d >= termFrom && d <= termTo; };
    if (!inTerm(r.from))
        return ReplaceFailure{outside, F::From};
    if (!inTerm(r.to))
        return ReplaceFailure{outside, F::To};
    if (r.from > r.to)
        return ReplaceFailure{QStringLiteral("到日期不能小於从日期!"), F::To};
    if (r.oldCode.trimmed().isEmpty())
        return ReplaceFailure{QStringLiteral("原班次不能为空!"), F::OldCode};
    if (r.newCode.trimmed().isEmpty())
        return ReplaceFailure{QStringLiteral("替换班次不能为空!"), F::NewCode};
    if (!ScheduleStore(db, accountCode).unknownCode(r.newCode).isEmpty())
        return ReplaceFailure{QStringLiteral("没有这样的班次!"), F::NewCode};
    if (sameCode(r.oldCode, r.newCode))
        return ReplaceFailure{QStringLiteral("替换班次和原班次不能相同!"), F::NewCode};
    return std::nullopt;
}

ScheduleChangeOutcome ReplaceShiftInSchedules(Database &db, const QString &accountCode, const ReplaceRequest &r,
                                              bool useFuzzy)
{
    ScheduleStore store(db, accountCode);
    const QString oldCode = r.oldCode.trimmed();
    const QStringList newCodes = ShiftCodeParts(r.newCode);
    if (!r.from.isValid() || !r.to.isValid())
        throw DbError(QStringLiteral("日期错误!"));
    if (oldCode.isEmpty() || newCodes.isEmpty())
        throw DbError(QStringLiteral("原班次和替换班次不能为空!"));
    // Compares the whole new text, so replacing "A" by "A,B" is allowed: it adds a second shift to
    // the day.
    if (sameCode(oldCode, r.newCode))
        throw DbError(QStringLiteral("替换班次和原班次不能相同!"));
    if (!store.unknownCode(r.newCode).isEmpty())
        throw DbError(QStringLiteral("没有这样的班次!"));

    // the day columns hold the account's month; other dates have none here
    const QDate first(store.year(), store.month(), 1);
    const QDate last = first.addDays(store.daysInMonth() - 1);
    // For an account of March, a request from 25 February to 5 March works on days 1..5. A range
    // that misses the month, or runs backwards, ends with from after to and returns an empty
    // outcome.
    const QDate from = qMax(r.from, first), to = qMin(r.to, last);
    if (from > to)
        return {};
    const int firstDay = from.day(), lastDay = to.day();

    QStringList columns;
    for (int d = firstDay; d <= lastDay; ++d)
        columns << store.dayColumn(d);

    Transaction tx(db);
    // All rows are read before the first one is written, so a cell that breaks the two-shift limit
    // stops the whole replacement before any update.
    QList<RowCells> pending;
    for (const Scoped &s : scopeConditions(r.scope)) {
        QSqlQuery q = db.query(QStringLiteral("select issue,emp_no,cz,%1 from %2%3 order by issue")
                                   .arg(columns.join(u','), store.personTable(),
                                        s.where.isEmpty() ? QString() : QStringLiteral(" where ") + s.where),
                               s.params);
        while (nextRow(q)) {
            const qint64 issue = q.value(0).toLongLong();
            const QString empNo = q.value(1).toString().trimmed();
            const bool live = q.value(2).toInt() == 0;
            QHash<int, QString> cells;
            for (int d = firstDay; d <= lastDay; ++d) {
                // Columns 0 to 2 are issue, emp_no and cz, so the day texts start at 3 with
                // firstDay. An empty cell has no parts and can never match.
                const QStringList parts = ShiftCodeParts(q.value(3 + d - firstDay).toString());
                QStringList result;
                bool hit = false;
                for (const QString &p : parts) {
                    if (sameCode(p, oldCode)) {
                        // The new codes take the old one's place in the cell. With "A" replaced by
                        // "C", "A,B" becomes "C,B"; replaced by "C,D" it would become "C,D,B",
                        // three shifts, and is refused below.
                        result += newCodes;
                        hit = true;
                    } else {
                        result << p;
                    }
                }
                // A cell without the old code is left exactly as stored, including any blanks in
                // it.
                if (!hit)
                    continue;
                const QString text = result.join(u',');
                // Two codes of three characters and their comma make exactly the 7 allowed.
                if (result.size() > 2 || text.size() > kMaxCellChars)
                    throw DbError(QStringLiteral("员工%1的%2号替换后超过两个班次: %3").arg(empNo).arg(d).arg(text));
                cells.insert(d, text);
            }
            if (!cells.isEmpty())
                pending << RowCells{issue, empNo, live, cells};
        }
    }
    ScheduleChanges changes;
    ScheduleChangeOutcome outcome;
    // Must run before the recompute: it stores the new cells and fills changes, which the next
    // call reads.
    outcome.changed = writePending(db, store, pending, changes);
    outcome.approvedKept = RecomputeScheduleChanges(db, store.code(), changes, useFuzzy);
    tx.commit();
    // Stands after tx.commit(), so a replacement that throws earlier announces nothing.
    TableChanges::announceAfterCommit(
        db, {store.personTable(), AccountTables::bookTable(QStringLiteral("attendrec"), store.code())});
    return outcome;
}

ScheduleChangeOutcome CopySchedulesFromCalendars(Database &db, const QString &accountCode, int month, bool useFuzzy)
{
    ScheduleStore store(db, accountCode);
    // The month only confirms what the caller means; the account code decides which month is
    // filled.
    if (month != store.month())
        throw DbError(QStringLiteral("月份与帐套不符: %1").arg(month));
    const int days = store.daysInMonth();
    QStringList personColumns, calendarColumns;
    for (int d = 1; d <= days; ++d) {
        personColumns << QStringLiteral("p.") + store.dayColumn(d);
        // Calendar columns carry month and day with two digits each: 5 March is F0305.
        calendarColumns << QStringLiteral("c.F%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
    }

    const int year = store.year();
    ScheduleChangeOutcome outcome;
    Transaction tx(db);
    // a calendar of another year holds that year's days: such persons are
    // named, not filled
    QSqlQuery other = db.query(QStringLiteral("select emp_no,emp_name,rlyear,rlname from %1 "
                                              "where cz=0 and COALESCE(TeamScheLock,0)=0 and rlname is not null "
                                              "and trim(rlname)<>'' and (rlyear is null or rlyear<>?) order by emp_no")
                                   .arg(store.personTable()),
                               {year});
    while (nextRow(other)) {
        outcome.otherYear << QStringLiteral("%1 %2 %3 %4")
                                 .arg(other.value(0).toString().trimmed(), other.value(1).toString().trimmed(),
                                      other.value(2).toString(), other.value(3).toString().trimmed());
    }
    // The inner join drops a person whose calendar name has no row for this year; such a person is
    // not named in otherYear either, since the rlyear itself fits.
    QSqlQuery q = db.query(QStringLiteral("select p.issue,p.emp_no,%1,%2 from %3 p join calendar c "
                                          "on trim(c.RlName)=trim(p.rlname) and c.RlYear=p.rlyear "
                                          "where p.cz=0 and COALESCE(p.TeamScheLock,0)=0 and p.rlyear=? "
                                          "order by p.issue")
                               .arg(personColumns.join(u','), calendarColumns.join(u','), store.personTable()),
                           {year});
    QList<RowCells> pending;
    while (nextRow(q)) {
        const qint64 issue = q.value(0).toLongLong();
        const QString empNo = q.value(1).toString().trimmed();
        QHash<int, QString> cells;
        for (int d = 1; d <= days; ++d) {
            // After issue and emp_no come all the person's days, then all the calendar's. In a
            // month of 30 days, day 1 is at 2 and 32, day 30 at 31 and 61.
            const QString now = q.value(1 + d).toString().trimmed();
            const QString planned = q.value(1 + days + d).toString().trimmed();
            // Unlike sameCode this comparison minds case. The calendar wins wherever the two
            // differ, so a blank calendar day clears the person's cell.
            if (now != planned)
                cells.insert(d, planned);
        }
        // live is simply true because the query admits only rows with cz=0.
        if (!cells.isEmpty())
            pending << RowCells{issue, empNo, true, cells};
    }
    ScheduleChanges changes;
    outcome.changed = writePending(db, store, pending, changes);
    outcome.approvedKept = RecomputeScheduleChanges(db, store.code(), changes, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(
        db, {store.personTable(), AccountTables::bookTable(QStringLiteral("attendrec"), store.code())});
    return outcome;
}

}  // namespace Schedule
