/*
 * Supplies the steps a register's change is built from: lock and read the person, sort out a
 * batch, insert or delete rows, and have the touched days recomputed. Nothing here begins or
 * commits a transaction, so the caller must hold one open across the steps for the locks to
 * protect its checks. The person read under the lock goes into InsertRow, and the spans collected
 * by DeleteRows go into Recompute.
 */
#include "attendance_records/registerrows.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "core/personlock.h"
#include "core/rowlock.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace RegisterRows {

// The table name is pasted into the text and must come from code; the caller still has to bind
// :emp_no before running it.
QString PersonRowsSql(const QString &table)
{
    return QStringLiteral("select * from %1 where (emp_no=:emp_no) and (cz=0)").arg(table);
}

namespace {

// The number returned is the trimmed argument, not the stored column. Takes no lock itself, so
// what it returns may be outdated by the time a caller writes.
std::optional<Person> readPerson(Database &db, const AcctCode &code, const QString &empNo)
{
    QSqlQuery q = db.query(QStringLiteral("select emp_name,dept_no,deptment from %1 where (emp_no=?) and (cz=0)")
                               .arg(AccountTables::sharedTable(QStringLiteral("person"), code)),
                           {empNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    return Person{empNo.trimmed(), q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                  q.value(2).toString().trimmed()};
}

}  // namespace

std::optional<Person> ReadLivePerson(Database &db, const AcctCode &code, const QString &empNo)
{
    return readPerson(db, code, empNo);
}

std::optional<Person> LockLivePerson(Database &db, const AcctCode &code, const QString &empNo)
{
    // The lock comes before the read: the other way round, the name or department copied into a
    // new row could already have been changed by another workstation.
    PersonLock::Take(db, code, {empNo});
    return readPerson(db, code, empNo);
}

std::optional<Person> FindPerson(Database &db, const AcctCode &code, const QString &empNo,
                                 PersonScope::Hidden hidden)
{
    // the scope writes its flags as literals: the number is the one value
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, hidden);
    QSqlQuery q = db.query(QStringLiteral("select emp_name,dept_no,deptment from %1 where (emp_no=?) and %2")
                               .arg(AccountTables::sharedTable(QStringLiteral("person"), code), live.sql),
                           QVariantList{empNo.trimmed()} + live.params);
    if (!nextRow(q))
        return std::nullopt;
    return Person{empNo.trimmed(), q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                  q.value(2).toString().trimmed()};
}

// On true, `row` is positioned on the record and its values can be read in the order of `columns`.
bool ReadLiveRow(Database &db, const QString &table, const QString &columns, qint64 issue, QSqlQuery &row)
{
    row = db.query(RowLock::forUpdate(db, QStringLiteral("select %1 from %2 where (issue=?) and (cz=0)").arg(columns, table)),
                   {issue});
    return nextRow(row);
}

AskSkip AskClerk()
{
    return [](const QString &question) {
        switch (Msg::confirmAll(question)) {
        case Msg::Answer::Yes: return Answer::Skip;
        case Msg::Answer::All: return Answer::SkipAll;
        // Whatever is neither Yes nor All cancels, so a batch does not go on without a clear
        // answer.
        default: return Answer::Cancel;
        }
    };
}

// Once All was answered, m_ask is not called again. A false result means the caller must stop, as
// BatchPersons does.
bool SkipQuestions::skip(const QString &question)
{
    if (m_all)
        return true;
    switch (m_ask(question)) {
    case Answer::SkipAll: m_all = true; return true;
    case Answer::Skip: return true;
    case Answer::Cancel: break;
    }
    m_cancelled = true;
    return false;
}

// For the numbers 7, 9, 7, where 9 holds a row and the clerk answers Yes, the result is 7 alone.
// An empty list means nobody is left to store, while nullopt means the clerk cancelled, so callers
// must tell the two apart.
std::optional<QList<Person>> BatchPersons(Database &db, const AcctCode &code, const QStringList &empNos,
                                          const std::function<bool(const Person &)> &holds,
                                          const std::function<QString(const Person &)> &question,
                                          const AskSkip &ask)
{
    // all of the batch at once, in number order, before any check
    PersonLock::Take(db, code, empNos);
    SkipQuestions questions(ask);
    QList<Person> persons;
    for (const QString &number : empNos) {
        const std::optional<Person> p = LockLivePerson(db, code, number);
        if (!p)
            continue;
        // Compares the trimmed numbers, so "12" and " 12" count as one person and get one row.
        const bool twice =
            std::any_of(persons.cbegin(), persons.cend(), [&](const Person &q) { return q.empNo == p->empNo; });
        if (twice)
            continue;
        if (holds(*p)) {
            if (!questions.skip(question(*p)))
                return std::nullopt;
            continue;
        }
        persons << *p;
    }
    return persons;
}

// Unlike ReadLiveRow, this does not filter on cz, so rows that are not live are deleted too. An
// issue listed twice finds no row the second time and adds no days.
QList<ChangedDays::Span> DeleteRows(Database &db, const QString &table, const QString &columns,
                                    const QList<qint64> &issues,
                                    const std::function<QList<ChangedDays::Span>(const QSqlQuery &)> &daysOf)
{
    QList<ChangedDays::Span> days;
    for (qint64 issue : issues) {
        QSqlQuery q = db.query(RowLock::forUpdate(db, QStringLiteral("select %1 from %2 where issue=?").arg(columns, table)), {issue});
        if (!nextRow(q))
            continue;
        // The days must be taken before the delete, while the row can still tell which ones it
        // covered.
        days += daysOf(q);
        db.exec(QStringLiteral("delete from %1 where issue=?").arg(table), {issue});
    }
    return days;
}

int Recompute(Database &db, const AcctCode &code, const QList<ChangedDays::Span> &changed)
{
    // With no days changed, the fuzzy setting is not read either.
    if (changed.isEmpty())
        return 0;
    return ChangedDays::Recompute(db, code, changed, ReadUseFuzzySetting(db));
}

// `columns` and `values` must match in length and order, and `columns` must not be empty, or the
// text would end its column list with a comma. Two extra columns give six placeholders, the first
// four being the person's.
void InsertRow(Database &db, const QString &table, const Person &person, const QStringList &columns,
               const QVariantList &values)
{
    QVariantList all{person.empNo, person.name, person.deptNo, person.deptment};
    all += values;
    db.exec(QStringLiteral("insert into %1 (emp_no,emp_name,dept_no,deptment,%2) values (%3)")
                .arg(table, columns.join(u','), QStringList(all.size(), QStringLiteral("?")).join(u',')),
            all);
}

}  // namespace RegisterRows
